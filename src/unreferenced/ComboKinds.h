#pragma once

#include <QComboBox>

class QListView;

// The two other kinds of combo the themed combo box control serves. Their own look is a
// plain combo's; the kind only chooses the frame colour.
class DriveListCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// An image combo: the combo it paints is itself.
class ImageCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A combo without drop button: an edit field on top and its list always shown below it.
// Rows editHeight..listTop-1 between the two are the combo's own surface.
class SimpleComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int editHeight = 19;
    static constexpr int listTop = 26;

    explicit SimpleComboBox(QWidget *parent = nullptr);
    QListView *list() const { return m_list; }

    void showPopup() override {} // the list is always shown
    void hidePopup() override {}
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    QListView *m_list;
};
