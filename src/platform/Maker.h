#pragma once

#include <QString>

// The maker of the program, as the splash, the banner, the About box and the
// "visit the maker" commands name it.
namespace Maker {
inline QString name()
{
    return QStringLiteral("Velmora");
}
inline QString line()
{
    return QStringLiteral("Dibuat oleh Velmora Software");
}
inline QString webAddress()
{
    return QStringLiteral("https://www.velmora.example/zelvano");
}
inline QString email()
{
    return QStringLiteral("info@velmora.example");
}
inline QString telephone()
{
    return QStringLiteral("0812-3456-7890");
}
inline QString telephone2()
{
    return QStringLiteral("(0274) 555-0197");
}
} // namespace Maker
