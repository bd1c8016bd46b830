#include "data/DatabaseFile.h"

#include "data/Connection.h"
#include "data/Files.h"
#include "data/HeldFile.h"
#include "data/HeldVfs.h"
#include "data/SafeReplace.h"
#include "data/SchemaUpgrade.h"
#include "data/SqliteReason.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <memory>
#include <utility>

namespace DatabaseFile {

namespace {

struct CloseDb
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
struct FinishBackup
{
    void operator()(sqlite3_backup *b) const { sqlite3_backup_finish(b); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// What the clerk reads of the last failure on `db`, from its code (SQLite's own words are English).
QString errorOf(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    if (Connection::isBusyCode(code))
        return Connection::busyMessage();
    return SystemReason::reasonOfSqlite(code, SystemReason::systemErrnoOf(db));
}

QString errorOfCode(int rc)
{
    return Connection::isBusyCode(rc) ? Connection::busyMessage() : SystemReason::reasonOfSqlite(rc);
}

// What SQLite's code `rc` on `db` (null when there is none) says, and the errno behind it.
SystemReason::Cause causeOf(sqlite3 *db, int rc)
{
    return SystemReason::causeOfSqlite(rc, SystemReason::systemErrnoOf(db));
}

Result<Db> openFile(const QByteArray &name, int flags, const char *vfs = nullptr)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, vfs);
    Db db(raw);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db.get()) : rc;
        return Result<Db>::failure(db ? errorOf(db.get()) : errorOfCode(rc), code, causeOf(db.get(), code));
    }
    sqlite3_busy_timeout(db.get(), Connection::busyWaitMs());
    // A file from elsewhere may carry triggers and views: they get no function with side effects.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return Result<Db>(std::move(db));
}

Result<Db> openFile(const QString &path, int flags)
{
    return openFile(QFile::encodeName(path), flags);
}

// The file held open, read through its descriptor.
Result<Db> openHeld(const HeldFile &file)
{
    return openFile(HeldVfs::nameOf(file), SQLITE_OPEN_READONLY, HeldVfs::vfsName());
}

// A database a copy is made of: a file by its path, or one held open.
struct Source
{
    QString path;
    const HeldFile *held = nullptr;

    QString shown() const { return held ? held->shown() : path; }
    Result<Db> open() const { return held ? openHeld(*held) : openFile(path, SQLITE_OPEN_READONLY); }
};

// Every row's first column, as text; `parameter`, when given, is bound to the one "?".
Result<QStringList> firstColumn(sqlite3 *db, const QString &sql, const QString &parameter = QString())
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
        return Result<QStringList>::failure(errorOf(db));
    Statement st(raw);
    const QByteArray bound = parameter.toUtf8();
    if (!parameter.isNull() &&
        sqlite3_bind_text(st.get(), 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return Result<QStringList>::failure(errorOf(db));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0));
        out.append(QString::fromUtf8(text, sqlite3_column_bytes(st.get(), 0)));
    }
    if (rc != SQLITE_DONE)
        return Result<QStringList>::failure(errorOf(db));
    return out;
}

Result<bool> integrityOk(sqlite3 *db)
{
    const Result<QStringList> rows = firstColumn(db, QStringLiteral("PRAGMA integrity_check"));
    if (!rows)
        return Result<bool>::failure(rows.message());
    if (rows->size() == 1 && rows->first() == QLatin1String("ok"))
        return true;
    // Its rows are SQLite's English about pages and cells: how many there are says enough.
    return Result<bool>::failure(QStringLiteral("%1 (pemeriksaan keutuhan menemukan %2 kesalahan)")
                                     .arg(SystemReason::causeText(SystemReason::Cause::Damaged))
                                     .arg(rows->size()),
                                 SQLITE_CORRUPT, SystemReason::Cause::Damaged);
}

QStringList tableNames(sqlite3 *db, QString *error)
{
    const Result<QStringList> names = firstColumn(
        db, QStringLiteral(
                "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name"));
    if (!names) {
        *error = names.message();
        return {};
    }
    return *names;
}

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Row count of every table, by lower-case name.
Result<QHash<QString, QString>> rowCounts(sqlite3 *db)
{
    QString error;
    const QStringList tables = tableNames(db, &error);
    if (!error.isEmpty())
        return Result<QHash<QString, QString>>::failure(error);
    QHash<QString, QString> counts;
    for (const QString &table : tables) {
        const Result<QStringList> n = firstColumn(db, QStringLiteral("select count(*) from ") + quoted(table));
        if (!n || n->isEmpty())
            return Result<QHash<QString, QString>>::failure(n ? QStringLiteral("no count") : n.message());
        counts.insert(table.toLower(), n->first());
    }
    return counts;
}

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::remove(path + QLatin1String(suffix));
}

QString companionName(const QString &target, const char *suffix)
{
    return SafeReplace::hiddenBeside(target, QLatin1String(suffix));
}

// Copies the database `source` into the new file `copy` through the online backup,
// which reads the source in one read transaction, then checks the copy.
Result<bool> backupInto(const Source &source, const QString &copy)
{
    const QString shown = source.shown();
    if (!source.held && !QFileInfo(source.path).isFile())
        return Result<bool>::systemFailure(QDir::toNativeSeparators(shown), ENOENT);
    removeWithCompanions(copy);
    // What went wrong at `path`: `what`, or the reason SQLite's code and its cause give,
    // with the file after it.
    auto fail = [&](const QString &path, const QString &what, int code = 0,
                    SystemReason::Cause cause = SystemReason::Cause::Other) {
        removeWithCompanions(copy);
        if (Connection::isBusyCode(code))
            return Result<bool>::told(Connection::busyMessage(), code, cause);
        QString reason = what;
        if (code != 0) {
            reason = SystemReason::causeText(cause);
            if (reason.isEmpty())
                reason = SystemReason::reasonOfSqlite(code);
        }
        return Result<bool>::told(QStringLiteral("%1 (%2)").arg(reason, QDir::toNativeSeparators(path)), code, cause);
    };

    Result<Db> from = source.open();
    if (!from)
        return fail(shown, from.detail(), from.code(), from.cause());
    QHash<QString, QString> sourceCounts;
    {
        Result<Db> to = openFile(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!to)
            return fail(copy, to.detail(), to.code(), to.cause());
        std::unique_ptr<sqlite3_backup, FinishBackup> backup(
            sqlite3_backup_init(to->get(), "main", from->get(), "main"));
        if (!backup) {
            const int code = sqlite3_extended_errcode(to->get());
            return fail(copy, QString(), code, causeOf(to->get(), code));
        }
        int rc = SQLITE_OK;
        const QDeadlineTimer deadline(Connection::busyWaitMs());
        for (;;) {
            rc = sqlite3_backup_step(backup.get(), -1);
            if (!Connection::isBusyCode(rc) || deadline.hasExpired())
                break;
            sqlite3_sleep(50);
        }
        const int finished = sqlite3_backup_finish(backup.release());
        if (rc != SQLITE_DONE || finished != SQLITE_OK) {
            // The step's code names what went wrong; the destination's errno, why.
            const int code = finished != SQLITE_OK ? sqlite3_extended_errcode(to->get()) : rc;
            return fail(copy, QString(), code, causeOf(to->get(), code));
        }
        // Counted now, while nothing else runs between the copy and the count.
        const auto counts = rowCounts(from->get());
        if (!counts)
            return fail(shown, counts.message());
        sourceCounts = *counts;
    }

    Result<Db> written = openFile(copy, SQLITE_OPEN_READONLY);
    if (!written)
        return fail(copy, written.detail(), written.code(), written.cause());
    const Result<bool> intact = integrityOk(written->get());
    if (!intact)
        return fail(copy, intact.message());
    const auto copyCounts = rowCounts(written->get());
    if (!copyCounts || *copyCounts != sourceCounts)
        return fail(copy, QStringLiteral("salinan tidak memuat baris yang sama dengan %1").arg(shown));
    return true;
}

// A table of the shipped schema and the columns a file from elsewhere must have
// in it: all of the schema's, except those the start-up upgrade adds to older files.
struct TableColumns
{
    QString name; // lower case
    QStringList columns;
};

constexpr qsizetype kColumnsNamed = 8;

// Table and column of each "alter table T add column C ..." of the start-up upgrade.
QSet<QString> upgradedColumns()
{
    QSet<QString> added;
    const QRegularExpression alter(QStringLiteral("^alter\\s+table\\s+(\\w+)\\s+add\\s+column\\s+(\\w+)"),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString &sql : SchemaUpgrade::tambahFieldStatements() + SchemaUpgrade::tambahField2Statements()) {
        const QRegularExpressionMatch m = alter.match(sql);
        if (m.hasMatch())
            added.insert(m.captured(1).toLower() + QLatin1Char('.') + m.captured(2).toLower());
    }
    return added;
}

Result<QList<TableColumns>> expectedColumns()
{
    Result<Db> shipped = openFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    if (!shipped)
        return Result<QList<TableColumns>>::failure(shipped.message());
    const QByteArray schema = SchemaUpgrade::shippedSchema().toUtf8();
    if (sqlite3_exec(shipped->get(), schema.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result<QList<TableColumns>>::failure(QStringLiteral("Skema bawaan program tidak dapat dijalankan: ") +
                                                    errorOf(shipped->get()));
    QString error;
    const QStringList tables = tableNames(shipped->get(), &error);
    if (!error.isEmpty())
        return Result<QList<TableColumns>>::failure(error);
    const QSet<QString> upgraded = upgradedColumns();
    QList<TableColumns> out;
    for (const QString &table : tables) {
        const Result<QStringList> columns =
            firstColumn(shipped->get(), QStringLiteral("select name from pragma_table_info(?)"), table);
        if (!columns)
            return Result<QList<TableColumns>>::failure(columns.message());
        TableColumns entry{table.toLower(), {}};
        for (const QString &column : *columns)
            if (!upgraded.contains(entry.name + QLatin1Char('.') + column.toLower()))
                entry.columns.append(column);
        out.append(entry);
    }
    return out;
}

} // namespace

QStringList programTables()
{
    return {QStringLiteral("tblanggota"), QStringLiteral("t_kelas"),   QStringLiteral("tblsetting"),
            QStringLiteral("templete"),   QStringLiteral("templete2"), QStringLiteral("ukuran"),
            QStringLiteral("ukuran2"),    QStringLiteral("ukuran3"),   QStringLiteral("tblspasi")};
}

namespace {

// check() of the file SQLite opens as `source`.
Result<bool> checkOf(const Source &source)
{
    Result<Db> db = source.open();
    if (!db)
        return Result<bool>::failure(db.message());
    const Result<bool> intact = integrityOk(db->get());
    if (!intact)
        return intact;

    QString error;
    QSet<QString> present;
    for (const QString &name : tableNames(db->get(), &error))
        present.insert(name.toLower());
    if (!error.isEmpty())
        return Result<bool>::failure(error);
    QStringList missing;
    for (const QString &table : programTables())
        if (!present.contains(table))
            missing.append(table);
    if (!missing.isEmpty())
        return Result<bool>::failure(QStringLiteral("Tabel tidak ada: %1").arg(missing.join(QStringLiteral(", "))));

    const Result<QList<TableColumns>> expected = expectedColumns();
    if (!expected)
        return Result<bool>::failure(expected.message());
    QStringList problems;
    for (const TableColumns &table : *expected) {
        if (!present.contains(table.name))
            continue; // a table the upgrade makes (the others were checked above)
        const Result<QStringList> columns =
            firstColumn(db->get(), QStringLiteral("select name from pragma_table_info(?)"), table.name);
        if (!columns)
            return Result<bool>::failure(columns.message());
        QSet<QString> have;
        for (const QString &c : *columns)
            have.insert(c.toLower());
        QStringList lacking;
        for (const QString &column : table.columns)
            if (!have.contains(column.toLower()))
                lacking.append(column);
        if (lacking.isEmpty())
            continue;
        const qsizetype shown = qMin<qsizetype>(lacking.size(), kColumnsNamed);
        QString list = lacking.mid(0, shown).join(QStringLiteral(", "));
        if (lacking.size() > shown)
            list += QStringLiteral(" dan %1 lainnya").arg(lacking.size() - shown);
        problems.append(QStringLiteral("Kolom tidak ada di tabel %1: %2").arg(table.name, list));
    }
    if (!problems.isEmpty())
        return Result<bool>::failure(problems.join(QLatin1Char('\n')));
    return true;
}

} // namespace

Result<bool> check(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Result<bool>::failure(QStringLiteral("File tidak ditemukan: %1").arg(path));
    return checkOf({path});
}

Result<bool> check(const HeldFile &file)
{
    return checkOf({QString(), &file});
}

Result<bool> checkCardLayout(const HeldFile &file)
{
    Result<Db> db = openHeld(file);
    if (!db)
        return Result<bool>::failure(db.message());
    // Each table's row as its readers find it: the layout by its key, the card
    // texts and the separators as the first row.
    const QString byKey = QStringLiteral("select count(*) from %1 where idukuran = 1");
    const QString any = QStringLiteral("select count(*) from %1");
    const std::pair<const char *, const QString *> tables[] = {{"ukuran", &byKey},  {"ukuran2", &byKey},
                                                               {"ukuran3", &byKey}, {"templete", &any},
                                                               {"templete2", &any}, {"tblspasi", &any}};
    QStringList lacking;
    for (const auto &[table, sql] : tables) {
        const QString name = QLatin1String(table);
        const Result<QStringList> n = firstColumn(db->get(), sql->arg(quoted(name)));
        if (!n)
            return Result<bool>::failure(QStringLiteral("%1: %2").arg(name, n.message()));
        if (n->isEmpty() || n->first() == QLatin1String("0"))
            lacking.append(name);
    }
    if (lacking.isEmpty())
        return true;
    return Result<bool>::failure(
        QStringLiteral("Tabel tanpa baris pengaturan kartu: %1").arg(lacking.join(QStringLiteral(", "))));
}

Result<bool> copyTo(const QString &source, const QString &target, int *renameError)
{
    const QString part = companionName(target, ".part");
    const Result<bool> copied = backupInto({source}, part);
    if (!copied)
        return copied;
    const Result<bool> renamed = SafeReplace::renameOver(part, target);
    if (!renamed && renameError)
        *renameError = renamed.systemError();
    return renamed;
}

Result<bool> replace(const QString &target, const HeldFile &source, const QString &keepOldAs)
{
    const QString incoming = companionName(target, ".restore");
    const Result<bool> copied = backupInto({QString(), &source}, incoming);
    if (!copied)
        return copied;

    // A journal left beside the old file belongs to the old file only: let SQLite
    // settle it first. Should the old file not even open, it is lost anyway, and its
    // journal must not be played into the new one.
    const QString journal = target + QStringLiteral("-journal");
    const QString wal = target + QStringLiteral("-wal");
    if (QFileInfo::exists(journal) || QFileInfo::exists(wal)) {
        bool settled = false;
        if (Result<Db> old = openFile(target, SQLITE_OPEN_READWRITE))
            settled = bool(firstColumn(old->get(), QStringLiteral("select count(*) from sqlite_master")));
        if (!settled) {
            QFile::remove(journal);
            QFile::remove(wal);
            QFile::remove(target + QStringLiteral("-shm"));
        }
    }
    // Another program that holds the old file would write on into it unseen:
    // the file is replaced only while nothing else has it locked, and stays locked
    // by us until it is.
    Db holder;
    if (QFileInfo(target).isFile()) {
        if (Result<Db> old = openFile(target, SQLITE_OPEN_READWRITE)) {
            const int rc = sqlite3_exec(old->get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            if (Connection::isBusyCode(rc)) {
                removeWithCompanions(incoming);
                return Result<bool>::told(Connection::busyMessage(), rc, SystemReason::Cause::InUse);
            }
            holder = std::move(*old);
        }
    }
    if (!keepOldAs.isEmpty() && QFileInfo(target).isFile()) {
        const Result<bool> kept = SafeReplace::keepAs(target, keepOldAs);
        if (!kept) {
            removeWithCompanions(incoming);
            return kept;
        }
    }
    return SafeReplace::renameOver(incoming, target);
}

namespace {

bool anyOf(const QString &path, std::initializer_list<const char *> suffixes)
{
    for (const char *suffix : suffixes)
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    return false;
}

// A whole database under the missing target's name, from what an interrupted
// replace() left.
BroughtBack bringBack(const QString &target, const QString &incoming, const QString &keptPattern)
{
    // A copy with its journal beside it was cut short.
    if (!anyOf(incoming, {"-journal", "-wal"}) && check(incoming) && SafeReplace::renamed(incoming, target)) {
        syncFolder(QFileInfo(target).absolutePath());
        return {BroughtBack::From::Incoming, QString()};
    }
    if (keptPattern.isEmpty())
        return {};
    // The file kept last got its name (a link or a finished copy) last.
    QFileInfoList kept = QFileInfo(target).absoluteDir().entryInfoList({keptPattern}, QDir::Files);
    std::sort(kept.begin(), kept.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.metadataChangeTime() > b.metadataChangeTime(); });
    for (const QFileInfo &file : kept)
        if (check(file.filePath()) && copyTo(file.filePath(), target))
            return {BroughtBack::From::Kept, file.filePath()};
    return {};
}

} // namespace

BroughtBack removeLeftovers(const QString &target, const QString &keptPattern)
{
    const QString incoming = companionName(target, ".restore");
    const QDir folder = QFileInfo(target).absoluteDir();
    // SafeReplace::keepAs() writes a copy under "." + the kept name + ".part" where it cannot link.
    const QStringList parts = keptPattern.isEmpty()
                                  ? QStringList()
                                  : folder.entryList({QStringLiteral(".") + keptPattern + QStringLiteral(".part")},
                                                     QDir::Files | QDir::Hidden);
    BroughtBack back;
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink() &&
        (QFileInfo::exists(incoming) || !parts.isEmpty())) {
        back = bringBack(target, incoming, keptPattern);
        if (back.from == BroughtBack::From::Nothing)
            return back;
    }
    removeWithCompanions(incoming);
    removeWithCompanions(companionName(target, ".part")); // copyTo() bringing a kept file back
    for (const QString &part : parts)
        QFile::remove(folder.filePath(part));
    return back;
}

} // namespace DatabaseFile
