#include "shell/backup.h"

#include "data/DatabaseFile.h"
#include "data/Files.h"
#include "data/SqliteReason.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

PhotoRecord readPhotoRecord(const QString &backupFolder, int named)
{
    PhotoRecord record;
    const QString path = backupFolder + QLatin1Char('/') + photoListName();
    if (!SafeReplace::present(path))
        return record; // a backup made before the record was kept
    auto damaged = [&](PhotoRecord::Damage damage, qint64 line) {
        record.state = PhotoRecord::State::Damaged;
        record.damage = damage;
        record.line = line;
        return record;
    };
    // A pipe under the record's name would wait for a writer for ever: only a regular file is read.
    int notOpened = 0;
    const int fd = SystemReason::openRegular(path, &notOpened);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        record.error = fd < 0 ? notOpened : EIO;
        if (fd >= 0)
            ::close(fd);
        return damaged(PhotoRecord::Damage::Unreadable, 0);
    }

    QSet<QString> there;
    for (const QString &name :
         QDir(backupFolder + QStringLiteral("/Photos")).entryList(QDir::Files | QDir::Hidden | QDir::System))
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
        return QStringLiteral("tidak dapat dibaca: %1").arg(SystemReason::reasonOf(record.error));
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

namespace {

// What a copy of `pattern` from `from` takes: every name but a folder's, so that a pipe, a
// device, a socket or a link to nothing is counted, and refused by name, rather than passed
// over in silence.
QFileInfoList copiedEntries(const QString &from, const QString &pattern)
{
    QDir source(from);
    source.setNameFilters({pattern});
    return source.entryInfoList(QDir::Files | QDir::System, QDir::Name);
}

QString canonical(const QString &path)
{
    char resolved[PATH_MAX];
    return ::realpath(QFile::encodeName(path).constData(), resolved) ? QFile::decodeName(resolved) : path;
}

// `path`, named `name` inside the backup folder whose canonical path is `root`, as
// unusableInBackup() looks at it.
std::optional<Unusable> unusableWithin(const QString &root, const QString &path, const QString &name, bool isFolder)
{
    if (!SafeReplace::present(path))
        return std::nullopt;
    Unusable found{name, 0, QString()};
    // Where it leads, links followed: a link that loops or leads to nothing fails here.
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved)) {
        found.error = errno;
        if (found.error == ENOENT)
            found.leadsTo = QFileInfo(path).symLinkTarget();
    } else if (const QString real = QFile::decodeName(resolved); !isSameOrInside(real, root)) {
        found.error = LeadsOutside;
        found.leadsTo = real;
    } else if (!isFolder) {
        // Opened as the copy opens it, without waiting: a pipe is not waited on.
        if (const int fd = SystemReason::openRegular(path, &found.error); fd >= 0)
            ::close(fd);
    }
    if (found.error == 0)
        return std::nullopt;
    return found;
}

} // namespace

std::optional<Unusable> unusableInBackup(const QString &root, const QString &name, bool folder)
{
    return unusableWithin(canonical(root), root + QLatin1Char('/') + name, name, folder);
}

QList<Unusable> unusableFilesInBackup(const QString &root, const QString &subFolder, const QString &pattern)
{
    const QString canonicalRoot = canonical(root);
    // The folder itself first: through a link of it that loops or leads out, every file would.
    const QString from = root + QLatin1Char('/') + subFolder;
    if (const auto folder = unusableWithin(canonicalRoot, from, subFolder, true))
        return {*folder};
    QList<Unusable> found;
    for (const QFileInfo &entry : copiedEntries(from, pattern))
        if (const auto file =
                unusableWithin(canonicalRoot, entry.filePath(), subFolder + QLatin1Char('/') + entry.fileName(), false))
            found.append(*file);
    return found;
}

QString unusableText(const Unusable &file)
{
    QString reason;
    if (file.error == LeadsOutside)
        reason = QStringLiteral("Tautan ke luar folder backup (%1)").arg(QDir::toNativeSeparators(file.leadsTo));
    else if (file.error == ENOENT && !file.leadsTo.isEmpty())
        reason = QStringLiteral("Tautan ke file yang tidak ada (%1)").arg(QDir::toNativeSeparators(file.leadsTo));
    else
        reason = SystemReason::reasonOf(file.error);
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.name), reason);
}

CopyReport copyMatchingFiles(const QString &from, const QString &pattern, const QString &to)
{
    CopyReport report;
    if (!QFileInfo(from).isDir()) {
        report.error = QStringLiteral("folder %1 tidak ada").arg(QDir::toNativeSeparators(from));
        report.errorNumber = ENOENT;
        return report;
    }
    const QFileInfoList files = copiedEntries(from, pattern);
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
        const QFileInfo &file = files.at(i);
        QString failedPath;
        const Result<bool> one =
            SafeReplace::copyFile(file.absoluteFilePath(), to + QLatin1Char('/') + file.fileName(), &failedPath);
        if (one) {
            ++report.copied;
            continue;
        }
        report.failed.append({file.fileName(), failedPath, one.systemError(), failedPath == file.absoluteFilePath()});
        if (one.cause() == SystemReason::Cause::DiskFull) { // nothing more fits
            for (const QFileInfo &left : files.mid(i + 1))
                report.notTried.append(left.fileName());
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
