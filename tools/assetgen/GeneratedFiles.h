#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Remembers what the generator last wrote (a hash per file, and the hash of
// the schema the database was made from), so that a later run replaces only
// files nobody has changed since. The record lives in the build tree, not in
// the program folder.
class GeneratedFiles
{
public:
    explicit GeneratedFiles(const QString &recordPath);

    bool load();
    bool save() const;

    QByteArray recordedHash(const QString &key) const { return m_hashes.value(key); }
    void record(const QString &key, const QByteArray &hash) { m_hashes.insert(key, hash); }

    static QByteArray hashOf(const QByteArray &data);
    static QByteArray hashOfFile(const QString &path); // empty when unreadable

private:
    QString m_path;
    QHash<QString, QByteArray> m_hashes;
};
