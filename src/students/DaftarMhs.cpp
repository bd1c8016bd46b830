/*
 * Keeps each record in a hash for lookup, and a separate key list that keeps the order in which
 * keys were added.
 */
#include "students/DaftarMhs.h"

bool DaftarMhs::Add(const QString &key, std::shared_ptr<mahasiswa> record)
{
    if (m_items.contains(key))
        return false;
    m_keys.append(key);
    m_items.insert(key, std::move(record));
    return true;
}

std::shared_ptr<mahasiswa> DaftarMhs::Item(const QString &key) const
{
    return m_items.value(key);
}
