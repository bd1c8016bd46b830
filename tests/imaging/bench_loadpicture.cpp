// Loads many photos through the picture loader and reports time per picture and peak memory.
// Not a test: run it by hand (bench_loadpicture [count]).
#include "imaging/stdPicEx2.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// A photo-like picture: smooth gradients with some noise, so it compresses like a photo.
QString photoPath(const QString &dir, int w, int h)
{
    return dir + QStringLiteral("/photo_%1x%2.jpg").arg(w).arg(h);
}

void makePhoto(const QString &dir, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(24));
            row[x] = qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) * 128 / (w + h) + n) & 0xFF);
        }
    }
    QImageWriter writer(photoPath(dir, w, h), "jpeg");
    writer.setQuality(85);
    writer.write(img);
}

void run(imaging::stdPicEx2 &loader, const QString &path, int count, const char *label)
{
    QElapsedTimer timer;
    timer.start();
    qint64 drawNs = 0;
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        imaging::PicturePtr pic = loader.LoadPictureEx(path);
        if (!pic || pic->isEmpty())
            continue;
        ++loaded;
        // A card photo box at 300 dpi, as a report draws it.
        QElapsedTimer draw;
        draw.start();
        QImage box(295, 370, QImage::Format_RGB32);
        box.fill(Qt::white);
        QPainter p(&box);
        pic->render(p, QRectF(0, 0, 295, 370));
        p.end();
        drawNs += draw.nsecsElapsed();
    }
    const double totalMs = timer.nsecsElapsed() / 1e6;
    std::printf("%-10s %4d loaded of %4d: %8.2f ms per picture (of which drawing %.2f ms); peak %ld MiB, now %ld MiB\n",
                label, loaded, count, totalMs / qMax(1, count), drawNs / 1e6 / qMax(1, count), peakKiB() / 1024,
                currentKiB() / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // The photos are made by a second run of this program, so their making does not count here.
    if (argc > 2 && QByteArray(argv[1]) == "--make") {
        makePhoto(QString::fromLocal8Bit(argv[2]), 600, 800);
        makePhoto(QString::fromLocal8Bit(argv[2]), 4000, 3000);
        return 0;
    }
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make"), dir.path()}) != 0)
        return 1;
    const QString small = photoPath(dir.path(), 600, 800);
    const QString large = photoPath(dir.path(), 4000, 3000);
    std::printf("photos: %lld and %lld bytes; before loading: peak %ld MiB\n", QFile(small).size(),
                QFile(large).size(), peakKiB() / 1024);
    imaging::stdPicEx2 loader;
    run(loader, small, count, "600x800");
    run(loader, large, count, "4000x3000");
    return 0;
}
