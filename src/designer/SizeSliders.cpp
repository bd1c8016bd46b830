/*
 * Binds fourteen horizontal scroll bars to the height or width of picture elements. SizeBar gives
 * a bar its arrow keys and a focus frame. The constructor looks up every bar, element and caption
 * it needs and stops the program if one is missing. It then connects each bar both ways: a settled
 * value goes through change() into the element's size, and the element's geometryChanged goes
 * through follow() back to the bar, with the bar's signals blocked. preset() must run once the
 * elements have their sizes, because until then follow() does nothing.
 */
#include "designer/SizeSliders.h"

#include "layout/CardElement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace {
// 1440 twips to the inch divided by 2.54 centimetres, rounded: 566.93 becomes 567.
constexpr double twipsPerCentimetre = 567.0;
using D = SizeSliders::Dimension;
} // namespace

const QList<SizeSliders::Slider> &SizeSliders::table()
{
    // Each row lists the bar, the element, the dimension, the minimum, the maximum, the small
    // divisor and the large divisor. For the photo's height, 3150 with divisors 20 and 5 gives
    // steps of 158 and 631. For Image3's height, 5000 with 50 and 10 gives steps of 101 and 501.
    static const QList<Slider> sliders{
        {"HScroll1", "Photo", D::Height, 300, 3150, 20, 5},   {"HScroll4", "Photo", D::Width, 300, 5000, 20, 5},
        {"HScroll3", "logo", D::Height, 300, 3000, 20, 5},    {"HScroll2", "logo", D::Width, 300, 4700, 20, 5},
        {"HScroll11", "Logo2", D::Height, 300, 3000, 20, 5},  {"HScroll12", "Logo2", D::Width, 300, 4700, 20, 5},
        {"HScroll9", "Image5", D::Height, 300, 3000, 20, 5},  {"HScroll10", "Image5", D::Width, 300, 4700, 20, 5},
        {"HScroll14", "ttd", D::Height, 300, 3000, 20, 5},    {"HScroll13", "ttd", D::Width, 300, 4700, 20, 5},
        {"HScroll5", "Image1", D::Height, 300, 3000, 20, 5},  {"HScroll6", "Image1", D::Width, 300, 4700, 20, 5},
        {"HScroll7", "Image3", D::Height, 100, 5000, 50, 10}, {"HScroll8", "Image3", D::Width, 400, 5000, 20, 5},
    };
    return sliders;
}

SizeBar::SizeBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    // StrongFocus puts the bar in the Tab order and lets a click give it focus too.
    setFocusPolicy(Qt::StrongFocus);
}

void SizeBar::keyPressEvent(QKeyEvent *event)
{
    // The keys of a scroll bar on the desktop the designer was made for; a
    // scroll bar here turns Left and Right round.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Only unmodified keys act, with the keypad flag masked out first. With Shift, Ctrl or any
    // other modifier the key is ignored and passes on to the parent.
    SliderAction action = SliderNoAction;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = SliderPageStepSub; break;
        case Qt::Key_PageDown: action = SliderPageStepAdd; break;
        case Qt::Key_Home: action = SliderToMinimum; break;
        case Qt::Key_End: action = SliderToMaximum; break;
        default: break;
        }
    }
    if (action == SliderNoAction) {
        event->ignore();
        return;
    }
    // triggerAction ends by committing the new value, so valueChanged fires, and change() runs,
    // even with tracking off.
    triggerAction(action);
    event->accept();
}

void SizeBar::paintEvent(QPaintEvent *event)
{
    // The standard bar is painted first, and the frame is drawn over it.
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // The focused slider framed in the highlight colour, two pixels wide.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // The two-pixel pen is centred on the path, so an inset of one pixel keeps the whole frame
    // inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

int SizeSliders::step(int maximum, int divisor)
{
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    return int(std::nearbyint(double(maximum) / divisor + 1));
}

QString SizeSliders::centimetres(float twips)
{
    // Up to 15 significant digits and no trailing zeros, with the decimal sign of the
    // program's locale (a comma in Indonesian).
    QString text = QString::number(double(twips) / twipsPerCentimetre, 'g', 15);
    const QChar point = QLocale().decimalPoint().at(0);
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    // The figure is cut, not rounded: 3000 twips is 5.291… and gives "5.2", and 300 twips gives
    // "0.5".
    return text.left(3);
}

namespace {
template <typename Part> Part *sliderPart(Part *part, const char *name)
{
    // qFatal ends the program, so a null part never reaches the caller.
    if (!part)
        qFatal("The card designer has no size slider part %s", name);
    return part;
}
} // namespace

SizeSliders::SizeSliders(const Parts &parts, QObject *window) : QObject(window)
{
    for (const Slider &s : table()) {
        // QHash::value answers nullptr for a name it lacks, which sliderPart then stops on.
        QScrollBar *bar = sliderPart(parts.bars.value(QLatin1String(s.name)), s.name);
        CardElement *element = sliderPart(parts.elements.value(QLatin1String(s.element)), s.element);
        // The Bound is copied into the list and into both lambdas, so each connection carries its
        // own slider, bar and element.
        const Bound bound{s, bar, element};
        m_bound.append(bound);
        // Change only: the value settles when the thumb is let go.
        bar->setTracking(false);
        // `this` is the connection context, so both connections end when the SizeSliders object is
        // destroyed.
        connect(bar, &QScrollBar::valueChanged, this, [this, bound] { change(bound); });
        connect(element, &CardElement::geometryChanged, this, [this, bound] { follow(bound); });
    }
    m_heightCaption = sliderPart(parts.heightCaption, "Label2_0");
    m_widthCaption = sliderPart(parts.widthCaption, "Label2_1");
}

void SizeSliders::setRange(const Bound &b)
{
    b.bar->setRange(b.slider.minimum, b.slider.maximum);
    b.bar->setSingleStep(step(b.slider.maximum, b.slider.smallDivisor));
    b.bar->setPageStep(step(b.slider.maximum, b.slider.largeDivisor));
}

// The range is set with signals blocked, so any clamping of the value does not run change().
// showSize() then blocks them again while it writes the size.
void SizeSliders::preset()
{
    for (const Bound &b : std::as_const(m_bound)) {
        {
            const QSignalBlocker quiet(b.bar);
            setRange(b);
        }
        showSize(b);
    }
    // From here on, follow() mirrors each size change of an element into its bar.
    m_preset = true;
}

void SizeSliders::follow(const Bound &b)
{
    if (m_preset)
        showSize(b);
}

void SizeSliders::showSize(const Bound &b)
{
    const float size = b.slider.dimension == D::Height ? b.element->height() : b.element->width();
    const QSignalBlocker quiet(b.bar);
    // lround rounds a half away from zero, so 1574.5 shows as 1575. setValue clamps to the range:
    // a width of 5200 on a bar whose maximum is 4700 shows 4700, while the element keeps 5200.
    b.bar->setValue(int(std::lround(size)));
}

void SizeSliders::change(const Bound &b)
{
    {
        // Setting the range may clamp the value; the size follows the value it ends at.
        const QSignalBlocker quiet(b.bar);
        setRange(b);
    }
    // The value as clamped by setRange, which is the size the element is given.
    const int value = b.bar->value();
    // If setHeight or setWidth emits geometryChanged, follow() writes the size back with the bar's
    // signals blocked, so change() is not run again.
    if (b.slider.dimension == D::Height)
        b.element->setHeight(float(value));
    else
        b.element->setWidth(float(value));
    const bool photo = b.element->objectName() == QLatin1String("Photo");
    // The caption reads the size back from the element, not from the bar, so it shows the size the
    // element actually holds.
    if (photo && b.slider.dimension == D::Height && m_heightCaption)
        m_heightCaption->setText(QStringLiteral("Height : ") + centimetres(b.element->height()) +
                                 QStringLiteral(" Cm"));
    if (photo && b.slider.dimension == D::Width && m_widthCaption)
        m_widthCaption->setText(QStringLiteral("Width : ") + centimetres(b.element->width()) + QStringLiteral(" Cm"));
}
