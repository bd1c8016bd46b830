// The card designer opened with a WMF logo of small polygons (2,900, and the most the
// measure of its records accepts, about 5,800: 95 KB and 190 KB, as a drawing program writes
// a detailed logo): how long the window takes to open and to show the logo, the processor
// time of the program and of the metafile helper, and how many drawings the helper made (kept
// on disk, one for each start that drew); then
// the same for a second opening, and for an opening after a restart (the drawings kept on
// disk, the memory forgotten). For comparison, the designer with its stock pictures.
// Not a test: run it by hand:
//   bench_designer_logo [rounds [polygons [folder]]]
// rounds 3 by default; polygons 0 for the stock pictures; with a folder, one opening in this
// process, the drawings kept there (run it twice for a fresh process that finds them).
#include "DesignerFixture.h"
#include "MetafileFixtures.h"

#include "imaging/MetafileMeasure.h"
#include "imaging/standin/MetafileHelper.h"
#include "layout/CardElement.h"
#if __has_include("imaging/Metafiles.h")
#include "imaging/Metafiles.h"
#define ZELVANO_DRAWINGS_ON_DISK 1
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

using imaging::standin::MetafileHelper;

double ownMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double childrenMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Opening
{
    double shownWall = 0, shownOwn = 0;             // until the window is shown and has painted
    double drawnWall = 0, drawnOwn = 0, helper = 0; // until the logo is on it
    int drawings = 0;
    bool drawn = false;
};

// The drawings kept in `folder` (none without one).
int drawingsIn(const QString &folder)
{
    return folder.isEmpty() ? 0 : int(QDir(folder).entryList(QDir::Files).size());
}

Opening open(bool logo = true, const QString &drawings = QString())
{
    Opening o;
    const int before = drawingsIn(drawings);
    const double own = ownMs(), children = childrenMs();
    QElapsedTimer wall;
    wall.start();
    Form12 *f = Form12::instance();
    f->show();
    QCoreApplication::processEvents();
    o.shownWall = double(wall.nsecsElapsed()) / 1e6;
    o.shownOwn = ownMs() - own;
    if (logo && f->logo().picture().isNull()) {
        // Waits for the logo's element to change, without looking in between: a look every
        // few milliseconds would itself cost the program processor time while the helper
        // draws, the more the longer a busy machine makes it take. At most a minute.
        QEventLoop loop;
        QObject::connect(&f->logo(), &CardElement::changed, &loop, [&] {
            if (!f->logo().picture().isNull())
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    o.drawn = !f->logo().picture().isNull();
    o.drawnWall = double(wall.nsecsElapsed()) / 1e6;
    o.drawnOwn = ownMs() - own;
    o.helper = childrenMs() - children;
    o.drawings = drawingsIn(drawings) - before;
    DesignerFixture::closeDesigner();
    return o;
}

void print(const char *what, const Opening &o)
{
    std::printf("  %-22s shown %7.1f ms wall %7.1f ms program | logo %s %7.1f ms wall %7.1f ms program %7.1f ms "
                "helper | drawings made %d\n",
                what, o.shownWall, o.shownOwn, o.drawn ? "drawn" : "NONE ", o.drawnWall, o.drawnOwn, o.helper,
                o.drawings);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    using M = imaging::MetafileMeasure;
    // The fixture's own records are seven; each polygon is a record of six corners.
    const int most = int((M::MaxWork - 7 * M::PerRecord) / (M::PerRecord + 6 * M::PerPoint));
    const QList<int> sizes = argc > 2 ? QList<int>{QByteArray(argv[2]).toInt()} : QList<int>{most / 2, most};
    if (sizes.first() == 0) {
        std::printf("Stock pictures\n");
        for (int round = 0; round < rounds; ++round) {
            DesignerFixture fixture;
            if (!fixture.ok)
                return 1;
            print("first opening", open(false));
            print("second opening", open(false));
        }
        return 0;
    }
    for (int polygons : sizes) {
        // Polygons of six corners within five pixels of their centres, as a drawing program
        // writes a detailed logo.
        const QByteArray bytes = fixtures::wmfWithPolygons(QSize(400, 300), polygons, 6, 5);
        std::printf("WMF logo, %d polygons, %lld KB\n", polygons, qint64(bytes.size()) / 1024);
        for (int round = 0; round < rounds; ++round) {
            DesignerFixture fixture;
            if (!fixture.ok || !QDir(fixture.folder.path()).mkpath(QStringLiteral("images")))
                return 1;
            QFile file(fixture.folder.file(QStringLiteral("images/logo.gif")));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
            file.close();
            MetafileHelper::clearCache();
#ifdef ZELVANO_DRAWINGS_ON_DISK
            if (argc > 3) {
                // A fresh process whose drawings are kept in a folder of the caller's.
                const QString kept = QString::fromLocal8Bit(argv[3]);
                imaging::keepMetafileDrawingsIn(kept);
                print("fresh process", open(true, kept));
                return 0;
            }
            const QString kept = fixture.folder.file(QStringLiteral("cache/metafile"));
            imaging::keepMetafileDrawingsIn(kept);
#else
            const QString kept;
#endif
            print("first opening", open(true, kept));
            print("second opening", open(true, kept));
#ifdef ZELVANO_DRAWINGS_ON_DISK
            MetafileHelper::clearCache();
            print("after a restart", open(true, kept));
            imaging::keepMetafileDrawingsIn(QString());
#endif
        }
    }
    return 0;
}
