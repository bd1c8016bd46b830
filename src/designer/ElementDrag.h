#pragma once

#include <QPointF>
#include <QPointer>

class CardElement;

// Moving card elements with the mouse. One drag at a time for the whole window:
// a press on an element (any button) takes hold of it, each move while held puts
// the grabbed point of the element under the pointer, the release lets go.
// Pointer places are twips on the element's face, in the frame of its Left and
// Top; nothing bounds, snaps or rounds the new place.
//
// While held the element shows a single-line border; the release gives it back
// the border it had at the press (the photo and the extra picture keep theirs).
class ElementDrag
{
public:
    void press(CardElement &element, QPointF at);
    void move(CardElement &element, QPointF at);
    void release(CardElement &element);

    bool isHolding(const CardElement &element) const { return dragging && m_held == &element; }

    // Pointer minus the element's Left and Top at the press.
    float dragOffsetX = 0;
    float dragOffsetY = 0;
    bool dragging = false;

private:
    QPointer<CardElement> m_held;
    int m_borderAtPress = 0;
};
