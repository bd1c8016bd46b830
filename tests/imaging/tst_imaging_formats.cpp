// GIF, PNG, JPEG and TIFF loading: what the loading event sees, the flags word of the
// result, upright photos, and frames and pages kept for selection.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/SharedState.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>
#include <QtTest>

using namespace imaging;
using standin::GdiHandles;

namespace {

using fixtures::flagsOf;

// Upright test photo: four quadrants of distinct colours, wider than tall.
QImage uprightPhoto()
{
    // Builds a 48x32 photo with red top left, green top right, blue bottom left and white bottom
    // right. The width and height differ and each corner has its own colour, so a turn or mirror
    // the loader fails to undo shows as a wrong size or a wrong corner colour.
    QImage img(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            img.setPixel(x, y,
                         y < 16 ? (x < 24 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                : (x < 24 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    return img;
}

// The stored pixels that an EXIF orientation turns into the upright image.
QImage storedFor(const QImage &upright, int orientation)
{
    // Swaps the axes, so pixel (x, y) moves to (y, x) and a 48x32 image becomes 32x48. The red
    // origin stays in place, and adding mirrors to this gives the four quarter-turn orientations.
    auto transpose = [](const QImage &img) {
        QImage out(img.height(), img.width(), img.format());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                out.setPixel(y, x, img.pixel(x, y));
        return out;
    };
    // Each case builds the pixels a file with that orientation would store, so the loader has to
    // turn them back to get the upright photo. For example, case 3 mirrors both axes, a half turn,
    // which moves red to the bottom right. Values 1, 0, 9 and any other fall to the default and
    // return the photo unchanged.
    switch (orientation) {
    case 2: return upright.mirrored(true, false);
    case 3: return upright.mirrored(true, true);
    case 4: return upright.mirrored(false, true);
    case 5: return transpose(upright);
    case 6: return transpose(upright).mirrored(false, true); // stored a quarter turn anticlockwise
    case 7: return transpose(upright).mirrored(true, true);
    case 8: return transpose(upright).mirrored(true, false);
    default: return upright;
    }
}

using fixtures::near;

// Keeps a copy of each PreLoadPicture event, so the test can check how many arrived and what they
// held after LoadPictureEx has returned.
struct Recorder
{
    QList<PreLoadPictureEvent> seen;
};

} // namespace

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    // 16-bit files with a transparent colour: only the exact 16-bit colour is transparent.
    void sixteenBitTransparentColour_data()
    {
        // Each row pairs a PNG built from 16-bit samples with the 8-bit ARGB pixels it should
        // give, in row-major order. A zero alpha marks a pixel that must come out transparent.
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QList<QRgb>>("expected");
        // Only the alpha of a transparent pixel is checked, so zero is enough here whatever colour
        // the file held.
        const QRgb clear = 0;
        // Pixels 0 and 3 equal the key (0x1234, 0x5678, 0x9ABC) exactly and come out clear. Pixel
        // 5 (0x1234, 0x5600, 0x9ABC) rounds to the same 8-bit colour as the key, about (18, 86,
        // 154), but it must stay opaque. This shows the match is made on full 16-bit samples, not
        // on rounded bytes. Pixel 1 differs only in the low byte of red and stays opaque too.
        QTest::newRow("rgb") << fixtures::png16TransparentColour(2, 3,
                                                                 {0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5678, 0x9ABC,
                                                                  0xFFFF, 0, 0x8080, 0x1234, 0x5678, 0x9ABC, 0, 0, 0,
                                                                  0x1234, 0x5600, 0x9ABC},
                                                                 {0x1234, 0x5678, 0x9ABC})
                             << QList<QRgb>{clear, qRgba(19, 86, 154, 255), qRgba(255, 0, 128, 255),
                                            clear, qRgba(0, 0, 0, 255),     qRgba(18, 86, 154, 255)};
        // 0x80FF differs from the key 0x8000 only in its low byte, so it stays opaque mid-grey.
        QTest::newRow("grey") << fixtures::png16TransparentColour(0, 2, {0x8000, 0x80FF, 0xFFFF, 0x8000}, {0x8000})
                              << QList<QRgb>{clear, qRgba(129, 129, 129, 255), qRgba(255, 255, 255, 255), clear};
        // The second pixel differs from the key only in the lowest bit of blue (0x0001 against 0),
        // so it stays opaque green. This checks that the exact match also holds when the file is
        // interlaced.
        QTest::newRow("rgb, interlaced") << fixtures::png16TransparentColour(
                                                2, 2, {0x0000, 0xFFFF, 0x0000, 0x0000, 0xFFFF, 0x0001}, {0, 0xFFFF, 0},
                                                true)
                                         << QList<QRgb>{clear, qRgba(0, 255, 0, 255)};
    }
    void sixteenBitTransparentColour()
    {
        QFETCH(QByteArray, png);
        QFETCH(QList<QRgb>, expected);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(png);
        QVERIFY(pic);
        // Every row has at least one clear pixel, so HasTransparency is expected to report it in
        // each case.
        QCOMPARE(loader.HasTransparency(pic),
                 std::any_of(expected.cbegin(), expected.cend(), [](QRgb c) { return qAlpha(c) == 0; }));
        // Converting to ARGB32 makes pixel() return a real alpha whatever format the picture holds
        // internally.
        const QImage image = pic->toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(int(image.width() * image.height()), int(expected.size()));
        for (int i = 0; i < expected.size(); ++i) {
            // Index i maps to column i % width and row i / width. For example, in the 3-wide rgb
            // row, i = 4 is (1, 1).
            const QRgb seen = image.pixel(i % image.width(), i / image.width());
            const QRgb want = expected[i];
            // A transparent pixel matches on zero alpha alone. An opaque one needs alpha 255 and
            // each channel within 1 of the expected value, which allows for rounding from 16 to 8
            // bits.
            const bool same = qAlpha(want) == 0
                                  ? qAlpha(seen) == 0
                                  : qAlpha(seen) == 255 && qAbs(qRed(seen) - qRed(want)) <= 1 &&
                                        qAbs(qGreen(seen) - qGreen(want)) <= 1 && qAbs(qBlue(seen) - qBlue(want)) <= 1;
            QVERIFY2(same, qPrintable(QStringLiteral("pixel %1: %2, expected %3")
                                          .arg(i)
                                          .arg(seen, 8, 16, QLatin1Char('0'))
                                          .arg(want, 8, 16, QLatin1Char('0'))));
        }
    }

    void defaults_data()
    {
        // For each source, these columns give the event's picType, its third picProps value and
        // its keepOriginalFormat as seen in PreLoadPicture. They also give the exact flags word
        // and the PictureTypeEx of the loaded picture.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("picType");
        QTest::addColumn<int>("props2");
        QTest::addColumn<bool>("keepSeen");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("typeEx");
        const QImage red = fixtures::solid(8, 8, 0xFFFF0000);
        // The left four columns are set fully transparent (pixel value 0), so the first frame of
        // the animated GIF needs transparency.
        QImage halfClear = fixtures::solid(8, 8, 0xFF00FF00);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                halfClear.setPixel(x, y, 0);
        QTest::newRow("still transparent GIF") << fixtures::transparentGif() << 8 << 17 << false << 0x21001302u << 1;
        QTest::newRow("PNG with partial alpha") << fixtures::pngPartialAlpha() << 7 << 17 << false << 0x21001302u << 1;
        QTest::newRow("opaque PNG") << fixtures::encode(red, "png") << 7 << 16 << false << 0x01001300u << 1;
        QTest::newRow("JPEG") << fixtures::jpegWithOrientation(uprightPhoto(), 0) << 6 << 0 << false << 0x01001300u
                              << 1;
        QTest::newRow("JPEG turned by EXIF")
            << fixtures::jpegWithOrientation(uprightPhoto(), 6) << 6 << -1 << false << 0x01001300u << 1;
        // This is the only row whose event arrives with keepOriginalFormat already true. The
        // expected flags are written as an OR of parts, but flagsOf is compared against the whole
        // word.
        QTest::newRow("animated GIF, 3 frames")
            << fixtures::gif({halfClear, red, fixtures::solid(8, 8, 0xFF0000FF)}, {10, 20, 30}, 0) << 8 << 48 + 1
            << true << (0x20000001u | 0x10000001u | 0x08000000u | 0x2u | 0x300u | 0x1000u) << 8;
        QTest::newRow("TIFF, 3 pages") << fixtures::tiff({fixtures::solid(6, 6, 0xFF00FF00),
                                                          fixtures::solid(6, 6, 0xFFFF0000),
                                                          fixtures::solid(6, 6, 0xFF0000FF)})
                                       << 9 << 48 << false << (0x10000001u | 0x09000000u | 0x2u | 0x300u | 0x1000u)
                                       << 9;
    }
    void defaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, picType);
        QFETCH(int, props2);
        QFETCH(bool, keepSeen);
        QFETCH(quint32, flags);
        QFETCH(int, typeEx);
        stdPicEx2 loader;
        Recorder rec;
        // The signal is emitted on the test's own thread, so the lambda runs inside LoadPictureEx
        // and the copy is in the list before the call returns.
        connect(&loader, &stdPicEx2::PreLoadPicture, this, [&](PreLoadPictureEvent &e) { rec.seen.append(e); });
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic);
        // Exactly one event is expected per load, even for the three-frame GIF and the three-page
        // TIFF.
        QCOMPARE(rec.seen.size(), 1);
        QCOMPARE(rec.seen[0].picType, picType);
        QCOMPARE(rec.seen[0].picProps(2, 1), props2);
        // Checks only that the product of the first two values is positive, so both must be
        // nonzero with the same sign.
        QCOMPARE(rec.seen[0].picProps(0, 1) * rec.seen[0].picProps(1, 1) > 0, true);
        QCOMPARE(rec.seen[0].keepOriginalFormat, keepSeen);
        QCOMPARE(flagsOf(pic), flags);
        // With default arguments, every format in the table ends up managed as 2.
        QCOMPARE(loader.IsManaged(pic), 2);
        QCOMPARE(loader.PictureTypeEx(pic), typeEx);
    }

    void stillAlphaImageSharesThePicturesPixels()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::transparentGif());
        const ImageDataRecord *data = SharedState::existing()->imageData(pic.get());
        QVERIFY(data && data->gdipImage);
        // Equal constBits pointers mean the managed image and the picture's bitmap share one pixel
        // buffer rather than holding two copies.
        QCOMPARE(data->gdipImage->pixels().constBits(), GdiHandles::bitmapPixels(pic->handle()).constBits());
    }

    void animatedGifKeepsItsBytesAndFrames()
    {
        stdPicEx2 loader;
        const QByteArray bytes = fixtures::gif(
            {fixtures::solid(8, 8, 0xFFFF0000), fixtures::solid(8, 8, 0xFF00FF00), fixtures::solid(8, 8, 0xFF0000FF)},
            {10, 10, 10});
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QCOMPARE(loader.GetFramePageCount(pic), 3);
        QVERIFY(loader.HasOriginalFormat(pic));
        QByteArray kept;
        QVERIFY(loader.GetImageData(pic, kept));
        // The kept bytes must match the input byte for byte, not a re-encoded copy.
        QCOMPARE(kept, bytes);
        // After loading, the first frame (red) is shown. SetFrameGifPng counts from 1, so 3
        // selects the blue frame, while 4 (past the count) and 0 are both refused.
        QVERIFY(near(pic->toImage().pixelColor(4, 4), Qt::red, 0));
        QVERIFY(loader.SetFrameGifPng(pic, 3));
        QVERIFY(near(pic->toImage().pixelColor(4, 4), Qt::blue, 0));
        QVERIFY(!loader.SetFrameGifPng(pic, 4));
        QVERIFY(!loader.SetFrameGifPng(pic, 0));
    }

    void exifOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        // Rows 1 to 8 cover every EXIF orientation. The last two give a file with no block and one
        // with value 9.
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o;
        QTest::newRow("no EXIF block") << 0;
        QTest::newRow("orientation 9 is no turn") << 9;
    }
    void exifOrientation()
    {
        QFETCH(int, orientation);
        const QImage upright = uprightPhoto();
        // For 0 and 9 the stored pixels are already upright, so a correct load must leave them
        // unturned.
        const QImage stored = storedFor(upright, orientation >= 1 && orientation <= 8 ? orientation : 1);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::jpegWithOrientation(stored, orientation));
        QVERIFY(pic);
        // Under default arguments a JPEG reports type 1 here, while jpegKeepingItsBytes expects 6
        // when the bytes are kept under style 1.
        QCOMPARE(loader.IsManaged(pic), 2);
        QCOMPARE(loader.PictureTypeEx(pic), 1);
        const QImage shown = pic->toImage();
        // For orientations 5 to 8 the stored image is 32x48, so only turning it back a quarter
        // turn gives the expected 48x32.
        QCOMPARE(shown.size(), upright.size());
        // Each sample point is 4 pixels in from a corner, well inside its 24x16 quadrant. near()
        // with its default tolerance allows for JPEG colour loss.
        QVERIFY2(near(shown.pixelColor(4, 4), Qt::red), "top left");
        QVERIFY2(near(shown.pixelColor(43, 4), Qt::green), "top right");
        QVERIFY2(near(shown.pixelColor(4, 27), Qt::blue), "bottom left");
        QVERIFY2(near(shown.pixelColor(43, 27), Qt::white), "bottom right");
    }

    void exifOrientationOnlyWithStyle2()
    {
        const QImage stored = storedFor(uprightPhoto(), 6);
        stdPicEx2 loader;
        // With style 1 the orientation 6 is not applied: the picture is managed as 1 and keeps the
        // stored 32x48 size.
        const PicturePtr pic = loader.LoadPictureEx(fixtures::jpegWithOrientation(stored, 6), 1);
        QCOMPARE(loader.IsManaged(pic), 1);
        QCOMPARE(pic->pixelSize(), stored.size());
    }

    void cmykJpeg()
    {
        const QImage upright = uprightPhoto();
        stdPicEx2 loader;
        // Style 1: not turned, but still made from its pixels over white.
        const PicturePtr flat = loader.LoadPictureEx(fixtures::cmykJpeg(upright), 1);
        QVERIFY(flat);
        standin::BitmapInfo bm;
        QVERIFY(GdiHandles::getObject(flat->handle(), &bm));
        QVERIFY(bm.hasBits);
        // The flags word of a style-1 CMYK load is compared exactly.
        QCOMPARE(flagsOf(flat), 0x01000000u);
        const QImage img = flat->toImage();
        QVERIFY(near(img.pixelColor(4, 4), Qt::red));
        QVERIFY(near(img.pixelColor(43, 27), Qt::white));
        // Defaults: turned upright too.
        const PicturePtr turned = loader.LoadPictureEx(fixtures::cmykJpeg(storedFor(upright, 8), 8));
        QVERIFY(turned);
        const QImage shown = turned->toImage();
        QCOMPARE(shown.size(), upright.size());
        QVERIFY(near(shown.pixelColor(4, 4), Qt::red));
        QVERIFY(near(shown.pixelColor(43, 4), Qt::green));
    }

    void jpegKeepingItsBytes()
    {
        stdPicEx2 loader;
        const QByteArray bytes = fixtures::jpegWithOrientation(uprightPhoto(), 1);
        // Passing true as the third argument under style 1 keeps the JPEG bytes: GetImageData must
        // return them unchanged. The same request under style 0 gives an unmanaged picture.
        const PicturePtr kept = loader.LoadPictureEx(bytes, 1, true);
        QCOMPARE(loader.IsManaged(kept), 1);
        QCOMPARE(loader.PictureTypeEx(kept), 6);
        QCOMPARE(flagsOf(kept), 0x06000000u);
        QByteArray out;
        QVERIFY(loader.GetImageData(kept, out));
        QCOMPARE(out, bytes);
        const PicturePtr plain = loader.LoadPictureEx(bytes, 0, true);
        QCOMPARE(loader.IsManaged(plain), 0);
    }

    void plainPngIsNotBlended()
    {
        stdPicEx2 loader;
        // Style 0 leaves the picture unmanaged, yet HasTransparency still reports alpha. Drawing
        // onto white shows pixel (1, 1) as its stored black, with no blending.
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha(), 0);
        QCOMPARE(loader.IsManaged(pic), 0);
        QCOMPARE(loader.HasTransparency(pic), 1);
        QImage canvas(8, 8, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(0, 0, 8, 8)));
        p.end();
        QCOMPARE(canvas.pixelColor(1, 1), QColor(0, 0, 0)); // its stored colour, alpha ignored
        QCOMPARE(pic->toImage().pixelColor(1, 1), QColor(0, 0, 0));
        QCOMPARE(pic->toImage().pixelColor(6, 6), QColor(0, 0, 255));
    }

    void tiffPages()
    {
        stdPicEx2 loader;
        // The three pages are green, red and fully transparent black. The last argument is the
        // fill colour noted at the end of the line.
        const PicturePtr pic =
            loader.LoadPictureEx(fixtures::tiff({fixtures::solid(6, 6, 0xFF00FF00), fixtures::solid(6, 6, 0xFFFF0000),
                                                 fixtures::solid(6, 6, 0x00000000)}),
                                 -1, false, nullptr, 0x000000FF); // fill: red
        QVERIFY(pic);
        QCOMPARE(loader.GetFramePageCount(pic), 3);
        // After loading, page 1 (green) is shown. SetPageTIF counts from 1 and returns the same
        // picture, now showing page 2 (red).
        QVERIFY(near(pic->toImage().pixelColor(3, 3), Qt::green, 0));
        QCOMPARE(loader.SetPageTIF(pic, 2), pic);
        QVERIFY(near(pic->toImage().pixelColor(3, 3), Qt::red, 0));
        // Frame selection is refused for a TIFF even for an index the file has.
        QVERIFY(!loader.SetFrameGifPng(pic, 2));
    }

    void eventHandlers_data()
    {
        // One row per format family, so the event fields are checked on each of their load paths.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gif") << fixtures::transparentGif();
        QTest::newRow("png") << fixtures::pngPartialAlpha();
        QTest::newRow("jpeg") << fixtures::jpegWithOrientation(uprightPhoto(), 0);
        QTest::newRow("tiff") << fixtures::tiff({fixtures::solid(6, 6, 0xFF00FF00)});
    }
    void eventHandlers()
    {
        QFETCH(QByteArray, bytes);
        stdPicEx2 loader;
        QVariant param(42);
        bool abort = true;
        QVariant seenParam;
        // Besides aborting on demand, the handler overwrites manageStyle and copies the value
        // behind the event's optional param pointer.
        connect(&loader, &stdPicEx2::PreLoadPicture, this, [&](PreLoadPictureEvent &e) {
            e.abortLoading = abort;
            e.manageStyle = 9;
            seenParam = e.loadPicEventParam ? *e.loadPicEventParam : QVariant();
        });
        // The tenth argument's address reaches the event as loadPicEventParam, and an abort makes
        // LoadPictureEx return no picture.
        QVERIFY(!loader.LoadPictureEx(bytes, -1, false, nullptr, 0x80000005, 0, 0, 0, 0, &param));
        QCOMPARE(seenParam, QVariant(42));
        abort = false;
        // On this load the handler still writes manageStyle 9, yet the picture is managed as 2.
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic);
        QCOMPARE(loader.IsManaged(pic), 2);
    }
};

ZELVANO_TEST_MAIN(TestFormats)
#include "tst_imaging_formats.moc"
