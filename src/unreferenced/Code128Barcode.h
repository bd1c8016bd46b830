#pragma once

#include <QString>

class BarcodeCanvas;

// Draws the Code 128 barcode of a text into a canvas, one pixel per module, optionally
// with the text centred under the bars; the drawing stays as the canvas's picture.
class Code128Barcode
{
public:
    // zBarH: the bars are 12 x zBarH pixels tall. See code128::DrawCode128 for refusals.
    void code128(BarcodeCanvas &zObj, qint16 zBarH, const QString &BarText, bool HasCaption);
};
