/*
 * Keeps a control's name, kind and twip geometry. Every coordinate passes through checkFinite, so
 * NaN or infinity throws ValueRefused, while zero and negative values are kept.
 */
#include "reports/engine/Control.h"

#include "reports/engine/Checks.h"

namespace reports {

Control::Control(Kind kind, const QString &name, float left, float top, float width, float height)
    : m_name(name), m_kind(kind), m_left(checkFinite(left)), m_top(checkFinite(top)), m_width(checkFinite(width)),
      m_height(checkFinite(height))
{
}

Control::~Control() = default;

void Control::setLeft(float twips)
{
    m_left = checkFinite(twips);
}
void Control::setTop(float twips)
{
    m_top = checkFinite(twips);
}
void Control::setWidth(float twips)
{
    m_width = checkFinite(twips);
}
void Control::setHeight(float twips)
{
    m_height = checkFinite(twips);
}

} // namespace reports
