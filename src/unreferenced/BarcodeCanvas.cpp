/*
 * Replaces the surface with a white RGB32 image, discarding earlier drawing.
 */
#include "unreferenced/BarcodeCanvas.h"

void BarcodeCanvas::resize(int widthPixels, int heightPixels)
{
    m_image = QImage(widthPixels, heightPixels, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}
