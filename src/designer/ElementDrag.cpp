#include "designer/ElementDrag.h"

#include "layout/CardElement.h"

void ElementDrag::press(CardElement &element, QPointF at)
{
    // A press while another element is held (a second button) lets that one go first.
    if (m_held && m_held != &element)
        m_held->setBorderStyle(m_borderAtPress);
    dragOffsetX = float(at.x()) - element.left();
    dragOffsetY = float(at.y()) - element.top();
    dragging = true;
    if (m_held != &element)
        m_borderAtPress = element.borderStyle();
    m_held = &element;
    element.setBorderStyle(1);
}

void ElementDrag::move(CardElement &element, QPointF at)
{
    if (!isHolding(element))
        return;
    element.setLeft(float(at.x()) - dragOffsetX);
    element.setTop(float(at.y()) - dragOffsetY);
}

void ElementDrag::release(CardElement &element)
{
    // Only the release that ends a press on this element lets go of it; the one
    // after a double-click (which never presses) finds nothing held.
    if (!isHolding(element))
        return;
    dragging = false;
    m_held = nullptr;
    element.setBorderStyle(m_borderAtPress);
}
