#include "printing/FrmPreviewTemp.h"

#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/OffThread.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "printing/CardReportFactory.h"
#include "printing/CardRoom.h"
#include "printing/PrintSettings.h"
#include "reports/CardSideReport.h"
#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"
#include "students/PrintListService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString section = QStringLiteral("Form12");

using FormPlacement::place;

const QStringList allSides{QStringLiteral("Depan"), QStringLiteral("Belakang"), QStringLiteral("Depan Belakang")};
} // namespace

const QStringList &FrmPreviewTemp::papers()
{
    return CardPrintControls::papers();
}

FrmPreviewTemp::FrmPreviewTemp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreviewTemp"));
    m_pictureReads = new OffThread(this);
    m_pictureReads->setObjectName(QStringLiteral("pictureReads"));
    buildControls();
    load();
}

FrmPreviewTemp::~FrmPreviewTemp() = default;

void FrmPreviewTemp::showDialog(QWidget *owner)
{
    FrmPreviewTemp dialog(owner);
    dialog.exec();
}

void FrmPreviewTemp::buildControls()
{
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(4485), Twips::toPixels(3750));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    auto *upper = place(new QGroupBox(this), "Frame1", 0, 0, 4455, 2895);
    auto *lower = place(new QGroupBox(this), "Frame2", 0, 2880, 4455, 855);
    // Places below are on the window; the frames sit at its top-left and at 0, 2880.
    auto onWindow = [](QWidget *w, int left, int top, int width, int height, int frameTop) {
        w->setGeometry(Twips::toPixels(left), Twips::toPixels(top - frameTop), Twips::toPixels(width),
                       Twips::toPixels(height));
    };
    m_c = CardPrintControls::build(upper, {.sideTop = 240, .spasiTop = 2520, .captionWidth = 600});
    CardPrintControls::acceptNumbersOnly({m_c.TextLeft, m_c.TextRight, m_c.TextSpasi}, this);

    auto *show = new QPushButton(QStringLiteral("Preview"), lower);
    show->setObjectName(QStringLiteral("BTampil"));
    onWindow(show, 120, 3120, 1455, 495, 2880);
    auto *close = new QPushButton(QStringLiteral("Tutup"), lower);
    close->setObjectName(QStringLiteral("Btutup"));
    onWindow(close, 3120, 3120, 1215, 495, 2880);

    connect(show, &QPushButton::clicked, this, &FrmPreviewTemp::BTampil_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A paper picked by the user; the selections made in code run the handler themselves.
    connect(m_c.CmbKertas, &QComboBox::activated, this, &FrmPreviewTemp::CmbKertas_Click);
    WindowKeys::serve(this);
}

void FrmPreviewTemp::load()
{
    // A combo box selects its first entry as it is filled; the stored paper is
    // read before anything could write it back.
    const QString stored = ReadSetting(section, QStringLiteral("cmbkertas"), QString());
    {
        const QSignalBlocker blockSides(m_c.CmbPilihan);
        const QSignalBlocker blockPapers(m_c.CmbKertas);
        m_c.CmbPilihan->addItems(allSides);
        m_c.CmbPilihan->setCurrentIndex(0);
        m_c.CmbKertas->addItems(papers());
        const int index = papers().indexOf(stored); // exact text only
        m_c.CmbKertas->setCurrentIndex(index < 0 ? 0 : index);
    }
    // The paper the dialog opens on is written back as a pick would; the clerk
    // chose nothing yet, so a file that does not take it is told at Preview.
    WriteSetting(section, QStringLiteral("cmbkertas"), applyPaper());
    m_c.loadBoxes();
}

QString FrmPreviewTemp::applyPaper()
{
    const QString paper = m_c.CmbKertas->currentText();
    QStringList sides = allSides;
    m_c.applyPaperPreset(paper);
    if (paper == QLatin1String("Tray ID Card") || paper == QLatin1String("ID Card CR80i"))
        sides.removeLast();
    {
        const QSignalBlocker block(m_c.CmbPilihan);
        m_c.CmbPilihan->clear();
        m_c.CmbPilihan->addItems(sides);
        m_c.CmbPilihan->setCurrentIndex(0);
    }
    return paper;
}

void FrmPreviewTemp::CmbKertas_Click()
{
    const QString paper = applyPaper();
    const QString reason = PrintSettings::store({{QStringLiteral("cmbkertas"), paper}});
    if (!reason.isEmpty())
        MsgBox(PrintSettings::paperNotKept(paper, reason), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Perhatian"), this);
}

void FrmPreviewTemp::BTampil_Click()
{
    // Margins that leave no room for a card would print blank pages: nothing
    // is stored, previewed or printed, and the keyboard goes to the first box named.
    const QString paper = m_c.CmbKertas->currentText();
    const QStringList crowding =
        CardRoom::crowdingBoxes(paper, m_c.CmbPilihan->currentText(), m_c.TextLeft->text(), m_c.TextRight->text());
    if (!crowding.isEmpty()) {
        MsgBox(CardRoom::warning(crowding, paper), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Perhatian"), this);
        QLineEdit *first = crowding.constFirst() == QLatin1String("Left") ? m_c.TextLeft : m_c.TextRight;
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
        return;
    }
    // The reports read the paper and the numbers back from the file: cards
    // previewed from settings the file did not take would not be the ones chosen.
    const QString reason = PrintSettings::store({{QStringLiteral("textleft"), m_c.TextLeft->text()},
                                                 {QStringLiteral("textright"), m_c.TextRight->text()},
                                                 {QStringLiteral("texttop"), m_c.TextTop->text()},
                                                 {QStringLiteral("textspasi"), m_c.TextSpasi->text()},
                                                 {QStringLiteral("cmbkertas"), paper}});
    if (!reason.isEmpty()) {
        MsgBox(PrintSettings::previewNotKept(reason), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Perhatian"), this);
        return;
    }

    CardPrintRequest request;
    request.side = m_c.CmbPilihan->currentText();
    request.reportName = CardReportFactory::reportFor(request.side, m_c.CmbKertas->currentIndex());
    request.students = studentListFrom(PrintListService::instance().queue().students());
    m_report = CardReportFactory::instance().make(request);
    if (!m_report)
        return;
    auto *card = dynamic_cast<reports::CardReport *>(m_report.get());
    const QStringList files = card ? card->pictureFiles() : QStringList();
    m_pictureReads->start<reports::CardReport::ReadPictures>(
        0, [files] { return reports::CardSideReport::readPictureFiles(files); },
        [this](const reports::CardReport::ReadPictures &read) {
            if (auto *card = dynamic_cast<reports::CardReport *>(m_report.get()))
                card->setReadPictures(std::make_shared<const reports::CardReport::ReadPictures>(read));
            // After this delivery has let go of what it brought: the run holds the pictures
            // only until it has taken them.
            QMetaObject::invokeMethod(this, &FrmPreviewTemp::showReadReport, Qt::QueuedConnection);
        });
}

void FrmPreviewTemp::showReadReport()
{
    if (m_pictureReads->running())
        return; // Preview pressed again: its own pictures are still read
    if (const std::unique_ptr<reports::Report> report = std::move(m_report))
        report->showModal(this);
}
