/*
 * Creates and fills the controls that the card print dialogs share. build places the side and
 * paper lists and the four margin boxes on a frame, each box with a caption set as its buddy, and
 * returns raw pointers to widgets the frame owns as their parent. applyPaperPreset and loadBoxes
 * write into those boxes, so they need a CardPrintControls returned by build. acceptNumbersOnly
 * attaches a typing rule with a warning, and studentListFrom turns students into the numbered list
 * the card reports read.
 */
#include "printing/CardPrintControls.h"

#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/TypingRule.h"
#include "students/DaftarMhs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

const QString CardPrintControls::section = QStringLiteral("Form12");

namespace {
using FormPlacement::place;
} // namespace

CardPrintControls CardPrintControls::build(QWidget *frame, Rows rows)
{
    CardPrintControls c;
    // Every position here is in twips within the frame, and each row below the side caption is
    // counted from its top.
    const int top = rows.sideTop;
    // Makes a caption of height 255 on the frame and returns it, so the caller can set its buddy.
    auto label = [&](const QString &text, int left, int labelTop, int width) {
        auto *l = new QLabel(text, frame);
        place(l, left, labelTop, width, 255);
        return l;
    };
    // Each caption is its control's buddy: a screen reader names the control by it.
    QLabel *side = label(QStringLiteral("Silakan Pilih Privew Kartu"), 120, top, 2655);
    c.CmbPilihan = new QComboBox(frame);
    c.CmbPilihan->setObjectName(QStringLiteral("CmbPilihan"));
    place(c.CmbPilihan, 120, top + 240, 4215, 330);
    side->setBuddy(c.CmbPilihan);
    QLabel *paper = label(QStringLiteral("Pilih Kertas"), 120, top + 720, 1575);
    c.CmbKertas = new QComboBox(frame);
    c.CmbKertas->setObjectName(QStringLiteral("CmbKertas"));
    place(c.CmbKertas, 120, top + 960, 1575, 330);
    paper->setBuddy(c.CmbKertas);
    // The "Margin" heading gets no buddy, because it names the column of boxes below it rather
    // than one control.
    label(QStringLiteral("Margin"), 2040, top + 720, 1335)->setStyleSheet(QStringLiteral("color: #0000C0"));

    auto box = [&](const char *name, const QString &caption, int boxTop, bool spacing) {
        // Margin captions start at 2040 and, at the default width of 600, end at 2640, where the
        // box starts. The spacing caption starts further left at 1440, is 1095 wide and
        // right-aligned, so its longer text ends at 2535, just short of the box.
        QLabel *l = spacing ? label(caption, 1440, boxTop, 1095) : label(caption, 2040, boxTop, rows.captionWidth);
        if (spacing)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label(QStringLiteral("Cm"), 3900, boxTop, 400); // right of the box, not under its edge
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(name));
        place(edit, 2640, boxTop, 1215, 315);
        l->setBuddy(edit);
        return edit;
    };
    // The Top box shares the paper list's row (top + 960), and each following margin row is 360
    // lower. The spacing row is placed by rows.spasiTop alone.
    c.TextTop = box("TextTop", QStringLiteral("Top"), top + 960, false);
    c.TextLeft = box("TextLeft", QStringLiteral("Left"), top + 1320, false);
    c.TextRight = box("TextRight", QStringLiteral("Right"), top + 1680, false);
    c.TextSpasi = box("TextSpasi", QStringLiteral("Spasi Kartu"), rows.spasiTop, true);
    return c;
}

const QStringList &CardPrintControls::papers()
{
    // Built once on first call. The order matters: CardReportFactory::reportFor treats paper index
    // 3 as the CR80 card, and index 3 here is "ID Card CR80i".
    static const QStringList list{QStringLiteral("A4 HVS"), QStringLiteral("A4 PVC"), QStringLiteral("Tray ID Card"),
                                  QStringLiteral("ID Card CR80i")};
    return list;
}

// Only the Tray preset sets the top margin and the card spacing; the other papers leave those
// boxes as they are. For "A4 PVC", Left becomes 1.7 and Right 0, while Top and Spasi keep their
// text.
bool CardPrintControls::applyPaperPreset(const QString &paper) const
{
    if (paper == QLatin1String("A4 HVS")) {
        TextLeft->setText(QStringLiteral("1.2"));
        TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("A4 PVC")) {
        TextLeft->setText(QStringLiteral("1.7"));
        TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("Tray ID Card")) {
        TextTop->setText(QStringLiteral("1"));
        TextLeft->setText(QStringLiteral("4"));
        TextRight->setText(QStringLiteral("0"));
        TextSpasi->setText(QStringLiteral("0.4"));
    } else if (paper == QLatin1String("ID Card CR80i")) {
        TextLeft->setText(QStringLiteral("0"));
        TextRight->setText(QStringLiteral("0"));
    } else {
        return false;
    }
    return true;
}

void CardPrintControls::loadBoxes() const
{
    // The box's current text is the default, so the box keeps it when the key is absent. A saved
    // value replaces it, including any preset applied earlier.
    TextLeft->setText(ReadSetting(section, QStringLiteral("textleft"), TextLeft->text()));
    TextRight->setText(ReadSetting(section, QStringLiteral("textright"), TextRight->text()));
    TextTop->setText(ReadSetting(section, QStringLiteral("texttop"), TextTop->text()));
    TextSpasi->setText(ReadSetting(section, QStringLiteral("textspasi"), TextSpasi->text()));
}

void CardPrintControls::acceptNumbersOnly(std::initializer_list<QLineEdit *> boxes, QWidget *owner)
{
    for (QLineEdit *box : boxes)
        TypingRule::hold(box, QStringLiteral(". "), [owner = QPointer<QWidget>(owner)] {
            MsgBox(QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik"), MsgButtons::OKOnly,
                   MsgIcon::Exclamation, QStringLiteral("Perhatian"), owner);
        });
}

std::shared_ptr<DaftarMhs> studentListFrom(const QList<Student> &students)
{
    auto list = std::make_shared<DaftarMhs>();
    int key = 0;
    // Pre-increment makes the first key "1": three students get "1", "2" and "3" in list order.
    for (const Student &student : students)
        list->Add(QString::number(++key), mahasiswa::from(student));
    return list;
}
