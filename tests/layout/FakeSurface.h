/*
 * Stands in for the designer's window in tests, with no widgets. Each card element is a
 * CardElement at a fixed design place, and each control is a plain value whose setter runs a
 * reaction callback wired in the constructor. A reload drives the surface only through the
 * overridden accessors. Setting a box, option, text or list entry runs its reaction, which hides
 * or shows an element, pulls it back onto the card, flips its border, resizes it or rewrites a
 * caption. Picture box toggles and barcode kind changes are appended to log, and the chosen option
 * lands in photoStacking, so tests can check which reactions ran and in what order.
 */
#pragma once

#include "layout/DesignerSurface.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

// A designer surface without widgets: the elements at their design places and
// the controls with the reactions the reloads rely on (a show box inverts its
// element, an option restacks the photo, a barcode kind sets the box's size,
// a separator rebuilds its value line). Every reaction is logged.
class FakeSurface : public DesignerSurface
{
public:
    // A three-state box: setValue refuses anything outside 0..2 with false, and it runs onClick
    // only on a real change, so setting 1 on a fresh box (already 1) runs nothing.
    struct Check : CheckControl
    {
        int v = 1;
        std::function<void()> onClick;
        int value() const override { return v; }
        bool setValue(int value) override
        {
            if (value < 0 || value > 2)
                return false;
            if (value != v) {
                v = value;
                if (onClick)
                    onClick();
            }
            return true;
        }
    };
    // One of a pair of radio options. Setting true clears the partner directly, without running
    // the partner's reaction, then runs its own onClick even if it was already true. Setting false
    // only stores the value. Both partner and onClick must be set before a true value arrives, and
    // the constructor sets them for both options.
    struct Option : OptionControl
    {
        bool v = false;
        std::function<void()> onClick;
        Option *partner = nullptr;
        bool value() const override { return v; }
        void setValue(bool value) override
        {
            v = value;
            if (value) {
                partner->v = false;
                onClick();
            }
        }
    };
    // Runs onChange only when the text really changes, so writing the same text twice rebuilds a
    // value line once.
    struct Text : TextControl
    {
        QString t;
        std::function<void()> onChange;
        QString text() const override { return t; }
        void setText(const QString &text) override
        {
            if (text != t) {
                t = text;
                if (onChange)
                    onChange();
            }
        }
    };
    // setText selects by exact entry text; an unknown text returns false and keeps the selection.
    // With current at -1, text() gives an empty string because QList::value yields a default for
    // an out-of-range index.
    struct List : ListControl
    {
        QStringList entries;
        int current = -1;
        std::function<void()> onClick;
        QString text() const override { return entries.value(current); }
        bool setText(const QString &text) override
        {
            const int i = entries.indexOf(text);
            if (i < 0)
                return false;
            if (i != current) {
                current = i;
                if (onClick)
                    onClick();
            }
            return true;
        }
        int count() const override { return int(entries.size()); }
        QString item(int index) const override { return entries.value(index); }
    };

    FakeSurface();

    // Holds the picture box toggles and barcode kind changes in the order they ran.
    QStringList log;
    // Stays "design" until an option is set to true; then it becomes "front" or "back".
    QString photoStacking = QStringLiteral("design");

    CardElement &label3(int i) override { return *m_label3[i]; }
    CardElement &Label10(int i) override { return *m_Label10[i]; }
    CardElement &Label9(int i) override { return *m_Label9[i]; }
    CardElement &Photo() override { return *m_pictures[QStringLiteral("Photo")]; }
    CardElement &logo() override { return *m_pictures[QStringLiteral("logo")]; }
    CardElement &Logo2() override { return *m_pictures[QStringLiteral("Logo2")]; }
    CardElement &Image5() override { return *m_pictures[QStringLiteral("Image5")]; }
    CardElement &ttd() override { return *m_pictures[QStringLiteral("ttd")]; }
    CardElement &Image3() override { return *m_pictures[QStringLiteral("Image3")]; }
    CardElement &image4() override { return *m_pictures[QStringLiteral("image4")]; }
    CardElement &Image7() override { return *m_pictures[QStringLiteral("Image7")]; }
    CardElement &label6(int i) override { return *m_label6[i]; }
    CardElement &Image1() override { return *m_pictures[QStringLiteral("Image1")]; }
    CardElement &Image2() override { return *m_pictures[QStringLiteral("Image2")]; }
    CardElement &image6() override { return *m_pictures[QStringLiteral("image6")]; }
    // Indexed controls come from QMap::operator[], so an index the constructor did not make yields
    // a new box with value 1 and no reaction.
    CheckControl &Check1(int i) override { return m_Check1[i]; }
    CheckControl &Check11(int i) override { return m_Check11[i]; }
    CheckControl &Check12(int i) override { return m_Check12[i]; }
    CheckControl &Check4(int i) override { return m_Check4[i]; }
    CheckControl &Check2() override { return m_boxes[QStringLiteral("Check2")]; }
    CheckControl &Check3() override { return m_boxes[QStringLiteral("Check3")]; }
    CheckControl &Check5() override { return m_boxes[QStringLiteral("Check5")]; }
    CheckControl &Check6() override { return m_boxes[QStringLiteral("Check6")]; }
    CheckControl &Check7() override { return m_boxes[QStringLiteral("Check7")]; }
    CheckControl &Check8() override { return m_boxes[QStringLiteral("Check8")]; }
    CheckControl &Check9() override { return m_boxes[QStringLiteral("Check9")]; }
    CheckControl &Check13() override { return m_boxes[QStringLiteral("Check13")]; }
    OptionControl &Option1() override { return m_Option1; }
    OptionControl &Option2() override { return m_Option2; }
    ListControl &CmbBarcode() override { return m_CmbBarcode; }
    ListControl &CmbNilaiBarcode() override { return m_CmbNilaiBarcode; }
    TextControl &text1(int i) override { return m_text1[i]; }
    TextControl &text2(int i) override { return m_text2[i]; }
    TextControl &text3(int i) override { return m_text3[i]; }
    TextControl &text4(int i) override { return m_text4[i]; }
    TextControl &Text5(int i) override { return m_Text5[i]; }
    layout::PickedPictures &pickedPictures() override { return m_picked; }

private:
    void toggle(CardElement &e, float pullTop, bool label);

    QMap<int, std::shared_ptr<CardElement>> m_label3, m_Label10, m_Label9, m_label6;
    QMap<QString, std::shared_ptr<CardElement>> m_pictures;
    QMap<int, Check> m_Check1, m_Check11, m_Check12, m_Check4;
    QMap<QString, Check> m_boxes;
    Option m_Option1, m_Option2;
    List m_CmbBarcode, m_CmbNilaiBarcode;
    QMap<int, Text> m_text1, m_text2, m_text3, m_text4, m_Text5;
    layout::PickedPictures m_picked;
};

inline FakeSurface::FakeSurface()
{
    using K = CardElement::Kind;
    auto make = [](K kind, const QString &name, float l, float t, float w, float h) {
        auto e = std::make_shared<CardElement>(kind, name);
        e->setGeometry(l, t, w, h);
        return e;
    };
    // label3 exists only for indexes 0 to 3 and 11 to 14, all at one design place. Each Check1 box
    // toggles its label and pulls it to top 100 and left 100 when it sits below 3000.
    for (int i : {0, 1, 2, 3, 11, 12, 13, 14}) {
        m_label3[i] = make(K::TextLabel, QStringLiteral("label3(%1)").arg(i), 120, 240, 480, 195);
        m_Check1[i].onClick = [this, i] { toggle(*m_label3[i], 100, true); };
    }
    for (int i = 0; i <= 8; ++i) {
        // Label10 and Label9 form two columns at left 1200 and 2520, with one row per index spaced
        // 240 apart: index 8 sits at top 360 + 1920 = 2280.
        m_Label10[i] = make(K::PlainLabel, QStringLiteral("Label10(%1)").arg(i), 1200, 360 + 240 * i, 570, 195);
        m_Label9[i] = make(K::PlainLabel, QStringLiteral("Label9(%1)").arg(i), 2520, 360 + 240 * i, 570, 195);
        m_Check11[i].onClick = [this, i] { toggle(*m_Label10[i], 100, true); };
        m_Check12[i].onClick = [this, i] { toggle(*m_Label9[i], 100, true); };
        // Either text rebuilds Label9's caption as Text5, a space, then text4. With Text5 "s0" and
        // text4 "x", the caption becomes "s0 x".
        auto valueLine = [this, i] { m_Label9[i]->setCaption(m_Text5[i].t + QLatin1Char(' ') + m_text4[i].t); };
        m_text4[i].onChange = valueLine;
        m_Text5[i].onChange = valueLine;
    }
    for (int i = 0; i <= 11; ++i) {
        // All twelve label6 elements start at the same place.
        m_label6[i] = make(K::TextLabel, QStringLiteral("label6(%1)").arg(i), 1200, 240, 480, 195);
        m_Check4[i].onClick = [this, i] { toggle(*m_label6[i], 100, true); };
    }
    // pullTop is the top a boxed picture returns to when it is toggled while below 3000; ttd's -1
    // keeps it where it is. The last five pictures get no box reaction here.
    const struct
    {
        const char *name, *box;
        float pullTop;
    } pictures[] = {{"Photo", "Check2", 200},  {"logo", "Check5", 200},     {"Logo2", "Check6", 200},
                    {"Image1", "Check7", 200}, {"Image5", "Check13", 2800}, {"ttd", "Check9", -1},
                    {"Image3", nullptr, 0},    {"image4", nullptr, 0},      {"Image2", nullptr, 0},
                    {"image6", nullptr, 0},    {"Image7", nullptr, 0}};
    for (const auto &p : pictures) {
        const QString name = QLatin1String(p.name);
        m_pictures[name] = make(K::Picture, name, 100, 100, 600, 600);
        if (p.box) {
            const float pullTop = p.pullTop;
            m_boxes[QLatin1String(p.box)].onClick = [this, name, pullTop] {
                // The log records the top before toggle may move it. A Photo at 3500 logs "Photo
                // toggled at top 3500" and then moves to 200.
                log << QStringLiteral("%1 toggled at top %2").arg(name).arg(m_pictures[name]->top());
                toggle(*m_pictures[name], pullTop, false);
            };
        }
    }
    // Image1 and Image7 start hidden, and Check7 starts at 0 to match Image1; every other box
    // keeps the default 1 beside a visible element.
    m_pictures[QStringLiteral("Image1")]->setVisible(false);
    m_pictures[QStringLiteral("Image7")]->setVisible(false);
    m_boxes[QStringLiteral("Check7")].v = 0;
    m_boxes[QStringLiteral("Check3")].onClick = [this] {
        CardElement &photo = Photo();
        // Flips the border between 1 and 0; any other starting style becomes 1.
        photo.setBorderStyle(photo.borderStyle() == 1 ? 0 : 1);
    };
    m_boxes[QStringLiteral("Check8")].onClick = [this] {
        CardElement &extra = Image1();
        extra.setBorderStyle(extra.borderStyle() == 1 ? 0 : 1);
    };
    Photo().setBorderStyle(1);
    Image1().setBorderStyle(1);
    m_Option1.partner = &m_Option2;
    m_Option2.partner = &m_Option1;
    // Option1 starts selected without running its reaction, so photoStacking keeps "design".
    m_Option1.v = true;
    m_Option1.onClick = [this] { photoStacking = QStringLiteral("front"); };
    m_Option2.onClick = [this] { photoStacking = QStringLiteral("back"); };
    m_CmbBarcode.entries = {QStringLiteral("Desable"), QStringLiteral("Code 128"), QStringLiteral("QR Code")};
    // The list starts on Code 128 while Image3 keeps its 600 by 600 frame. The size reaction runs
    // only once a different kind is chosen.
    m_CmbBarcode.current = 1;
    m_CmbBarcode.onClick = [this] {
        CardElement &box = Image3();
        const QString kind = m_CmbBarcode.text();
        box.setVisible(kind != QLatin1String("Desable"));
        if (kind == QLatin1String("QR Code"))
            box.setWidth(500), box.setHeight(500);
        else if (kind == QLatin1String("Code 128"))
            box.setWidth(1200), box.setHeight(300);
        log << QStringLiteral("kind %1").arg(kind);
    };
    m_CmbNilaiBarcode.entries = {QStringLiteral("NIS"), QStringLiteral("Nama"), QStringLiteral("All Data")};
    // This list has no reaction, so choosing an entry only changes current.
    m_CmbNilaiBarcode.current = 0;
}

inline void FakeSurface::toggle(CardElement &e, float pullTop, bool label)
{
    // Visibility flips first, and the pull happens whatever the new state is. An element at
    // exactly 3000 stays; one at 3001 moves.
    e.setVisible(!e.visible());
    if (pullTop < 0 || !(e.top() > 3000))
        return;
    e.setTop(pullTop);
    // Only labels are also moved to left 100; pictures keep their left.
    if (label)
        e.setLeft(100);
}
