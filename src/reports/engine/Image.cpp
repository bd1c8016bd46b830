#include "reports/engine/Image.h"

#include "reports/engine/Checks.h"

namespace reports {

Image::Image(const QString &name, float left, float top, float width, float height)
    : Control(Kind::Image, name, left, top, width, height)
{
}

void Image::setPictureFit(int code) { m_fit = checkRange(code, Zoom, Clip); }
void Image::setOutlineWeight(float weight) { m_outlineWeight = checkNotNegative(weight); }
void Image::setBackStyle(int code) { m_backStyle = checkRange(code, Transparent, Opaque); }

} // namespace reports
