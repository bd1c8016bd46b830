#pragma once

#include <QString>

#include <optional>

class CardElement;
class CheckControl;
class DesignerSurface;

namespace layout {

// A label family: the nine columns LabelN, FontBoldN, FontItalicN,
// FontUnderlineN, FontNameN, ColorN, FontSizeN, TopN, LeftN of one text element.
// Families 1 to 24 live in ukuran, 25 to 36 in ukuran2, 37 and 37a in ukuran3.
struct FamilyTarget
{
    CardElement *element;
    CheckControl *showBox;
    // A text line of a face (label3, label6): on load it also takes its
    // visibility straight from the show flag; its font size is stored as a
    // number with four decimals.
    bool textLine;
};

// The element and show box that family `number` ("1".."36", "37", "37a") drives;
// nothing for any other number.
std::optional<FamilyTarget> familyTarget(DesignerSurface &surface, const QString &number);
std::optional<FamilyTarget> familyTarget(DesignerSurface &surface, int number);

} // namespace layout
