// Time to open "Data Siswa" and to search as each key is typed, for registers
// of several sizes in one run, and how much slower the largest opens than the
// smallest. Not a test: run it by hand (bench_student_list [--a11y] [counts...],
// default 1000 50000).
// --a11y waits until the desktop's accessibility bridge is on and fails when it
// does not come: run it under X with an AT-SPI bus and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
// e.g. dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher --launch-immediately &
// sleep 1; QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bench_student_list --a11y'.
#include "BenchRegister.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/Frmcari.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {

using bench::cpuNowMs;
using bench::settle;
using bench::studentsSql;
// Wall and processor time of this process: on a busy machine the second tells
// what the window itself costs.
struct Clock
{
    Clock() { wall.start(); }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return cpuNowMs() - cpuStart; }
    QElapsedTimer wall;
    double cpuStart = cpuNowMs();
};

// The bridge switches itself on once it has reached the accessibility bus.
bool waitForAccessibility()
{
    const QDeadlineTimer patience(5000);
    while (!QAccessible::isActive() && !patience.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return QAccessible::isActive();
}

// Opens the list three times over a register of `count` students and types a
// word key by key each time; the first open and search figures are returned.
struct Figures
{
    double openWall = 0, openCpu = 0, steadyWall = 0, steadyCpu = 0, keyWall = 0, keyCpu = 0;
};

bool runOne(int count, Figures *figures)
{
    TestFolder folder;
    if (!folder.createDatabase(studentsSql(count)) || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a register of %d students\n", count);
        return false;
    }
    ScriptedDialogs::install();
    std::printf("%d students, accessibility %s\n", count, QAccessible::isActive() ? "on" : "off");
    bool ok = true;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        Clock t;
        Frmcari::showForm();
        settle();
        const double open = t.wallMs(), openCpu = t.cpuMs();
        Frmcari *f = Frmcari::instance();
        ok = ok && f->rows()->count() == count;
        auto *text1 = f->findChild<QLineEdit *>(QStringLiteral("Text1"));
        // "Nomor 12" typed key by key, then erased key by key.
        const QString word = QStringLiteral("Nomor 12");
        double worst = 0, sum = 0, cpuSum = 0;
        int keys = 0;
        auto key = [&](auto press) {
            Clock k;
            press();
            settle();
            const double ms = k.wallMs();
            worst = std::max(worst, ms);
            sum += ms;
            cpuSum += k.cpuMs();
            ++keys;
        };
        for (QChar c : word)
            key([&] { QTest::keyClick(text1, c.toLatin1()); });
        for (int i = 0; i < word.size(); ++i)
            key([&] { QTest::keyClick(text1, Qt::Key_Backspace); });
        ok = ok && f->rows()->count() == count;
        std::printf("  %s: open and shown %7.1f ms (cpu %7.1f); keystroke search mean %6.1f ms (cpu %6.1f), "
                    "worst %6.1f ms (%d keys)\n",
                    round == 0 ? "first" : "again", open, openCpu, sum / keys, cpuSum / keys, worst, keys);
        if (round == 0) {
            figures->openWall = open;
            figures->openCpu = openCpu;
            figures->keyWall = sum / keys;
            figures->keyCpu = cpuSum / keys;
        } else {
            figures->steadyWall += open / (rounds - 1);
            figures->steadyCpu += openCpu / (rounds - 1);
        }
        f->close();
        settle();
    }
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool a11y = false;
    QList<int> counts;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--a11y"))
            a11y = true;
        else
            counts.append(arg.toInt());
    }
    if (counts.isEmpty())
        counts = {1000, 50000};
    if (a11y && !waitForAccessibility()) {
        std::fprintf(stderr, "the accessibility bridge did not come on\n");
        return 1;
    }
    QList<Figures> all;
    const bool ok = bench::runAll(counts, runOne, &all);
    for (int i = 0; i < counts.size(); ++i)
        std::printf("students=%d open_ms=%.1f open_cpu_ms=%.1f steady_open_ms=%.1f steady_open_cpu_ms=%.1f "
                    "key_ms=%.1f key_cpu_ms=%.1f\n",
                    counts[i], all[i].openWall, all[i].openCpu, all[i].steadyWall, all[i].steadyCpu, all[i].keyWall,
                    all[i].keyCpu);
    bench::printOpenRatio(counts, all);
    return ok ? 0 : 1;
}
