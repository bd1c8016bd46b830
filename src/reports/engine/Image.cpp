/*
 * Image setters range-check codes through Checks.h helpers. printSize hands over to PicturePool's
 * arithmetic, so the size it reports is the size a document keeps.
 */
#include "reports/engine/Image.h"

#include "reports/engine/Checks.h"
#include "reports/engine/DocumentStore.h"

namespace reports {

Image::Image(const QString &name, float left, float top, float width, float height)
    : Control(Kind::Image, name, left, top, width, height)
{
}

QSize Image::printSize(QSize picture, QSizeF frameTwips, int fit)
{
    return PicturePool::preparedSize(picture, frameTwips, fit);
}

void Image::setPictureFit(int code)
{
    m_fit = checkRange(code, Zoom, Clip);
}
void Image::setOutlineWeight(float weight)
{
    m_outlineWeight = checkNotNegative(weight);
}
void Image::setBackStyle(int code)
{
    m_backStyle = checkRange(code, Transparent, Opaque);
}

} // namespace reports
