// Decodes a 4000 x 3000 24-bit BMP through the picture loader and through Qt's own BMP reader
// and reports both times and their ratio. Not a test: run it by hand (bench_bitmap [rounds]).
#include "imaging/stdPicEx2.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of this thread, in milliseconds: on a busy machine the wall clock also counts
// the waits for a processor, which have nothing to do with the decoder.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs both loads in turn, round after round, and keeps each one's best processor and wall time.
template <typename LoadA, typename LoadB> bool bestMs(int rounds, LoadA a, LoadB b, double *bestA, double *bestB)
{
    bestA[0] = bestA[1] = bestB[0] = bestB[1] = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer wall;
        wall.start();
        double start = cpuMs();
        if (!a())
            return false;
        bestA[0] = std::min(bestA[0], cpuMs() - start);
        bestA[1] = std::min(bestA[1], wall.nsecsElapsed() / 1e6);
        wall.restart();
        start = cpuMs();
        if (!b())
            return false;
        bestB[0] = std::min(bestB[0], cpuMs() - start);
        bestB[1] = std::min(bestB[1], wall.nsecsElapsed() / 1e6);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    QImage img(4000, 3000, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < img.width() * 3; ++x)
            row[x] = uchar((x * 7 + y * 13) & 0xFF);
    }
    if (!QImageWriter(path, "bmp").write(img))
        return 1;

    imaging::stdPicEx2 loader;
    double ours[2] = {}, qt[2] = {};
    const bool ok = bestMs(
        rounds,
        [&] {
            const imaging::PicturePtr pic = loader.LoadPictureEx(path);
            return pic && pic->pixelSize() == QSize(4000, 3000);
        },
        [&] {
            QImageReader reader(path, "bmp");
            return reader.read().size() == QSize(4000, 3000);
        },
        ours, qt);
    if (!ok)
        return 1;
    std::printf("4000x3000 24-bit BMP, best of %d rounds\n"
                "  processor time: loader %.1f ms, Qt reader %.1f ms, ratio %.2f\n"
                "  wall time:      loader %.1f ms, Qt reader %.1f ms, ratio %.2f\n",
                rounds, ours[0], qt[0], ours[0] / qt[0], ours[1], qt[1], ours[1] / qt[1]);
    return 0;
}
