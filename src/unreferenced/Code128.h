#pragma once

#include <QList>
#include <QString>

class BarcodeCanvas;

// Our own Code 128 encoder and painter. Code set B for the text; code set C only for a
// run of four or more digits at the very end of it. One pixel per module.
namespace code128 {

// The bar ("1") and space ("0") modules of symbol value 0..105.
QString pattern(int value);
// The stop character with its closing bar.
inline const QString stopPattern = QStringLiteral("1100011101011");

struct Encoding
{
    QList<int> symbols; // start symbol, data and switch symbols; empty for an empty text
    int check = 0;      // modulo-103 check value
    QString modules;    // every module drawn, check and stop included
};

// Throws std::invalid_argument for a character outside space..tilde.
Encoding encode(const QString &text);
// Symbols between the start and the check symbol, for the canvas width. One more than
// drawn when an odd final digit run of four or more follows other characters.
int CountSymbols(const QString &text);
// Whether every character has a code set B value.
bool isEncodable(const QString &text);

// Sizes the canvas, draws the bars (12 x barHeightUnit pixels tall from row 4) and the
// optional caption, and keeps the drawing as the canvas's picture. Everything is checked
// before the canvas is touched: a bad character raises std::invalid_argument, a bar height
// unit outside 0..2730 std::out_of_range, a canvas wider than 32767 pixels std::length_error.
void DrawCode128(BarcodeCanvas &target, qint16 barHeightUnit, const QString &text, bool hasCaption);

} // namespace code128
