#include "students/Form4.h"

#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/FolderPicker.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/PhotoImport.h"
#include "students/StudentArt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
const QString errorTitle = QStringLiteral("Error");

using FormPlacement::twipsRect;

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

using FormPlacement::button;
} // namespace

Form4::Form4(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    buildControls();
    Form_Load();
}

Form4::~Form4() = default;

void Form4::showModal(QWidget *owner)
{
    Form4 window(owner);
    window.exec();
}

void Form4::buildControls()
{
    setWindowTitle(QStringLiteral("Import Foto"));
    setWindowIcon(StudentArt::windowIcon());
    setFixedSize(Twips::toPixels(7740), Twips::toPixels(3090));
    setFont(Fonts::named(QStringLiteral("Tahoma"), 9));

    m_Image1A = new QLabel(this);
    m_Image1A->setObjectName(QStringLiteral("Image1A"));
    m_Image1A->setGeometry(twipsRect(0, 0, 7815, 1215));
    m_Image1A->setScaledContents(true);
    m_Image1A->setPixmap(StudentArt::banner(m_Image1A->size()));

    QLabel *label9 =
        label(this, "Label9", QStringLiteral("Untuk Import Foto Ke Database"), twipsRect(120, 120, 7215, 615));
    label9->setFont(Fonts::named(QStringLiteral("Tahoma"), 14.25, true));
    QPalette titleColour = label9->palette();
    titleColour.setColor(QPalette::WindowText, OleColor::toColor(0x80000001));
    label9->setPalette(titleColour);

    QLabel *label2 = label(this, "Label2",
                           QStringLiteral("Pilih Folder dimana Anda menyimpan file Foto lalu klik import untuk "
                                          "memasukkan foto kedalam database"),
                           twipsRect(120, 600, 7140, 480));
    label2->setWordWrap(true);
    label2->setFont(Fonts::named(QStringLiteral("Tahoma"), 9.75));

    QLabel *label1 = label(this, "Label1", QStringLiteral("Nama Folder"), twipsRect(240, 1560, 1815, 255));

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    label1->setBuddy(m_Text1);
    m_Text1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    m_Text1->setGeometry(twipsRect(1440, 1560, 4935, 375));

    m_cmdopen = button(this, "cmdopen", QStringLiteral("&Open"), twipsRect(6480, 1560, 1095, 375));
    m_cmdimport = button(this, "cmdimport", QStringLiteral("Import"), twipsRect(6480, 2040, 1095, 375));
    m_Cmdtutup = button(this, "Cmdtutup", QStringLiteral("Tutup"), twipsRect(6480, 2520, 1095, 375));
    connect(m_cmdopen, &QPushButton::clicked, this, &Form4::cmdopen_Click);
    connect(m_cmdimport, &QPushButton::clicked, this, &Form4::cmdimport_Click);
    connect(m_Cmdtutup, &QPushButton::clicked, this, &Form4::Cmdtutup_Click);

    m_Label3 = label(this, "Label3", QString(), twipsRect(1680, 2160, 4695, 615));
    m_Label3->setWordWrap(true);
    m_Label3->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));

    // How far an import is: a thin bar between the folder box and the hint, and
    // the count in the place of the (hidden) picture holder left of the hint.
    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setTextVisible(false);
    m_ProgressBar1->setGeometry(twipsRect(240, 2010, 6135, 120));
    m_ProgressBar1->hide();

    m_Label4 = label(this, "Label4", QString(), twipsRect(240, 2160, 1335, 615));
    m_Label4->setWordWrap(true);
    m_Label4->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    m_Label4->hide();
    WindowKeys::serve(this);
}

void Form4::Form_Load()
{
    m_Text1->clear();
    const QString caption = CardCaptions::readOrEmpty().caption(CardCaptions::Nis);
    m_Label3->setText(QStringLiteral("Catatatan : Nama File foto harus sama dengan ") + caption +
                      QStringLiteral(" masing-masing siswa dan berformat *.jpg. atau *.png"));
}

void Form4::showEvent(QShowEvent *event)
{
    if (!m_centred) {
        m_centred = true;
        FormPlacement::centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void Form4::closeEvent(QCloseEvent *event)
{
    if (m_importing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Form4::reject()
{
    if (!m_importing)
        QDialog::reject();
}

void Form4::setImporting(bool importing)
{
    m_importing = importing;
    m_cmdopen->setEnabled(!importing);
    m_cmdimport->setEnabled(!importing);
    m_Cmdtutup->setEnabled(!importing);
    m_Text1->setReadOnly(importing);
    if (importing)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void Form4::showCount(int done, int total)
{
    m_ProgressBar1->setRange(0, qMax(total, 1));
    m_ProgressBar1->setValue(total == 0 ? 1 : done);
    m_Label4->setText(QStringLiteral("%1 dari %2 file").arg(done).arg(total));
}

void Form4::cmdopen_Click()
{
    const QString folder = SelectDirectory(this);
    if (!folder.isEmpty())
        m_Text1->setText(folder);
}

void Form4::cmdimport_Click()
{
    if (m_importing)
        return;
    if (m_Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("pilih folder terlebih dahulu"), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(),
               this);
        return;
    }
    setImporting(true);
    QCoreApplication::processEvents();

    const QString folder = m_Text1->text();
    const Result<QStringList> files = PhotoImport::pictureFiles(folder);
    if (!files) {
        setImporting(false);
        MsgBox(files.message(), MsgButtons::OKOnly, MsgIcon::None, errorTitle, this);
        return;
    }

    const int total = int(files->size());
    showCount(0, total);
    m_ProgressBar1->show();
    m_Label4->show();
    for (int i = 0; i < total; ++i) {
        const Result<PhotoImport::Outcome> done = PhotoImport::importPicture(folder, files->at(i));
        showCount(i + 1, total);
        QCoreApplication::processEvents();
        if (!done && MsgBox(done.message() + QStringLiteral("\r\nContinue?"), MsgButtons::YesNo, MsgIcon::None,
                            errorTitle, this) != MsgResult::Yes) {
            setImporting(false);
            return;
        }
    }
    setImporting(false);
    MsgBox(QStringLiteral("Foto Berhasil di import"), MsgButtons::OKOnly, MsgIcon::Information, QString(), this);
}

void Form4::Cmdtutup_Click()
{
    close();
}
