#include "data/BukaData.h"

#include "data/Connection.h"
#include "data/DatabaseEngine.h"
#include "platform/AppPaths.h"

namespace BukaData {

namespace {
struct State
{
    QString path;
    std::shared_ptr<Connection> connection;
    std::function<void(const QString &)> onFailure;
};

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
    s.connection = DatabaseEngine::NewConnection();
    const Result<bool> opened = s.connection->openDatabase(s.path);
    if (opened)
        return true;
    if (error)
        *error = opened.error();
    if (s.onFailure)
        s.onFailure(opened.error());
    return false;
}

void setOpenFailureHandler(std::function<void(const QString &)> handler)
{
    state().onFailure = std::move(handler);
}

void closeDatabase()
{
    state().connection.reset();
}

} // namespace BukaData
