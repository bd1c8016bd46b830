/*
 * Wraps SQLite for the program and turns its failures into Indonesian messages. Connection opens a
 * file or memory database and runs statements through a shared ConnectionHandle, which owns the
 * sqlite3 pointer, prepares and binds one statement per call and keeps the last statement run for
 * reuse. Recordset holds every row of a read-only query in memory and, when all its columns come
 * straight from one table of main, writes edits back by row id through the same handle. RowCursor
 * exposes the current step of forEachRow without copying. One busy handler, shared through a
 * process-wide wait time, waits for locks and then fails fast for a while.
 */
#include "data/Connection.h"

#include "data/ConnectionHandle.h"
#include "data/RowCursor.h"
#include "data/SqliteReason.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <unistd.h>

#include <sqlite3.h>

namespace {

// What a statement on a connection whose database is not open reports: the clerk meets it
// in every window after the database could not be opened (at the start, after a restore).
QString notOpenError(const QString &path)
{
    // An empty path means no open was ever tried on this connection.
    if (path.isEmpty())
        return QStringLiteral("Database belum dibuka.");
    return QStringLiteral("Database %1 tidak terbuka. Tutup program, periksa file itu, lalu buka program lagi.")
        .arg(QDir::toNativeSeparators(path));
}

// `reason` comes from SystemReason: the Indonesian cause first.
QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Database %1 tidak dapat dibuka: %2").arg(QDir::toNativeSeparators(path), reason);
}

bool isBitType(const char *decl)
{
    if (!decl)
        return false;
    // Case-insensitive prefix match on the declared type, so "BIT", "bit(1)", "BOOL" and "BOOLEAN"
    // all read as flags.
    return qstrnicmp(decl, "bit", 3) == 0 || qstrnicmp(decl, "bool", 4) == 0;
}

Value readColumn(sqlite3_stmt *st, int i, bool bit)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Value();
    // In a flag column any non-zero integer is true, so -1 and 1 both read as set.
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        return bit ? Value(v != 0) : Value(v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, i);
        return bit ? Value(v != 0.0) : Value(v);
    }
    // An empty blob gives a null pointer with 0 bytes, which makes an empty QByteArray.
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        return Value(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    // Reached for SQLITE_TEXT.
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        // The byte count, not a terminating zero, bounds the text.
        const QString text = QString::fromUtf8(p, sqlite3_column_bytes(st, i));
        if (bit) {
            // A flag stored as text by an older program: "True"/"-1"/"1" are set.
            const QString t = text.trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return Value(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return Value(false);
            // Numeric text: "-1" parses to -1.0 and reads true, "0" reads false; anything else,
            // such as "ya", stays text.
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok)
                return Value(d != 0.0);
        }
        return Value(text);
    }
    }
}

int bindValue(sqlite3_stmt *st, int index, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return sqlite3_bind_null(st, index);
    case Value::Type::Integer: return sqlite3_bind_int64(st, index, v.integer());
    case Value::Type::Real: return sqlite3_bind_double(st, index, v.real());
    case Value::Type::Boolean: return sqlite3_bind_int(st, index, v.boolean() ? 1 : 0);
    case Value::Type::Blob:
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the value need not outlive the
        // bind.
        return sqlite3_bind_blob64(st, index, v.blob().constData(), sqlite3_uint64(v.blob().size()), SQLITE_TRANSIENT);
    case Value::Type::Text: {
        // `utf8` is gone when this case ends, so the copy SQLITE_TRANSIENT asks for is what keeps
        // the text.
        const QByteArray utf8 = v.text().toUtf8();
        return sqlite3_bind_text64(st, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
    // Only for a type the switch does not name.
    return SQLITE_MISUSE;
}

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    // Embedded quotes are doubled: my"col becomes "my""col", so a name cannot end the identifier
    // early.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isRowIdName(const QString &name)
{
    // SQLite's three built-in names for a table's row id, in any case.
    return name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0;
}

// Milliseconds one lock attempt may wait, shared by every connection in the process; atomic
// because the busy handler reads it on whatever thread steps a statement.
std::atomic<int> busyWait{2000};
// After one attempt has waited out its time, further attempts fail at once for this long instead
// of each waiting again.
constexpr int kGiveUpAtOnceMs = 3000;
// Longest single sleep between lock polls.
constexpr int kBusyPollMs = 20;

qint64 steadyNow()
{
    // Monotonic milliseconds, so a change of the wall clock does not stretch or cut a wait.
    return QDeadlineTimer::current().deadline();
}

// SQLite's busy handler: `count` is 0 at the first retry of one lock attempt.
int waitForLock(void *state, int count)
{
    auto *wait = static_cast<ConnectionHandle::BusyWait *>(state);
    const qint64 now = steadyNow();
    if (count == 0) {
        // Inside the give-up window: returning 0 makes SQLite report SQLITE_BUSY straight away.
        if (now < wait->giveUpUntil)
            return 0;
        wait->startedAt = now;
    }
    // Example: wait 2000 ms, started at 1000, now 2990 gives 10 ms left, so it sleeps 10; at 3000
    // nothing is left and attempts fail at once until 6000.
    const qint64 left = wait->startedAt + Connection::busyWaitMs() - now;
    if (left <= 0) {
        wait->giveUpUntil = now + kGiveUpAtOnceMs;
        return 0;
    }
    // Sleeps at most 20 ms, less when the deadline is nearer; returning 1 asks SQLite to try the
    // lock again.
    sqlite3_sleep(int(qMin<qint64>(left, kBusyPollMs)));
    return 1;
}

// The database file as a message names it.
QString databaseShown(const QString &path)
{
    // ":memory:" is the path openMemory records.
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return QStringLiteral("database di memori");
    return QStringLiteral("database %1").arg(QDir::toNativeSeparators(path));
}

QString databaseShown(sqlite3 *db)
{
    const char *file = sqlite3_db_filename(db, "main");
    return databaseShown(file ? QString::fromUtf8(file) : QString());
}

// Where the columns of a result come from, as a message names it.
QString tablesShown(const QStringList &tables)
{
    // No column has a source table, e.g. only expressions were selected.
    if (tables.isEmpty())
        return QStringLiteral("hasil perintah baca");
    if (tables.size() == 1)
        return QStringLiteral("tabel %1").arg(tables.first());
    // Three tables a, b, c give "tabel a, b dan c".
    return QStringLiteral("tabel %1 dan %2")
        .arg(tables.mid(0, tables.size() - 1).join(QStringLiteral(", ")), tables.last());
}

// What a fault message may name; each fault fills only the fields it uses.
struct FaultSubject
{
    QString database; // as databaseShown() gives it
    QStringList tables;
    QString column;
    int ordinal = 0;
    int expected = 0;
    int count = 0;
};

// Faults in a statement itself carry a SQLite code; faults in handling a recordset carry 0.
int codeOf(DataFault fault)
{
    switch (fault) {
    case DataFault::EmptyStatement:
    case DataFault::TextAfterStatement:
    case DataFault::ChangeAsQuery:
    case DataFault::ChangeRowByRow: return SQLITE_MISUSE;
    case DataFault::WrongValueCount: return SQLITE_RANGE;
    default: return 0;
    }
}

QString textOf(DataFault fault, const FaultSubject &s)
{
    // Names the tables and, when known, the database they are in.
    const QString where =
        s.database.isEmpty() ? tablesShown(s.tables) : QStringLiteral("%1 (%2)").arg(tablesShown(s.tables), s.database);
    switch (fault) {
    case DataFault::EmptyStatement:
        return QStringLiteral("Perintah untuk %1 kosong: tidak ada yang dapat dijalankan.").arg(s.database);
    case DataFault::TextAfterStatement:
        return QStringLiteral("Perintah untuk %1 ditolak: ada teks lain setelah akhir perintah pertama, padahal "
                              "hanya satu perintah yang dijalankan sekali jalan.")
            .arg(s.database);
    case DataFault::WrongValueCount:
        return QStringLiteral("Perintah untuk %1 memerlukan %2 nilai, tetapi diberi %3 nilai.")
            .arg(s.database, QString::number(s.expected), QString::number(s.count));
    case DataFault::ChangeAsQuery:
        return QStringLiteral("Perintah ini mengubah %1, padahal hanya perintah baca (select) yang dapat dibuka "
                              "sebagai data untuk dibaca.")
            .arg(s.database);
    case DataFault::ChangeRowByRow:
        return QStringLiteral("Perintah ini mengubah %1, padahal hanya perintah baca (select) yang dapat dibaca "
                              "baris demi baris.")
            .arg(s.database);
    case DataFault::NoSuchColumn: return QStringLiteral("Kolom \"%1\" tidak ada di %2.").arg(s.column, where);
    case DataFault::NoSuchOrdinal:
        return QStringLiteral("Kolom dengan nomor urut %1 (dihitung dari 0) tidak ada di %2, yang hanya memiliki %3 "
                              "kolom.")
            .arg(QString::number(s.ordinal), where, QString::number(s.count));
    case DataFault::NoCurrentRow:
        return QStringLiteral("Kolom \"%1\" dari %2 tidak dapat dibaca atau diisi: tidak ada baris yang sedang "
                              "dibaca (hasilnya kosong atau semua barisnya sudah dilewati).")
            .arg(s.column, where);
    case DataFault::NotUpdatable:
        return QStringLiteral("Data dari %1 tidak dapat diubah atau ditambah: tidak semua kolomnya "
                              "diambil langsung dari satu tabel.")
            .arg(where);
    case DataFault::RowGone:
        return QStringLiteral("Baris %1 yang akan disimpan tidak ditemukan lagi: baris itu sudah dihapus atau "
                              "diubah sejak dibaca.")
            .arg(where);
    }
    return QString();
}

SqlError faultError(DataFault fault, const FaultSubject &subject)
{
    // The cause is Other: these faults come from the program's own checks, not from the system.
    return {textOf(fault, subject), codeOf(fault), SystemReason::Cause::Other, true};
}

// A fault of a statement on `database` (as databaseShown() gives it).
SqlError statementFault(DataFault fault, const QString &database, int expected = 0, int count = 0)
{
    FaultSubject subject;
    subject.database = database;
    subject.expected = expected;
    subject.count = count;
    return faultError(fault, subject);
}

} // namespace

// --- ConnectionHandle ---------------------------------------------------------

void SqliteClose::operator()(sqlite3 *db) const
{
    // close_v2 lets the database stay alive until its last statement is finalized, so statements
    // still held elsewhere can finish first.
    sqlite3_close_v2(db);
}

void SqliteFinalize::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

ConnectionHandle::ConnectionHandle(DatabasePtr db) : m_db(std::move(db))
{
    // The wait state lives in the handle, so its address stays valid as long as the database it is
    // registered on, and each connection times its own lock attempts.
    sqlite3_busy_handler(m_db.get(), waitForLock, &m_busy);
}

SqlError ConnectionHandle::lastError() const
{
    // Extended codes, switched on at open, let busy, read-only and trigger cases be told apart
    // below.
    const int code = sqlite3_extended_errcode(m_db.get());
    const int systemErrno = SystemReason::systemErrnoOf(m_db.get());
    const SystemReason::Cause cause = SystemReason::causeOfSqlite(code, systemErrno);
    // Busy and read-only come first: their messages tell the user what to do rather than naming a
    // low-level reason.
    if (Connection::isBusyCode(code))
        return {Connection::busyMessage(), code, cause, true};
    const char *file = sqlite3_db_filename(m_db.get(), "main");
    const QString path = file ? QString::fromUtf8(file) : QString();
    if (Connection::isReadOnlyCode(code))
        return {Connection::readOnlyMessage(path), code, cause, true};
    // The limit is the process's, on every file it writes: the database, its journal beside it.
    if (cause == SystemReason::Cause::TooLarge && !path.isEmpty())
        return {Connection::tooLargeMessage(path), code, cause, true};
    // SQLite's own words are English: the clerk is told the cause its code names, and the file.
    // A trigger's refusal is told in the words the trigger gives.
    const QString reason = code == SQLITE_CONSTRAINT_TRIGGER ? QString::fromUtf8(sqlite3_errmsg(m_db.get()))
                                                             : SystemReason::reasonOfSqlite(code, systemErrno);
    if (path.isEmpty())
        return {reason, code, cause, true};
    return {QStringLiteral("%1 (database %2)").arg(reason, QDir::toNativeSeparators(path)), code, cause, true};
}

StatementPtr ConnectionHandle::prepare(const QString &sql, const QList<Value> &params, SqlError *error) const
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    // The byte length is passed, so SQLite stops at the end of the UTF-8 text.
    const int rc = sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &raw, &tail);
    // Owned at once, so the statement is finalized on every return below.
    StatementPtr st(raw);
    if (rc != SQLITE_OK) {
        *error = lastError();
        return nullptr;
    }
    // SQLITE_OK with no statement: the text was empty or held only comments.
    if (!st) {
        *error = statementFault(DataFault::EmptyStatement, databaseShown(m_db.get()));
        return nullptr;
    }
    // Only one statement per call: anything after it (another statement) is refused.
    const QByteArray rest = QByteArray(tail).trimmed();
    // "select 1; select 2" leaves "select 2" after the first statement and is refused.
    if (!rest.isEmpty() && rest != ";") {
        *error = statementFault(DataFault::TextAfterStatement, databaseShown(m_db.get()));
        return nullptr;
    }
    if (!bind(st.get(), params, error))
        return nullptr;
    return st;
}

bool ConnectionHandle::bind(sqlite3_stmt *statement, const QList<Value> &params, SqlError *error) const
{
    // The count must match exactly: two ? marks given three values gives a fault naming 2 and 3.
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        *error = statementFault(DataFault::WrongValueCount, databaseShown(m_db.get()),
                                sqlite3_bind_parameter_count(statement), int(params.size()));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        if (bindValue(statement, i + 1, params.at(i)) != SQLITE_OK) {
            *error = lastError();
            return false;
        }
    }
    return true;
}

int ConnectionHandle::run(const QString &sql, const QList<Value> &params, SqlError *error) const
{
    StatementPtr st;
    // Same text as the last successful run: the kept statement is bound afresh instead of prepared
    // again.
    if (m_kept && sql == m_keptSql) {
        st = std::move(m_kept);
        if (!bind(st.get(), params, error))
            return -1;
    } else {
        // A different statement: the kept one is dropped before preparing the new one.
        m_kept.reset();
        st = prepare(sql, params, error);
        if (!st)
            return -1;
    }
    int rc;
    // Rows a statement returns are stepped through and dropped; only its effect counts here.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    // On failure `st` is destroyed on return, so the kept slot stays empty and the next run
    // prepares anew.
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return -1;
    }
    // The row count of the most recent insert, update or delete on this database.
    const int changed = sqlite3_changes(m_db.get());
    // Reset, it holds no lock and no bound value until it is run again.
    sqlite3_reset(st.get());
    sqlite3_clear_bindings(st.get());
    // Kept only after a run that reached SQLITE_DONE.
    m_keptSql = sql;
    m_kept = std::move(st);
    return changed;
}

// --- Connection ---------------------------------------------------------------

Connection::Connection() = default;
Connection::~Connection() = default;

Result<bool> Connection::openDatabase(const QString &path)
{
    // Dropped first, so a failed open leaves this connection unopened rather than still on its
    // previous file.
    m_handle.reset();
    m_path = path;
    // What is under the name is looked at first, without waiting: SQLite would wait on a pipe
    // for a writer, and says "not found" of a link that loops. The message names the file, so
    // the reason stands alone.
    int notOpened = 0;
    // Only `notOpened` matters here; the descriptor is closed straight away.
    if (const int fd = SystemReason::openRegular(path, &notOpened); fd >= 0)
        ::close(fd);
    if (notOpened != 0)
        return Result<bool>::told(cannotOpen(path, SystemReason::reasonOf(notOpened)), SQLITE_CANTOPEN,
                                  SystemReason::causeOfErrno(notOpened));

    sqlite3 *raw = nullptr;
    // One thread uses a connection; without the per-call mutex a large query reads a third faster.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned even when the open failed: SQLite may still hand back a database object that must be
    // closed.
    DatabasePtr db(raw);
    if (rc != SQLITE_OK) {
        const int systemErrno = SystemReason::systemErrnoOf(db.get());
        return Result<bool>::failure(cannotOpen(path, SystemReason::reasonOfSqlite(rc, systemErrno)), rc);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    auto handle = std::make_shared<ConnectionHandle>(std::move(db));
    // SQLite opens any file lazily; read the schema now so a damaged file is reported here.
    SqlError error;
    // This probe also becomes the handle's kept statement.
    if (handle->run(QStringLiteral("select count(*) from sqlite_master"), {}, &error) < 0) {
        // A database held by another program is no fault of the file: its own
        // message says what to do.
        if (isBusyCode(error.code))
            return Result<bool>::failure(error.message, error.code);
        return Result<bool>::failure(cannotOpen(path, error.message), error.code);
    }
    // Set only after the probe, so isOpen stays false for a damaged or held file.
    m_handle = std::move(handle);
    return true;
}

Result<bool> Connection::openMemory()
{
    m_handle.reset();
    m_path = QStringLiteral(":memory:");
    sqlite3 *raw = nullptr;
    // A memory database needs no file check and no schema probe.
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    DatabasePtr db(raw);
    if (rc != SQLITE_OK)
        return Result<bool>::failure(SystemReason::reasonOfSqlite(rc), rc, SystemReason::causeOfSqlite(rc));
    sqlite3_extended_result_codes(db.get(), 1);
    m_handle = std::make_shared<ConnectionHandle>(std::move(db));
    return true;
}

Result<bool> Connection::executeScript(const QString &script)
{
    if (!m_handle)
        return Result<bool>::failure(notOpenError(m_path), SQLITE_MISUSE);
    // Statements run one after another, unbound and without the kept statement; the first failure
    // stops the script and those before it stay done.
    const QByteArray utf8 = script.toUtf8();
    const char *next = utf8.constData();
    const char *const end = next + utf8.size();
    // "create table a(x); -- end": the first pass runs the create, the second finds only the
    // comment and stops.
    while (next < end) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_handle->db(), next, int(end - next), &raw, &tail) != SQLITE_OK)
            return m_handle->lastError().as<bool>();
        const StatementPtr st(raw);
        if (!st) // only comments and blanks were left
            break;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            return m_handle->lastError().as<bool>();
        next = tail;
    }
    return true;
}

int Connection::busyWaitMs()
{
    // Relaxed order: only the number matters, no other data is published with it.
    return busyWait.load(std::memory_order_relaxed);
}

void Connection::setBusyWaitMs(int ms)
{
    busyWait.store(ms, std::memory_order_relaxed);
}

QString Connection::busyMessage()
{
    return QStringLiteral("Database sedang dipakai program lain. Tutup program itu, lalu coba lagi.");
}

bool Connection::isBusyCode(int code)
{
    // The low byte is the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT still count
    // as busy.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString Connection::readOnlyMessage(const QString &path)
{
    const QFileInfo file(path);
    // canonicalPath is empty when the file does not exist; absolutePath then names the folder
    // without resolving links.
    const QString folder = file.canonicalPath().isEmpty() ? file.absolutePath() : file.canonicalPath();
    return QStringLiteral("Database tidak dapat diubah karena folder %1 atau file %2 di dalamnya tidak dapat "
                          "ditulis. Beri izin tulis pada folder itu, atau pindahkan folder program ke tempat yang "
                          "dapat ditulis, lalu coba lagi.")
        .arg(QDir::toNativeSeparators(folder), file.fileName());
}

QString Connection::tooLargeMessage(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.canonicalPath().isEmpty() ? file.absolutePath() : file.canonicalPath();
    return QStringLiteral("Database tidak dapat diubah: %1 (file %2 di folder %3). Naikkan batas ukuran file untuk "
                          "program ini, lalu coba lagi.")
        .arg(SystemReason::causeText(SystemReason::Cause::TooLarge), file.fileName(), QDir::toNativeSeparators(folder));
}

bool Connection::isReadOnlyCode(int code)
{
    return (code & 0xff) == SQLITE_READONLY;
}

bool Connection::failsEveryChange(int code)
{
    // Constraint, size, type and range errors are about the values of one change; any other
    // failure, such as SQLITE_IOERR, is taken to fail every change.
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE: return false;
    default: return true;
    }
}

bool Connection::isOpen() const
{
    return m_handle != nullptr;
}

void Connection::close()
{
    m_handle.reset();
}

Result<int> Connection::execute(const QString &sql, const QList<Value> &params)
{
    if (!m_handle)
        return Result<int>::failure(notOpenError(m_path), SQLITE_MISUSE);
    SqlError error;
    // -1 on failure, otherwise the changed-row count.
    const int changed = m_handle->run(sql, params, &error);
    if (changed < 0)
        return error.as<int>();
    return changed;
}

Result<Recordset> Connection::openRecordset(const QString &sql, const QList<Value> &params)
{
    if (!m_handle)
        return Result<Recordset>::failure(notOpenError(m_path), SQLITE_MISUSE);

    SqlError error;
    const StatementPtr st = m_handle->prepare(sql, params, &error);
    if (!st)
        return error.as<Recordset>();
    // Zero means the statement writes; such a statement is refused even though it could return
    // rows.
    if (sqlite3_stmt_readonly(st.get()) == 0)
        return statementFault(DataFault::ChangeAsQuery, databaseShown(m_path)).as<Recordset>();

    // The statement's own metadata says whether every column comes straight from one table.
    Recordset rs;
    const int columns = sqlite3_column_count(st.get());
    QString table;
    // A statement with no columns is never treated as one table.
    bool singleTable = columns > 0;
    for (int i = 0; i < columns; ++i) {
        rs.m_names.append(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
        const char *decl = sqlite3_column_decltype(st.get(), i);
        rs.m_declTypes.append(decl ? QString::fromUtf8(decl) : QString());
        rs.m_bits.push_back(isBitType(decl));
        const char *t = sqlite3_column_table_name(st.get(), i);
        const char *origin = sqlite3_column_origin_name(st.get(), i);
        const char *schema = sqlite3_column_database_name(st.get(), i);
        // A column counts only when SQLite names its table and origin column in main; an
        // expression, an attached database or a second table makes the whole result non-writable.
        if (!t || !origin || qstrcmp(schema, "main") != 0 ||
            (!table.isEmpty() && table.compare(QString::fromUtf8(t), Qt::CaseInsensitive) != 0))
            singleTable = false;
        else
            table = QString::fromUtf8(t);
        rs.m_originNames.append(origin ? QString::fromUtf8(origin) : QString());
        // Every distinct source table is kept for messages, even when the rows cannot be written
        // back.
        if (t && !rs.m_sourceTables.contains(QString::fromUtf8(t), Qt::CaseInsensitive))
            rs.m_sourceTables.append(QString::fromUtf8(t));
    }
    rs.m_database = databaseShown(m_path);

    if (singleTable) {
        // The column that is the table's row id: "rowid" itself, or its INTEGER PRIMARY KEY alias.
        SqlError ignored;
        QString alias;
        if (const StatementPtr info = m_handle->prepare(
                QStringLiteral("select name, type, pk from pragma_table_info(?) where pk > 0"), {table}, &ignored)) {
            int keys = 0;
            while (sqlite3_step(info.get()) == SQLITE_ROW) {
                ++keys;
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
                if (type.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
                    alias = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 0)));
            }
            // Only a single-column INTEGER key is a row id alias: a key on (a integer, b text)
            // gives two rows and no alias.
            if (keys != 1)
                alias.clear();
        }
        // The first column whose source is a row id name or the alias holds each row's id.
        for (int i = 0; i < columns && rs.m_rowIdColumn < 0; ++i) {
            const QString &origin = rs.m_originNames.at(i);
            if (isRowIdName(origin) || (!alias.isEmpty() && origin.compare(alias, Qt::CaseInsensitive) == 0))
                rs.m_rowIdColumn = i;
        }
    }

    const bool hasBits = rs.hasBitColumns();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(readColumn(st.get(), i, rs.m_bits[size_t(i)]));
        if (singleTable) {
            if (rs.m_rowIdColumn >= 0) {
                const Value &id = row[size_t(rs.m_rowIdColumn)];
                // A non-integer id, such as NULL, is stored as -1, and currentRowId then reports
                // the row as gone.
                rs.m_rowIds.push_back(id.type() == Value::Type::Integer ? id.integer() : -1);
            } else {
                // -1 marks an unknown id; currentRowId finds it later by matching every column.
                rs.m_rowIds.push_back(-1);
                // A flag read as a boolean loses its stored form, so the stored values are kept
                // only for that lookup.
                if (hasBits) {
                    std::vector<Value> raw;
                    for (int i = 0; i < columns; ++i)
                        if (rs.m_bits[size_t(i)])
                            raw.push_back(readColumn(st.get(), i, false));
                    rs.m_rawBits.push_back(std::move(raw));
                }
            }
        }
        rs.m_rows.push_back(std::move(row));
    }
    // A failure part-way discards every row read so far.
    if (rc != SQLITE_DONE)
        return m_handle->lastError().as<Recordset>();

    if (singleTable) {
        rs.m_table = table;
        // The recordset shares the handle, so it can still write back after the connection reopens
        // or closes.
        rs.m_connection = m_handle;
    } else {
        // Origin names are needed only for writing back, so they are dropped.
        rs.m_originNames.clear();
    }
    return rs;
}

Result<int> Connection::forEachRow(const QString &sql, const QList<Value> &params,
                                   const std::function<void(const RowCursor &)> &row)
{
    if (!m_handle)
        return Result<int>::failure(notOpenError(m_path), SQLITE_MISUSE);
    SqlError error;
    const StatementPtr st = m_handle->prepare(sql, params, &error);
    if (!st)
        return error.as<int>();
    if (sqlite3_stmt_readonly(st.get()) == 0)
        return statementFault(DataFault::ChangeRowByRow, databaseShown(m_path)).as<int>();
    RowCursor cursor;
    // The cursor reads the live statement: values are valid only inside the callback, for the
    // current step.
    cursor.m_statement = st.get();
    const int columns = sqlite3_column_count(st.get());
    for (int i = 0; i < columns; ++i) {
        cursor.m_names.append(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
        cursor.m_bits.push_back(isBitType(sqlite3_column_decltype(st.get(), i)));
    }
    int rows = 0;
    int rc;
    // The callback sees each row in turn; the count is returned only if stepping ends in
    // SQLITE_DONE.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        row(cursor);
        ++rows;
    }
    if (rc != SQLITE_DONE)
        return m_handle->lastError().as<int>();
    return rows;
}

Result<bool> Connection::beginTrans()
{
    const Result<int> r = execute(QStringLiteral("BEGIN"));
    // A failure carries execute's message and code.
    return r ? Result<bool>(true) : Result<bool>::failure(r);
}

Result<bool> Connection::commitTrans()
{
    const Result<int> r = execute(QStringLiteral("COMMIT"));
    return r ? Result<bool>(true) : Result<bool>::failure(r);
}

Result<bool> Connection::rollbackTrans()
{
    const Result<int> r = execute(QStringLiteral("ROLLBACK"));
    return r ? Result<bool>(true) : Result<bool>::failure(r);
}

bool Connection::inTransaction() const
{
    // Autocommit off means a BEGIN is still open on this database.
    return m_handle && sqlite3_get_autocommit(m_handle->db()) == 0;
}

// --- RowCursor ----------------------------------------------------------------

int RowCursor::ordinal(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RowCursor::text(int column, QByteArrayView *utf8) const
{
    // Only plain text in a non-flag column is given; otherwise false, and the caller reads value()
    // instead. The view points into SQLite's memory and lasts until the next step.
    if (column < 0 || column >= columnCount() || m_bits[size_t(column)] ||
        sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return false;
    // The text first, then its length, as SQLite asks.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    *utf8 = QByteArrayView(p, sqlite3_column_bytes(m_statement, column));
    return true;
}

Value RowCursor::value(int column) const
{
    if (column < 0 || column >= columnCount())
        return Value();
    return readColumn(m_statement, column, m_bits[size_t(column)]);
}

// --- Recordset ----------------------------------------------------------------

int Recordset::ordinal(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::moveFirst()
{
    // Moving discards any unsaved edit or pending new row.
    m_adding = false;
    m_pending.clear();
    m_pos = 0;
}

void Recordset::moveNext()
{
    m_adding = false;
    m_pending.clear();
    // The position stops one past the last row.
    if (m_pos < int(m_rows.size()))
        ++m_pos;
}

Result<Value> Recordset::field(const QString &name) const
{
    const int i = ordinal(name);
    if (i < 0)
        return fault(DataFault::NoSuchColumn, name).as<Value>();
    return field(i);
}

Result<Value> Recordset::field(int i) const
{
    if (i < 0 || i >= m_names.size())
        return fault(DataFault::NoSuchOrdinal, QString(), i).as<Value>();
    // While a row is being edited or added, its pending values are what it reads.
    if (!m_pending.empty())
        return m_pending[size_t(i)];
    if (eof())
        return fault(DataFault::NoCurrentRow, m_names.at(i)).as<Value>();
    return m_rows[size_t(m_pos)][size_t(i)];
}

SqlError Recordset::fault(DataFault kind, const QString &column, int ordinal) const
{
    FaultSubject subject;
    subject.database = m_database;
    subject.tables = m_sourceTables;
    subject.column = column;
    subject.ordinal = ordinal;
    subject.count = int(m_names.size());
    return faultError(kind, subject);
}

Result<bool> Recordset::addNew()
{
    if (!isUpdatable())
        return fault(DataFault::NotUpdatable).as<bool>();
    m_adding = true;
    // A new row starts all NULL; untouched columns are left out of the INSERT, so the table's
    // defaults apply.
    m_pending.assign(size_t(m_names.size()), Value());
    m_touched.assign(size_t(m_names.size()), false);
    return true;
}

Result<bool> Recordset::setField(const QString &name, const Value &value)
{
    if (!isUpdatable())
        return fault(DataFault::NotUpdatable).as<bool>();
    const int i = ordinal(name);
    if (i < 0)
        return fault(DataFault::NoSuchColumn, name).as<bool>();
    // The first edit of an existing row copies it, so untouched columns keep what was read.
    if (m_pending.empty()) {
        if (eof())
            return fault(DataFault::NoCurrentRow, m_names.at(i)).as<bool>();
        m_pending = m_rows[size_t(m_pos)];
        m_touched.assign(size_t(m_names.size()), false);
    }
    m_pending[size_t(i)] = value;
    m_touched[size_t(i)] = true;
    return true;
}

Result<qint64> Recordset::currentRowId()
{
    const size_t pos = size_t(m_pos);
    // A known id, from the row id column, an insert or an earlier lookup.
    if (m_rowIds[pos] >= 0)
        return m_rowIds[pos];
    // The row id column exists but held no integer for this row, so the row cannot be found.
    if (m_rowIdColumn >= 0)
        return fault(DataFault::RowGone).as<qint64>();
    // No row id among the columns: the first stored row equal to this one, column by column.
    QStringList criteria;
    QList<Value> params;
    // Indexes this row's stored flag values, which are kept in column order.
    size_t bit = 0;
    for (int i = 0; i < m_originNames.size(); ++i) {
        // IS matches NULL to NULL, where = would match nothing.
        criteria.append(quoteIdentifier(m_originNames.at(i)) + QStringLiteral(" IS ?"));
        // A flag compares as stored, not as the boolean it reads as.
        params.append(m_bits[size_t(i)] ? m_rawBits[pos][bit++] : m_rows[pos][size_t(i)]);
    }
    SqlError error;
    // With duplicate rows LIMIT 1 takes the first one SQLite finds.
    const StatementPtr st =
        m_connection->prepare(QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 LIMIT 1")
                                  .arg(quoteIdentifier(m_table), criteria.join(QStringLiteral(" AND "))),
                              params, &error);
    if (!st)
        return error.as<qint64>();
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE)
        return fault(DataFault::RowGone).as<qint64>();
    if (rc != SQLITE_ROW)
        return m_connection->lastError().as<qint64>();
    // Cached, so later saves of this row skip the search.
    m_rowIds[pos] = sqlite3_column_int64(st.get(), 0);
    return m_rowIds[pos];
}

Result<std::vector<Value>> Recordset::readBack(qint64 rowId, std::vector<Value> *raw) const
{
    QStringList columns;
    for (const QString &origin : m_originNames)
        columns.append(quoteIdentifier(origin));
    SqlError error;
    // Reads the row back by its id, with the same origin columns in the recordset's order.
    const StatementPtr st = m_connection->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                                                      .arg(columns.join(QLatin1Char(',')), quoteIdentifier(m_table)),
                                                  {Value(rowId)}, &error);
    if (!st)
        return error.as<std::vector<Value>>();
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE)
        return fault(DataFault::RowGone).as<std::vector<Value>>();
    if (rc != SQLITE_ROW)
        return m_connection->lastError().as<std::vector<Value>>();
    std::vector<Value> row;
    for (int i = 0; i < m_originNames.size(); ++i) {
        row.push_back(readColumn(st.get(), i, m_bits[size_t(i)]));
        // Stored flag values are collected in column order, as when the rows were first read.
        if (raw && m_bits[size_t(i)])
            raw->push_back(readColumn(st.get(), i, false));
    }
    return row;
}

Result<bool> Recordset::update()
{
    if (!isUpdatable())
        return fault(DataFault::NotUpdatable).as<bool>();
    if (m_pending.empty())
        return true; // nothing edited

    // The statement is made from the table's own names; every value is bound.
    QStringList columns;
    QList<Value> params;
    for (int i = 0; i < m_names.size(); ++i) {
        // Only columns set since addNew or the first edit are written.
        if (!m_touched[size_t(i)])
            continue;
        columns.append(quoteIdentifier(m_originNames.at(i)));
        params.append(m_pending[size_t(i)]);
    }

    SqlError error;
    qint64 rowId = -1;
    if (m_adding) {
        QString sql;
        if (columns.isEmpty()) {
            // Nothing was set: the table's defaults fill the whole row.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        if (m_connection->run(sql, params, &error) < 0)
            return error.as<bool>();
        // The run just done on this database was the insert, so this is its id.
        rowId = sqlite3_last_insert_rowid(m_connection->db());
        // An empty placeholder at the end; the read-back below fills it.
        m_rows.emplace_back();
        m_rowIds.push_back(rowId);
        // m_rawBits has entries only in this case, one per row, and is kept in step with m_rows.
        if (m_rowIdColumn < 0 && hasBitColumns())
            m_rawBits.emplace_back();
        m_pos = int(m_rows.size()) - 1;
    } else {
        const Result<qint64> found = currentRowId();
        if (!found)
            return Result<bool>::failure(found);
        rowId = *found;
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns)
                sets.append(c + QStringLiteral("=?"));
            // The row id binds to the last ?, after the SET values.
            params.append(Value(rowId));
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?")
                                    .arg(quoteIdentifier(m_table), sets.join(QLatin1Char(',')));
            const int changed = m_connection->run(sql, params, &error);
            if (changed < 0)
                return error.as<bool>();
            // No row has that id any more.
            if (changed == 0)
                return fault(DataFault::RowGone).as<bool>();
        }
    }

    // What the database keeps (column affinity, defaults, the new row id) is what the row now reads.
    const size_t pos = size_t(m_pos);
    std::vector<Value> raw;
    const Result<std::vector<Value>> stored = readBack(rowId, &raw);
    // For a new row the pending values hold NULL where the table put defaults.
    if (!stored) {
        // Stored, but not readable again: keep what was written, found by its row id from now on.
        m_rows[pos] = m_pending;
        m_rowIds[pos] = rowId;
    } else {
        m_rows[pos] = *stored;
        // The position is in range only when stored flag values are kept for this recordset.
        if (pos < m_rawBits.size())
            m_rawBits[pos] = std::move(raw);
    }
    m_adding = false;
    m_pending.clear();
    return true;
}
