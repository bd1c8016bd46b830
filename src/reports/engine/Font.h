#pragma once

#include <QString>

namespace reports {

// Text style of a label or barcode. The name is kept as stored ("MS Sans Serif",
// "Tahoma"); fontconfig picks the face when it is drawn.
class Font
{
public:
    Font() = default;
    Font(const QString &name, float sizePt, bool bold = false, bool italic = false, bool underline = false);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    float size() const { return m_size; }
    void setSize(float sizePt); // refuses sizes <= 0 and non-finite ones
    bool bold() const { return m_bold; }
    void setBold(bool on) { m_bold = on; }
    bool italic() const { return m_italic; }
    void setItalic(bool on) { m_italic = on; }
    bool underline() const { return m_underline; }
    void setUnderline(bool on) { m_underline = on; }

    bool operator==(const Font &) const = default;

private:
    QString m_name = QStringLiteral("Arial"); // the reports' default text style: Arial 10 pt
    float m_size = 10.0f;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
};

} // namespace reports
