// Writes the large pictures of the imaging tests into the folder it is given, once when the
// tests are built: made in the tests, they cost each run seconds of encoding (a noise picture
// in 97 arithmetic-coded scans alone takes several). The tests read them by these names
// (fixtures::madeAtBuild).
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "ScanFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>
#include <functional>

using namespace fixtures::hostile;

int main(int argc, char **argv)
{
    // Pictures written through Qt's writers carry the resolution of the test programs' offscreen
    // screen (96 dpi), as when the tests made them.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QCoreApplication app(argc, argv); // the image format plugins (WebP)
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_fixtures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const QList<QPair<const char *, std::function<QByteArray()>>> files = {
        {"cmyk-97-scans-huffman.jpg", [] { return manyScanCmykJpeg(QSize(4096, 3072), false); }},
        {"cmyk-97-scans-arithmetic-noise.jpg", [] { return manyScanCmykJpeg(QSize(4096, 3072), true); }},
        {"grey-99-scans.jpg", [] { return manyScanGreyJpeg(QSize(4000, 4000)); }},
        {"rgba16.png", [] { return rgba16Png(QSize(4096, 3072), false); }},
        {"rgba16-interlaced.png", [] { return rgba16Png(QSize(4096, 3072), true); }},
        // Empty when no WebP writer is at hand: the test then leaves its row out.
        {"flat.webp", [] { return flatWebp(QSize(4096, 3072)); }},
        {"halves-8000.jpg", [] { return fixtures::halvesJpeg(QSize(8000, 8000), 80); }},
        // A 108 MP phone photo's size (its left half red, its right half blue).
        {"halves-12000x9000.jpg", [] { return fixtures::halvesJpeg(QSize(12000, 9000), 80); }},
        {"grey-8000.png", [] { return flatGreyPng(QSize(8000, 8000), 8); }},
        {"grey16-8000.png", [] { return flatGreyPng(QSize(8000, 8000), 16); }},
        {"grey16-5000.png", [] { return flatGreyPng(QSize(5000, 5000), 16); }},
        {"tiff-50000-pages.tif", [] { return longTiffChain(50000); }},
        // A camera's photos at quality 95, and noise in libjpeg's progressive script.
        {"camera-24mp-q95-444.jpg", [] { return cameraJpeg(QSize(5657, 4243), 95, false, true); }},
        {"camera-24mp-q95-420.jpg", [] { return cameraJpeg(QSize(5657, 4243), 95, false, false); }},
        {"camera-12mp-q95-progressive.jpg", [] { return cameraJpeg(QSize(4000, 3000), 95, true, false); }},
        {"noise-4000-q90-progressive.jpg",
         [] { return colourNoiseJpeg(QSize(4000, 3000), 90, NoiseScans::Progressive, false); }},
        // Photos and wallpapers as the common encoders write them (tst_imaging_photos).
        {"photo-24mp-progressive-q90.jpg", [] { return photoLikeJpeg(QSize(5657, 4243), 90, true, false); }},
        {"wallpaper-18mp-progressive-q100.jpg", [] { return photoLikeJpeg(QSize(5184, 3456), 100, true, true); }},
        {"wallpaper-5120x2880-progressive.jpg", [] { return photoLikeJpeg(QSize(5120, 2880), 92, true, true); }},
        {"wallpaper-4096x4096-baseline.jpg", [] { return photoLikeJpeg(QSize(4096, 4096), 95, false, true); }},
        {"phone-48mp-baseline.jpg", [] { return photoLikeJpeg(QSize(8000, 6000), 90, false, false); }},
        {"photo-12mp-progressive-q92.jpg", [] { return photoLikeJpeg(QSize(4000, 3000), 92, true, true); }},
        // tst_imaging_photos' large photos.
        {"halves-8000x6000-q60.jpg", [] { return fixtures::halvesJpeg(QSize(8000, 6000), 60); }},
        {"halves-4096x3072-q60.jpg", [] { return fixtures::halvesJpeg(QSize(4096, 3072), 60); }},
        {"red16-3500.png",
         [] { return fixtures::solidPng16(QSize(3500, 3500), QRgba64::fromRgba64(65535, 0, 0, 65535)); }},
        // tst_imaging_door's valid pictures, turned photos and PNG plans.
        {"camera-24mp-6000x4000-q90-progressive.jpg", [] { return cameraJpeg(QSize(6000, 4000), 90, true, false); }},
        {"photo-like-5120x2880.png", [] { return photoLikePng(QSize(5120, 2880), 60); }},
        {"solid-4000x3000-orientation-1.jpg",
         [] { return fixtures::jpegWithOrientation(fixtures::solid(4000, 3000, qRgb(40, 90, 160)), 1); }},
        {"solid-4000x3000-orientation-6.jpg",
         [] { return fixtures::jpegWithOrientation(fixtures::solid(4000, 3000, qRgb(40, 90, 160)), 6); }},
        {"grey-5120x2880.png", [] { return flatGreyPng(QSize(5120, 2880), 8); }},
        {"grey-8192x8192.png", [] { return flatGreyPng(QSize(8192, 8192), 8); }},
        {"grey-5120x2880-interlaced.png", [] { return flatGreyPng(QSize(5120, 2880), 8, true); }},
        {"grey-2000x1500-interlaced.png", [] { return flatGreyPng(QSize(2000, 1500), 8, true); }},
        // tst_imaging_png's 5K picture, tst_imaging_photos' turned photo (a red block at its
        // stored top left, on grey, untagged).
        {"grainy-rgb-5120x2880.png", [] { return fixtures::grainyRgbPng(QSize(5120, 2880)); }},
        {"red-corner-4000x3000.jpg",
         [] {
             QImage stored(4000, 3000, QImage::Format_RGB32);
             stored.fill(qRgb(128, 128, 128));
             QPainter p(&stored);
             p.fillRect(0, 0, 400, 300, Qt::red);
             p.end();
             return fixtures::jpegWithOrientation(stored, 0);
         }},
        // tst_card_photos' progressive photos of one colour.
        {"few-scans-4608x3456-colour.jpg", [] { return fixtures::fewScanProgressiveJpeg(QSize(4608, 3456), 3); }},
        {"few-scans-5600x5600-grey.jpg", [] { return fixtures::fewScanProgressiveJpeg(QSize(5600, 5600), 1); }},
        // tst_imaging_mutation's files that ask the decoder for too much: scans refined bit by
        // bit over noise, a flat picture interlaced past the decode cap, one scan read again and
        // again; and noise in one arithmetic-coded scan, which is read.
        {"noise-3344-24-scans.jpg", [] { return noiseJpeg24Scans(QSize(3344, 3344)); }},
        {"grey-noise-5792-refined.jpg", [] { return greyNoiseRefinedJpeg(QSize(5792, 5792)); }},
        {"noise-2000x1500-q90-arithmetic.jpg",
         [] { return colourNoiseJpeg(QSize(2000, 1500), 90, NoiseScans::Arithmetic); }},
        {"grey-8000-interlaced.png", [] { return flatGreyPng(QSize(8000, 8000), 8, true); }},
        {"grey-4000-ac-scan-5000-times.jpg", [] { return scanRepeatJpeg(QSize(4000, 4000), 5000); }},
        {"grey-4000-ac-scan-500-times.jpg", [] { return scanRepeatJpeg(QSize(4000, 4000), 500); }},
        {"grey-4000-2-scans.jpg", [] { return scanRepeatJpeg(QSize(4000, 4000), 1); }},
        // What a photo viewer puts on the clipboard, and a picture interlaced so that it must be
        // put together whole (tst_photosources).
        {"photo-like-2000x2000.png", [] { return photoLikePng(QSize(2000, 2000)); }},
        {"grey16-8000-interlaced.png", [] { return flatGreyPng(QSize(8000, 8000), 16, true); }},
        // A camera's photo put in the logos' place (tst_startup).
        {"camera-12mp-q95.jpg",
         [] { return fixtures::jpegWithOrientation(fixtures::cameraPixels(QSize(4000, 3000)), 0); }},
        // No picture: 50 MB of bytes 1 to 255 without a line end, a backup's damaged record of its
        // photos (tst_restore).
        {"noise-50mb.bin",
         [] {
             QByteArray bytes(50 << 20, Qt::Uninitialized);
             QRandomGenerator random(69);
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char(random.bounded(1, 256));
             bytes.replace('\n', 'n');
             return bytes;
         }},
    };
    for (const auto &[name, make] : files) {
        QSaveFile file(folder.filePath(QLatin1String(name)));
        const QByteArray bytes = make();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            std::fprintf(stderr, "make_picture_fixtures: cannot write %s\n", name);
            return 1;
        }
    }
    // The scanners', cameras' and editors' large TIFF, BMP and GIF files (tst_imaging_door),
    // written a row at a time.
    for (const fixtures::scans::Large kind : fixtures::scans::allLarge) {
        const QString name = fixtures::scans::fileNameOf(kind);
        if (!fixtures::scans::write(kind, folder.filePath(name))) {
            std::fprintf(stderr, "make_picture_fixtures: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
