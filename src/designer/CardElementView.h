#pragma once

#include <QPointer>
#include <QWidget>

class CardElement;

// Draws one card element on its face from the element model: place and size
// from its twips (clamped to what a widget can take, for display only), its own
// visible flag, caption, font, colour, alignment and border, or its picture
// stretched to its size. It holds no layout value of its own.
//
// Mouse presses, moves and releases are passed on with the pointer's place in
// twips on the face (the frame of the element's Left and Top). A double-click
// is passed on as such and never as a press. Backgrounds take no mouse input.
class CardElementView : public QWidget
{
    Q_OBJECT
public:
    CardElementView(CardElement *element, QWidget *face);

    CardElement *element() const { return m_element; }

signals:
    void MouseDown(QPointF faceTwips);
    void MouseMove(QPointF faceTwips);
    void MouseUp(QPointF faceTwips);
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void syncGeometry();
    void syncState();
    QPointF onFace(const QMouseEvent *event) const;

    QPointer<CardElement> m_element;
};
