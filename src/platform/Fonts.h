#pragma once

#include <QFont>
#include <QString>

// A font as the forms name one: family as stored (fontconfig may substitute),
// size in points (8.25, 9.75 and the like kept), bold or not.
namespace Fonts {
inline QFont named(const QString &family, qreal points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace Fonts
