#include "shell/backup.h"

#include "data/DatabaseFile.h"
#include "data/Files.h"
#include "data/SqliteReason.h"
#include "imaging/PictureKind.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SystemReason.h"
#include "shell/BackupFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace backup {

namespace {

bool isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// A failure of the replace-safely piece: its code is the errno.
Failure failureOf(const Result<bool> &result, const QString &path, bool reading = false)
{
    Failure f;
    f.path = path;
    f.error = result.systemError();
    f.cause = result.cause();
    f.detail = result.detail();
    f.reading = reading;
    return f;
}

Failure osFailure(const QString &path, int error, bool reading = false)
{
    Failure f;
    f.path = path;
    f.error = error;
    f.detail = QString::fromLocal8Bit(strerror(error));
    f.reading = reading;
    return f;
}

std::optional<Failure> makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0 || (errno == EEXIST && QFileInfo(path).isDir()))
        return std::nullopt;
    return osFailure(path, errno == EEXIST ? ENOTDIR : errno);
}

// Copies the folder `from` with all its files and sub-folders into `to`, making
// folders as needed and replacing files already there, each folder flushed once
// its names are all there. A sub-folder of `from` that holds `targetRoot` is left
// out, so a copy into its own source does not chase itself.
std::optional<Failure> copyTree(const QString &from, const QString &to, const QString &targetRoot)
{
    if (const auto failed = makeFolder(to))
        return failed;
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (entry.isSymLink() || isSameOrInside(targetRoot, entry.canonicalFilePath()))
                continue;
            if (const auto failed = copyTree(entry.absoluteFilePath(), target, targetRoot))
                return failed;
        } else {
            QString failedPath;
            const Result<bool> copied = SafeReplace::copyFile(entry.absoluteFilePath(), target, &failedPath);
            if (!copied)
                return failureOf(copied, failedPath, failedPath == entry.absoluteFilePath());
        }
    }
    syncFolder(to);
    return std::nullopt;
}

std::optional<Failure> copyFolderTree(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return osFailure(from, ENOENT, true);
    if (const auto failed = makeFolder(to))
        return failed;
    return copyTree(from, to, QFileInfo(to).canonicalFilePath());
}

// Puts into `to` every file and folder of `from` that `to` lacks, files as second
// links (else copies): the files an earlier backup of the day holds and the new
// one does not.
std::optional<Failure> carryOver(const QString &from, const QString &to)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            const QFileInfo there(target);
            if (there.exists() && !there.isDir())
                continue; // the new backup has a file of that name
            if (const auto failed = makeFolder(target))
                return failed;
            if (const auto failed = carryOver(entry.filePath(), target))
                return failed;
        } else if (!SafeReplace::present(target) && !entry.isSymLink()) {
            const Result<bool> kept = SafeReplace::keepAs(entry.filePath(), target);
            if (!kept)
                return failureOf(kept, target);
        }
    }
    return std::nullopt;
}

// A hidden folder a backup leaves while it is not finished: its dated name, and whether it is the unfinished one.
const QRegularExpression &leftoverName()
{
    static const QRegularExpression name(QStringLiteral("^\\.(Backup - [0-9]{4}\\.[0-9]{2}\\.[0-9]{2})\\.(part|old)$"));
    return name;
}

void repairLeftover(const QString &folder, const QString &dated)
{
    SafeReplace::repairFolder(folder + QStringLiteral("/.") + dated + QStringLiteral(".part"),
                              folder + QLatin1Char('/') + dated,
                              folder + QStringLiteral("/.") + dated + QStringLiteral(".old"));
}

const QByteArray kPhotoListHeader = QByteArrayLiteral("Zelvano: foto di dalam backup ini");

// The Indonesian reason of an errno or of a code of this module's own, for a text that names
// the file; `leadsTo` is where a link points, when known.
QString reasonOfCode(int error, const QString &leadsTo)
{
    const QString where = QDir::toNativeSeparators(leadsTo);
    switch (error) {
    case LeadsOutside:
        if (where.isEmpty())
            return QStringLiteral("Tautan ke luar folder backup");
        return QStringLiteral("Tautan ke luar folder backup (%1)").arg(where);
    case LinkInside:
        return QStringLiteral("Tautan ke %1 di dalam folder backup; backup tidak pernah berisi tautan").arg(where);
    case Changed: return QStringLiteral("Diganti oleh file lain setelah diperiksa");
    case NotAPicture: return QStringLiteral("Isinya bukan gambar");
    case ENOENT:
        if (!leadsTo.isEmpty())
            return QStringLiteral("Tautan ke file yang tidak ada (%1)").arg(where);
        break;
    default: break;
    }
    return SystemReason::reasonOf(error);
}

// The record of the photos copied from `photos` into the unfinished folder `folder`.
std::optional<Failure> writePhotoList(const QString &photos, const QString &folder)
{
    QByteArray text = kPhotoListHeader + '\n';
    for (const QString &name : QDir(photos).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        text += name.toUtf8() + '\n';
    const QString path = folder + QLatin1Char('/') + photoListName();
    const Result<bool> written = SafeReplace::writeWhole(path, text);
    if (!written)
        return failureOf(written, path);
    return std::nullopt;
}

void writeNote(const QString &unfinished)
{
    // Without the note, the next backup into the same destination still removes it.
    SafeReplace::writeWhole(notePath(), unfinished.toUtf8() + '\n');
}

} // namespace

QString BrowseBackupFolder(QWidget *owner, const QString &title)
{
    return Dialogs::instance().folderDialog(owner, title, QString());
}

QString datedFolderName(const QDate &date)
{
    return QStringLiteral("Backup - ") + date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString failureMessage(const Failure &failure)
{
    QString reason;
    if (failure.error != 0) {
        reason = SystemReason::fromErrno(failure.error);
    } else if (failure.sqlite != 0) { // SQLite's own words are English: the reason alone, from the code
        reason = SystemReason::causeText(failure.cause);
        if (reason.isEmpty())
            reason = SystemReason::reasonOfSqlite(failure.sqlite);
    } else {
        reason = SystemReason::describe(failure.cause, failure.detail);
    }
    // A file of the backup being written is named as it stands inside the backup.
    static const QRegularExpression inside(
        QStringLiteral("^(.*)/\\.(Backup - [0-9]{4}\\.[0-9]{2}\\.[0-9]{2})\\.part(?:/(.*))?$"));
    const QRegularExpressionMatch m = inside.match(failure.path);
    const QString what =
        m.hasMatch() ? QStringLiteral("%1 tidak dapat ditulis ke %2")
                           .arg(QDir::toNativeSeparators(m.captured(3).isEmpty() ? m.captured(2) : m.captured(3)),
                                QDir::toNativeSeparators(m.captured(1)))
                     : QStringLiteral("%1 tidak dapat %2")
                           .arg(QDir::toNativeSeparators(failure.path),
                                failure.reading ? QStringLiteral("dibaca") : QStringLiteral("ditulis"));
    return QStringLiteral("Backup gagal: %1.\n%2\nTidak ada backup baru yang disimpan.").arg(what, reason);
}

QString unfinishedFolderName(const QDate &date)
{
    return QStringLiteral(".") + datedFolderName(date) + QStringLiteral(".part");
}

QString asideFolderName(const QDate &date)
{
    return QStringLiteral(".") + datedFolderName(date) + QStringLiteral(".old");
}

QString notePath()
{
    return AppPaths::file(QStringLiteral(".backup-unfinished"));
}

std::optional<Failure> writeDatabase(const QString &database, const QString &destination, const QDate &date)
{
    const QString dated = destination + datedFolderName(date);
    const QFileInfo datedInfo(dated);
    if (datedInfo.exists() && !datedInfo.isDir())
        return osFailure(dated, ENOTDIR); // never replaced by a backup
    const QString folder = destination + unfinishedFolderName(date);
    if (!SafeReplace::present(folder)) {
        writeNote(folder);
        // A destination not there yet is made, as the backup always did.
        QDir().mkpath(destination);
        if (const auto failed = makeFolder(folder))
            return failed;
        syncFolder(QFileInfo(folder).absolutePath());
    }
    if (!QFileInfo(database).isFile())
        return osFailure(database, ENOENT, true);
    const QString copy = folder + QLatin1Char('/') + QFileInfo(database).fileName();
    int renameError = 0;
    const Result<bool> copied = DatabaseFile::copyTo(database, copy, &renameError);
    if (!copied) {
        Failure f;
        f.path = copy;
        f.error = renameError;
        f.sqlite = renameError != 0 ? 0 : copied.code(); // SQLite's, where it is one
        f.cause = copied.cause();
        f.detail = copied.detail();
        return f;
    }
    return std::nullopt;
}

std::optional<Failure> writeFolders(const QString &photos, const QString &images, const QString &destination,
                                    const QDate &date)
{
    const QString folder = destination + unfinishedFolderName(date);
    if (const auto failed = copyFolderTree(photos, folder + QStringLiteral("/Photos")))
        return failed;
    if (const auto failed = writePhotoList(photos, folder))
        return failed;
    if (const auto failed = copyFolderTree(images, folder + QStringLiteral("/Images")))
        return failed;
    syncFolder(folder);
    return std::nullopt;
}

std::optional<Failure> finish(const QString &destination, const QDate &date)
{
    const QString folder = destination + unfinishedFolderName(date);
    const QString dated = destination + datedFolderName(date);
    if (QFileInfo(dated).isDir() && !QFileInfo(dated).isSymLink()) {
        if (const auto failed = carryOver(dated, folder))
            return failed;
    }
    const Result<bool> replaced = SafeReplace::replaceFolder(folder, dated, destination + asideFolderName(date));
    if (!replaced)
        return failureOf(replaced, dated);
    SafeReplace::removed(notePath());
    return std::nullopt;
}

void discard(const QString &destination, const QDate &date)
{
    SafeReplace::removeTree(destination + unfinishedFolderName(date));
    syncFolder(QDir::cleanPath(destination));
    SafeReplace::removed(notePath());
}

void removeUnfinished(const QString &destination)
{
    QFile note(notePath());
    if (note.open(QIODevice::ReadOnly)) {
        const QString named = QString::fromUtf8(note.read(4096)).trimmed();
        note.close();
        const QFileInfo unfinished(named);
        const QRegularExpressionMatch m = leftoverName().match(unfinished.fileName());
        if (unfinished.isAbsolute() && m.hasMatch() && m.captured(2) == QLatin1String("part"))
            repairLeftover(unfinished.absolutePath(), m.captured(1));
    }
    if (!destination.isEmpty()) {
        const QDir folder(destination);
        const QStringList names = folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            if (const QRegularExpressionMatch m = leftoverName().match(name); m.hasMatch())
                repairLeftover(folder.absolutePath(), m.captured(1));
    }
    SafeReplace::removed(notePath());
    // A note cut short while it was written.
    SafeReplace::removeMatching(QFileInfo(notePath()).absolutePath(),
                                QRegularExpression(QStringLiteral("^\\.backup-unfinished\\.[A-Za-z0-9]{6}$")));
}

QString photoListName()
{
    return QStringLiteral("daftar-foto.txt");
}

namespace {

// A line of the record, read into `line`: up to `limit` bytes and its end. Gives
// the bytes without the line's end ("" at the end of the file); `ended` false
// when the file ended first, `tooLong` when the line goes on past `limit`. Never
// reads more than `limit` + 1 bytes of a line.
QByteArrayView readRecordLine(QFile &file, QByteArray &line, qint64 limit, bool *ended, bool *tooLong)
{
    line.resize(limit + 2);
    const qint64 got = file.readLine(line.data(), line.size());
    *ended = false;
    *tooLong = false;
    if (got <= 0)
        return {};
    QByteArrayView read(line.constData(), got);
    if (read.endsWith('\n')) {
        *ended = true;
        return read.chopped(1);
    }
    *tooLong = got > limit;
    return read;
}

// What the backup wrote as a name of a file directly in Photos/.
bool isFileName(QByteArrayView name, QStringDecoder &utf8)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return false;
    utf8.resetState();
    const QString decoded = utf8(name);
    return !utf8.hasError() && !decoded.isEmpty();
}

} // namespace

PhotoRecord readPhotoRecord(BackupFolder &backupFolder, int named)
{
    PhotoRecord record;
    auto damaged = [&](PhotoRecord::Damage damage, qint64 line) {
        record.state = PhotoRecord::State::Damaged;
        record.damage = damage;
        record.line = line;
        return record;
    };
    // A pipe under the record's name would wait for a writer for ever: only a regular file is read.
    Unusable notOpened;
    const int fd = backupFolder.open(photoListName(), &notOpened);
    if (fd < 0 && notOpened.error == ENOENT)
        return record; // a backup made before the record was kept
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        record.error = fd < 0 ? notOpened.error : EIO;
        if (fd >= 0)
            ::close(fd);
        return damaged(PhotoRecord::Damage::Unreadable, 0);
    }

    QSet<QString> there;
    for (const QString &name : backupFolder.namesIn(QStringLiteral("Photos")))
        there.insert(name.toLower());
    auto check = [&](QByteArrayView name) {
        const QString text = QString::fromUtf8(name);
        ++record.names;
        if (there.contains(text.toLower()))
            return;
        ++record.lacking.count;
        if (record.lacking.first.size() < named)
            record.lacking.first.append(text);
    };

    bool ended = false;
    bool tooLong = false;
    QByteArray buffer;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    if (readRecordLine(file, buffer, kPhotoListHeader.size(), &ended, &tooLong) != kPhotoListHeader || !ended)
        return damaged(PhotoRecord::Damage::NotARecord, 1);
    for (qint64 line = 2;; ++line) {
        const QByteArrayView name = readRecordLine(file, buffer, kMaxPhotoName, &ended, &tooLong);
        if (file.error() != QFileDevice::NoError) {
            record.error = EIO;
            return damaged(PhotoRecord::Damage::Unreadable, line);
        }
        if (name.isEmpty() && !ended && !tooLong)
            break; // the end of the file, after an ended line
        if (tooLong)
            return damaged(PhotoRecord::Damage::TooLong, line);
        if (!ended)
            return damaged(PhotoRecord::Damage::CutShort, line);
        if (!isFileName(name, utf8))
            return damaged(PhotoRecord::Damage::NotAName, line);
        if (record.names >= kMaxRecordedPhotos)
            return damaged(PhotoRecord::Damage::TooMany, line);
        check(name);
    }
    record.state = PhotoRecord::State::Whole;
    return record;
}

QString damageText(const PhotoRecord &record)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    switch (record.damage) {
    case PhotoRecord::Damage::Unreadable:
        return QStringLiteral("tidak dapat dibaca: %1").arg(reasonOfCode(record.error, QString()));
    case PhotoRecord::Damage::NotARecord: return QStringLiteral("baris pertamanya bukan judul catatan foto");
    case PhotoRecord::Damage::TooLong:
        return QStringLiteral("baris %1 lebih panjang dari nama file (%2 byte)")
            .arg(indonesian.toString(record.line), indonesian.toString(kMaxPhotoName));
    case PhotoRecord::Damage::NotAName:
        return QStringLiteral("baris %1 bukan nama file").arg(indonesian.toString(record.line));
    case PhotoRecord::Damage::TooMany:
        return QStringLiteral("lebih dari %1 nama foto").arg(indonesian.toString(kMaxRecordedPhotos));
    case PhotoRecord::Damage::CutShort:
        return QStringLiteral("terpotong di baris %1").arg(indonesian.toString(record.line));
    case PhotoRecord::Damage::None: break;
    }
    return QString();
}

QString unusableText(const Unusable &file)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.name), reasonOfCode(file.error, file.leadsTo));
}

StagedCopies::~StagedCopies()
{
    discard();
}

void StagedCopies::add(const QString &folder, const QString &fileName, const QString &staged, const QString &target)
{
    m_waiting.append({folder, fileName, staged, target});
}

void StagedCopies::place(const QString &folder, CopyReport &report)
{
    QSet<QString> into;
    for (qsizetype i = 0; i < m_waiting.size();) {
        const Waiting &copy = m_waiting.at(i);
        if (copy.folder != folder) {
            ++i;
            continue;
        }
        if (!SafeReplace::renamed(copy.staged, copy.target)) {
            const int error = errno;
            SafeReplace::removed(copy.staged);
            --report.copied;
            report.failed.append({copy.fileName, copy.target, error, false});
        }
        into.insert(QFileInfo(copy.target).absolutePath());
        m_waiting.removeAt(i);
    }
    for (const QString &written : std::as_const(into))
        syncFolder(written);
}

void StagedCopies::discard()
{
    for (const Waiting &copy : std::as_const(m_waiting))
        SafeReplace::removed(copy.staged);
    m_waiting.clear();
}

namespace {

// The bytes a picture's kind is known by: the longest mark PictureKind reads (an enhanced
// metafile's signature, at 40) and a TGA's header, which an icon's is told from.
constexpr qsizetype kKindBytes = 64;

// Whether the file open at `fd` begins as a picture of a kind the program reads; `error` gets
// the errno when it cannot be read.
bool isPicture(int fd, int *error)
{
    QByteArray head(kKindBytes, Qt::Uninitialized);
    ssize_t got;
    do
        got = ::pread(fd, head.data(), size_t(head.size()), 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        *error = errno;
        return false;
    }
    head.resize(got);
    return imaging::pictureKind(head) != imaging::PictureKind::None;
}

} // namespace

CopyReport stageFiles(BackupFolder &backup, const QString &folder, const QString &to, StagedCopies &staged)
{
    CopyReport report;
    if (const int error = backup.folderError(folder); error != 0) {
        report.errorNumber = error;
        report.error = error == ENOENT || error == ENOTDIR
                           ? QStringLiteral("folder %1 tidak ada")
                                 .arg(QDir::toNativeSeparators(backup.path() + QLatin1Char('/') + folder))
                           : QStringLiteral("folder %1 tidak dapat dibaca")
                                 .arg(QDir::toNativeSeparators(backup.path() + QLatin1Char('/') + folder));
        return report;
    }
    const QStringList files = backup.filesIn(folder);
    report.matched = int(files.size());
    if (files.isEmpty())
        return report;
    errno = 0;
    if (!QDir().mkpath(to)) {
        report.errorNumber = errno;
        report.error = QStringLiteral("folder %1 tidak dapat dibuat").arg(QDir::toNativeSeparators(to));
        return report;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &name = files.at(i);
        const QString fileName = name.mid(folder.size() + 1);
        Unusable refused;
        const int fd = backup.open(name, &refused);
        if (fd < 0) {
            report.refused.append(refused);
            continue;
        }
        const auto closeIt = qScopeGuard([fd] { ::close(fd); });
        int unread = 0;
        if (!isPicture(fd, &unread)) {
            report.failed.append(
                {fileName, backup.path() + QLatin1Char('/') + name, unread ? unread : NotAPicture, true});
            continue;
        }
        const QString target = to + QLatin1Char('/') + fileName;
        QString failedPath;
        const Result<QString> copy =
            SafeReplace::stageCopy(fd, backup.path() + QLatin1Char('/') + name, target, &failedPath);
        if (copy) {
            ++report.copied;
            if (!copy->isEmpty())
                staged.add(folder, fileName, *copy, target);
            continue;
        }
        report.failed.append({fileName, failedPath, copy.systemError(), failedPath != target});
        if (copy.cause() == SystemReason::Cause::DiskFull) { // nothing more fits
            for (const QString &left : files.mid(i + 1))
                report.notTried.append(left.mid(folder.size() + 1));
            break;
        }
    }
    return report;
}

void setWriteCall(WriteCall call)
{
    SafeReplace::setWriteCall(std::move(call));
}

} // namespace backup
