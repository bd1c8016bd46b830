/*
 * Builds the fixed-size signature import dialog, then fills it in Form_Load. The note under the
 * folder box names the student field, taken from the installed caption source, or from the stored
 * card caption when none is installed. The folder is typed or picked in the folder dialog. Import
 * hands it, with the program's ttd folder, to SignatureImport::run and maps each outcome status to
 * one message box titled NISN. The caption source is one file-wide function shared by every
 * instance and is read only at construction.
 */
#include "unreferenced/Formttd.h"

#include "layout/CardCaptions.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "unreferenced/SignatureImport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString title = QStringLiteral("NISN");

// A function-local static, so it exists before any dialog is built and setFieldCaptionSource may
// be called first.
std::function<QString()> &captionSource()
{
    static std::function<QString()> source;
    return source;
}

QString storedFieldCaption()
{
    return CardCaptions::readOrEmpty().caption(CardCaptions::Nis);
}

using FormPlacement::place;

// Every box this dialog raises goes through here, so all carry the same title.
void warn(QWidget *owner, const QString &text, MsgIcon icon = MsgIcon::Exclamation)
{
    MsgBox(text, MsgButtons::OKOnly, icon, title, owner);
}
} // namespace

void Formttd::setFieldCaptionSource(std::function<QString()> source)
{
    captionSource() = std::move(source);
}

Formttd::Formttd(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formttd"));
    buildControls();
    Form_Load();
}

void Formttd::buildControls()
{
    setWindowTitle(QStringLiteral("Import Foto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(7860), Twips::toPixels(3090));

    auto label = [this](const char *name, const QString &text, const QFont &font, int l, int t, int w, int h) {
        auto *lbl = new QLabel(text, this);
        lbl->setObjectName(QLatin1String(name));
        lbl->setFont(font);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The four numbers are passed to place as left, top, width and height.
        place(lbl, l, t, w, h);
        return lbl;
    };
    label("Label9", QStringLiteral("Untuk Import TTD Anggota Ke Database"),
          Fonts::named(QStringLiteral("Tahoma"), 14.25, true), 120, 240, 7215, 615);
    QLabel *label2 = label("Label2",
                           QStringLiteral("Pilih Folder dimana Anda menyimpan file ttd lalu klik import untuk "
                                          "memasukkan ttd kedalam database"),
                           QFont(QStringLiteral("Tahoma"), 9), 120, 720, 6060, 600);
    label2->setWordWrap(true);
    label("Label1", QStringLiteral("Nama Folder"), Fonts::named(QStringLiteral("MS Sans Serif"), 9.75), 240, 1680, 1815,
          255);
    m_Label3 = label("Label3", QString(), font(), 1680, 2160, 4695, 615);
    m_Label3->setWordWrap(true);

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    place(m_Text1, 1680, 1560, 4695, 375);

    auto button = [this](const char *name, const QString &caption, const QString &tip, int top) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        place(b, 6480, top, 1095, 375);
        return b;
    };
    connect(button("cmdopen", QStringLiteral("Buka Folder"), QStringLiteral("Memilih Folder Yang bersisi foto"), 1560),
            &QPushButton::clicked, this, &Formttd::cmdopen_Click);
    connect(button("cmdimport", QStringLiteral("Import"), QStringLiteral("Import foto kedalam database"), 2040),
            &QPushButton::clicked, this, &Formttd::cmdimport_Click);
    connect(button("Cmdtutup", QStringLiteral("Tutup"), QStringLiteral("Tekan Untuk Keluar"), 2520),
            &QPushButton::clicked, this, &Formttd::Cmdtutup_Click);
    WindowKeys::serve(this);
}

void Formttd::Form_Load()
{
    m_Text1->clear();
    // The source is read only when the dialog is built, so a source installed later shows only in
    // the next dialog.
    const QString caption = captionSource() ? captionSource()() : storedFieldCaption();
    m_Label3->setText(QStringLiteral("Catatatan : Nama File ttd harus sama dengan ") + caption +
                      QStringLiteral(" masing-masing siswa dan berformat *.gif."));
}

void Formttd::cmdopen_Click()
{
    const QString folder = Dialogs::instance().folderDialog(this, QStringLiteral("This is the title"), QString());
    // An empty result keeps the folder already in the box.
    if (!folder.isEmpty())
        m_Text1->setText(folder);
}

void Formttd::cmdimport_Click()
{
    if (m_Text1->text().isEmpty()) {
        warn(this, QStringLiteral("pilih folder terlebih dahulu"));
        return;
    }
    QString source = m_Text1->text();
    // The trailing slash makes source and destination both folder paths ending in '/', e.g.
    // "C:/foto" becomes "C:/foto/".
    if (!source.endsWith(QLatin1Char('/')))
        source += QLatin1Char('/');
    const QString destination = AppPaths::file(QStringLiteral("ttd")) + QLatin1Char('/');

    using Status = SignatureImport::Outcome::Status;
    const SignatureImport::Outcome outcome = SignatureImport::run(source, destination);
    // Each failure returns after its own box, so the closing confirmation is reached only for
    // Copied.
    switch (outcome.status) {
    case Status::SourceMissing: warn(this, source + QStringLiteral(" folder tidak ditemukan")); return;
    case Status::DestinationMissing:
        warn(this, destination + QStringLiteral("tidak ditemukan"), MsgIcon::Critical);
        return;
    case Status::NoMatch:
        warn(this, QStringLiteral("File ttd berformat *.gif tidak ditemukan di folder tersebut"));
        return;
    case Status::CopyFailed:
        // CopyFailed carries the name of the file it stopped at and the reason.
        warn(this, QStringLiteral("Gagal menyalin file %1: %2").arg(outcome.fileName, outcome.error));
        return;
    case Status::Copied: break;
    }
    warn(this, QStringLiteral("TTD telah diimport"), MsgIcon::Information);
}

void Formttd::Cmdtutup_Click()
{
    // Goes through QDialog's close handling, so it ends like the title bar's close box.
    close();
}
