#include "printing/FrmPreviewTemp.h"

#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "printing/CardReportFactory.h"
#include "printing/FrmKenaikanKelas.h"
#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
const QString section = QStringLiteral("Form12");

QPointer<FrmPreviewTemp> &openDialog()
{
    static QPointer<FrmPreviewTemp> dialog;
    return dialog;
}

using FormPlacement::place;

const QStringList allSides{QStringLiteral("Depan"), QStringLiteral("Belakang"), QStringLiteral("Depan Belakang")};
} // namespace

const QStringList &FrmPreviewTemp::papers()
{
    static const QStringList list{QStringLiteral("A4 HVS"), QStringLiteral("A4 PVC"), QStringLiteral("Tray ID Card"),
                                  QStringLiteral("ID Card CR80i")};
    return list;
}

FrmPreviewTemp::FrmPreviewTemp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreviewTemp"));
    buildControls();
    openDialog() = this;
    load();
}

FrmPreviewTemp::~FrmPreviewTemp()
{
    if (openDialog() == this)
        openDialog() = nullptr;
}

void FrmPreviewTemp::showDialog(QWidget *owner)
{
    FrmPreviewTemp dialog(owner);
    dialog.exec();
}

QString FrmPreviewTemp::chosenSide()
{
    return openDialog() ? openDialog()->m_CmbPilihan->currentText() : QString();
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
    auto label = [&](const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, upper);
        onWindow(l, left, top, width, 255, 0);
        return l;
    };
    label(QStringLiteral("Silakan Pilih Privew Kartu"), 120, 240, 2655);
    m_CmbPilihan = new QComboBox(upper);
    m_CmbPilihan->setObjectName(QStringLiteral("CmbPilihan"));
    onWindow(m_CmbPilihan, 120, 480, 4215, 330, 0);
    label(QStringLiteral("Pilih Kertas"), 120, 960, 1575);
    m_CmbKertas = new QComboBox(upper);
    m_CmbKertas->setObjectName(QStringLiteral("CmbKertas"));
    onWindow(m_CmbKertas, 120, 1200, 1575, 330, 0);
    label(QStringLiteral("Margin"), 2040, 960, 1335)->setStyleSheet(QStringLiteral("color: #0000C0"));

    auto box = [&](const char *name, const QString &caption, int top, int captionLeft, int captionWidth) {
        QLabel *l = label(caption, captionLeft, top, captionWidth);
        if (captionLeft != 2040)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label(QStringLiteral("Cm"), 3840, top, 400);
        auto *edit = new QLineEdit(upper);
        edit->setObjectName(QString::fromLatin1(name));
        onWindow(edit, 2640, top, 1215, 315, 0);
        return edit;
    };
    m_TextTop = box("TextTop", QStringLiteral("Top"), 1200, 2040, 600);
    m_TextLeft = box("TextLeft", QStringLiteral("Left"), 1560, 2040, 600);
    m_TextRight = box("TextRight", QStringLiteral("Right"), 1920, 2040, 600);
    m_TextSpasi = box("TextSpasi", QStringLiteral("Spasi Kartu"), 2520, 1440, 1095);
    for (QLineEdit *edit : {m_TextLeft, m_TextRight, m_TextSpasi})
        edit->installEventFilter(this);

    auto *show = new QPushButton(QStringLiteral("Preview"), lower);
    show->setObjectName(QStringLiteral("BTampil"));
    onWindow(show, 120, 3120, 1455, 495, 2880);
    auto *close = new QPushButton(QStringLiteral("Tutup"), lower);
    close->setObjectName(QStringLiteral("Btutup"));
    onWindow(close, 3120, 3120, 1215, 495, 2880);
    show->setAutoDefault(false);
    close->setAutoDefault(false);

    connect(show, &QPushButton::clicked, this, &FrmPreviewTemp::BTampil_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A paper picked by the user; the selections made in code run the handler themselves.
    connect(m_CmbKertas, &QComboBox::activated, this, &FrmPreviewTemp::CmbKertas_Click);
    (void)place<QWidget>;
}

void FrmPreviewTemp::load()
{
    // A combo box selects its first entry as it is filled; the stored paper is
    // read before anything could write it back.
    const QString stored = ReadSetting(section, QStringLiteral("cmbkertas"), QString());
    {
        const QSignalBlocker blockSides(m_CmbPilihan);
        const QSignalBlocker blockPapers(m_CmbKertas);
        m_CmbPilihan->addItems(allSides);
        m_CmbPilihan->setCurrentIndex(0);
        m_CmbKertas->addItems(papers());
        const int index = papers().indexOf(stored); // exact text only
        m_CmbKertas->setCurrentIndex(index < 0 ? 0 : index);
    }
    CmbKertas_Click();
    m_TextLeft->setText(ReadSetting(section, QStringLiteral("textleft"), m_TextLeft->text()));
    m_TextRight->setText(ReadSetting(section, QStringLiteral("textright"), m_TextRight->text()));
    m_TextTop->setText(ReadSetting(section, QStringLiteral("texttop"), m_TextTop->text()));
    m_TextSpasi->setText(ReadSetting(section, QStringLiteral("textspasi"), m_TextSpasi->text()));
}

void FrmPreviewTemp::CmbKertas_Click()
{
    const QString paper = m_CmbKertas->currentText();
    QStringList sides = allSides;
    if (paper == QLatin1String("A4 HVS")) {
        m_TextLeft->setText(QStringLiteral("1.2"));
        m_TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("A4 PVC")) {
        m_TextLeft->setText(QStringLiteral("1.7"));
        m_TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("Tray ID Card")) {
        m_TextTop->setText(QStringLiteral("1"));
        m_TextLeft->setText(QStringLiteral("4"));
        m_TextRight->setText(QStringLiteral("0"));
        m_TextSpasi->setText(QStringLiteral("0.4"));
        sides.removeLast();
    } else if (paper == QLatin1String("ID Card CR80i")) {
        m_TextLeft->setText(QStringLiteral("0"));
        m_TextRight->setText(QStringLiteral("0"));
        sides.removeLast();
    }
    {
        const QSignalBlocker block(m_CmbPilihan);
        m_CmbPilihan->clear();
        m_CmbPilihan->addItems(sides);
        m_CmbPilihan->setCurrentIndex(0);
    }
    WriteSetting(section, QStringLiteral("cmbkertas"), paper);
}

bool FrmPreviewTemp::eventFilter(QObject *watched, QEvent *event)
{
    // Left, Right and Spasi take digits, ".", blank and Backspace; keys without
    // a character (arrows, Delete) pass.
    if (event->type() == QEvent::KeyPress
        && (watched == m_TextLeft || watched == m_TextRight || watched == m_TextSpasi)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty()) {
            const QChar c = text[0];
            const bool passes = text.size() == 1
                && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8) || c == QLatin1Char('.')
                    || c == QLatin1Char(' '));
            if (!passes) {
                MsgBox(QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik"), MsgButtons::OKOnly,
                       MsgIcon::Exclamation, QStringLiteral("Perhatian"), this);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPreviewTemp::BTampil_Click()
{
    WriteSetting(section, QStringLiteral("textleft"), m_TextLeft->text());
    WriteSetting(section, QStringLiteral("textright"), m_TextRight->text());
    WriteSetting(section, QStringLiteral("texttop"), m_TextTop->text());
    WriteSetting(section, QStringLiteral("textspasi"), m_TextSpasi->text());

    auto students = std::make_shared<DaftarMhs>();
    FrmKenaikanKelas *printList = FrmKenaikanKelas::printList();
    const int rows = printList->printListCount();
    for (int row = 1; row <= rows; ++row) {
        const QStringList cells = printList->printListRow(row);
        auto record = std::make_shared<mahasiswa>();
        record->setNis(cells.value(0));
        record->setNisn(cells.value(1));
        record->setNama(cells.value(2));
        record->setTtl(cells.value(3));
        record->setAgama(cells.value(4));
        record->setKelamin(cells.value(5));
        record->setAlamat(cells.value(6));
        record->setKelas(cells.value(7));
        record->setData1(cells.value(8));
        students->Add(QString::number(row), record);
    }

    CardPrintRequest request;
    request.side = m_CmbPilihan->currentText();
    request.reportName = CardReportFactory::reportFor(request.side, m_CmbKertas->currentIndex());
    request.students = students;
    std::unique_ptr<reports::Report> report = CardReportFactory::instance().make(request);
    if (report)
        report->showModal(this);
}
