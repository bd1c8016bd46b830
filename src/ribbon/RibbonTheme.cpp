/*
 * Maps theme numbers 0 to 2 to names and colour sets. Unknown numbers fall back to black for
 * clamping and for colours, but they give an empty name.
 */
#include "ribbon/RibbonTheme.h"

namespace {

// The fourth value has the system-colour bit set, so oleColor reads it as system colour 8, the
// palette's text colour.
constexpr RibbonThemeColors BlackColors{0x00FFFFFF, 0x00FFFFFF, 0x00000000, 0x80000008, 0x00464646, 0x00FFFFFF};
constexpr RibbonThemeColors BlueColors{0x00B86A3E, 0x008B4215, 0x008B4215, 0x008B4215, 0x00DAB08E, 0x008B4215};
constexpr RibbonThemeColors SilverColors{0x006A625C, 0x006A625C, 0x006A625C, 0x006A625C, 0x00DDD4D0, 0x006A625C};

} // namespace

int RibbonTheme::clamp(int theme)
{
    return theme < Black || theme > Silver ? Black : theme;
}

QString RibbonTheme::name(int theme)
{
    switch (theme) {
    case Black: return QStringLiteral("BLACK");
    case Blue: return QStringLiteral("BLUE");
    case Silver: return QStringLiteral("SILVER");
    default: return QString();
    }
}

RibbonThemeColors RibbonTheme::colors(int theme)
{
    switch (theme) {
    case Blue: return BlueColors;
    case Silver: return SilverColors;
    default: return BlackColors;
    }
}
