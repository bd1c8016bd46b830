#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace reports {

// Code 128 through libzint: the symbol's bars on whole printer dots in a rectangle.
namespace Code128 {

// White modules a scanner needs on each side of the bars. The symbol brings them
// inside its own rectangle: on a card the code may stand on a picture, and nothing
// but the code itself can promise white beside it.
constexpr int quietModules = 10;

// Modules across the symbol of `text`: its bars and spaces and a quiet zone of
// quietModules on each side; 0 when it cannot be encoded (empty, not Latin-1 only).
int modules(const QString &text);

// Draws the symbol of `text` centred in `deviceRect` (device units of a device of
// `dpi`), full height, no text under it: the bars black on a white band that holds
// them and their quiet zones. Every module is a whole number of dots of a printer of
// `printerDpi` (0: not known; see CodeGrid), as wide as the rectangle allows with the
// quiet zones inside it; in a PDF each bar keeps a fraction of a dot off its edges
// (CodeGrid::barInset). Draws nothing and returns false when the text cannot be encoded.
bool draw(QPainter &painter, const QRectF &deviceRect, const QString &text, double dpi, double printerDpi = 0);

} // namespace Code128
} // namespace reports
