#pragma once

#include "reports/engine/Control.h"
#include "reports/engine/Font.h"

#include <QtGlobal>

namespace reports {

// Text on a transparent background, word-wrapped inside its rectangle from the
// top, clipped to the rectangle. A new label shows its own name, as the stored
// templates do.
class Label : public Control
{
public:
    enum Alignment { Left = 0, Right = 1, Center = 2 };

    Label(const QString &name, float left, float top, float width, float height);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &text) { m_caption = text; }

    // OLE colour: 0x00BBGGRR, or 0x800000nn for a system colour (default window text).
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 ole) { m_foreColor = ole; }

    Font &font() { return m_font; }
    const Font &font() const { return m_font; }
    void setFont(const Font &font) { m_font = font; }

    int alignment() const { return m_alignment; }
    void setAlignment(int code); // 0 left, 1 right, 2 centre; anything else is refused

private:
    QString m_caption;
    quint32 m_foreColor = 0x80000008u;
    Font m_font;
    int m_alignment = Left;
};

} // namespace reports
