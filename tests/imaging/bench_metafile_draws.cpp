// Processor time and page faults of a metafile drawing through the helper: started for each
// drawing (the helper set by path, as a stand-in is) against forked by the prepared helper
// (the helper found by default). Each drawing is of bytes not drawn before, so none is kept.
// The time and the faults are the program's own, its children's (the helpers, or the
// children of the prepared one) and the prepared helper's own, as /proc has it before it is
// ended.
// Not a test: run it by hand, with the helper found as the tests find it:
//   ZELVANO_METAFILE_HELPER=build/bin/zelvano-metafile bench_metafile_draws [drawings [started|prepared]]
// (40 drawings, both ways, by default).
#include "MetafileFixtures.h"

#include "imaging/standin/MetafileHelper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using imaging::standin::MetafileHelper;

double ms(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Processor time (ms) and page faults so far.
struct Use
{
    double ms = 0;
    double faults = 0;
    Use operator-(const Use &o) const { return {ms - o.ms, faults - o.faults}; }
};

Use used(int who)
{
    rusage u{};
    getrusage(who, &u);
    return {ms(u.ru_utime) + ms(u.ru_stime), double(u.ru_minflt + u.ru_majflt)};
}

// What the process `pid` used so far.
Use processUse(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return {};
    // After the name: state, ..., minflt (8th), ..., majflt (10th), ..., utime, stime.
    return {double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1e3 / double(sysconf(_SC_CLK_TCK)),
            double(fields.at(7).toLongLong() + fields.at(9).toLongLong())};
}

// A WMF, an EMF and an EMF with a line of text in turn, each of other bytes (the red part's
// width), as logos are.
QByteArray picture(int n)
{
    const QRgb red = qRgb(255, 0, 0);
    const QRect filled(0, 0, 10 + n % 180, 100);
    switch (n % 3) {
    case 0: return fixtures::wmf(QSize(200, 100), 96, filled, red);
    case 1: return fixtures::emf(QSize(200, 100), filled, red);
    default:
        return fixtures::emfWithText(QSize(200, 100), filled, red, QStringLiteral("Tahoma"),
                                     QStringLiteral("Kartu Pelajar"));
    }
}

void measure(const char *name, int drawings, int first)
{
    MetafileHelper::clearCache();
    const int starts = MetafileHelper::serverStarts();
    const Use own = used(RUSAGE_SELF);
    const Use children = used(RUSAGE_CHILDREN);
    const Use server = processUse(MetafileHelper::serverProcessId());
    QElapsedTimer wall;
    wall.start();
    int drawn = 0;
    for (int n = first; n < first + drawings; ++n)
        drawn += !MetafileHelper::draw(picture(n), QSize(200, 100)).isNull();
    const double wallMs = double(wall.elapsed());
    const Use ownUse = used(RUSAGE_SELF) - own;
    const Use childrenUse = used(RUSAGE_CHILDREN) - children;
    const Use serverUse = processUse(MetafileHelper::serverProcessId()) - server;
    const double total = ownUse.ms + childrenUse.ms + serverUse.ms;
    const double faults = ownUse.faults + childrenUse.faults + serverUse.faults;
    std::printf("%-22s %3d drawn of %3d, %d prepared helper starts: %7.1f ms processor a drawing "
                "(program %.1f, helpers %.1f, prepared helper %.1f in all), %.1f ms wall a drawing; "
                "%.0f page faults a drawing (program %.0f, helpers %.0f, prepared helper %.0f in all)\n",
                name, drawn, drawings, MetafileHelper::serverStarts() - starts, total / drawings, ownUse.ms / drawings,
                childrenUse.ms / drawings, serverUse.ms, wallMs / drawings, faults / drawings, ownUse.faults / drawings,
                childrenUse.faults / drawings, serverUse.faults);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int drawings = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QString helper = MetafileHelper::program();
    if (MetafileHelper::programMissing()) {
        std::fprintf(stderr, "no helper at '%s'\n", qPrintable(helper));
        return 1;
    }
    // The helper by path: started for each drawing.
    if (only != "prepared") {
        MetafileHelper::setProgram(helper);
        measure("started per drawing", drawings, 0);
    }
    // The helper found by default: prepared once (its start counted here), then forked.
    if (only != "started") {
        MetafileHelper::setProgram({});
        measure("prepared, first", 1, drawings);
        measure("prepared, the others", drawings, drawings + 1);
    }
    return 0;
}
