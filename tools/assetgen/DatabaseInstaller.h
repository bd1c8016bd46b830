#pragma once

#include <QByteArray>
#include <QString>

class GeneratedFiles;

// Puts database/base.db into the program folder from the schema script.
// A database that exists is left alone while the schema is the one it was made
// from; after a schema change it is replaced only when it holds no student,
// otherwise the new file is left beside it as base.db.new and the old one kept.
class DatabaseInstaller
{
public:
    enum class Outcome { Created, Replaced, UpToDate, Kept, Failed };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString message;
    };

    // `target` is the database path, `key` the name it is recorded under.
    static Result install(const QByteArray &schemaSql, const QString &target, const QString &key,
                          GeneratedFiles &record);

    // Runs the script into a new file at `path` (an existing file there is removed first).
    static bool build(const QByteArray &schemaSql, const QString &path, QString *error);
    // Rows of tblanggota, or -1 when the file cannot be read as a Zelvano database.
    static qint64 studentCount(const QString &path);
};
