/*
 * Holds one card element's properties, checks each setter's input and signals changes. Every
 * accepted change emits changed, and a change of place or size also emits geometryChanged. Changes
 * that alter how a caption measures (caption, font family, size, bold, italic, word wrap) call
 * fit. For an auto-sized label, fit resizes the box to the caption's size as measured on a fixed
 * 96-dpi device, before the change is announced.
 */
#include "layout/CardElement.h"

#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace {
constexpr float maxFontPoints = 2048.0f;

bool finite(float v)
{
    return std::isfinite(v);
}

// The screen the layout is measured on: 96 dots per inch, 15 twips a pixel.
const QPaintDevice &screenDevice()
{
    // 3780 dots per metre is 96 dots per inch, so text measures the same on every machine whatever
    // its real screen. The image is built once and shared by every measurement.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}
} // namespace

CardElement::CardElement(Kind kind, const QString &name, QObject *parent) : QObject(parent), m_kind(kind), m_name(name)
{
    if (kind == Kind::PlainLabel)
        m_foreColor = 0x80000008; // window text
}

void CardElement::notify(bool geometry)
{
    if (geometry)
        emit geometryChanged();
    emit changed();
}

bool CardElement::setGeometryValue(float &field, float twips, bool isSize)
{
    // NaN and infinities are refused for both places and sizes. Only sizes must also be
    // non-negative, so a left of -120 is accepted.
    if (!finite(twips) || (isSize && twips < 0))
        return false;
    if (field != twips) {
        field = twips;
        notify(true);
    }
    return true;
}

bool CardElement::setLeft(float twips)
{
    return setGeometryValue(m_left, twips, false);
}

bool CardElement::setTop(float twips)
{
    return setGeometryValue(m_top, twips, false);
}

bool CardElement::setWidth(float twips)
{
    return setGeometryValue(m_width, twips, true);
}

bool CardElement::setHeight(float twips)
{
    return setGeometryValue(m_height, twips, true);
}

bool CardElement::setGeometry(float left, float top, float width, float height)
{
    // All four setters run even when an earlier one refuses. The valid values are applied, and the
    // result is false if any value was refused.
    const bool a = setLeft(left), b = setTop(top), c = setWidth(width), d = setHeight(height);
    return a && b && c && d;
}

void CardElement::setVisible(bool visible)
{
    if (m_visible != visible) {
        m_visible = visible;
        notify();
    }
}

void CardElement::setCaption(const QString &caption)
{
    if (m_caption != caption) {
        m_caption = caption;
        fit();
        notify();
    }
}

void CardElement::setFontName(const QString &family)
{
    if (m_fontName != family) {
        m_fontName = family;
        fit();
        notify();
    }
}

bool CardElement::setFontSize(float points)
{
    if (!finite(points) || points <= 0 || points > maxFontPoints)
        return false;
    if (m_fontSize != points) {
        m_fontSize = points;
        fit();
        notify();
    }
    return true;
}

void CardElement::setBold(bool on)
{
    if (m_bold != on) {
        m_bold = on;
        fit();
        notify();
    }
}

void CardElement::setItalic(bool on)
{
    if (m_italic != on) {
        m_italic = on;
        fit();
        notify();
    }
}

void CardElement::setUnderline(bool on)
{
    if (m_underline != on) {
        m_underline = on;
        notify();
    }
}

QFont CardElement::font() const
{
    QFont f(m_fontName);
    f.setPointSizeF(m_fontSize);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    return f;
}

void CardElement::setForeColor(quint32 ole)
{
    if (m_foreColor != ole) {
        m_foreColor = ole;
        notify();
    }
}

bool CardElement::setBorderStyle(int style)
{
    if (style != 0 && style != 1)
        return false;
    if (m_borderStyle != style) {
        m_borderStyle = style;
        notify();
    }
    return true;
}

bool CardElement::setAlignment(int alignment)
{
    if (alignment < Left || alignment > Centre)
        return false;
    if (m_alignment != alignment) {
        m_alignment = alignment;
        notify();
    }
    return true;
}

void CardElement::setAutoSize(bool on, bool fitNow)
{
    if (m_autoSize != on) {
        m_autoSize = on;
        if (fitNow)
            fit();
        notify();
    }
}

void CardElement::setWordWrap(bool on)
{
    if (m_wordWrap != on) {
        m_wordWrap = on;
        fit();
        notify();
    }
}

void CardElement::setPicture(const QImage &picture)
{
    m_picture = picture;
    notify();
}

QSizeF CardElement::textSize(const QString &caption, const QFont &font, float wrapWidth)
{
    const QFontMetricsF metrics(font, &screenDevice());
    QSizeF px;
    if (caption.isEmpty()) {
        // An empty caption still takes one line's height, so an auto-sized empty label gets zero
        // width but a visible height.
        px = QSizeF(0, metrics.height());
    } else {
        // A negative wrap width means no wrapping: the text is laid out in a box 1e6 pixels wide,
        // so only explicit line breaks split it.
        const int flags = wrapWidth >= 0 ? Qt::TextWordWrap : 0;
        const qreal w = wrapWidth >= 0 ? qreal(wrapWidth) / Twips::perPixel : 1e6;
        px = metrics.boundingRect(QRectF(0, 0, w, 1e6), flags, caption).size();
    }
    // Pixel sizes are rounded up before converting, so 40.2 pixels becomes 41 pixels, which is 615
    // twips.
    return QSizeF(std::ceil(px.width()) * Twips::perPixel, std::ceil(px.height()) * Twips::perPixel);
}

void CardElement::fit()
{
    if (!m_autoSize || !isLabel())
        return;
    const QSizeF size = textSize(m_caption, font(), m_wordWrap ? m_width : -1);
    // changed is worked out before the fields are written. With word wrap the width is an input to
    // the measurement, so only the height can change.
    const bool changed = (!m_wordWrap && m_width != float(size.width())) || m_height != float(size.height());
    if (!m_wordWrap)
        m_width = float(size.width());
    m_height = float(size.height());
    // Only geometryChanged is emitted here; the calling setter's notify then emits changed.
    if (changed)
        emit geometryChanged();
}
