#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace reports {

// Code 128 through libzint: the symbol's bars scaled to fill a rectangle.
namespace Code128 {

// Whether the text can be carried (not empty, Latin-1 only).
bool encodes(const QString &text);

// Draws the bars of `text` filling `deviceRect` (painter units), black, no text
// under them. Draws nothing and returns false when the text cannot be encoded.
bool draw(QPainter &painter, const QRectF &deviceRect, const QString &text);

} // namespace Code128
} // namespace reports
