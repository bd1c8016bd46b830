/*
 * Keeps a map from relative path to a hex SHA-256 hash and stores it as one "path<TAB>hash" line
 * per entry. load() replaces the map with the file's contents, record() and recordedHash() read
 * and update it, and save() writes it back atomically through QSaveFile.
 */
#include "GeneratedFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

GeneratedFiles::GeneratedFiles(const QString &recordPath) : m_path(recordPath) {}

bool GeneratedFiles::load()
{
    // Cleared first, so a missing or unreadable record leaves the map empty rather than stale.
    m_hashes.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        const int tab = int(line.indexOf('\t'));
        // tab > 0 skips lines that have no tab or an empty key.
        if (tab > 0)
            m_hashes.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
    }
    return true;
}

bool GeneratedFiles::save() const
{
    QStringList keys = m_hashes.keys();
    // Keys are sorted because QHash order is unspecified; sorting makes the saved file identical
    // across runs with the same content.
    std::sort(keys.begin(), keys.end());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &key : keys)
        f.write(key.toUtf8() + '\t' + m_hashes.value(key) + '\n');
    return f.commit();
}

QByteArray GeneratedFiles::hashOf(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray GeneratedFiles::hashOfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QByteArray();
    return h.result().toHex();
}
