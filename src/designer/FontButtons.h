#pragma once

#include <QString>

#include <optional>

class CardElement;
class QWidget;

// The font buttons of the text panels. Each opens the font dialog (through the
// dialog layer) preset with one element's font and colour; Cancel changes
// nothing. After OK the chosen face, size, bold, italic, underline and colour
// go to the element(s), which then size themselves to their text; strikeout is
// never taken.
namespace FontButtons {

struct Choice
{
    QString family; // as the element keeps it (the stored name when the user kept the face)
    float size = 8.25f;
    bool bold = false, italic = false, underline = false;
    quint32 color = 0; // OLE 0x00BBGGRR
};

// The dialog, preset from `source`; nothing when cancelled.
std::optional<Choice> choose(QWidget *owner, const CardElement &source);

// lvButtons_H6: a front text line is centred, takes the font and sizes itself.
void applyFrontLine(CardElement &line, const Choice &choice);
// cmd1: a back text line takes the font, sizes itself and gets 85 twips more height.
void applyBackLine(CardElement &line, const Choice &choice);
// Command1: a field's value line and caption take the same font, each sizes
// itself and gets 85 twips more height.
void applyField(CardElement &value, CardElement &caption, const Choice &choice);

} // namespace FontButtons
