#include "layout/LayoutFamilies.h"

#include "layout/DesignerSurface.h"

namespace layout {

std::optional<FamilyTarget> familyTarget(DesignerSurface &s, int n)
{
    if (n >= 1 && n <= 4)
        return FamilyTarget{&s.label3(n - 1), &s.Check1(n - 1), true};
    if (n >= 5 && n <= 11)
        return FamilyTarget{&s.Label10(n - 5), &s.Check11(n - 5), false};
    if (n >= 12 && n <= 18)
        return FamilyTarget{&s.Label9(n - 12), &s.Check12(n - 12), false};
    // n = 20 gives label3(12) with Check1(12), inside the upper index band 11..14.
    if (n >= 19 && n <= 22)
        return FamilyTarget{&s.label3(n - 8), &s.Check1(n - 8), true};
    if (n >= 23 && n <= 30)
        return FamilyTarget{&s.label6(n - 23), &s.Check4(n - 23), true};
    if (n == 31)
        return FamilyTarget{&s.Label10(7), &s.Check11(7), false};
    if (n == 32)
        return FamilyTarget{&s.Label9(7), &s.Check12(7), false};
    if (n >= 33 && n <= 36)
        return FamilyTarget{&s.label6(n - 25), &s.Check4(n - 25), true};
    if (n == 37)
        return FamilyTarget{&s.Label10(8), &s.Check11(8), false};
    return std::nullopt;
}

std::optional<FamilyTarget> familyTarget(DesignerSurface &s, const QString &number)
{
    if (number == QLatin1String("37a"))
        return FamilyTarget{&s.Label9(8), &s.Check12(8), false};
    bool ok = false;
    const int n = number.toInt(&ok);
    // Only the exact decimal form is accepted: "07" parses as 7, but 7 prints back as "7", so it
    // gets nothing.
    if (!ok || number != QString::number(n))
        return std::nullopt;
    return familyTarget(s, n);
}

} // namespace layout
