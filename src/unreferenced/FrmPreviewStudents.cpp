#include "unreferenced/FrmPreviewStudents.h"

#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "printing/CardReportFactory.h"
#include "printing/PrintSettings.h"
#include "printing/PrintStore.h"
#include "reports/engine/Report.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {
using FormPlacement::place;

const QString front = QStringLiteral("Depan");
const QString back = QStringLiteral("Belakang");
const QString both = QStringLiteral("Depan Belakang");
} // namespace

FrmPreviewStudents::FrmPreviewStudents(Mode mode, QWidget *owner) : QDialog(owner), m_mode(mode)
{
    buildControls();
    load();
}

QString FrmPreviewStudents::reportFor(Mode mode, const QString &side)
{
    if (side == front)
        return QStringLiteral("aclapTemp");
    if (side == back)
        return QStringLiteral("card_belakangTemp");
    if (mode == Mode::ByNis)
        return side == both ? QStringLiteral("aclapTempGanda") : QString();
    return QStringLiteral("card_belakangTemp"); // print-all has no side-by-side report
}

void FrmPreviewStudents::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_centred, true))
        FormPlacement::centreOnScreen(this);
    QDialog::showEvent(event);
}

void FrmPreviewStudents::buildControls()
{
    const bool byNis = m_mode == Mode::ByNis;
    setObjectName(byNis ? QStringLiteral("FrmPreviewNis") : QStringLiteral("FrmPreviewAll"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(byNis ? 4470 : 4620), Twips::toPixels(byNis ? 4620 : 4005));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    // Rows of the print-by-student dialog stand 840 twips lower, below its NIS list.
    const int lowerTop = byNis ? 3840 : 3000;
    auto *upper = place(new QGroupBox(this), "Frame1", 0, 0, 4455, lowerTop + 15);
    auto *lower = place(new QGroupBox(this), "Frame2", 0, lowerTop, 4455, 855);
    if (byNis) {
        place(new QLabel(QStringLiteral("Silakan Pilih NIS Siswa"), upper), "Label1", 120, 120, 3015, 255);
        m_CmbNIS = place(new QComboBox(upper), "CmbNIS", 120, 480, 4215, 330);
    }
    m_c = CardPrintControls::build(
        upper, {.sideTop = byNis ? 1080 : 240, .spasiTop = byNis ? 3480 : 2640, .captionWidth = 495});
    // All four boxes take numbers only, the top margin of print-all too.
    CardPrintControls::acceptNumbersOnly({m_c.TextTop, m_c.TextLeft, m_c.TextRight, m_c.TextSpasi}, this);

    auto *show = place(new QPushButton(QStringLiteral("Preview"), lower), "BTampil", 120, 240, 1455, 495);
    auto *close = place(new QPushButton(QStringLiteral("Tutup"), lower), "Btutup", byNis ? 3000 : 2760, 240, 1215, 495);
    connect(show, &QPushButton::clicked, this, &FrmPreviewStudents::BTampil_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A paper picked by the user; the pick made at load runs the handler itself.
    connect(m_c.CmbKertas, &QComboBox::activated, this, &FrmPreviewStudents::CmbKertas_Click);
    WindowKeys::serve(this);
}

void FrmPreviewStudents::load()
{
    const QSignalBlocker blockPapers(m_c.CmbKertas);
    m_c.CmbPilihan->clear();
    m_c.CmbPilihan->addItems(m_mode == Mode::ByNis ? QStringList{front, back, both} : QStringList{front, back});
    m_c.CmbPilihan->setCurrentIndex(0);

    m_c.CmbKertas->addItems(CardPrintControls::papers());
    m_c.CmbKertas->setCurrentIndex(-1); // no paper until the stored one or the clerk's pick
    const QString stored = ReadSetting(CardPrintControls::section, QStringLiteral("cmbkertas"), QString());
    const int paper = CardPrintControls::papers().indexOf(stored); // exact text only
    if (paper >= 0) {
        m_c.CmbKertas->setCurrentIndex(paper);
        // Written back as a pick would; the clerk chose nothing yet, so a file
        // that does not take it is told at Preview.
        if (m_c.applyPaperPreset(m_c.CmbKertas->currentText()))
            WriteSetting(CardPrintControls::section, QStringLiteral("cmbkertas"), m_c.CmbKertas->currentText());
    }
    m_c.loadBoxes();

    if (m_CmbNIS) {
        m_CmbNIS->clear();
        const Result<QStringList> nis = PrintStore::nisList();
        if (nis)
            m_CmbNIS->addItems(*nis);
        m_CmbNIS->setCurrentIndex(-1); // no student until the clerk picks one
    }
}

void FrmPreviewStudents::CmbKertas_Click()
{
    const QString paper = m_c.CmbKertas->currentText();
    if (!m_c.applyPaperPreset(paper))
        return;
    if (const QString reason = PrintSettings::store({{QStringLiteral("cmbkertas"), paper}}); !reason.isEmpty())
        MsgBox(PrintSettings::paperNotKept(paper, reason), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Perhatian"), this);
}

void FrmPreviewStudents::BTampil_Click()
{
    // The reports read the paper and the numbers back from the file: cards
    // previewed from settings the file did not take would not be the ones chosen.
    PrintSettings::Values chosen{{QStringLiteral("texttop"), m_c.TextTop->text()},
                                 {QStringLiteral("textleft"), m_c.TextLeft->text()},
                                 {QStringLiteral("textright"), m_c.TextRight->text()},
                                 {QStringLiteral("textspasi"), m_c.TextSpasi->text()}};
    if (m_c.CmbKertas->currentIndex() >= 0)
        chosen.append({QStringLiteral("cmbkertas"), m_c.CmbKertas->currentText()});
    if (const QString reason = PrintSettings::store(chosen); !reason.isEmpty()) {
        MsgBox(PrintSettings::previewNotKept(reason), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Perhatian"), this);
        return;
    }

    // A query that fails finds no student.
    const Result<QList<Student>> students =
        m_mode == Mode::ByNis ? PrintStore::withNis(m_CmbNIS->currentText()) : PrintStore::allByNis();
    m_Lv1.clear();
    if (!students || students->isEmpty()) {
        MsgBox(QStringLiteral("Maaf, data tidak ada dalam database"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QString(), this);
        return;
    }
    m_Lv1 = *students;

    CardPrintRequest request;
    request.side = m_c.CmbPilihan->currentText();
    request.reportName = reportFor(m_mode, request.side);
    if (request.reportName.isEmpty())
        return;
    request.students = studentListFrom(m_Lv1);
    std::unique_ptr<reports::Report> report = CardReportFactory::instance().make(request);
    if (report)
        report->showModal(this);
}
