// Loads many photos through the picture loader and reports time per picture and peak memory.
// Not a test: run it by hand (bench_loadpicture [count]).
#include "Fixtures.h"

#include "imaging/stdPicEx2.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>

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
// Kinds: "" plain JPEG, "exif6" stored sideways with EXIF orientation 6, "cmyk", "png" opaque.
QString photoPath(const QString &dir, int w, int h, const QString &kind = {})
{
    return dir + QStringLiteral("/photo_%1x%2%3.%4").arg(w).arg(h).arg(kind).arg(kind == "png" ? "png" : "jpg");
}

QImage photoPixels(int w, int h)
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
    return img;
}

void save(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void makePhoto(const QString &dir, int w, int h)
{
    const QImage img = photoPixels(w, h);
    QImageWriter writer(photoPath(dir, w, h), "jpeg");
    writer.setQuality(85);
    writer.write(img);
    // The same upright photo as a phone stores it: sideways, with orientation 6.
    const QImage sideways = img.transformed(QTransform().rotate(-90));
    save(photoPath(dir, w, h, "exif6"), fixtures::jpegWithOrientation(sideways, 6));
    save(photoPath(dir, w, h, "cmyk"), fixtures::cmykJpeg(img));
    save(photoPath(dir, w, h, "png"), fixtures::encode(img, "png"));
}

// Qt's own reader with its own EXIF turn, for comparison.
void runQt(const QString &path, int count, const char *label)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage img = reader.read();
        if (img.isNull())
            return;
    }
    std::printf("%-16s %4d loads: %8.2f ms per picture\n", label, count, timer.nsecsElapsed() / 1e6 / qMax(1, count));
}

void run(imaging::stdPicEx2 &loader, const QString &path, int count, const char *label)
{
    QElapsedTimer timer;
    timer.start();
    qint64 drawNs = 0;
    qint64 repaintNs = 0;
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
        if (i == 0) {
            // Repaints of the same picture (a widget, a preview page turned back).
            QElapsedTimer again;
            again.start();
            for (int k = 0; k < 10; ++k) {
                QPainter q(&box);
                pic->render(q, QRectF(0, 0, 295, 370));
            }
            repaintNs = again.nsecsElapsed() / 10;
        }
    }
    const double totalMs = timer.nsecsElapsed() / 1e6;
    std::printf("%-16s %4d loaded of %4d: %8.2f ms per picture (of which drawing %.2f ms, repaint %.2f ms); peak %ld "
                "MiB, now %ld MiB\n",
                label, loaded, count, totalMs / qMax(1, count), drawNs / 1e6 / qMax(1, count), repaintNs / 1e6,
                peakKiB() / 1024, currentKiB() / 1024);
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
    std::printf("photos: %lld and %lld bytes; before loading: peak %ld MiB\n", QFile(small).size(), QFile(large).size(),
                peakKiB() / 1024);
    imaging::stdPicEx2 loader;
    run(loader, small, count, "600x800");
    run(loader, photoPath(dir.path(), 600, 800, "exif6"), count, "600x800 exif 6");
    runQt(photoPath(dir.path(), 600, 800, "exif6"), count, "600x800 exif 6 Qt");
    const int few = qMax(1, count / 10);
    run(loader, large, few, "4000x3000");
    run(loader, photoPath(dir.path(), 4000, 3000, "exif6"), few, "4000x3000 exif 6");
    runQt(photoPath(dir.path(), 4000, 3000, "exif6"), few, "4000x3000 exif 6 Qt");
    run(loader, photoPath(dir.path(), 4000, 3000, "cmyk"), few, "4000x3000 cmyk");
    run(loader, photoPath(dir.path(), 4000, 3000, "png"), few, "4000x3000 png");
    return 0;
}
