#pragma once

#include <QByteArray>
#include <QtEndian>

// Appends little-endian words, as every picture format written by the fixtures stores them.
namespace fixtures {

inline void put16(QByteArray &b, quint16 v)
{
    char w[2];
    qToLittleEndian(v, w);
    b.append(w, 2);
}

inline void put32(QByteArray &b, quint32 v)
{
    char w[4];
    qToLittleEndian(v, w);
    b.append(w, 4);
}

} // namespace fixtures
