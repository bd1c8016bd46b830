/*
 * Builds a Label whose caption starts as its own name; setAlignment range-checks codes from Left
 * to Center.
 */
#include "reports/engine/Label.h"

#include "reports/engine/Checks.h"

namespace reports {

Label::Label(const QString &name, float left, float top, float width, float height)
    : Control(Kind::Label, name, left, top, width, height), m_caption(name)
{
}

void Label::setAlignment(int code)
{
    m_alignment = checkRange(code, Left, Center);
}

} // namespace reports
