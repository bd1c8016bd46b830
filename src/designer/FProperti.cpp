/*
 * Builds the fixed-size modal dialog that edits one card label's alignment, height and width as
 * the user works. open() makes a dialog on the stack, has setTarget mark the label and preset the
 * combo and both bars with their signals blocked, centres it and runs exec(). From then on the
 * combo and each settled bar value write straight to the label through the guarded m_target. The
 * button, reject() and closeEvent() all end in CommandButtonW1_Click, which drops the highlight
 * border, forgets the label and accepts.
 */
#include "designer/FProperti.h"

#include "layout/CardElement.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace {
// Slider limits in twips, the same unit the label's Height and Width use.
constexpr int heightMin = 100, heightMax = 3000;
constexpr int widthMin = 100, widthMax = 4700;

using FormPlacement::twipsRect;

// Gives the new child its object name and pixel geometry and hands it back, so creation, naming
// and placing stay one expression.
template <typename T> T *place(T *widget, const char *name, QRect at)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(at);
    return widget;
}

} // namespace

FProperti::FProperti(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FProperti"));
    setWindowTitle(QStringLiteral("size"));
    // A fixed frame without minimise, maximise or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 4935 by 2655 twips; the group box below fills exactly this area.
    setFixedSize(Twips::toPixels(4935), Twips::toPixels(2655));

    auto *frame = place(new QGroupBox(QStringLiteral("Properties"), this), "Frame1", twipsRect(0, 0, 4935, 2655));
    frame->setFont(Fonts::named(QStringLiteral("Tahoma"), 9));
    place(new QLabel(QStringLiteral("Align"), frame), "Label1", twipsRect(120, 360, 1455, 255));
    m_cmbAlign = place(new QComboBox(frame), "cmbAlign", twipsRect(1560, 360, 3015, 315));
    m_cmbAlign->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25));
    place(new QLabel(QStringLiteral("Height"), frame), "Label3", twipsRect(120, 720, 1455, 255));
    m_HScroll1 = place(new QScrollBar(Qt::Horizontal, frame), "HScroll1", twipsRect(1560, 720, 3015, 255));
    place(new QLabel(QStringLiteral("Width"), frame), "Label4", twipsRect(120, 1080, 1455, 255));
    m_HScroll2 = place(new QScrollBar(Qt::Horizontal, frame), "HScroll2", twipsRect(1560, 1080, 3015, 255));
    auto *simpan =
        place(new QPushButton(QStringLiteral("Simpan"), frame), "CommandButtonW1", twipsRect(3000, 2040, 1575, 375));

    {
        // Filled with signals blocked so cmbAlign_Click does not run before any label is set;
        // index 0, 1 and 2 are the alignment values handed to setAlignment.
        const QSignalBlocker quiet(m_cmbAlign);
        m_cmbAlign->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
        m_cmbAlign->setCurrentIndex(0);
    }
    for (QScrollBar *bar : {m_HScroll1, m_HScroll2})
        bar->setTracking(false); // a size follows the value when it settles

    connect(m_cmbAlign, &QComboBox::currentIndexChanged, this, &FProperti::cmbAlign_Click);
    connect(m_HScroll1, &QScrollBar::valueChanged, this, &FProperti::HScroll1_Change);
    connect(m_HScroll2, &QScrollBar::valueChanged, this, &FProperti::HScroll2_Change);
    connect(simpan, &QPushButton::clicked, this, &FProperti::CommandButtonW1_Click);
    WindowKeys::serve(this);
}

void FProperti::open(QWidget *owner, CardElement &label, int index, Target kind)
{
    // The dialog lives only for this call: exec() blocks until a closing path accepts it, and it
    // is destroyed on return.
    FProperti dialog(owner);
    dialog.setTarget(label, index, kind);
    // Without an owner, or an owner with no screen, the primary screen is used; with no screen at
    // all the dialog keeps its default place.
    if (const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog.move(area.center() - dialog.rect().center());
    }
    dialog.exec();
}

void FProperti::setRange(QScrollBar *bar, int minimum, int maximum)
{
    bar->setRange(minimum, maximum);
    // Steps follow the maximum: height 3000 gives a small step of 151 and a page of 601; width
    // 4700 gives 236 and 941.
    bar->setSingleStep(int(std::nearbyint(maximum / 20.0 + 1)));
    bar->setPageStep(int(std::nearbyint(maximum / 5.0 + 1)));
}

void FProperti::setTarget(CardElement &label, int index, Target kind)
{
    // Border 1 marks the label while the dialog is open; m_closing is reset so this dialog can
    // close again.
    label.setBorderStyle(1);
    m_closing = false;
    m_target = &label;
    m_kind = kind;
    setWindowTitle(
        (kind == Target::ValueLine ? QStringLiteral("Label9(%1)") : QStringLiteral("Label6(%1)")).arg(index));
    {
        const QSignalBlocker quiet(m_cmbAlign);
        m_cmbAlign->setCurrentIndex(label.alignment());
    }
    // Both blockers last to the end of the function, so neither the new ranges nor the preset
    // values reach the handlers. QScrollBar clamps setValue into the range: a width of 5000 shows
    // as 4700, yet the label keeps 5000 until the bar is moved.
    const QSignalBlocker quietHeight(m_HScroll1);
    const QSignalBlocker quietWidth(m_HScroll2);
    setRange(m_HScroll1, heightMin, heightMax);
    setRange(m_HScroll2, widthMin, widthMax);
    m_HScroll1->setValue(int(std::lround(label.height())));
    m_HScroll2->setValue(int(std::lround(label.width())));
    // A back text line keeps its height; HScroll1_Change checks the kind as well.
    m_HScroll1->setEnabled(kind == Target::ValueLine);
}

void FProperti::cmbAlign_Click(int index)
{
    // Index -1 comes from a cleared combo; a null m_target means the label was destroyed or the
    // dialog is closing.
    if (m_target && index >= 0 && index <= 2)
        m_target->setAlignment(index);
}

void FProperti::HScroll1_Change()
{
    {
        // Setting the same range again, with signals blocked, cannot re-enter this handler; the
        // value read below is the one that settled.
        const QSignalBlocker quiet(m_HScroll1);
        setRange(m_HScroll1, heightMin, heightMax);
    }
    if (m_target && m_kind == Target::ValueLine)
        m_target->setHeight(float(m_HScroll1->value()));
}

void FProperti::HScroll2_Change()
{
    {
        const QSignalBlocker quiet(m_HScroll2);
        setRange(m_HScroll2, widthMin, widthMax);
    }
    if (m_target)
        m_target->setWidth(float(m_HScroll2->value()));
}

void FProperti::CommandButtonW1_Click()
{
    // Esc, the close box and the button share this path; the flag makes a second call for the same
    // close do nothing.
    if (m_closing)
        return;
    m_closing = true;
    if (m_target)
        m_target->setBorderStyle(0);
    // With the pointer gone, any later combo or bar signal leaves the label alone.
    m_target = nullptr;
    accept();
}

void FProperti::reject()
{
    // Esc closes through the same path as the button, so the dialog is accepted and no change is
    // undone.
    CommandButtonW1_Click();
}

void FProperti::closeEvent(QCloseEvent *event)
{
    CommandButtonW1_Click();
    // The close is never refused.
    event->accept();
}
