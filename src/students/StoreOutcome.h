#pragma once

#include <QString>

// How a change of the register ended. Only Done means something was stored or deleted.
struct StoreOutcome
{
    enum class Status { Done, NotFound, Incomplete, BlankNis, NisTooLong, NisTaken, PhotoTaken, NameTaken, Failed };
    Status status = Status::Done;
    QString key;        // the NIS (trimmed) or class name concerned
    QString other;      // NisTaken, PhotoTaken: the stored NIS that already holds it
    QString error;      // Failed: what failed, as the database or the file system said it
    int rows = 0;       // rows the change stored or deleted
    bool photo = false; // Failed: the photo files failed, not the database

    bool done() const { return status == Status::Done; }

    static StoreOutcome of(Status status, const QString &key)
    {
        StoreOutcome out;
        out.status = status;
        out.key = key;
        return out;
    }
    static StoreOutcome succeeded(const QString &key, int rows)
    {
        StoreOutcome out = of(Status::Done, key);
        out.rows = rows;
        return out;
    }
    static StoreOutcome failed(const QString &key, const QString &error)
    {
        StoreOutcome out = of(Status::Failed, key);
        out.error = error;
        return out;
    }
};
