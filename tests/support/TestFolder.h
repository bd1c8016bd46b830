#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away program folder for one test: the program's paths point into it
// while it lives. createDatabase() makes database/base.db from the shipped schema.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Runs the schema file (and any extra SQL) into database/base.db; false on failure.
    bool createDatabase(const QString &extraSql = QString());
    // Runs SQL directly on the database file, bypassing the program's layer.
    bool execRaw(const QString &sql);
    // First column of the first row of a query, as text ("<null>" for NULL, "<error>" on failure).
    QString queryRaw(const QString &sql);

    static QString schemaFile();

private:
    QTemporaryDir m_dir;
};
