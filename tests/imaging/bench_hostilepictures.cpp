// Processor time to load and draw pictures that are small and well formed but ask for much
// work: through the picture loader (logos, stamps, card pictures) and through the picture
// door of the other doors (photos, backgrounds, wallpaper), each drawn where it is used.
// Not a test: run it by hand (bench_hostilepictures [name...]); with names, only those.
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "ProcessorTime.h"

#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"
#include "students/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

// Peak resident memory of the whole process. `ru_maxrss` is in kilobytes here, so dividing by 1024
// gives MiB. It is a high-water mark, so a case run after a heavier one reports at least that
// one's peak.
long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One hostile file. The name serves both as the file's name on disk and as the word that selects
// it on the command line.
struct Case
{
    const char *name;
    // Builds the bytes only when the case is run, so skipped cases cost nothing.
    std::function<QByteArray()> make;
};

// Right-aligns the milliseconds in six columns for the table. A null image reads "refused",
// otherwise its width by height.
QString outcome(const QImage &image, qint64 ms)
{
    return QStringLiteral("%1 ms %2")
        .arg(ms, 6)
        .arg(image.isNull() ? QStringLiteral("refused")
                            : QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
}

// The loader, its picture drawn in a card's picture box at 300 dpi.
QString throughLoader(const QByteArray &bytes)
{
    // The span starts before the loader is constructed, so its setup counts towards the time.
    const ProcessorTime::Span span;
    imaging::stdPicEx2 loader;
    loader.setEnableAPNGSupport(true);
    qint32 dpi = 0;
    const imaging::PicturePtr picture = loader.LoadPictureEx(bytes, -1, false, &dpi, 0x80000005);
    QImage box;
    // A null or empty picture leaves the box null, which `outcome` reports as refused.
    if (picture && !picture->isEmpty()) {
        box = QImage(295, 370, QImage::Format_RGB32);
        box.fill(Qt::white);
        QPainter p(&box);
        // The picture is scaled into the 295 x 370 box, so the time includes drawing as well as
        // decoding.
        picture->render(p, QRectF(0, 0, 295, 370));
    }
    return outcome(box, span.spent());
}

// The picture door's read of a file, drawn over a 1366 x 768 screen as the wallpaper is.
QString throughCheckedRead(const QString &path)
{
    // Timed from the read through the scaled draw, as the wallpaper costs the program.
    const ProcessorTime::Span span;
    const QImage image = imaging::PictureDoor::read(imaging::Door::Wallpaper, path).picture;
    QImage screen;
    if (!image.isNull()) {
        screen = QImage(1366, 768, QImage::Format_RGB32);
        QPainter p(&screen);
        // Smooth scaling is the costly path, and it is the one the wallpaper takes.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(screen.rect(), image);
    }
    return outcome(screen, span.spent());
}

} // namespace

// Entry Data's Paste of a picture another program offers as PNG: decoded, given to the
// photo box and written to the scratch file.
QString throughPaste(const QByteArray &png, const QString &scratch)
{
    // The offer is filled before the span starts, so only the decode and the save are timed.
    QMimeData offer;
    offer.setData(QStringLiteral("image/png"), png);
    const ProcessorTime::Span span;
    const Result<QImage> pasted = PictureFiles::picture(PictureFiles::offered(&offer));
    QImage shown;
    if (pasted && !pasted->isNull()) {
        shown = *pasted;
        // The save is inside the timed span, so the cost of writing the file shows in the result.
        PictureFiles::save(shown, scratch, PictureFiles::Format::Bmp);
    }
    return outcome(shown, span.spent());
}

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is set, so the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    fixtures::installScreenFacts();
    using namespace fixtures::hostile;
    // Every case is made, written and read in turn, in this order, unless names on the command
    // line pick some of them.
    const QList<Case> cases = {
        {"jpeg-scans-5000", [] { return scanRepeatJpeg(QSize(4000, 4000), 5000); }},
        {"jpeg-scans-500", [] { return scanRepeatJpeg(QSize(4000, 4000), 500); }},
        {"jpeg-scans-2", [] { return scanRepeatJpeg(QSize(4000, 4000), 1); }},
        {"jpeg-scans-5000-app5-0",
         [] { return withSegmentAfterStart(scanRepeatJpeg(QSize(4000, 4000), 5000), QByteArray("\xFF\xE5\0\0", 4)); }},
        {"jpeg-scans-5000-com-1",
         [] { return withSegmentAfterStart(scanRepeatJpeg(QSize(4000, 4000), 5000), QByteArray("\xFF\xFE\0\1", 4)); }},
        {"jpeg-scans-5000-ff00",
         [] { return withSegmentAfterStart(scanRepeatJpeg(QSize(4000, 4000), 5000), QByteArray("\xFF\0\0\0", 4)); }},
        {"jpeg-cmyk-97-huffman", [] { return manyScanCmykJpeg(QSize(4096, 3072), false); }},
        {"jpeg-cmyk-97-arith", [] { return manyScanCmykJpeg(QSize(4096, 3072), true); }},
        {"jpeg-grey-99", [] { return manyScanGreyJpeg(QSize(4000, 4000)); }},
        {"jpeg-8000-plain", [] { return fixtures::halvesJpeg(QSize(8000, 8000), 90); }},
        {"jpeg-4000-plain", [] { return fixtures::halvesJpeg(QSize(4000, 3000), 90); }},
        {"png-8000-grey8", [] { return flatGreyPng(QSize(8000, 8000), 8); }},
        {"png-8000-grey16", [] { return flatGreyPng(QSize(8000, 8000), 16); }},
        {"png-5000-grey16", [] { return flatGreyPng(QSize(5000, 5000), 16); }},
        {"png-8000-grey8-interlaced", [] { return flatGreyPng(QSize(8000, 8000), 8, true); }},
        {"png-rgba16-4096", [] { return rgba16Png(QSize(4096, 3072), false); }},
        {"png-rgba16-4096-interlaced", [] { return rgba16Png(QSize(4096, 3072), true); }},
        {"webp-4096", [] { return flatWebp(QSize(4096, 3072)); }},
        {"gif-1024-frames-3000", [] { return manyFrameGif(QSize(1024, 1024), 3000); }},
        {"gif-64-frames-100000", [] { return manyFrameGif(QSize(64, 64), 100000); }},
        {"apng-1024-frames-250", [] { return manyFrameApng(QSize(1024, 1024), 250); }},
        {"apng-64-frames-4000", [] { return manyFrameApng(QSize(64, 64), 4000); }},
        {"tiff-chain-50000", [] { return longTiffChain(50000); }},
        {"tiff-strips-16384", [] { return manyStripTiff(QSize(64, 16384), 1); }},
        {"tiff-strips-65536", [] { return manyStripTiff(QSize(64, 65536), 1); }},
        {"ico-entries-65535", [] { return manyEntryIcon(65535, 256); }},
        // Bytes that are not pixels.
        {"png-text-1mb", [] { return textChunkPng(1024 * 1024); }},
        {"png-text-8mb", [] { return textChunkPng(8 * 1024 * 1024); }},
        {"ico-png-text-1mb", [] { return iconOfPng(textChunkPng(1024 * 1024)); }},
        {"ico-png-text-8mb", [] { return iconOfPng(textChunkPng(8 * 1024 * 1024)); }},
        {"ico-png-rgba16-4096", [] { return iconOfPng(rgba16Png(QSize(4096, 3072), false)); }},
        {"zeros-60mb", [] { return QByteArray(60 * 1024 * 1024, '\0'); }},
        {"jpeg-8-behind-22mb-app1", [] { return jpegBehindExif(22 * 1024 * 1024); }},
        {"jpeg-8-behind-22mb-dht", [] { return jpegBehindTables(22 * 1024 * 1024); }},
        {"jpeg-over-cap-header-128k", [] { return jpegHeaderPastItsStart(30 * 1024 * 1024); }},
        {"png-30mb-empty-idat", [] { return zeroLengthIdatPng(30 * 1024 * 1024); }},
        {"png-60mb-small-text", [] { return smallTextChunkPng(60 * 1024 * 1024); }},
        // The decoder's own work.
        {"jpeg-noise-3344-24-scans", [] { return noiseJpeg24Scans(QSize(3344, 3344)); }},
        {"jpeg-grey-5792-refined", [] { return greyNoiseRefinedJpeg(QSize(5792, 5792)); }},
        // Noise as libjpeg's own scripts write it, read at what the decoder spends on it, and a
        // camera's photos at quality 95.
        {"jpeg-noise-3745-progressive-420",
         [] { return colourNoiseJpeg(QSize(3745, 2809), 90, NoiseScans::Progressive, false); }},
        {"jpeg-noise-2840-progressive-q75",
         [] { return colourNoiseJpeg(QSize(2840, 2130), 75, NoiseScans::Progressive); }},
        {"jpeg-noise-4000-progressive-420",
         [] { return colourNoiseJpeg(QSize(4000, 3000), 90, NoiseScans::Progressive, false); }},
        {"jpeg-noise-3088-progressive-q75",
         [] { return colourNoiseJpeg(QSize(3088, 2316), 75, NoiseScans::Progressive); }},
        {"jpeg-noise-5000-sequential-q100",
         [] { return colourNoiseJpeg(QSize(5000, 3750), 100, NoiseScans::Sequential, false); }},
        {"jpeg-noise-3000-progressive", [] { return colourNoiseJpeg(QSize(3000, 2250), 90, NoiseScans::Progressive); }},
        {"jpeg-noise-2000-arithmetic", [] { return colourNoiseJpeg(QSize(2000, 1500), 90, NoiseScans::Arithmetic); }},
        {"jpeg-photo-24mp-444", [] { return cameraJpeg(QSize(5657, 4243), 95, false, true); }},
        {"jpeg-photo-12mp-progressive", [] { return cameraJpeg(QSize(4000, 3000), 95, true, false); }},
        {"jpeg-photo-16mp-progressive", [] { return cameraJpeg(QSize(4616, 3462), 95, true, false); }},
        {"jpeg-photo-12mp-progressive-444", [] { return cameraJpeg(QSize(4000, 3000), 95, true, true); }},
        {"jpeg-photo-24mp-progressive", [] { return cameraJpeg(QSize(5657, 4243), 95, true, false); }},
    };
    // --keep DIR: the files stay in DIR, for a look with other tools. --loader FILE: that file
    // through the loader and the card box alone (for a profiler), nothing else made or run.
    QStringList only;
    QString keep;
    // Any argument that is not `--keep DIR` or `--loader FILE` counts as a case name, including a
    // misspelt option, which then matches no case.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else if (QByteArray(argv[i]) == "--loader" && i + 1 < argc) {
            // `--loader` returns as soon as its file is done. Options after it are never read, and
            // the table is never made.
            QFile file(QString::fromLocal8Bit(argv[++i]));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            const QString loaded = throughLoader(file.readAll());
            std::printf("%s peak %ld MiB\n", qPrintable(loaded), peakMiB());
            return 0;
        } else {
            only << QString::fromLocal8Bit(argv[i]);
        }
    }
    QTemporaryDir temporary;
    // The temporary directory is removed when `main` returns. With `--keep`, the files go to DIR
    // instead and remain there.
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    std::printf("%-28s %10s  %-24s %-24s\n", "class", "bytes", "loader + card box", "checked read + screen");
    for (const Case &c : cases) {
        // With no names given, every case runs.
        if (!only.isEmpty() && !only.contains(QLatin1String(c.name)))
            continue;
        // The bytes are made before any span starts, so making them is never timed.
        const QByteArray bytes = c.make();
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile file(path);
        // A failed or short write ends the whole run with 1, not only this case.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        // The loader reads the bytes from memory, while the door reads the file just written, so
        // both see the same bytes by different roads.
        const QString loaded = throughLoader(bytes);
        const QString read = throughCheckedRead(path);
        // The peak shown is the process-wide high-water mark after both reads of this case.
        std::printf("%-28s %10lld  %-24s %-24s peak %ld MiB\n", c.name, qint64(bytes.size()), qPrintable(loaded),
                    qPrintable(read), peakMiB());
        // Flushes so that each row appears as its case ends, even when later cases take minutes or
        // the run is stopped.
        std::fflush(stdout);
    }
    // The paste case is outside the list. It runs when no names are given or when its own name is
    // one of them.
    if (only.isEmpty() || only.contains(QLatin1String("paste-png-2000"))) {
        const QByteArray png = photoLikePng(QSize(2000, 2000));
        std::printf("%-28s %10lld  %-24s peak %ld MiB\n", "paste-png-2000", qint64(png.size()),
                    qPrintable(throughPaste(png, dir.filePath(QStringLiteral("temp.jpg")))), peakMiB());
    }
    return 0;
}
