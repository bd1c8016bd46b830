/*
 * Turns one font dialog answer into a Choice and applies it to card elements in three ways.
 * choose() presets the dialog with the source's font and its OLE colour, and converts the answer
 * back. Each apply function sets bold, italic and underline, then face, colour and size, then
 * turns auto-size on so the element fits its text. The back-line and field variants then add
 * extraHeight twips to the fitted height.
 */
#include "designer/FontButtons.h"

#include "layout/CardElement.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"

#include <QFontInfo>

namespace {
// Twips added after the fit, so the height taken from the text is always a little larger.
constexpr float extraHeight = 85;

void applyStyle(CardElement &e, const FontButtons::Choice &c)
{
    e.setBold(c.bold);
    e.setItalic(c.italic);
    e.setUnderline(c.underline);
}

void applyFace(CardElement &e, const FontButtons::Choice &c)
{
    e.setFontName(c.family);
    e.setForeColor(c.color);
    e.setFontSize(c.size);
}

// Auto-size on, and fitted now even when it was already on.
void sizeToText(CardElement &e)
{
    e.setAutoSize(false, false);
    e.setAutoSize(true);
}
} // namespace

namespace FontButtons {

std::optional<Choice> choose(QWidget *owner, const CardElement &source)
{
    const QFont preset = source.font();
    const std::optional<FontColorChoice> answer = Dialogs::instance().fontColorDialog(
        owner, preset, OleColor::toColor(source.foreColor()), QStringLiteral("Font"));
    if (!answer)
        return std::nullopt;
    Choice c;
    c.family = answer->font.family();
    // A stored face this system stands in for ("MS Sans Serif") comes back under the
    // stand-in's name; when the user kept it, the element keeps its stored name.
    if (c.family != source.fontName() && c.family == QFontInfo(preset).family())
        c.family = source.fontName();
    // A size of zero or less, as a pixel-sized font reports, keeps the source's size.
    c.size = float(answer->font.pointSizeF() > 0 ? answer->font.pointSizeF() : source.fontSize());
    c.bold = answer->font.bold();
    c.italic = answer->font.italic();
    c.underline = answer->font.underline();
    // Back to the OLE value that CardElement stores.
    c.color = OleColor::fromColor(answer->color);
    return c;
}

void applyFrontLine(CardElement &line, const Choice &choice)
{
    // Centred before the fit, so the line sizes itself in its new alignment.
    line.setAlignment(CardElement::Centre);
    applyStyle(line, choice);
    applyFace(line, choice);
    sizeToText(line);
}

void applyBackLine(CardElement &line, const Choice &choice)
{
    applyStyle(line, choice);
    applyFace(line, choice);
    sizeToText(line);
    // Read after sizeToText, so the 85 twips go on top of the fitted height.
    line.setHeight(line.height() + extraHeight);
}

void applyField(CardElement &value, CardElement &caption, const Choice &choice)
{
    applyStyle(value, choice);
    applyStyle(caption, choice);
    applyFace(value, choice);
    applyFace(caption, choice);
    sizeToText(value);
    sizeToText(caption);
    // Caption and value line get the same padding, so both show the same height when they share a
    // font.
    value.setHeight(value.height() + extraHeight);
    caption.setHeight(caption.height() + extraHeight);
}

} // namespace FontButtons
