#pragma once

#include <QByteArray>
#include <QString>

// Puts database/base.db into the program folder from the schema script when it
// is missing. A database that exists is never replaced, whatever the schema: it
// holds the user's classes, layout, card texts and picture settings. What a
// newer schema adds reaches it through the program's upgrade at start-up.
class DatabaseInstaller
{
public:
    enum class Outcome { Created, Kept, Failed };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString message;
    };

    static Result install(const QByteArray &schemaSql, const QString &target);

    // Runs the script into a new file at `path` (an existing file there is removed first).
    static bool build(const QByteArray &schemaSql, const QString &path, QString *error);
    // Rows of tblanggota, or -1 when the file cannot be read as a Zelvano database.
    static qint64 studentCount(const QString &path);
};
