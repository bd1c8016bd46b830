/*
 * Runs the photo import dialog: it builds its controls in twips, checks the chosen folder, then
 * imports the listed files one at a time. cmdimport_Click gathers the students' photo names and
 * the folder's files into m_import. importNext skips refused files and starts a worker read for
 * the next file; its completion callback goes through fileDone and back to importNext, so only one
 * file is under way at a time. stopImport, reached from closing or rejecting, clears the
 * m_fileWanted flag of the file under way and cancels pending reads.
 */
#include "students/Form4.h"

#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/FolderPicker.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/OffThread.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/PhotoImport.h"
#include "students/StudentArt.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
const QString errorTitle = QStringLiteral("Error");
constexpr int fileRead = 0; // the one read of the import, under its key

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
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_reads(new OffThread(this))
{
    setObjectName(QStringLiteral("Form4"));
    buildControls();
    // Form_Load needs the controls built first, since it fills Text1 and Label3.
    Form_Load();
}

Form4::~Form4() = default;

void Form4::showModal(QWidget *owner)
{
    // The dialog lives on the stack, so each showing builds and loads a fresh window, which is
    // destroyed when exec returns.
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
    // Both progress controls stay hidden until cmdimport_Click shows them, and nothing hides them
    // again afterwards.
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
    // The window is centred only on its first show, so a later show keeps the place where the user
    // moved it.
    if (!m_centred) {
        m_centred = true;
        FormPlacement::centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void Form4::closeEvent(QCloseEvent *event)
{
    // closeEvent and reject both stop the import, which covers the close button and Escape alike.
    stopImport();
    QDialog::closeEvent(event);
}

void Form4::reject()
{
    stopImport();
    QDialog::reject();
}

void Form4::setImporting(bool importing)
{
    m_importing = importing;
    m_cmdopen->setEnabled(!importing);
    m_cmdimport->setEnabled(!importing);
    // The folder box is read-only rather than disabled, so the chosen folder stays shown as text.
    m_Text1->setReadOnly(importing);
    if (importing)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void Form4::showCount(int done, int total)
{
    // An empty folder shows a full bar: range 0..1 with value 1. For example, 3 of 12 files gives
    // range 0..12 and value 3.
    m_ProgressBar1->setRange(0, qMax(total, 1));
    m_ProgressBar1->setValue(total == 0 ? 1 : done);
    m_Label4->setText(QStringLiteral("%1 dari %2 file").arg(done).arg(total));
}

void Form4::cmdopen_Click()
{
    // An empty path from a cancelled picker leaves the folder box as it was.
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

    const QString folder = m_Text1->text();
    // The students' photo names are read first. If that read fails, its message is carried as the
    // listing's failure, so one message box covers both.
    const Result<QSet<QString>> students = PhotoImport::studentPhotos();
    const Result<QList<PhotoImport::Listed>> files =
        students ? PhotoImport::pictureFiles(folder) : Result<QList<PhotoImport::Listed>>::failure(students);
    if (!files) {
        setImporting(false);
        MsgBox(files.message(), MsgButtons::OKOnly, MsgIcon::None, errorTitle, this);
        return;
    }
    // next starts at 0 and the tally is empty, so counts from an earlier import are dropped.
    m_import = Import{folder, *files, *students, 0, {}};
    showCount(0, int(files->size()));
    m_ProgressBar1->show();
    m_Label4->show();
    importNext();
}

// The next file is read, decoded and written as its photo on a worker thread; the window counts it
// when that is done.
void Form4::importNext()
{
    // The loop handles refused files and unresolved targets in place, and returns as soon as a
    // worker read is started. Reaching its end means every file has been counted.
    while (m_import.next < m_import.files.size()) {
        const QString name = m_import.files.at(m_import.next).name;
        // A special file is not read: counted, and named with its reason at the end.
        if (const QString refusal = m_import.files.at(m_import.next).refusal; !refusal.isEmpty()) {
            countNext();
            m_import.tally.refused.append(QStringLiteral("%1 (%2)").arg(name, refusal));
            continue;
        }
        // A file for which photoFor fails counts as a failed file, and the user is asked whether
        // to go on.
        const Result<QString> target = PhotoImport::photoFor(m_import.folder, name);
        if (!target) {
            if (!fileDone(name, target.message()))
                return;
            continue;
        }
        const QString source = QDir(m_import.folder).filePath(name);
        // Each file gets a fresh flag. The worker holds it read-only, and stopImport clears only
        // the flag of the file under way.
        m_fileWanted = std::make_shared<std::atomic<bool>>(true);
        m_reads->start<Result<PhotoImport::Outcome>>(
            fileRead,
            [source, target = *target, wanted = std::shared_ptr<const std::atomic<bool>>(m_fileWanted)] {
                // readFor and write run on the worker thread; only the completion callback
                // captures the window.
                const Result<PhotoImport::Read> read = PhotoImport::readFor(source, target);
                if (!read)
                    return Result<PhotoImport::Outcome>::failure(read);
                // No photo is written once the import is stopped; its result is dropped anyway.
                if (!*wanted)
                    return Result<PhotoImport::Outcome>::failure(QString());
                return PhotoImport::write(*read, target);
            },
            [this, name](const Result<PhotoImport::Outcome> &written) {
                // The callback goes on with importNext only when fileDone says to, so the files
                // are chained one after another.
                if (fileDone(name, written ? QString() : written.message()))
                    importNext();
            });
        return;
    }
    // With every file counted, the import ends and the summary is shown, with a warning icon when
    // any file was refused or matched no student.
    setImporting(false);
    const PhotoImport::Tally &tally = m_import.tally;
    MsgBox(PhotoImport::summary(tally), MsgButtons::OKOnly,
           tally.refused.isEmpty() && tally.noStudent.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation,
           QString(), this);
}

void Form4::countNext()
{
    // next moves past the file before the count is shown, so the bar shows finished files; after
    // the first of 12 it reads "1 dari 12 file".
    ++m_import.next;
    showCount(m_import.next, int(m_import.files.size()));
}

// Counts a file, in the group of what became of it, asking whether to go on after a failure;
// false when the import ends here.
bool Form4::fileDone(const QString &fileName, const QString &failure)
{
    countNext();
    PhotoImport::Tally &tally = m_import.tally;
    if (failure.isEmpty()) {
        // A written photo counts as imported only when its name is among the students' photo
        // files; otherwise it is listed under noStudent.
        if (PhotoImport::reachesStudent(m_import.students, fileName))
            ++tally.imported;
        else
            tally.noStudent.append(fileName);
        return true;
    }
    tally.refused.append(fileName);
    // The fixed question after the failure's own text, which names the file and its cause.
    if (MsgBox(failure + QStringLiteral("\r\nContinue?"), MsgButtons::YesNo, MsgIcon::None, errorTitle, this) ==
            MsgResult::Yes &&
        m_importing)
        return true;
    setImporting(false);
    return false;
}

void Form4::stopImport()
{
    // The flag is cleared before the reads are cancelled, so a worker already past its read skips
    // the write.
    if (m_fileWanted)
        *m_fileWanted = false;
    m_reads->cancelAll();
    setImporting(false);
}

void Form4::Cmdtutup_Click()
{
    // Tutup goes through close, so closeEvent stops any import.
    close();
}
