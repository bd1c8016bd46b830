#pragma once

#include "reports/engine/Control.h"
#include "reports/engine/Font.h"

namespace reports {

// A Code 128 symbol of the caption, as wide as the control allows with its quiet
// zones inside it (no human-readable text): black bars on a white band that holds
// the bars and the quiet zones, centred; the rest of the control is transparent.
// An empty caption, or one Code 128 cannot carry (characters outside Latin-1),
// draws nothing.
class Barcode : public Control
{
public:
    static constexpr int Code128 = 9; // the only style the cards use

    Barcode(const QString &name, float left, float top, float width, float height);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &text) { m_caption = text; }

    int style() const { return Code128; }

    // Kept with the template; the symbol carries no text, so it is not drawn.
    Font &font() { return m_font; }
    const Font &font() const { return m_font; }

private:
    QString m_caption;
    Font m_font{QStringLiteral("Arial"), 8.0f};
};

} // namespace reports
