#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace reports {

// Code 128 through libzint: the symbol's bars on whole printer dots in a rectangle.
namespace Code128 {

// Whether the text can be carried (not empty, Latin-1 only).
bool encodes(const QString &text);

// Modules across the symbol of `text` (bars and spaces, no quiet zone); 0 when it cannot be encoded.
int modules(const QString &text);

// Draws the bars of `text` centred in `deviceRect` (device units of a device of
// `dpi`), full height, black, no text under them. Every module is a whole number of
// printer dots (see CodeGrid), as wide as the rectangle allows. Draws nothing and
// returns false when the text cannot be encoded.
bool draw(QPainter &painter, const QRectF &deviceRect, const QString &text, double dpi);

} // namespace Code128
} // namespace reports
