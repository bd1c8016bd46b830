#pragma once

#include <QString>

namespace reports {

// A control of a report section. Geometry is twips relative to the section's top
// left corner, kept in single precision as the layout tables give it. A width or
// height of 0 or less is stored as given and draws nothing.
class Control
{
public:
    enum class Kind { Label, Image, Barcode, SubReport };

    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    // Non-finite values are refused (ValueRefused); negative sizes are kept.
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);

    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

protected:
    Control(Kind kind, const QString &name, float left, float top, float width, float height);

private:
    QString m_name;
    Kind m_kind;
    float m_left;
    float m_top;
    float m_width;
    float m_height;
    bool m_visible = true;
};

} // namespace reports
