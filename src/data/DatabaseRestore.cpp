#include "data/DatabaseRestore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/Files.h"
#include "data/HeldFile.h"
#include "data/RowCursor.h"
#include "data/SchemaUpgrade.h"
#include "platform/AppPaths.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseRestore {

namespace {

const QString kKeptPattern = QStringLiteral("base-before-restore-*.db");

// The kept databases, newest first: by the date and time in their names (and
// the "-2", "-3"... of one second), then the others by their modification time.
QFileInfoList keptNewestFirst(const QDir &folder)
{
    static const QRegularExpression stamp(QStringLiteral("^base-before-restore-(\\d{8}-\\d{6})(?:-(\\d+))?\\.db$"));
    struct Entry
    {
        QFileInfo file;
        QString when;
        int n = 1;
    };
    QList<Entry> entries;
    for (const QFileInfo &file : folder.entryInfoList({kKeptPattern}, QDir::Files)) {
        const QRegularExpressionMatch m = stamp.match(file.fileName());
        entries.append(
            {file, m.hasMatch() ? m.captured(1) : QString(), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.when != b.when)
            return a.when > b.when;
        if (a.n != b.n)
            return a.n > b.n;
        return a.file.lastModified() > b.file.lastModified();
    });
    QFileInfoList out;
    for (const Entry &e : entries)
        out.append(e.file);
    return out;
}

// base.db gone with nothing of a restore beside it (deleted, or lost in a way
// that left no trace): the newest kept database that is whole takes its place as
// a copy, so every kept file stays as it is.
QString bringBackKept(const QString &target)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return QString();
    for (const QFileInfo &kept : keptNewestFirst(QFileInfo(target).absoluteDir())) {
        if (!DatabaseFile::check(kept.filePath()) || !DatabaseFile::copyTo(kept.filePath(), target))
            continue;
        return QStringLiteral(
                   "File database %1 tidak ada.\nDatabase terbaru yang disimpan sebelum pemulihan dan masih utuh "
                   "telah dipasang kembali (disalin dari %2). Tidak ada file yang dihapus.")
            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(kept.filePath()));
    }
    return QString();
}

} // namespace

QString keptName(const QDateTime &when)
{
    const QString stem = AppPaths::file(QStringLiteral("database/base-before-restore-")) +
                         when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.db").arg(n);
    return name;
}

QString removeLeftovers()
{
    const QString target = AppPaths::databasePath();
    const DatabaseFile::BroughtBack back = DatabaseFile::removeLeftovers(target, kKeptPattern);
    const QString cutShort =
        QStringLiteral("Pemulihan database yang lalu terhenti sebelum selesai, dan file database %1 tidak ada.\n")
            .arg(QDir::toNativeSeparators(target));
    switch (back.from) {
    case DatabaseFile::BroughtBack::From::Nothing: return bringBackKept(target);
    case DatabaseFile::BroughtBack::From::Incoming:
        return cutShort +
               QStringLiteral("Database dari cadangan yang sedang dipulihkan sudah utuh dan telah dipasang.");
    case DatabaseFile::BroughtBack::From::Kept:
        return cutShort + QStringLiteral("Database lama yang disimpan sebelum pemulihan itu telah dipasang kembali "
                                         "(disalin dari %1).")
                              .arg(QDir::toNativeSeparators(back.kept));
    }
    return QString();
}

namespace {

bool isTheDatabase(const struct stat &chosen)
{
    struct stat live;
    if (::stat(QFile::encodeName(AppPaths::databasePath()).constData(), &live) != 0)
        return false;
    return chosen.st_dev == live.st_dev && chosen.st_ino == live.st_ino;
}

} // namespace

bool isDatabaseInUse(const QString &path)
{
    struct stat chosen;
    return ::stat(QFile::encodeName(path).constData(), &chosen) == 0 && isTheDatabase(chosen);
}

bool isDatabaseInUse(const HeldFile &file)
{
    struct stat chosen;
    return ::fstat(file.fd(), &chosen) == 0 && isTheDatabase(chosen);
}

QString inUseRefusal(const QString &path)
{
    return QStringLiteral("File yang dipilih adalah database yang sedang dipakai program ini:\n%1\n\n"
                          "Restore dibatalkan, tidak ada yang diubah. Pilih file base.db di dalam folder backup.")
        .arg(QDir::toNativeSeparators(path));
}

Result<MissingPhotos> studentsWithoutPhoto(const QString &backupPhotos, int named)
{
    // The names in both folders, compared without regard to case as findPhotoFile does.
    QSet<QString> present;
    for (const QString &folder : {backupPhotos, AppPaths::photosFolder()})
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            present.insert(name.toLower());
    MissingPhotos missing;
    const Result<int> rows = BukaData::db().forEachRow(
        QStringLiteral("select NIS from tblanggota order by id"), {}, [&](const RowCursor &row) {
            const Value nis = row.value(0);
            const QString text = nis.isNull() ? QString() : nis.displayText().trimmed();
            if (text.isEmpty() || present.contains(photoFileName(text).toLower()))
                return;
            ++missing.count;
            if (missing.firstNis.size() < named)
                missing.firstNis.append(text);
        });
    if (!rows)
        return Result<MissingPhotos>::failure(rows);
    return missing;
}

Result<bool> restoreDatabase(const HeldFile &source, bool *oldKept, QString *keptAs)
{
    if (oldKept)
        *oldKept = true;
    if (keptAs)
        keptAs->clear();
    // The database in use cannot be its own backup: replacing it by itself would
    // only keep a needless copy.
    if (isDatabaseInUse(source))
        return Result<bool>::failure(inUseRefusal(source.shown()));
    // Only a regular file is read: SQLite would wait on a pipe for ever.
    struct stat held;
    const int notRead = ::fstat(source.fd(), &held) != 0 ? errno
                        : S_ISDIR(held.st_mode)          ? EISDIR
                        : !S_ISREG(held.st_mode)         ? SystemReason::NotARegularFile
                                                         : 0;
    if (notRead != 0)
        return Result<bool>::told(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source.shown()), SystemReason::reasonOf(notRead)), 0,
            SystemReason::causeOfErrno(notRead));
    removeLeftovers();
    const Result<bool> valid = DatabaseFile::check(source);
    if (!valid)
        return valid;
    // A backup without the card layout would restore in silence and print blank cards.
    const Result<bool> layout = DatabaseFile::checkCardLayout(source);
    if (!layout)
        return layout;

    // Another program holding the database: say so while the program's own
    // connection still works, and change nothing.
    if (BukaData::db().isOpen()) {
        const Result<int> locked = BukaData::db().execute(QStringLiteral("BEGIN EXCLUSIVE"));
        if (!locked && Connection::isBusyCode(locked.code()))
            return Result<bool>::failure(locked);
        if (locked)
            BukaData::db().rollbackTrans();
    }

    // The file is replaced, not written through: nothing may hold the old one open.
    BukaData::closeDatabase();
    const QString target = AppPaths::databasePath();
    const QString kept = QFileInfo(target).isFile() ? keptName(QDateTime::currentDateTime()) : QString();
    const Result<bool> replaced = DatabaseFile::replace(target, source, kept);
    if (oldKept)
        *oldKept = !replaced;
    if (replaced && keptAs)
        *keptAs = kept;

    QString openError;
    const bool opened = BukaData::OpenDatabaseFile(&openError);
    if (opened) {
        // As at start-up.
        SchemaUpgrade::TambahField(BukaData::db());
        SchemaUpgrade::TambahField2(BukaData::db());
        SchemaUpgrade::addMissingFromSchema(BukaData::db());
    }
    if (!replaced)
        return replaced;
    if (!opened)
        return Result<bool>::failure(openError);
    return true;
}

} // namespace DatabaseRestore
