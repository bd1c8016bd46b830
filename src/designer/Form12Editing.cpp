// Editing the card by hand: dragging elements, the font buttons, the size
// sliders, the picture pickers and the size dialog of value lines and back text lines.

#include "designer/CardElementView.h"
#include "designer/FProperti.h"
#include "designer/FontButtons.h"
#include "designer/Form12.h"
#include "designer/PicturePickers.h"
#include "designer/SizeSliders.h"

#include <QPushButton>

#include <utility>

// Wires the designer window's hand editing. Each element view except the background sends its
// mouse press, move and release to `drag`. Double-clicking a value line (0–8) or a back text line
// (0–11) opens the FProperti size dialog. Font buttons, found by objectName, go to the three click
// handlers below. The method then builds the size sliders and the picture pickers, so `m_views`
// and the label lists must be filled before it runs.
void Form12::connectEditing()
{
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        CardElement *e = it.key();
        CardElementView *v = it.value();
        // The background gets no mouse handlers, so it cannot be dragged.
        if (e->kind() == CardElement::Kind::Background)
            continue;
        // Each lambda captures its element pointer, so press, move and release of one view always
        // reach `drag` with the same element.
        connect(v, &CardElementView::MouseDown, this, [this, e](QPointF at) { drag.press(*e, at); });
        connect(v, &CardElementView::MouseMove, this, [this, e](QPointF at) { drag.move(*e, at); });
        connect(v, &CardElementView::MouseUp, this, [this, e](QPointF) { drag.release(*e); });
    }
    for (int i = 0; i <= 8; ++i)
        connect(m_views.value(m_Label9.value(i)), &CardElementView::DblClick, this,
                [this, i] { FProperti::open(this, *m_Label9.value(i), i, FProperti::Target::ValueLine); });
    for (int i = 0; i <= 11; ++i)
        connect(m_views.value(m_label6.value(i)), &CardElementView::DblClick, this,
                [this, i] { FProperti::open(this, *m_label6.value(i), i, FProperti::Target::BackLine); });

    // A button that `findChild` cannot find is skipped without a word, and its handler is never
    // connected.
    auto onClick = [this](const QString &name, auto handler) {
        if (auto *b = findChild<QPushButton *>(name))
            connect(b, &QPushButton::clicked, this, handler);
    };
    for (int i : frontLineIndices())
        onClick(QStringLiteral("lvButtons_H6_%1").arg(i), [this, i] { lvButtons_H6_Click(i); });
    for (int i = 0; i <= 11; ++i)
        onClick(QStringLiteral("cmd1_%1").arg(i), [this, i] { cmd1_Click(i); });
    for (int i = 0; i <= 8; ++i)
        onClick(QStringLiteral("Command1_%1").arg(i), [this, i] { Command1_Click(i); });

    // The sliders get the size bars, the seven picture elements keyed by name, and entries 0 and 1
    // of `m_Label2`.
    m_sliders = new SizeSliders({m_sizeBars,
                                 {{QStringLiteral("Photo"), m_Photo},
                                  {QStringLiteral("logo"), m_logo},
                                  {QStringLiteral("Logo2"), m_Logo2},
                                  {QStringLiteral("Image5"), m_Image5},
                                  {QStringLiteral("ttd"), m_ttd},
                                  {QStringLiteral("Image1"), m_Image1},
                                  {QStringLiteral("Image3"), m_Image3}},
                                 m_Label2.value(0),
                                 m_Label2.value(1)},
                                this);
    // The window itself is the surface picks land on. The loader is fetched each time it is
    // needed, and `m_cardPictures` is the read queue the pickers share with the window.
    m_pickers = new PicturePickers(
        this,
        {.logo = m_lvButtons_H5,
         .logo2 = m_Command8,
         .signature = m_Command5,
         .stamp = m_Command10,
         .extra = m_lvButtons_H8,
         .frontBackground = m_Command6,
         .backBackground = m_Command7},
        *this, [this] { return pictureLoader.get(); }, m_cardPictures);
    connect(m_pickers, &PicturePickers::picksCame, this, [this] {
        // `std::exchange` clears the flag while reading it, so `Command3_Click` runs at most once
        // each time `m_saveWhenRead` is set, however often `picksCame` fires.
        if (std::exchange(m_saveWhenRead, false))
            Command3_Click();
    });
}

void Form12::lvButtons_H6_Click(int i)
{
    // The dialog opens with front line i's font; nothing changes when `choose` returns an empty
    // result.
    if (const auto choice = FontButtons::choose(this, *m_label3.value(i)))
        FontButtons::applyFrontLine(*m_label3.value(i), *choice);
}

void Form12::cmd1_Click(int i)
{
    if (const auto choice = FontButtons::choose(this, *m_label6.value(i)))
        FontButtons::applyBackLine(*m_label6.value(i), *choice);
}

void Form12::Command1_Click(int i)
{
    // The dialog opens with the caption's font; the value line takes the same.
    if (const auto choice = FontButtons::choose(this, *m_Label10.value(i)))
        FontButtons::applyField(*m_Label9.value(i), *m_Label10.value(i), *choice);
}
