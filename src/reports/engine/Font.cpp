/*
 * Builds a Font, routing every size through one check, the constructor's included, so a size that
 * is not finite or not above 0 throws ValueRefused.
 */
#include "reports/engine/Font.h"

#include "reports/engine/ReportErrors.h"

#include <cmath>

namespace reports {

Font::Font(const QString &name, float sizePt, bool bold, bool italic, bool underline)
    : m_name(name), m_bold(bold), m_italic(italic), m_underline(underline)
{
    setSize(sizePt);
}

void Font::setSize(float sizePt)
{
    if (!std::isfinite(sizePt) || sizePt <= 0.0f)
        throw ValueRefused("font size must be above 0");
    m_size = sizePt;
}

} // namespace reports
