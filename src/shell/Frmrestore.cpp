#include "shell/Frmrestore.h"

#include "data/DatabaseFile.h"
#include "data/DatabaseRestore.h"
#include "data/HeldFile.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/SystemReason.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "shell/BackupArt.h"
#include "shell/BackupFolder.h"
#include "shell/BackupFormParts.h"
#include "shell/backup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <utility>

namespace {
const QString kTitle = QStringLiteral("Restore");

using FormPlacement::button;
using FormPlacement::twipsRect;

// Names a message box lists, and how long each may be there: a name from a
// backup may be as long as the file system allows, and a box lays out every
// character it is given.
constexpr int kNamesShown = 5;
constexpr int kNameShown = 40;

QString elided(const QString &name)
{
    if (name.size() <= kNameShown)
        return name;
    // The start and the end, where a photo's NIS and its extension stand.
    const int tail = 12;
    return name.left(kNameShown - tail - 1) + QChar(0x2026) + name.right(tail);
}

std::function<void()> &afterCheck()
{
    static std::function<void()> step;
    return step;
}

} // namespace

Frmrestore::Frmrestore(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frmrestore"));
    setWindowTitle(kTitle);
    setFixedSize(Twips::toPixels(7545), Twips::toPixels(2775));
    setFont(Fonts::named(QStringLiteral("Tahoma"), 9, false));
    buildControls();
}

Frmrestore::~Frmrestore() = default;

void Frmrestore::setAfterCheck(std::function<void()> step)
{
    afterCheck() = std::move(step);
}

void Frmrestore::buildControls()
{
    BackupFormParts::heading(this, "Image1", twipsRect(0, 0, 7500, 855), QStringLiteral("Restore Database"), 120);

    auto *picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setPixmap(BackupArt::drum(Twips::toPixels(1605), true));
    picture1->setGeometry(twipsRect(120, 960, 1665, 1605));

    auto *label1 = new QLabel(QStringLiteral("Pilih file database"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, true));
    label1->setGeometry(twipsRect(1920, 960, 2055, 255));

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setFont(Fonts::named(QStringLiteral("MS Sans Serif"), 8.25, false));
    m_Text1->setGeometry(twipsRect(1920, 1200, 4575, 375));
    m_Text1->setAccessibleName(label1->text());

    auto *command1 = button(this, "Command1", QStringLiteral("Open"), twipsRect(6600, 1200, 855, 375));
    connect(command1, &QPushButton::clicked, this, &Frmrestore::Command1_Click);
    auto *cmdrestore = button(this, "cmdrestore", QStringLiteral("Restore"), twipsRect(1920, 1680, 1455, 375));
    connect(cmdrestore, &QPushButton::clicked, this, &Frmrestore::cmdrestore_Click);
    auto *command2 = button(this, "Command2", QStringLiteral("Tutup"), twipsRect(5280, 1680, 1335, 375));
    connect(command2, &QPushButton::clicked, this, &Frmrestore::Command2_Click);
    WindowKeys::serve(this);
}

void Frmrestore::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_centred, true))
        FormPlacement::centreOnScreen(this);
    QDialog::showEvent(event);
}

void Frmrestore::Command1_Click()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Pilih  Database");
    request.filter = QStringLiteral("Database File (*.db)");
    const QString chosen = Dialogs::instance().fileDialog(this, request);
    // A cancelled dialog hands back the name it held before.
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    m_Text1->setText(m_dialogFileName);
}

void Frmrestore::Command2_Click()
{
    reject();
}

QString Frmrestore::backupFolder() const
{
    return QFileInfo(m_Text1->text()).absolutePath();
}

BackupFolder &Frmrestore::backup()
{
    if (!m_backup || m_backup->path() != backupFolder()) {
        m_staged.discard();
        m_backup = std::make_unique<BackupFolder>(backupFolder());
    }
    return *m_backup;
}

QList<backup::Unusable> Frmrestore::unusableInBackup()
{
    QList<backup::Unusable> found;
    if (const auto record = backup().look(backup::photoListName()))
        found.append(*record);
    found += backup().lookInto(QStringLiteral("Photos"), QStringLiteral("*.jpg*"));
    found += backup().lookInto(QStringLiteral("Images"), QStringLiteral("*"));
    return found;
}

backup::CopyReport Frmrestore::copyBack(const QString &folder, const QString &pattern, const QString &to)
{
    QList<backup::Unusable> unusable;
    if (!backup().lookedInto(folder))
        unusable = backup().lookInto(folder, pattern);
    backup::CopyReport report = backup::stageFiles(backup(), folder, to, m_staged);
    report.refused = unusable + report.refused;
    return report;
}

backup::CopyReport Frmrestore::KOpi()
{
    return copyBack(QStringLiteral("Photos"), QStringLiteral("*.jpg*"), AppPaths::photosFolder());
}

backup::CopyReport Frmrestore::KOpi2()
{
    return copyBack(QStringLiteral("Images"), QStringLiteral("*"), AppPaths::imagesFolder());
}

bool Frmrestore::restoreFailedInPart(const backup::CopyReport &photos, const backup::CopyReport &pictures,
                                     const PhotoCheck &check)
{
    using State = backup::PhotoRecord::State;
    return !photos.complete() || !pictures.complete() || check.record.state == State::Damaged ||
           (check.record.state == State::Whole && check.record.lacking.count > 0);
}

QString Frmrestore::restoreSummary(const backup::CopyReport &photos, const backup::CopyReport &pictures,
                                   const QString &keptAs, const PhotoCheck &check)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    // What of one copy failed, and a line for each file of it that was not copied (at most
    // five, then how many more), each naming the file as it stands in the backup folder.
    QStringList fileLines;
    auto part = [&](const backup::CopyReport &copy, const QString &folder, const QString &what) {
        if (!copy.error.isEmpty()) { // the copy as a whole: its folder named
            const QString reason = SystemReason::describe(SystemReason::causeOfErrno(copy.errorNumber), copy.error);
            if (copy.matched == 0)
                return QStringLiteral("%1 tidak dipulihkan: %2").arg(what, reason);
            return QStringLiteral("%1 %2 tidak dapat disalin: %3")
                .arg(indonesian.toString(copy.notCopied()), what, reason);
        }
        int shown = 0;
        for (const backup::CopyFailure &file : copy.failed) {
            if (shown++ == kNamesShown)
                break;
            const QString name = QDir::toNativeSeparators(folder + QLatin1Char('/') + elided(file.name));
            const QString reason =
                file.error != 0 ? SystemReason::reasonOf(file.error) : QStringLiteral("sebabnya tidak diketahui");
            fileLines.append(
                file.error == backup::NotAPicture ? QStringLiteral("%1 tidak disalin: isinya bukan gambar").arg(name)
                : file.reading                    ? QStringLiteral("%1 tidak dapat dibaca: %2").arg(name, reason)
                                                  : QStringLiteral("%1 tidak dapat ditulis ke folder %2: %3")
                                     .arg(name, QDir::toNativeSeparators(QFileInfo(file.path).absolutePath()), reason));
        }
        // After a full disk the rest were not tried, for the same reason.
        const int stoppedBy = copy.failed.isEmpty() ? 0 : copy.failed.last().error;
        for (const QString &left : copy.notTried) {
            if (shown++ == kNamesShown)
                break;
            fileLines.append(QStringLiteral("%1 tidak dicoba: %2")
                                 .arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + elided(left)),
                                      SystemReason::reasonOf(stoppedBy)));
        }
        if (copy.notCopied() > kNamesShown)
            fileLines.append(
                QStringLiteral("... dan %1 %2 lainnya").arg(indonesian.toString(copy.notCopied() - kNamesShown), what));
        return QStringLiteral("%1 %2 tidak dapat disalin").arg(indonesian.toString(copy.notCopied()), what);
    };
    auto someOf = [](const QStringList &first, int count) {
        QStringList shown;
        for (const QString &name : first.mid(0, kNamesShown))
            shown.append(elided(name));
        QString named = shown.join(QStringLiteral(", "));
        if (count > shown.size())
            named += QStringLiteral(", ...");
        return named;
    };
    using State = backup::PhotoRecord::State;
    const backup::PhotoRecord &record = check.record;
    QStringList lines;
    if (!restoreFailedInPart(photos, pictures, check)) {
        lines.append(QStringLiteral("Restore Complete"));
    } else {
        QStringList failed;
        if (!photos.complete())
            failed.append(part(photos, QStringLiteral("Photos"), QStringLiteral("foto")));
        if (!pictures.complete())
            failed.append(part(pictures, QStringLiteral("Images"), QStringLiteral("gambar")));
        if (record.state == State::Whole && record.lacking.count > 0)
            failed.append(QStringLiteral("%1 foto yang tercatat di backup tidak ada di folder Photos backup itu (%2)")
                              .arg(indonesian.toString(record.lacking.count),
                                   someOf(record.lacking.first, record.lacking.count)));
        if (record.state == State::Damaged) {
            QString damaged =
                QStringLiteral("catatan foto backup (%1) rusak, %2, jadi tidak dapat diketahui apakah "
                               "ada foto yang hilang dari backup; %3 nama foto terbaca sebelum kerusakan")
                    .arg(backup::photoListName(), backup::damageText(record), indonesian.toString(record.names));
            if (record.lacking.count > 0)
                damaged += QStringLiteral(", %1 di antaranya tidak ada di folder Photos backup itu (%2)")
                               .arg(indonesian.toString(record.lacking.count),
                                    someOf(record.lacking.first, record.lacking.count));
            failed.append(damaged);
        }
        lines.append(QStringLiteral("Database dipulihkan; ") + failed.join(QStringLiteral("; ")));
        lines += fileLines;
        lines.append(QStringLiteral("Disalin: %1 dari %2 foto, %3 dari %4 gambar.")
                         .arg(indonesian.toString(photos.copied), indonesian.toString(photos.matched),
                              indonesian.toString(pictures.copied), indonesian.toString(pictures.matched)));
    }
    if (record.state == State::Missing && check.noPhoto.count > 0)
        lines.append(
            QStringLiteral("%1 siswa tidak mempunyai foto (NIS %2). Backup ini tidak mencatat foto yang "
                           "disimpannya, jadi tidak dapat diketahui apakah ada foto yang hilang dari backup.")
                .arg(indonesian.toString(check.noPhoto.count), someOf(check.noPhoto.firstNis, check.noPhoto.count)));
    if (!keptAs.isEmpty())
        lines.append(QStringLiteral("\nDatabase sebelum restore disimpan sebagai:\n%1").arg(keptAs));
    return lines.join(QLatin1Char('\n'));
}

void Frmrestore::cmdrestore_Click()
{
    const QString chosen = m_Text1->text();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Pilih File database terlebihdahulu"), MsgButtons::OKOnly, MsgIcon::Information, kTitle,
               this);
        return;
    }

    // The chosen file is checked before anything is copied: a missing file or one
    // that is not this program's database changes nothing. It is opened once, inside its
    // folder and never through a link, without waiting, as a regular file only (a pipe
    // there would wait for a writer for ever), and the file checked is the file copied.
    const QString source = QFileInfo(chosen).absoluteFilePath();
    if (DatabaseRestore::isDatabaseInUse(source)) {
        MsgBox(DatabaseRestore::inUseRefusal(source), MsgButtons::OKOnly, MsgIcon::Exclamation, kTitle, this);
        return;
    }
    m_backup.reset();
    backup::Unusable notOpened;
    const int fd = backup().open(QFileInfo(source).fileName(), &notOpened);
    if (fd < 0 && notOpened.link) {
        refuseWhole({notOpened});
        return;
    }
    if (fd < 0 && SystemReason::causeOfErrno(notOpened.error) == SystemReason::Cause::NotFound) {
        MsgBox(QStringLiteral("File database tidak ditemukan:\n%1").arg(source), MsgButtons::OKOnly,
               MsgIcon::Exclamation, kTitle, this);
        return;
    }
    if (fd < 0) {
        MsgBox(QStringLiteral("File database tidak dapat dibuka, restore dibatalkan:\n%1\n\n%2")
                   .arg(source, SystemReason::reasonOf(notOpened.error)),
               MsgButtons::OKOnly, MsgIcon::Exclamation, kTitle, this);
        return;
    }
    const HeldFile database(fd, source);
    // Asked again of the file opened, whatever its name leads to by now.
    if (DatabaseRestore::isDatabaseInUse(database)) {
        MsgBox(DatabaseRestore::inUseRefusal(source), MsgButtons::OKOnly, MsgIcon::Exclamation, kTitle, this);
        return;
    }
    const Result<bool> valid = DatabaseFile::check(database);
    if (!valid) {
        MsgBox(QStringLiteral("File ini bukan database aplikasi ini atau rusak, restore dibatalkan:\n%1\n\n%2")
                   .arg(source, valid.message()),
               MsgButtons::OKOnly, MsgIcon::Critical, kTitle, this);
        return;
    }
    // A backup whose card layout is gone would print cards without their captions.
    const Result<bool> layout = DatabaseFile::checkCardLayout(database);
    if (!layout) {
        MsgBox(QStringLiteral("File ini tidak berisi pengaturan kartu (tata letak, teks dan pemisah kartu), sehingga "
                              "kartu tidak dapat dicetak darinya. Restore dibatalkan, database lama tetap dipakai:\n"
                              "%1\n\n%2")
                   .arg(source, layout.message()),
               MsgButtons::OKOnly, MsgIcon::Critical, kTitle, this);
        return;
    }

    // What the restore reads of the backup besides the database is looked at now: a link, a pipe,
    // a device or a socket where the photo record, a photo or a picture belongs. A backup never
    // holds one, and nothing is replaced for it.
    if (const QList<backup::Unusable> unusable = unusableInBackup(); !unusable.isEmpty()) {
        refuseWhole(unusable);
        return;
    }
    if (afterCheck())
        afterCheck()();

    // The photos and pictures are copied beside their places first, each from the file that was
    // looked at: one that no longer is, or cannot be opened, refuses the whole restore while
    // nothing is replaced yet.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    backup::CopyReport photos = KOpi();
    backup::CopyReport pictures = KOpi2();
    QGuiApplication::restoreOverrideCursor();
    if (!photos.refused.isEmpty() || !pictures.refused.isEmpty()) {
        m_staged.discard();
        refuseWhole(photos.refused + pictures.refused);
        return;
    }

    // The database next: when it cannot be replaced, the photos and pictures stay
    // as they are too, and the program keeps working on its old data.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool oldKept = true;
    QString keptAs;
    const Result<bool> restored = DatabaseRestore::restoreDatabase(database, &oldKept, &keptAs);
    QGuiApplication::restoreOverrideCursor();
    if (!restored) {
        m_staged.discard();
        QString text = oldKept ? QStringLiteral("Database gagal di-restore, database lama tetap dipakai:\n%1")
                               : QStringLiteral("Database sudah diganti tetapi gagal dibuka:\n%1");
        // The Indonesian reason first, from the failure's code; its own words after it.
        text = text.arg(restored.message());
        if (!keptAs.isEmpty())
            text += QStringLiteral("\n\nDatabase sebelum restore disimpan sebagai:\n%1").arg(keptAs);
        MsgBox(text, MsgButtons::OKOnly, MsgIcon::Critical, kTitle, this);
        if (!oldKept)
            emit databaseRestored();
        return;
    }
    emit databaseRestored();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_staged.place(QStringLiteral("Photos"), photos);
    m_staged.place(QStringLiteral("Images"), pictures);
    // A backup that records its photos is checked against its record; for an older
    // one, the students the restored register names whose photo came from nowhere.
    PhotoCheck check;
    check.record = backup::readPhotoRecord(backup(), kNamesShown);
    if (check.record.state == backup::PhotoRecord::State::Missing) {
        if (const Result<DatabaseRestore::MissingPhotos> missing =
                DatabaseRestore::studentsWithoutPhoto(backupFolder() + QStringLiteral("/Photos"), kNamesShown))
            check.noPhoto = *missing;
    }
    QGuiApplication::restoreOverrideCursor();
    MsgBox(restoreSummary(photos, pictures, keptAs, check), MsgButtons::OKOnly,
           restoreFailedInPart(photos, pictures, check) ? MsgIcon::Exclamation : MsgIcon::Information, kTitle, this);
}

void Frmrestore::refuseWhole(const QList<backup::Unusable> &unusable)
{
    QStringList shown;
    for (const backup::Unusable &file : unusable.mid(0, kNamesShown)) {
        backup::Unusable named = file;
        named.name = elided(file.name);
        shown.append(backup::unusableText(named));
    }
    if (unusable.size() > kNamesShown)
        shown.append(
            QStringLiteral("... dan %1 lainnya")
                .arg(QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(unusable.size() - kNamesShown)));
    MsgBox(QStringLiteral("Restore dibatalkan, tidak ada yang diubah. Yang berikut di folder backup %1 tidak dapat "
                          "dibaca sebagai file backup, jadi tidak dapat dipulihkan:\n%2")
               .arg(QDir::toNativeSeparators(backupFolder()), shown.join(QLatin1Char('\n'))),
           MsgButtons::OKOnly, MsgIcon::Critical, kTitle, this);
}
