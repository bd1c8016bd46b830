/*
 * Keeps one widget in step with its CardElement. Each sync reads position, size, visibility and
 * accessible names straight from the model. paintEvent draws a label's caption or the picture,
 * then any border. The mouse handlers emit positions as twips on the parent face. The element is
 * held through a QPointer, so once it is destroyed, every sync and paint returns at once.
 */
#include "designer/CardElementView.h"

#include "layout/CardElement.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Widgets take whole pixels within a 16-bit range; the model keeps any finite twips.
int displayPixels(float twips)
{
    const double px = std::round(double(twips) / Twips::perPixel);
    return int(std::clamp(px, -30000.0, 30000.0));
}
} // namespace

CardElementView::CardElementView(CardElement *element, QWidget *face) : QWidget(face), m_element(element)
{
    setObjectName(element->objectName());
    setAttribute(Qt::WA_TranslucentBackground);
    // A background lets clicks pass through to the widgets beneath it.
    if (element->kind() == CardElement::Kind::Background)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(element, &CardElement::geometryChanged, this, &CardElementView::syncGeometry);
    connect(element, &CardElement::changed, this, &CardElementView::syncState);
    syncGeometry();
    syncState();
}

void CardElementView::syncGeometry()
{
    if (!m_element)
        return;
    // Negative sizes are floored at 0, while the position may stay negative.
    setGeometry(displayPixels(m_element->left()), displayPixels(m_element->top()),
                std::max(0, displayPixels(m_element->width())), std::max(0, displayPixels(m_element->height())));
}

void CardElementView::syncState()
{
    if (!m_element)
        return;
    syncGeometry();
    setVisible(m_element->visible());
    // Assistive technology reads a text element by what it shows, a picture by its name.
    const QString shown = m_element->isLabel() ? m_element->caption().simplified() : QString();
    setAccessibleName(shown.isEmpty() ? m_element->name() : shown);
    setAccessibleDescription(m_element->name());
    update();
}

void CardElementView::paintEvent(QPaintEvent *)
{
    if (!m_element)
        return;
    QPainter p(this);
    const QRect r = rect();
    if (m_element->isLabel()) {
        p.setFont(m_element->font());
        p.setPen(OleColor::toColor(m_element->foreColor()));
        int flags = m_element->alignment() == CardElement::Right    ? Qt::AlignRight
                    : m_element->alignment() == CardElement::Centre ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        flags |= Qt::AlignTop;
        if (m_element->wordWrap())
            flags |= Qt::TextWordWrap;
        p.drawText(r, flags, m_element->caption());
    } else if (!m_element->picture().isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, m_element->picture());
    }
    // Only border style 1 draws a frame. The rectangle is shrunk by one pixel so its right and
    // bottom edges stay inside the widget.
    if (m_element->borderStyle() == 1) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

QPointF CardElementView::onFace(const QMouseEvent *event) const
{
    // Without a parent, the widget's own coordinates are scaled instead.
    const QPointF px = parentWidget() ? mapTo(parentWidget(), event->position()) : event->position();
    return px * Twips::perPixel;
}

void CardElementView::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(onFace(event));
}

void CardElementView::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(onFace(event));
}

void CardElementView::mouseReleaseEvent(QMouseEvent *event)
{
    emit MouseUp(onFace(event));
}

void CardElementView::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}
