#pragma once

// What the list benchmarks share: a register of many students made in one
// statement, and the clocks they read.
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QString>

#include <cstdio>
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

// Runs `runOne(count, &figures)` for each register size; false when any run failed.
template <typename Figures, typename Run> bool runAll(const QList<int> &counts, Run runOne, QList<Figures> *all)
{
    bool ok = true;
    for (int count : counts) {
        Figures f;
        ok = runOne(count, &f) && ok;
        all->append(f);
    }
    return ok;
}

// How the largest register's opening times compare with the smallest's (Figures has
// openWall, openCpu, steadyWall and steadyCpu).
template <typename Figures> void printOpenRatio(const QList<int> &counts, const QList<Figures> &all)
{
    if (counts.size() < 2)
        return;
    std::printf("open ratio %d/%d: first %.2f (cpu %.2f), steady %.2f (cpu %.2f)\n", counts.last(), counts.first(),
                all.last().openWall / all.first().openWall, all.last().openCpu / all.first().openCpu,
                all.last().steadyWall / all.first().steadyWall, all.last().steadyCpu / all.first().steadyCpu);
}

} // namespace bench
