#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An export's sheet as Data Siswa writes it: the heading row and one row per student, eleven
// columns, the tenth (Keterangan) empty.
inline QList<QStringList> studentSheet(int students)
{
    QList<QStringList> rows{
        {"NO", "NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas", "Keterangan", "KELAS"}};
    for (int i = 1; i <= students; ++i)
        rows.append({QString::number(i), QStringLiteral("0%1").arg(4100000000 + i),
                     QStringLiteral("00%1").arg(9000000 + i), QStringLiteral("Siswa %1 Putri Lestari").arg(i),
                     QStringLiteral("Bandung, %1 Januari 2008").arg(i % 28 + 1), QStringLiteral("Islam"),
                     i % 2 ? QStringLiteral("L") : QStringLiteral("P"),
                     QStringLiteral("Jl. Merdeka No. %1, Bandung").arg(i), QStringLiteral("X IPA"), QString(),
                     QStringLiteral("X-%1").arg(i % 3 + 1)});
    return rows;
}
