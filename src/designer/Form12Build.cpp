// Building the designer window: panels, faces, card elements and editing
// controls at their design places (twips, relative to their container).

#include "designer/CardElementView.h"
#include "designer/DesignerControls.h"
#include "designer/Form12.h"
#include "designer/SamplePictures.h"
#include "designer/SizeSliders.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {
// Heights in twips shared by the rows. A show box is 255 tall and sits 15 below its 285-tall text
// box, which leaves 15 above and 15 below it (15 + 255 + 15 = 285).
constexpr int checkHeight = 255;
constexpr int boxHeight = 285;
constexpr int buttonHeight = 315;
constexpr int labelHeight = 195;

using FormPlacement::twipsRect;

// Builds a control-array member's object name from its base name and index, e.g. ("text1", 3)
// gives "text1_3". Every findChild lookup by name in this file depends on that form.
QString indexed(const char *name, int i)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}

// Every control built here goes through this. The object name is what nameControls and
// buildControls later look up. The rectangle is in twips relative to the parent and is turned into
// pixels by twipsRect.
template <typename T> T *place(T *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

// Captions default to 1200 twips wide and 195 tall, and stay on one line. The long hint (Label7)
// turns wrapping back on itself.
QLabel *label(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width = 1200,
              int height = labelHeight)
{
    auto *l = place(new QLabel(caption, parent), name, left, top, width, height);
    l->setWordWrap(false);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width = 855,
                    int height = buttonHeight)
{
    return place(new QPushButton(caption, parent), name, left, top, width, height);
}

// Sets only the WindowText role from an OLE colour value. The rest of the palette is still
// inherited.
void colour(QWidget *w, quint32 ole)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, OleColor::toColor(ole));
    w->setPalette(pal);
}

// A panel; its caption (if any) in the given colour and font, its contents in the window's font.
QGroupBox *panel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width, int height,
                 quint32 captionColour = 0x00FF0000,
                 const QFont &captionFont = Fonts::named(QStringLiteral("MS Sans Serif"), 8.25, true))
{
    // The style sheet's selector names this box's object name, so the border and title rules reach
    // only this panel and never a panel nested inside it, such as Frame9 inside Frame1. The
    // background is painted over the margin as well, so a panel laid over another covers what lies
    // beneath it. Panel names must therefore differ from one another.
    auto *box = place(new QGroupBox(caption, parent), name, left, top, width, height);
    // The caption font is set on the whole box, so it would reach its children too. buildControls
    // undoes that for the contents through plainContents.
    box->setFont(captionFont);
    const QColor c = OleColor::toColor(captionColour);
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 7px;"
                                      " background-color: palette(window); background-clip: margin; }"
                                      "QGroupBox#%1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px;"
                                      " color: %2; }")
                           .arg(name, c.name()));
    return box;
}

// Contents of a panel keep the window's font, not the caption's.
void plainContents(QGroupBox *box, const QFont &windowFont)
{
    // Only direct children whose font was not set on them directly get the window font. Buttons
    // given their own face, such as Simpan, Tutup and the background buttons, keep it.
    for (QWidget *child : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_SetFont))
            child->setFont(windowFont);
}

// Names for assistive technology where a control shows no caption of its own
// (text boxes, sliders, lists) or one that many controls share ("Show", "Font",
// "Load"): each says what it belongs to, a text row by its place in its panel.
void nameControls(QWidget *window)
{
    // Skips names with no matching child without complaint, so the table below may list controls
    // that are absent.
    const auto name = [window](const QString &objectName, const QString &spoken) {
        if (auto *w = window->findChild<QWidget *>(objectName))
            w->setAccessibleName(spoken);
    };
    // Joins a row's label and the control's role, e.g. "Baris 1: teks" for text1_0.
    const auto row = [&name](const char *control, int i, const QString &line, const QString &what) {
        name(indexed(control, i), QStringLiteral("%1: %2").arg(line, what));
    };

    // The front's rows, top to bottom: four free lines, nine field rows, four free lines.
    const auto frontLine = [&row](int i, int number) {
        const QString line = QStringLiteral("Baris %1").arg(number);
        row("text1", i, line, QStringLiteral("teks"));
        row("Check1", i, line, QStringLiteral("tampil"));
        row("lvButtons_H6", i, line, QStringLiteral("huruf"));
    };
    for (int i = 0; i <= 3; ++i)
        frontLine(i, i + 1);
    for (int i = 0; i <= 8; ++i) {
        const QString line = QStringLiteral("Baris %1").arg(i + 5);
        row("text3", i, line, QStringLiteral("judul"));
        row("Check11", i, line, QStringLiteral("tampil judul"));
        row("Text5", i, line, QStringLiteral("pemisah"));
        row("text4", i, line, QStringLiteral("isi"));
        row("Check12", i, line, QStringLiteral("tampil isi"));
        row("Command1", i, line, QStringLiteral("huruf"));
    }
    for (int i = 11; i <= 14; ++i)
        frontLine(i, i + 3);
    for (int i = 0; i <= 11; ++i) {
        const QString line = QStringLiteral("Belakang baris %1").arg(i + 1);
        row("text2", i, line, QStringLiteral("teks"));
        row("Check4", i, line, QStringLiteral("tampil"));
        row("cmd1", i, line, QStringLiteral("huruf"));
    }

    // One entry per picture: its load button, show box, height slider and width slider. A null
    // pointer means the picture has no such control, e.g. the photo has no load button and the
    // barcode has neither load button nor show box.
    static const struct
    {
        const char *picture;
        const char *load, *show, *height, *width;
    } pictures[] = {
        {"Foto", nullptr, "Check2", "HScroll1", "HScroll4"},
        {"Logo 1", "lvButtons_H5", "Check5", "HScroll3", "HScroll2"},
        {"Logo 2", "Command8", "Check6", "HScroll11", "HScroll12"},
        {"Tanda tangan", "Command5", "Check13", "HScroll9", "HScroll10"},
        {"Stempel", "Command10", "Check9", "HScroll14", "HScroll13"},
        {"Image Tambahan", "lvButtons_H8", "Check7", "HScroll5", "HScroll6"},
        {"Barcode", nullptr, nullptr, "HScroll7", "HScroll8"},
    };
    for (const auto &p : pictures) {
        const QString picture = QLatin1String(p.picture);
        // The pointer comparisons below work because each pointer is one of the entry's own
        // fields. No string comparison is needed to tell a slider from a button.
        for (const char *control : {p.load, p.show, p.height, p.width}) {
            if (!control)
                continue;
            auto *w = window->findChild<QWidget *>(QLatin1String(control));
            if (!w)
                continue;
            // A slider says what it sizes: "Ukuran foto: tinggi".
            if (control == p.height || control == p.width) {
                // Gives e.g. "Ukuran logo 1: lebar" for HScroll2. The picture name is lower-cased
                // within the sentence.
                w->setAccessibleName(QStringLiteral("Ukuran %1: %2")
                                         .arg(picture.toLower(), control == p.height ? QStringLiteral("tinggi")
                                                                                     : QStringLiteral("lebar")));
                continue;
            }
            // Load buttons and show boxes are named by the caption they show, with the mnemonic
            // '&' removed, e.g. "Tanda tangan: Load" or "Foto: Visible".
            const QString what = static_cast<QAbstractButton *>(w)->text().remove(QLatin1Char('&'));
            w->setAccessibleName(QStringLiteral("%1: %2").arg(picture, what));
        }
    }
    // The two border boxes are missing from the table, which lists only load, show and size
    // controls, so they are named here.
    name(QStringLiteral("Check3"), QStringLiteral("Foto: Border"));
    name(QStringLiteral("Check8"), QStringLiteral("Image Tambahan: Border"));
    name(QStringLiteral("VScroll1"), QStringLiteral("Geser panel ke samping"));
    name(QStringLiteral("VScroll2"), QStringLiteral("Geser panel ke atas dan bawah"));
    name(QStringLiteral("CardF"), QStringLiteral("Kartu depan"));
    name(QStringLiteral("CardB"), QStringLiteral("Kartu belakang"));
}
} // namespace

// Elements with index -1 are single elements. Their spoken name and object name are the bare name.
// Indexed ones are spoken as "Label9(3)" but named "Label9_3". Geometry is in twips on the face,
// as floats.
CardElement *Form12::element(CardElement::Kind kind, const QString &name, int index, float left, float top, float width,
                             float height)
{
    // Builds the spoken name first; the object name uses the underscore form instead.
    const QString spoken = index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
    auto *e = new CardElement(kind, spoken, this);
    e->setObjectName(index < 0 ? name : indexed(name.toLatin1().constData(), index));
    e->setGeometry(left, top, width, height);
    return e;
}

// Views are made in stacking order by buildElements. The map lets code find an element's view on
// its face.
CardElementView *Form12::view(CardElement *e, QWidget *face)
{
    auto *v = new CardElementView(e, face);
    m_views.insert(e, v);
    return v;
}

// Builds the whole window once, with its panels, card elements, scroll bars, names and handlers.
void Form12::buildControls()
{
    // The bitmap face the panels were laid out in is not on this system; Tahoma,
    // its successor with the same metrics, keeps the captions inside their controls.
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty())
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    // Gives the window its designer name, like every control built below.
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Setting Card"));
    // A dialog with minimise and maximise buttons, built without a context-help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setFont(Fonts::named(QStringLiteral("MS Sans Serif"), 8.25));
    // The design size stands until the panels exist. At the end it is replaced by openingSize,
    // which measures them.
    resize(Twips::toPixels(designWidth), Twips::toPixels(designHeight));

    // Order matters. buildElements fills the text boxes made by buildTextRows and buildBackRows
    // and looks up Frame1 by name, so it must run after them.
    buildCardPanel();
    buildPhotoPanels();
    buildPicturePanels();
    buildBarcodePanel();
    buildTextRows();
    buildBackRows();
    buildElements();

    // Despite its name, VScroll1 is the horizontal bar. Its design place is the bottom edge of the
    // design size, 375 twips tall.
    m_VScroll1 = new QScrollBar(Qt::Horizontal, this);
    m_VScroll1->setObjectName(QStringLiteral("VScroll1"));
    m_VScroll1->setGeometry(twipsRect(0, designHeight - 375, 2655, 375));
    // VScroll2 is the vertical bar, against the design width's right edge.
    m_VScroll2 = new QScrollBar(Qt::Vertical, this);
    m_VScroll2->setObjectName(QStringLiteral("VScroll2"));
    m_VScroll2->setGeometry(twipsRect(designWidth - 255, 0, 255, 2655));

    // Runs after every panel is built, so each panel's contents exist to be given the window font.
    for (QGroupBox *box : findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        plainContents(box, font());
    // The side panels slide sideways under the card and button panels, which stay
    // in view at the left edge.
    for (const char *name : {"Frame1", "Frame16"})
        findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly)->raise();
    // The bars are raised after Frame1 and Frame16, so that no panel is ever above them.
    m_VScroll1->raise();
    m_VScroll2->raise();
    // openingSize reads the bars' width and height, so it must come after they exist.
    resize(openingSize());
    // Names are found by object name, so this waits until every control exists.
    nameControls(this);
    // Handlers are wired last, when every control they refer to is in place.
    connectHandlers();
}

// The design size (15495 x 8925 twips) leaves the right and lower panels cut on
// this system: the window opens wide enough to show every panel, as far as the
// screen allows; below that the bars scroll the panels.
QSize Form12::openingSize() const
{
    // The union of the top-level panels' rectangles. Nested panels are inside their parents and
    // add nothing.
    QRect panels;
    for (const QGroupBox *box : findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        panels |= box->geometry();
    // QRect's right() and bottom() are inclusive, hence the +1. Frame13 reaches 11640 + 4605 =
    // 16245 twips and Frame4 reaches 3240 + 6165 = 9405 twips, both past the design size, with
    // room for the bars added.
    QSize size(panels.right() + 1 + m_VScroll2->width(), panels.bottom() + 1 + m_VScroll1->height());
    // Never smaller than the design size, even if the panels were.
    size = size.expandedTo(QSize(Twips::toPixels(designWidth), Twips::toPixels(designHeight)));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Room for the window's frame and title bar.
        const QSize area = screen->availableGeometry().size() - QSize(16, 48);
        // Each dimension is clamped on its own, so a tall screen can still cut the width alone.
        size = size.boundedTo(area);
    }
    return size;
}

// The left column: both card faces in Frame1, the help panel beneath them, and the Save and Close
// buttons in Frame16.
void Form12::buildCardPanel()
{
    QGroupBox *frame1 = panel(this, QStringLiteral("Frame1"), QStringLiteral("Card:"), 0, 0, 5265, 7455);
    // The faces are 4965 and 4968 twips wide and 3145 tall, slightly larger than the 4935 x 3135
    // background elements laid on them.
    m_CardF = place(new QWidget(frame1), QStringLiteral("CardF"), 120, 300, 4965, 3145);
    m_CardB = place(new QWidget(frame1), QStringLiteral("CardB"), 120, 3600, 4968, 3145);
    // Each face fills itself with the system window colour, so it shows a plain card until a
    // background element paints over it.
    for (QWidget *face : {m_CardF, m_CardB}) {
        face->setAutoFillBackground(true);
        QPalette pal = face->palette();
        pal.setColor(QPalette::Window, OleColor::toColor(OleColor::Window));
        face->setPalette(pal);
    }

    // Nested in Frame1, along the bottom below the back face, which ends at 3600 + 3145 = 6745
    // twips.
    QGroupBox *help = panel(frame1, QStringLiteral("Frame9"), QStringLiteral("Help"), 120, 6720, 4935, 615);
    QLabel *l14 = label(help, QStringLiteral("Label14"),
                        QStringLiteral("Drag Obyek pada Desaign untuk mengubah posisi"), 120, 120, 4695);
    QLabel *l15 = label(help, QStringLiteral("Label15_0"),
                        QStringLiteral("Double Klik tulisan pada desaign untuk mengubah lebar obyek"), 120, 360, 4695);
    for (QLabel *l : {l14, l15}) {
        l->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25));
        colour(l, 0x000000C0);
        // The hint labels paint no background of their own, so the help panel shows through.
        l->setAttribute(Qt::WA_TranslucentBackground);
    }

    // Frame16 starts at 7440, overlapping Frame1's last 15 twips. It has its own caption colour
    // and a Trebuchet MS caption font.
    QGroupBox *proses = panel(this, QStringLiteral("Frame16"), QStringLiteral("Proses"), 0, 7440, 5265, 1215,
                              0x00C00000, Fonts::named(QStringLiteral("Trebuchet MS"), 9, true));
    // The '&' makes S and T the buttons' mnemonics. Their explicitly set font survives
    // plainContents.
    for (QPushButton *b : {button(proses, QStringLiteral("Command3"), QStringLiteral("&Simpan"), 480, 240, 1335, 495),
                           button(proses, QStringLiteral("Command2"), QStringLiteral("&Tutup"), 3240, 240, 1335, 495)})
        b->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 9.75, true));
}

void Form12::buildPhotoPanels()
{
    // The photo's panel: show and border boxes, height and width sliders, and the face choice.
    QGroupBox *frame2 = panel(this, QStringLiteral("Frame2"), QStringLiteral("Photo:"), 5280, 0, 1845, 2000);
    m_Check2 =
        place(new ShowBox(QStringLiteral("Visible"), frame2), QStringLiteral("Check2"), 120, 240, 840, checkHeight);
    m_Check3 =
        place(new ShowBox(QStringLiteral("Border"), frame2), QStringLiteral("Check3"), 960, 240, 840, checkHeight);
    // m_Label2 keeps only the Height/Width captions indexed 0..5, spread over the photo, logo and
    // extra-picture panels. The other captions are not stored.
    m_Label2.insert(0, label(frame2, indexed("Label2", 0), QStringLiteral("Height"), 120, 600, 1605));
    sizeSlider(frame2, QStringLiteral("HScroll1"), 120, 840, 1605);
    m_Label2.insert(1, label(frame2, indexed("Label2", 1), QStringLiteral("Width"), 120, 1140, 1605));
    sizeSlider(frame2, QStringLiteral("HScroll4"), 120, 1380, 1605);
    // The two option buttons name each other as partners. The front one starts checked.
    m_Option1 = place(new OptionButton(QStringLiteral("Front"), frame2), QStringLiteral("Option1"), 120, 1680, 840,
                      checkHeight);
    m_Option2 =
        place(new OptionButton(QStringLiteral("back"), frame2), QStringLiteral("Option2"), 960, 1680, 840, checkHeight);
    m_Option1->setPartner(m_Option2);
    m_Option2->setPartner(m_Option1);
    m_Option1->setChecked(true);

    QGroupBox *frame7 = panel(this, QStringLiteral("Frame7"), QStringLiteral("Background"), 5280, 1920, 1815, 1215);
    m_Command6 = button(frame7, QStringLiteral("Command6"), QStringLiteral("Depan"), 120, 300, 1575, 375);
    m_Command7 = button(frame7, QStringLiteral("Command7"), QStringLiteral("Belakang"), 120, 720, 1575, 375);
    for (QPushButton *b : {m_Command6, m_Command7})
        b->setFont(Fonts::named(QStringLiteral("Tahoma"), 9));

    // The lower-case name is kept as designed. The panel's style sheet selector uses exactly this
    // name.
    QGroupBox *frame6 = panel(this, QStringLiteral("frame6"), QStringLiteral("TTD dan Stempel"), 7080, 0, 2055, 3195);
    m_Command5 = button(frame6, QStringLiteral("Command5"), QStringLiteral("Load"), 120, 240);
    m_Check13 =
        place(new ShowBox(QStringLiteral("Show"), frame6), QStringLiteral("Check13"), 1080, 270, 855, checkHeight);
    label(frame6, QStringLiteral("Label11"), QStringLiteral("Height"), 120, 660);
    sizeSlider(frame6, QStringLiteral("HScroll9"), 120, 870, 1815);
    label(frame6, QStringLiteral("Label12"), QStringLiteral("Width"), 120, 1170);
    sizeSlider(frame6, QStringLiteral("HScroll10"), 120, 1380, 1815);
    m_Command10 = button(frame6, QStringLiteral("Command10"), QStringLiteral("Load"), 120, 1800);
    m_Check9 =
        place(new ShowBox(QStringLiteral("Show"), frame6), QStringLiteral("Check9"), 1080, 1830, 855, checkHeight);
    label(frame6, QStringLiteral("Label19"), QStringLiteral("Height"), 120, 2190);
    sizeSlider(frame6, QStringLiteral("HScroll14"), 120, 2400, 1815);
    label(frame6, QStringLiteral("Label18"), QStringLiteral("Width"), 120, 2670);
    sizeSlider(frame6, QStringLiteral("HScroll13"), 120, 2880, 1815);
}

// Every size slider is a SizeBar, one checkHeight tall. A second slider with the same name would
// replace the first in m_sizeBars.
QScrollBar *Form12::sizeSlider(QWidget *parent, const QString &name, int left, int top, int width)
{
    // Created beside what it sizes, so that Tab reaches it there.
    QScrollBar *bar = place(new SizeBar(parent), name, left, top, width, checkHeight);
    // Kept by object name, so the sliders' wiring can reach a bar from its name alone.
    m_sizeBars.insert(name, bar);
    return bar;
}

void Form12::buildPicturePanels()
{
    // Two logo blocks of the same shape, split by a sunken line at 1800 twips.
    QGroupBox *frame8 = panel(this, QStringLiteral("Frame8"), QStringLiteral("Logo 1 dan Logo 2"), 9120, 0, 2445, 3250);
    m_lvButtons_H5 = button(frame8, QStringLiteral("lvButtons_H5"), QStringLiteral("Load"), 120, 240);
    m_Check5 =
        place(new ShowBox(QStringLiteral("Show"), frame8), QStringLiteral("Check5"), 1080, 270, 855, checkHeight);
    m_Label2.insert(2, label(frame8, indexed("Label2", 2), QStringLiteral("Height"), 120, 660));
    sizeSlider(frame8, QStringLiteral("HScroll3"), 120, 870, 2205);
    m_Label2.insert(3, label(frame8, indexed("Label2", 3), QStringLiteral("Width"), 120, 1170));
    sizeSlider(frame8, QStringLiteral("HScroll2"), 120, 1380, 2205);
    // A 15-twip-tall frame drawn as a sunken horizontal line.
    auto *line = place(new QFrame(frame8), QStringLiteral("Line1"), 60, 1800, 2325, 15);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_Command8 = button(frame8, QStringLiteral("Command8"), QStringLiteral("Load"), 120, 1920);
    m_Check6 =
        place(new ShowBox(QStringLiteral("Show"), frame8), QStringLiteral("Check6"), 1080, 1950, 855, checkHeight);
    label(frame8, QStringLiteral("Label23"), QStringLiteral("Height"), 120, 2310);
    sizeSlider(frame8, QStringLiteral("HScroll11"), 120, 2505, 2205);
    label(frame8, QStringLiteral("Label24"), QStringLiteral("Width"), 120, 2760);
    sizeSlider(frame8, QStringLiteral("HScroll12"), 120, 2955, 2205);

    // Built with the control-array name Frame13_0.
    QGroupBox *frame13 = panel(this, indexed("Frame13", 0), QStringLiteral("Image Tambahan:"), 11640, 0, 4605, 1275);
    m_lvButtons_H8 = button(frame13, QStringLiteral("lvButtons_H8"), QStringLiteral("Open"), 120, 240, 735);
    m_Check7 =
        place(new ShowBox(QStringLiteral("Show"), frame13), QStringLiteral("Check7"), 960, 270, 735, checkHeight);
    m_Check8 =
        place(new ShowBox(QStringLiteral("Border"), frame13), QStringLiteral("Check8"), 1740, 270, 855, checkHeight);
    m_Label2.insert(4, label(frame13, indexed("Label2", 4), QStringLiteral("Height"), 120, 660, 600));
    sizeSlider(frame13, QStringLiteral("HScroll5"), 720, 630, 1935);
    m_Label2.insert(5, label(frame13, indexed("Label2", 5), QStringLiteral("Width"), 120, 960, 600));
    sizeSlider(frame13, QStringLiteral("HScroll6"), 720, 930, 1935);

    // The hint stands beside the extra picture's controls, where it covers none
    // (over the stamp's panel it hid the stamp's Load, Show and sliders).
    QGroupBox *frame14 = panel(this, QStringLiteral("Frame14"), QString(), 11640 + 2760, 60, 1785, 1155);
    QLabel *hint =
        label(frame14, QStringLiteral("Label7"),
              QStringLiteral("Gunakan Label 5 sebagai Primary Key ( Nomor unik) contoh : No. Induk/ No. anggota"), 60,
              60, 1665, 1035);
    // The only label here that wraps. It is aligned to the top so the text starts at the panel's
    // top.
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colour(hint, 0x000000C0);
}

void Form12::buildBarcodePanel()
{
    // The barcode panel: kind and value lists, a reload button and two size sliders.
    QGroupBox *frame12 = panel(this, QStringLiteral("Frame12"), QString(), 11640, 1200, 4605, 1575);
    QLabel *kind = label(frame12, QStringLiteral("Label13"), QStringLiteral("Jenis Barcode"), 120, 120, 1800);
    m_CmbBarcode = place(new ListBox(frame12), QStringLiteral("CmbBarcode"), 120, 360, 1800, buttonHeight);
    QLabel *value = label(frame12, QStringLiteral("Label25"), QStringLiteral("Nilai Barcode"), 2040, 120, 1800);
    m_CmbNilaiBarcode = place(new ListBox(frame12), QStringLiteral("CmbNilaiBarcode"), 2040, 360, 1680, buttonHeight);
    // The lists are read by the labels above them (a list's own name is its current text here).
    kind->setBuddy(m_CmbBarcode);
    value->setBuddy(m_CmbNilaiBarcode);
    // Reload stands at the value list's right, at the same top.
    button(frame12, QStringLiteral("Command9"), QStringLiteral("Reload"), 3780, 360, 705);
    label(frame12, QStringLiteral("Label16"), QStringLiteral("Height"), 120, 840, 600);
    // The sliders start at 840, after 600-wide captions.
    sizeSlider(frame12, QStringLiteral("HScroll7"), 840, 810, 3645);
    label(frame12, QStringLiteral("Label17"), QStringLiteral("Width"), 120, 1200, 600);
    sizeSlider(frame12, QStringLiteral("HScroll8"), 840, 1170, 3645);
}

void Form12::buildTextRows()
{
    // The front's text rows: four free lines, nine field rows, then four more free lines.
    QGroupBox *frame4 = panel(this, QStringLiteral("Frame4"), QString(), 5280, 3240, 6285, 6165);

    // Builds one free line: a caption 45 twips below the box top, then text box, show box and Font
    // button. An empty captionName means the caption is named Label4_<captionIndex>.
    auto frontLine = [&](int i, int captionIndex, const QString &captionName, const QString &caption, int captionTop,
                         int top) {
        label(frame4, captionName.isEmpty() ? indexed("Label4", captionIndex) : captionName, caption, 60,
              captionTop + 45, 780);
        m_text1.insert(i, place(new TextBox(frame4), indexed("text1", i), 840, top, 3615, boxHeight));
        m_Check1.insert(i, place(new ShowBox(QStringLiteral("show"), frame4), indexed("Check1", i), 4560, top + 15, 855,
                                 checkHeight));
        button(frame4, indexed("lvButtons_H6", i), QStringLiteral("Font"), 5520, top, 615, boxHeight);
    };
    // Tops run 240, 600, 960 and 1320, one row every 360 twips.
    for (int i = 0; i <= 3; ++i)
        frontLine(i, i, QString(), QStringLiteral("Label %1:").arg(i + 1), 240 + 360 * i, 240 + 360 * i);

    // Three tables indexed by field row 0..8: box top, caption index and caption text.
    static const int fieldTops[] = {1680, 2000, 2330, 2650, 3000, 3330, 3670, 4000, 4320};
    static const int fieldCaptionIndex[] = {4, 5, 6, 7, 16, 17, 18, 19, 23};
    static const char *const fieldCaptions[] = {
        "Label 5:", "Label 6:", "Label 7:", "Label 8:", "Label9:", "Label10:", "Label11", "Label12", "Label12"};
    for (int i = 0; i <= 8; ++i) {
        const int top = fieldTops[i];
        QLabel *caption =
            label(frame4, indexed("Label4", fieldCaptionIndex[i]), QLatin1String(fieldCaptions[i]), 60, top + 45, 780);
        // Only the first field row's caption is coloured. It is "Label 5:", the line the hint asks
        // to use as the unique key.
        if (i == 0)
            colour(caption, 0x00FF0000);
        // The caption box gives the show box the room its text needs here.
        m_text3.insert(i, place(new TextBox(frame4), indexed("text3", i), 840, top, 1530, boxHeight));
        m_Check11.insert(i, place(new ShowBox(QStringLiteral("Show"), frame4), indexed("Check11", i), 2415, top + 15,
                                  705, checkHeight));
        // A narrow 330-twip box in bold, between title and value.
        TextBox *separator = place(new TextBox(frame4), indexed("Text5", i), 3120, top, 330, boxHeight);
        QFont bold = separator->font();
        bold.setBold(true);
        separator->setFont(bold);
        m_Text5.insert(i, separator);
        m_text4.insert(i, place(new TextBox(frame4), indexed("text4", i), 3480, top, 1215, boxHeight));
        m_Check12.insert(i, place(new ShowBox(QStringLiteral("Show"), frame4), indexed("Check12", i), 4800, top + 15,
                                  690, checkHeight));
        button(frame4, indexed("Command1", i), QStringLiteral("Font"), 5520, top, 615, boxHeight);
    }

    // Indices 11..14 continue the front lines. Caption tops and box tops differ, so the captions
    // are laid out separately from the boxes.
    static const int captionTops[] = {4680, 5040, 5400, 5760};
    static const int boxTops[] = {4680, 4980, 5300, 5640};
    static const int lineCaptionIndex[] = {20, 21, 22};
    for (int k = 0; k < 4; ++k) {
        const int i = 11 + k;
        // Captions read Label13..Label16. The first three are named Label4_20..22. The last is
        // named Label8, and its caption index of 0 goes unused.
        frontLine(i, k < 3 ? lineCaptionIndex[k] : 0, k < 3 ? QString() : QStringLiteral("Label8"),
                  QStringLiteral("Label%1").arg(13 + k), captionTops[k] - 30, boxTops[k]);
    }
}

void Form12::buildBackRows()
{
    // The back's rows: eleven one-line rows and a twelfth with a multi-line box beneath its
    // caption.
    QGroupBox *frame11 = panel(this, QStringLiteral("Frame11"), QString(), 11640, 2760, 4605, 6525);
    for (int i = 0; i <= 11; ++i) {
        // Rows 0..10 run from 360 to 3960 at 360-twip steps. Row 11's caption and buttons sit at
        // 4440, with its box at 4800.
        const int top = i <= 10 ? 360 + 360 * i : 4440;
        QString captionName, caption;
        // Captions are named Label4_8..15 for rows 0..7, Label4_24 and Label4_25 for rows 8 and 9,
        // then Label1 and Label5 for rows 10 and 11.
        if (i <= 7) {
            captionName = indexed("Label4", 8 + i);
            caption = QStringLiteral("Label %1:").arg(i + 1);
        } else if (i <= 9) {
            captionName = indexed("Label4", 24 + i - 8);
            caption = QStringLiteral("Label %1:").arg(i + 1);
        } else {
            captionName = i == 10 ? QStringLiteral("Label1") : QStringLiteral("Label5");
            caption = QStringLiteral("Label %1").arg(i + 1);
        }
        label(frame11, captionName, caption, 60, top + 45, 780);
        if (i <= 10) {
            // Both maps hold the same box, once as a text control for the designer interface and
            // once as a widget.
            auto *box = place(new TextBox(frame11), indexed("text2", i), 840, top, 2295, boxHeight);
            m_text2.insert(i, box);
            m_text2Widgets.insert(i, box);
        } else {
            // Row 11 uses a multi-line box, 3855 x 1455 twips, across most of the panel's width.
            auto *box = place(new MultiLineBox(frame11), indexed("text2", i), 120, 4800, 3855, 1455);
            m_text2.insert(i, box);
            m_text2Widgets.insert(i, box);
        }
        m_Check4.insert(i, place(new ShowBox(QStringLiteral("show"), frame11), indexed("Check4", i), 3150, top + 15,
                                 675, checkHeight));
        // Rows 0..7 say "Font"; rows 8..11 say "font".
        button(frame11, indexed("cmd1", i), i <= 7 ? QStringLiteral("Font") : QStringLiteral("font"), 3840, top, 615,
               boxHeight);
    }
}

// Creates every card element, then its view on a face. Each text box is seeded with its element's
// caption.
void Form12::buildElements()
{
    using K = CardElement::Kind;
    // Caption rule: names starting with 'l' are label3 or label6, and name[5], the character after
    // "label", picks "Label3" or "Label6". Label9 and Label10 keep their own name as caption.
    auto textLabel = [&](const char *name, int i, float left, float top, float w, float h, K kind) {
        CardElement *e = element(kind, QLatin1String(name), i, left, top, w, h);
        e->setCaption(QLatin1String(name[0] == 'l' ? (name[5] == '3' ? "Label3" : "Label6") : name));
        return e;
    };

    // Front face, from the back of its stacking to the front.
    m_image4 = element(K::Background, QStringLiteral("image4"), -1, 0, 0, 4935, 3135);
    m_Photo = element(K::Picture, QStringLiteral("Photo"), -1, 3360, 1320, 1245, 1575);
    m_Photo->setBorderStyle(1);
    m_Photo->setPicture(SamplePictures::photo());
    // Rows 0..6 stack from 360 at 240-twip steps, reaching 1800. Rows 7 and 8 are fixed lower at
    // 2040 and 2280, 255 twips tall and wider: 615 for values, 735 for captions.
    for (int i = 0; i <= 8; ++i) {
        const bool fixed = i >= 7;
        CardElement *value = textLabel("Label9", i, 2520, fixed ? 2040 + 240 * (i - 7) : 360 + 240 * i,
                                       i == 0  ? 480
                                       : fixed ? 615
                                               : 570,
                                       fixed ? 255 : 195, K::PlainLabel);
        // The value labels are set to wrap.
        value->setWordWrap(true);
        m_Label9.insert(i, value);
        CardElement *caption = textLabel("Label10", i, 1200, fixed ? 2040 + 240 * (i - 7) : 360 + 240 * i,
                                         fixed ? 735 : 570, fixed ? 255 : 195, K::PlainLabel);
        // Only rows 0..6 are set to size themselves, so the two fixed rows keep their design
        // width.
        caption->setAutoSize(!fixed, false);
        m_Label10.insert(i, caption);
    }
    m_logo = element(K::Picture, QStringLiteral("logo"), -1, 1800, 480, 660, 630);
    m_logo->setPicture(SamplePictures::logo());
    m_Image5 = element(K::Picture, QStringLiteral("Image5"), -1, 3720, 240, 615, 615);
    m_Image3 = element(K::Picture, QStringLiteral("Image3"), -1, 240, 2640, 2000, 375);
    m_Image3->setPicture(SamplePictures::code128());
    m_Logo2 = element(K::Picture, QStringLiteral("Logo2"), -1, 3120, 240, 615, 615);
    for (int i : frontLineIndices()) {
        const float top = i <= 3 ? 240 + 240 * i : 1320 + 240 * (i - 11);
        CardElement *line = textLabel("label3", i, 120, top, 480, 195, K::TextLabel);
        line->setAutoSize(true, false);
        m_label3.insert(i, line);
    }
    m_ttd = element(K::Picture, QStringLiteral("ttd"), -1, 2280, 2160, 660, 630);
    m_ttd->setPicture(SamplePictures::logo());

    // The order in which views are made, and so the stacking: background first, the photo, then
    // text and pictures, with the signature last and on top. Label9(6) and Label9(5) come after
    // the logo and Image5, out of index order.
    const QList<CardElement *> frontOrder = [&] {
        QList<CardElement *> order{m_image4, m_Photo};
        for (int i = 0; i <= 4; ++i)
            order << m_Label9.value(i);
        for (int i = 0; i <= 6; ++i)
            order << m_Label10.value(i);
        order << m_logo << m_Image5 << m_Label9.value(6) << m_Label9.value(5) << m_Image3 << m_Label10.value(7)
              << m_Label9.value(7) << m_Logo2 << m_Label9.value(8) << m_Label10.value(8);
        for (int i : frontLineIndices())
            order << m_label3.value(i);
        order << m_ttd;
        return order;
    }();
    for (CardElement *e : frontOrder)
        view(e, m_CardF);

    // Back face.
    m_image6 = element(K::Background, QStringLiteral("image6"), -1, 0, 0, 4935, 3135);
    m_Image1 = element(K::Picture, QStringLiteral("Image1"), -1, 120, 150, 795, 705);
    m_Image1->setBorderStyle(1);
    m_Image1->setVisible(false);
    m_Image2 = element(K::Picture, QStringLiteral("Image2"), -1, 120, 960, 795, 705);
    m_Image2->setBorderStyle(1);
    m_Image2->setVisible(false);
    m_Image2->setPicture(SamplePictures::icon());
    static const int lowerTops[] = {2160, 2280, 2640, 2760};
    for (int i = 0; i <= 11; ++i)
        m_label6.insert(i, textLabel("label6", i, i <= 7 ? 1200 : 3000, i <= 7 ? 240 + 240 * i : lowerTops[i - 8], 480,
                                     195, K::TextLabel));
    view(m_image6, m_CardB);
    view(m_Image1, m_CardB);
    view(m_Image2, m_CardB);
    for (int i = 0; i <= 11; ++i)
        view(m_label6.value(i), m_CardB);

    // The barcode samples, hidden beside the faces.
    QWidget *frame1 = findChild<QWidget *>(QStringLiteral("Frame1"));
    m_Image8 = element(K::Picture, QStringLiteral("Image8"), -1, 2640, 0, 540, 540);
    m_Image8->setPicture(SamplePictures::qrCode());
    m_Image8->setVisible(false);
    m_Image7 = element(K::Picture, QStringLiteral("Image7"), -1, 3000, 0, 1635, 255);
    m_Image7->setPicture(SamplePictures::code128());
    m_Image7->setVisible(false);
    view(m_Image8, frame1);
    view(m_Image7, frame1);

    // Each text box starts with its element's design caption, so that box and
    // element agree and any stored text, an empty one included, replaces both.
    for (int i : frontLineIndices())
        m_text1.value(i)->setText(m_label3.value(i)->caption());
    for (int i = 0; i <= 11; ++i)
        m_text2.value(i)->setText(m_label6.value(i)->caption());
    for (int i = 0; i <= 8; ++i) {
        m_text3.value(i)->setText(m_Label10.value(i)->caption());
        m_text4.value(i)->setText(m_Label9.value(i)->caption());
    }

    // Show boxes at design: all checked but the extra back picture's.
    for (ShowBox *box : findChildren<ShowBox *>())
        box->setValue(box == m_Check7 ? 0 : 1);
}
