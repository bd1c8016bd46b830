/*
 * Forwards the member call to code128::DrawCode128, which does all the checking and drawing.
 */
#include "unreferenced/Code128Barcode.h"

#include "unreferenced/Code128.h"

void Code128Barcode::code128(BarcodeCanvas &zObj, qint16 zBarH, const QString &BarText, bool HasCaption)
{
    code128::DrawCode128(zObj, zBarH, BarText, HasCaption);
}
