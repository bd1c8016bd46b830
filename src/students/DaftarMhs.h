#pragma once

#include "students/mahasiswa.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The student list a card report prints from: records keyed "1".."n" as text.
// Keys come back in the order they were added (never sorted: "10" follows "9").
class DaftarMhs
{
public:
    // False (and nothing changes) when the key is already present.
    bool Add(const QString &key, std::shared_ptr<mahasiswa> record);
    // The record of a key; nullptr when there is none.
    std::shared_ptr<mahasiswa> Item(const QString &key) const;
    bool Exists(const QString &key) const { return m_items.contains(key); }
    int Count() const { return int(m_keys.size()); }
    QStringList Keys() const { return m_keys; }

private:
    QStringList m_keys;
    QHash<QString, std::shared_ptr<mahasiswa>> m_items;
};
