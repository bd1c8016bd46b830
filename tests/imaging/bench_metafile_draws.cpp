// Processor time of a metafile drawing through the helper: started for each drawing (the
// helper set by path, as a stand-in is) against forked by the prepared helper (the helper
// found by default). Each drawing is of bytes not drawn before, so none is kept. The time is
// the program's own, its children's (the helpers, or the children of the prepared one) and
// the prepared helper's own, as /proc has it before it is ended.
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

double processorMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The processor time the process `pid` used so far.
double processMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// A WMF and an EMF in turn, each of other bytes (the red part's width), as a logo is.
QByteArray picture(int n)
{
    const QRgb red = qRgb(255, 0, 0);
    if (n % 2)
        return fixtures::emf(QSize(200, 100), QRect(0, 0, 10 + n % 180, 100), red);
    return fixtures::wmf(QSize(200, 100), 96, QRect(0, 0, 10 + n % 180, 100), red);
}

void measure(const char *name, int drawings, int first)
{
    MetafileHelper::clearCache();
    const int starts = MetafileHelper::serverStarts();
    const double own = processorMs(RUSAGE_SELF);
    const double children = processorMs(RUSAGE_CHILDREN);
    const double server = processMs(MetafileHelper::serverProcessId());
    QElapsedTimer wall;
    wall.start();
    int drawn = 0;
    for (int n = first; n < first + drawings; ++n)
        drawn += !MetafileHelper::draw(picture(n), QSize(200, 100)).isNull();
    const double wallMs = double(wall.elapsed());
    const double ownMs = processorMs(RUSAGE_SELF) - own;
    const double childrenMs = processorMs(RUSAGE_CHILDREN) - children;
    const double serverMs = processMs(MetafileHelper::serverProcessId()) - server;
    const double total = ownMs + childrenMs + serverMs;
    std::printf("%-22s %3d drawn of %3d, %d prepared helper starts: %7.1f ms processor a drawing "
                "(program %.1f, helpers %.1f, prepared helper %.1f in all), %.1f ms wall a drawing\n",
                name, drawn, drawings, MetafileHelper::serverStarts() - starts, total / drawings, ownMs / drawings,
                childrenMs / drawings, serverMs, wallMs / drawings);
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
