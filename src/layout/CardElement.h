#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>

// One element of a card face as the layout keeps it: the truth that the designer's
// widgets paint from and that the layout store reads and fills. Places and sizes
// are single-precision twips inside the element's face, kept exactly as given
// (1234.5 stays 1234.5); the font family is kept as stored, whatever the machine
// substitutes for it; the colour is the raw OLE value (0x80000008 stays a system
// colour). Visibility is the element's own flag, independent of whether any
// window is on screen.
//
// Setters refuse what no layout can hold (not finite, a negative size, a font
// size outside (0, 2048] points, an unknown border or alignment): they return
// false and leave the property unchanged.
class CardElement : public QObject
{
    Q_OBJECT
public:
    // TextLabel: a label that may size itself to its caption; PlainLabel: the
    // field captions and values; Picture: stretches its picture to its size;
    // Background: a face's background picture.
    enum class Kind { TextLabel, PlainLabel, Picture, Background };
    enum Alignment { Left = 0, Right = 1, Centre = 2 };

    CardElement(Kind kind, const QString &name, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isLabel() const { return m_kind == Kind::TextLabel || m_kind == Kind::PlainLabel; }
    // The element's name as the layout speaks of it: "label3(11)", "Photo".
    QString name() const { return m_name; }

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    bool setLeft(float twips);
    bool setTop(float twips);
    bool setWidth(float twips);
    bool setHeight(float twips);
    // Place and size at once (design values); each value checked as by its setter.
    bool setGeometry(float left, float top, float width, float height);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QString fontName() const { return m_fontName; }
    void setFontName(const QString &family);
    float fontSize() const { return m_fontSize; }
    bool setFontSize(float points);
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool underline() const { return m_underline; }
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    // The font to draw with: the stored family and size as they are.
    QFont font() const;

    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 ole);

    int borderStyle() const { return m_borderStyle; }
    bool setBorderStyle(int style); // 0 none, 1 single line
    int alignment() const { return m_alignment; }
    bool setAlignment(int alignment); // 0 left, 1 right, 2 centre

    // A label with auto-size fits its box to its caption and font (with word
    // wrap it keeps its width and fits its height); others keep their size.
    bool autoSize() const { return m_autoSize; }
    // fitNow false: the design size already fits the design caption.
    void setAutoSize(bool on, bool fitNow = true);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    // The size in twips that a caption takes in a font (on the 15-twips-per-pixel screen).
    static QSizeF textSize(const QString &caption, const QFont &font, float wrapWidth = -1);

signals:
    // Any property changed; geometryChanged also when only place or size changed.
    void changed();
    void geometryChanged();

private:
    void fit();
    void notify(bool geometry = false);
    // Sets a place (any finite value) or a size (finite, not negative).
    bool setGeometryValue(float &field, float twips, bool isSize);

    Kind m_kind;
    QString m_name;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    QString m_caption;
    QString m_fontName = QStringLiteral("MS Sans Serif");
    float m_fontSize = 8.25f;
    bool m_bold = false, m_italic = false, m_underline = false;
    quint32 m_foreColor = 0x80000012; // button text, a label's default
    int m_borderStyle = 0;
    int m_alignment = Left;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    QImage m_picture;
};
