// Time to open the entry form and to press Tambah with registers of several
// sizes in one run, and how much slower the largest opens than the smallest.
// Not a test: run it by hand (bench_entry_form [counts...], default 1000 10000 50000).
#include "BenchRegister.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/frmAggota.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

using bench::settle;
using bench::studentsSql;

// Wall time, and the processor time of this process: on a busy machine the
// second tells what the form itself costs.
struct Clock
{
    Clock() { restart(); }
    void restart()
    {
        wall.start();
        cpuStart = cpuNow();
        faultsStart = faultsNow();
    }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return (cpuNow() - cpuStart) / 1e6; }
    long faults() const { return faultsNow() - faultsStart; }
    static long faultsNow()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    }
    QElapsedTimer wall;
    double cpuStart = 0;
    long faultsStart = 0;
};

struct Figures
{
    double openWall = 0, openCpu = 0, steadyWall = 0, steadyCpu = 0;
};

bool runOne(int count, Figures *figures)
{
    TestFolder folder;
    QImage placeholder(60, 80, QImage::Format_RGB32);
    placeholder.fill(Qt::red);
    if (!folder.createDatabase(studentsSql(count)) || !QDir(folder.path()).mkpath(QStringLiteral("images")) ||
        !placeholder.save(folder.file(QStringLiteral("images/temp.jpg")), "JPEG") || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a register of %d students\n", count);
        return false;
    }
    ScriptedDialogs::install();

    // The first opening in a process is the one a user waits for (nothing
    // allocated or cached yet); later ones show the steady cost.
    constexpr int rounds = 3;
    int rows = 0;
    std::printf("%d students\n", count);
    for (int round = 0; round < rounds; ++round) {
        Clock t;
        frmAggota *form = frmAggota::instance(); // load: columns, list, Bersih
        const double openWall = t.wallMs(), openCpu = t.cpuMs();
        const long openFaults = t.faults();
        frmAggota::showForm();
        settle(); // first layout and paint
        const double shownWall = t.wallMs(), shownCpu = t.cpuMs();
        if (round == 0) {
            figures->openWall = shownWall;
            figures->openCpu = shownCpu;
        } else {
            figures->steadyWall += shownWall / (rounds - 1);
            figures->steadyCpu += shownCpu / (rounds - 1);
        }
        rows = form->findChild<QTreeView *>(QStringLiteral("lv1"))->model()->rowCount();

        auto *tambah = form->findChild<QPushButton *>(QStringLiteral("Cmdtambah"));
        t.restart();
        tambah->click();
        settle();
        std::printf("  %s: open %7.1f ms (cpu %7.1f, %6ld page faults), open and shown %7.1f ms (cpu %7.1f), "
                    "Tambah %5.1f ms (cpu %5.1f)\n",
                    round == 0 ? "first" : "again", openWall, openCpu, openFaults, shownWall, shownCpu, t.wallMs(),
                    t.cpuMs());
        form->close();
        settle();
    }
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    return rows == count;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {1000, 10000, 50000};
    QList<Figures> all;
    const bool ok = bench::runAll(counts, runOne, &all);
    // Open means open and shown: from the call to the first paint done.
    for (int i = 0; i < counts.size(); ++i)
        std::printf("students=%d open_ms=%.1f open_cpu_ms=%.1f steady_open_ms=%.1f steady_open_cpu_ms=%.1f\n",
                    counts[i], all[i].openWall, all[i].openCpu, all[i].steadyWall, all[i].steadyCpu);
    bench::printOpenRatio(counts, all);
    return ok ? 0 : 1;
}
