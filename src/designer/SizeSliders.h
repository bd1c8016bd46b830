#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QScrollBar>
#include <QString>

class CardElement;
class QLabel;

// A size slider as the keyboard uses it: in the Tab order, Left/Up and
// Right/Down one small step smaller or larger, Page Up/Page Down one large
// step, Home/End the smallest and largest size; the value settles at once, as
// when a dragged thumb is let go. The focus shows as a frame.
class SizeBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SizeBar(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The fourteen sliders that size the picture elements: each sets one dimension
// (twips) of one element to its value when its value settles (not while the
// thumb is dragged). A slider's change sets its working range and steps, then
// the size; the photo's two sliders also write the size in centimetres into
// their captions ("Height : 2.7 Cm").
//
// After the designer's load preset() gives every slider its range, steps and
// the element's own size, without running a handler, so the first arrow click
// is one small step from the element's size. From then on a size set elsewhere
// (a picked logo, a barcode kind) moves its slider along, again without a handler.
class SizeSliders : public QObject
{
    Q_OBJECT
public:
    enum class Dimension { Height, Width };
    struct Slider
    {
        const char *name;    // the scroll bar's objectName
        const char *element; // the element's objectName
        Dimension dimension;
        int minimum, maximum;
        int smallDivisor, largeDivisor; // steps: maximum / divisor + 1
    };

    // The fourteen sliders of the designer.
    static const QList<Slider> &table();

    // What the sliders act on, handed over by the designer.
    struct Parts
    {
        QHash<QString, QScrollBar *> bars;      // by the names in table()
        QHash<QString, CardElement *> elements; // by the names in table()
        QLabel *heightCaption = nullptr;        // Label2(0)
        QLabel *widthCaption = nullptr;         // Label2(1)
    };

    // A bar, element or caption of table() missing from `parts` is a designer
    // built wrong: the program stops at once, naming it.
    SizeSliders(const Parts &parts, QObject *window);

    void preset();

    // The steps of a slider: maximum / divisor + 1, rounded to the nearest whole
    // number, a half to the even one (3150 / 20 + 1 = 158.5 gives 158).
    static int step(int maximum, int divisor);
    // A photo caption's figure: twips / 567 as the system writes a number,
    // cut to its first three characters (1575 gives "2.7", 6000 gives "10.").
    static QString centimetres(float twips);

private:
    struct Bound
    {
        Slider slider;
        QScrollBar *bar;
        CardElement *element;
    };
    void change(const Bound &bound);
    void follow(const Bound &bound);
    void showSize(const Bound &bound);
    static void setRange(const Bound &bound);

    QList<Bound> m_bound;
    QLabel *m_heightCaption = nullptr; // Label2(0)
    QLabel *m_widthCaption = nullptr;  // Label2(1)
    bool m_preset = false;
};
