#pragma once

#include <QPointer>
#include <QWidget>

class CardElement;

// Draws one card element on its face from the element model: place and size
// from its twips (clamped to what a widget can take, for display only), its own
// visible flag, caption, font, colour, alignment and border, or its picture
// stretched to its size. It holds no layout value of its own.
class CardElementView : public QWidget
{
    Q_OBJECT
public:
    CardElementView(CardElement *element, QWidget *face);

    CardElement *element() const { return m_element; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncGeometry();
    void syncState();

    QPointer<CardElement> m_element;
};
