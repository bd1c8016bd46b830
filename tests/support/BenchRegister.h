#pragma once

// What the list benchmarks share: a register of many students made in one
// statement, and the clocks they read.
#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <ctime>

namespace bench {

// One statement fills the register: a recursive counter, no SQL text per row.
inline QString studentsSql(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status) "
                          "select printf('2024/%06d', i), printf('00%08d', i), 'Siswa Nomor ' || i, "
                          "'Kota, 1 Jan 2008', 'Islam', 'L', 'Jl. Mawar No. ' || i, 'X IPA', 'ekstra', "
                          "'X-' || (i % 12), '0' from n;"
                          "insert into t_kelas (kelas) values ('X-1'),('X-2'),('XI-1'),('XII-1');")
        .arg(count);
}

// Lets the windows repaint and delete what they gave up.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Processor time of this process so far, in milliseconds.
inline double cpuNowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace bench
