/*
 * Keeps the program's one database connection and the path of its file in a single function-local
 * State, hands the connection out, and reopens it on demand. OpenDatabaseFile puts a fresh
 * connection in place before opening, so anyone still holding the old shared_ptr keeps a valid
 * object while later calls get the new one. A 0-byte file is given the shipped schema inside a
 * Transaction. Failures and notices reach the user only through the handlers, so those are
 * installed before the first OpenDatabaseFile.
 */
#include "data/BukaData.h"

#include "data/Connection.h"
#include "data/DatabaseEngine.h"
#include "data/SchemaUpgrade.h"
#include "data/Transaction.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

namespace BukaData {

namespace {
struct State
{
    QString path;
    std::shared_ptr<Connection> connection;
    std::function<void(const QString &)> onFailure;
    std::function<void(const QString &)> onNotice;
};

// A function-local static, made on the first call, so it exists whichever caller comes first.
State &state()
{
    static State s;
    return s;
}
} // namespace

QString dbPath()
{
    return state().path;
}

std::shared_ptr<Connection> dbConnection()
{
    // Made lazily so callers never get null: statements on this unopened connection fail with the
    // not-open message.
    if (!state().connection)
        state().connection = DatabaseEngine::NewConnection();
    return state().connection;
}

Connection &db()
{
    return *dbConnection();
}

bool OpenDatabaseFile(QString *error)
{
    State &s = state();
    s.path = AppPaths::databasePath();
    // A new object each time: an old recordset or caller holding the previous connection keeps it
    // alive and unchanged.
    s.connection = DatabaseEngine::NewConnection();
    const QFileInfo file(s.path);
    // SQLite takes a 0-byte file for an empty database; the user is told, and the
    // program's tables are made in it at once so it works on.
    const bool empty = file.isFile() && file.size() == 0;
    Result<bool> opened = s.connection->openDatabase(s.path);
    if (opened && empty) {
        // The schema script runs between began() and commit(); any failure on the way leaves its
        // error in `opened`.
        Transaction transaction(*s.connection);
        if (!transaction.began())
            opened = Result<bool>::failure(transaction.error());
        else if (const Result<bool> made = s.connection->executeScript(SchemaUpgrade::shippedSchema()); !made)
            opened = made;
        else
            opened = transaction.commit();
        if (!opened) {
            // Closed so the shared connection stays unopened and every later statement fails
            // plainly, rather than running against a file without the program's tables.
            s.connection->close();
            // The reason is wrapped in the empty-file explanation; the SQLite code of the failure
            // is kept.
            opened = Result<bool>::failure(emptyFileMessage(s.path, opened.message()), opened.code());
        } else if (s.onNotice) {
            s.onNotice(emptyFileMessage(s.path, QString()));
        }
    }
    if (opened)
        return true;
    // `error` may be null; then the text reaches only the failure handler.
    if (error)
        *error = opened.message();
    if (s.onFailure)
        s.onFailure(opened.message());
    return false;
}

QString emptyFileMessage(const QString &path, const QString &failure)
{
    const QString head = QStringLiteral("File database kosong (0 byte):\n%1\n\n").arg(path);
    if (!failure.isEmpty())
        return head + QStringLiteral("Database baru tidak dapat dibuat di file itu: %1").arg(failure);
    return head + QStringLiteral("Database baru yang kosong telah dibuat di file itu: tanpa data siswa dan kelas, "
                                 "dengan pengaturan kartu bawaan. Bila ada backup, pulihkan data lewat menu Restore.");
}

void setOpenNoticeHandler(std::function<void(const QString &)> handler)
{
    state().onNotice = std::move(handler);
}

void setOpenFailureHandler(std::function<void(const QString &)> handler)
{
    state().onFailure = std::move(handler);
}

void closeDatabase()
{
    // After the reset, the next dbConnection() makes a new, unopened connection.
    state().connection.reset();
}

} // namespace BukaData
