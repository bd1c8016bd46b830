// Alpha detection in 32-bit pixels and the conversions between bitmap pictures and images.
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QtTest>

using namespace imaging;
using standin::GdiHandles;

namespace {

// One row of pixels, in memory order.
QImage row(const QList<quint32> &pixels)
{
    // Writing each quint32 straight into the scan line keeps the value exactly as given, in memory
    // order. ARGB32 is unpremultiplied, so a colour above its alpha (as in 0x80C80000) survives
    // unchanged for the scanner to see.
    QImage img(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (int i = 0; i < pixels.size(); ++i)
        reinterpret_cast<quint32 *>(img.scanLine(0))[i] = pixels[i];
    return img;
}

} // namespace

class TestAlpha : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    void alphaType_data()
    {
        QTest::addColumn<QList<quint32>>("pixels");
        QTest::addColumn<qint32>("kind");
        // The kind column holds the AlphaKind constant that GetAlphaType must return for the row's
        // pixels, read left to right.
        QTest::newRow("all opaque") << QList<quint32>{0xFF102030, 0xFF405060, 0xFF102030} << AlphaKindNone;
        QTest::newRow("alpha all 0, colours vary")
            << QList<quint32>{0x00102030, 0x00405060, 0x00000001} << AlphaKindNone;
        QTest::newRow("only zero pixels") << QList<quint32>{0, 0, 0} << AlphaKindNone;
        QTest::newRow("zeros and opaque") << QList<quint32>{0, 0xFF102030, 0, 0xFFFFFFFF} << AlphaKindStraight;
        // 0x80C80000 has red 0xC8 (200) above alpha 0x80 (128), which no premultiplied pixel can
        // hold. The first pixel already proves straight alpha.
        QTest::newRow("red above alpha, straight at once")
            << QList<quint32>{0x80C80000, 0x10101010} << AlphaKindStraight;
        // Every channel here is at or below its alpha (0x40 under 0x80, 0x10 under 0x20), so the
        // pixels fit the premultiplied layout.
        QTest::newRow("semi-transparent within alpha")
            << QList<quint32>{0x80404040, 0x20101010} << AlphaKindPremultiplied;
        QTest::newRow("premultiplied with zeros and opaque")
            << QList<quint32>{0, 0xFF123456, 0x80404040, 0, 0xFFFFFFFF} << AlphaKindPremultiplied;
        // Opaque pixels followed by a single clear value repeated to the end are still reported as
        // no alpha.
        QTest::newRow("opaque then one run of one clear value at the end")
            << QList<quint32>{0xFF102030, 0xFF405060, 0x00AABBCC, 0x00AABBCC} << AlphaKindNone;
        QTest::newRow("clear then a different opaque") << QList<quint32>{0x00AABBCC, 0xFF405060} << AlphaKindStraight;
        // A clear pixel with colour 0xAABBCC has colour above alpha 0, so after a partial pixel
        // the kind is straight rather than premultiplied.
        QTest::newRow("partial then clear") << QList<quint32>{0x80404040, 0x00AABBCC} << AlphaKindStraight;
    }
    // Both routes must agree: the image path passes a null handle, and the DIB path passes a null
    // image.
    void alphaType()
    {
        QFETCH(QList<quint32>, pixels);
        QFETCH(qint32, kind);
        const QImage img = row(pixels);
        // Through an image's locked pixels...
        auto image = GpImage::fromPixels(img, GpImage::Format32bppARGB);
        QCOMPARE(PixelConversion::GetAlphaType(image.get(), 0), kind);
        // ...and through a DIB section's own memory.
        const Handle dib = GdiHandles::createDibSection(img);
        QCOMPARE(PixelConversion::GetAlphaType(nullptr, dib), kind);
        // The DIB is the test's own to delete; GetAlphaType only reads it.
        GdiHandles::deleteObject(dib);
    }

    void alphaTypeScansDibsBottomUp()
    {
        // Top row opaque, bottom row one clear value: in the DIB's memory the clear row comes
        // first and the different opaque pixel after it proves straight alpha.
        QImage img(2, 2, QImage::Format_ARGB32);
        img.setPixel(0, 0, 0xFF102030);
        img.setPixel(1, 0, 0xFF405060);
        img.setPixel(0, 1, 0x00AABBCC);
        img.setPixel(1, 1, 0x00AABBCC);
        const Handle dib = GdiHandles::createDibSection(img);
        QCOMPARE(PixelConversion::GetAlphaType(nullptr, dib), AlphaKindStraight);
        auto image = GpImage::fromPixels(img, GpImage::Format32bppARGB);
        // The image's pixels are read top row first, so the single clear run comes last. That
        // matches the "opaque then one run of one clear value at the end" row and gives no alpha.
        QCOMPARE(PixelConversion::GetAlphaType(image.get(), 0), AlphaKindNone);
        GdiHandles::deleteObject(dib);
    }

    // Only a 32-bit DIB section is scanned. A 24-bit section, a 32-bit device bitmap and handle 0
    // all report no alpha, even for pixels that would be straight in a 32-bit section.
    void alphaTypeNeedsA32BitSection()
    {
        const QImage straight = row({0x80C80000, 0xFF000000});
        const Handle h24 = GdiHandles::createDibSection(straight, 24);
        const Handle ddb = GdiHandles::createDeviceBitmap(straight, 32);
        QCOMPARE(PixelConversion::GetAlphaType(nullptr, h24), AlphaKindNone);
        QCOMPARE(PixelConversion::GetAlphaType(nullptr, ddb), AlphaKindNone);
        QCOMPARE(PixelConversion::GetAlphaType(nullptr, 0), AlphaKindNone);
        GdiHandles::deleteObject(h24);
        GdiHandles::deleteObject(ddb);
    }

    void bitmapHandleToPicture_data()
    {
        QTest::addColumn<QList<quint32>>("pixels");
        QTest::addColumn<bool>("wrap");
        // The flags column is the exact value BitmapHandleToPicture must return. The wrapped row
        // expects the opaque row's value because wrapping skips the pixel scan.
        QTest::addColumn<quint32>("flags");
        QTest::newRow("straight") << QList<quint32>{0x80C80000, 0xFF000000} << false << 0x21000001u;
        QTest::newRow("premultiplied") << QList<quint32>{0x80404040, 0xFF000000} << false << 0x41000001u;
        QTest::newRow("opaque") << QList<quint32>{0xFF404040, 0xFF000000} << false << 0x01000000u;
        QTest::newRow("wrapped, not scanned") << QList<quint32>{0x80C80000, 0xFF000000} << true << 0x01000000u;
    }
    void bitmapHandleToPicture()
    {
        QFETCH(QList<quint32>, pixels);
        QFETCH(bool, wrap);
        QFETCH(quint32, flags);
        const Handle original = GdiHandles::createDibSection(row(pixels));
        Handle h = original;
        PicturePtr pic;
        // Without wrapping, the function makes a new bitmap and writes its handle back into h, so
        // the picture's handle differs from the original. The original stays the caller's to
        // delete. With wrapping, the picture takes the original handle itself.
        QCOMPARE(PixelConversion::BitmapHandleToPicture(h, pic, true, wrap), flags);
        QVERIFY(pic);
        QCOMPARE(pic->type(), int(StdPicture::TypeBitmap));
        if (wrap) {
            QCOMPARE(pic->handle(), original); // owned by the picture now
        } else {
            QVERIFY(pic->handle() != original);
            QCOMPARE(pic->handle(), h);
            QVERIFY(GdiHandles::deleteObject(original)); // still the caller's
        }
        // A handle value the test never created gives a return of 0 and leaves the picture pointer
        // empty.
        Handle none = 0x7FFF0001;
        PicturePtr nothing;
        QCOMPARE(PixelConversion::BitmapHandleToPicture(none, nothing, true, false), 0u);
        QVERIFY(!nothing);
    }

    // Row bytes are the row's bits rounded up to a multiple of 32, in bytes. For example, 5 pixels
    // at 24 bits is 120 bits, which rounds to 128 bits, or 16 bytes; 33 pixels at 1 bit is 33
    // bits, which rounds to 64 bits, or 8 bytes.
    void alignedRowBytes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("bytes");
        QTest::newRow("1 at 1 bit") << 1 << 1 << 4;
        QTest::newRow("3 at 24 bits") << 3 << 24 << 12;
        QTest::newRow("5 at 24 bits") << 5 << 24 << 16;
        QTest::newRow("1 at 32 bits") << 1 << 32 << 4;
        QTest::newRow("33 at 1 bit") << 33 << 1 << 8;
    }
    void alignedRowBytes()
    {
        QFETCH(int, width);
        QFETCH(int, bits);
        QFETCH(int, bytes);
        QCOMPARE(PixelConversion::AlignedRowBytes(width, bits), bytes);
    }

    // RemoveAlphaChannel hands back the same picture for a 24-bit bitmap or one without alpha, and
    // null for null. Otherwise it returns a new picture with alpha forced to FF and the colour
    // kept, so 0x80C80000 becomes 0xFFC80000 while the source bitmap keeps its alpha.
    void removeAlphaChannel()
    {
        stdPicEx2 loader;
        const PicturePtr opaque24 = StdPicture::fromHandle(
            GdiHandles::createDibSection(row({0x80C80000, 0xFF000000}), 24), StdPicture::TypeBitmap);
        QCOMPARE(loader.RemoveAlphaChannel(opaque24), opaque24);
        const PicturePtr noAlpha =
            StdPicture::fromHandle(GdiHandles::createDibSection(row({0xFF102030, 0xFF000000})), StdPicture::TypeBitmap);
        QCOMPARE(loader.RemoveAlphaChannel(noAlpha), noAlpha);
        QVERIFY(!loader.RemoveAlphaChannel(nullptr));

        const PicturePtr withAlpha =
            StdPicture::fromHandle(GdiHandles::createDibSection(row({0x80C80000, 0x00000000})), StdPicture::TypeBitmap);
        const PicturePtr flat = loader.RemoveAlphaChannel(withAlpha);
        QVERIFY(flat && flat != withAlpha);
        const QImage px = GdiHandles::bitmapPixels(flat->handle());
        QCOMPARE(reinterpret_cast<const quint32 *>(px.constScanLine(0))[0], 0xFFC80000u);
        QCOMPARE(reinterpret_cast<const quint32 *>(px.constScanLine(0))[1], 0xFF000000u);
        const QImage source = GdiHandles::bitmapPixels(withAlpha->handle());
        QCOMPARE(reinterpret_cast<const quint32 *>(source.constScanLine(0))[0], 0x80C80000u);
    }

    // Handle 0 and a value never created both give no picture. A bitmap or an icon is wrapped
    // around the very handle passed, and the icon picture reports TypeIcon.
    void wrapImageHandle()
    {
        stdPicEx2 loader;
        QVERIFY(!loader.WrapImageHandleToStdPicture(0));
        QVERIFY(!loader.WrapImageHandleToStdPicture(0x7FFF0002));
        const Handle bmp = GdiHandles::createDibSection(row({0xFF000000}));
        const PicturePtr pic = loader.WrapImageHandleToStdPicture(bmp);
        QVERIFY(pic);
        QCOMPARE(pic->handle(), bmp);
        standin::IconData icon;
        icon.color = fixtures::solid(16, 16, 0xFF00FF00);
        const Handle ico = GdiHandles::createIcon(icon);
        const PicturePtr iconPic = loader.WrapImageHandleToStdPicture(ico);
        QVERIFY(iconPic);
        QCOMPARE(iconPic->type(), int(StdPicture::TypeIcon));
        QCOMPARE(iconPic->handle(), ico);
    }

    void convertBothWays()
    {
        // Picture to image: the image reads the picture's own pixels.
        const PicturePtr pic =
            StdPicture::fromHandle(GdiHandles::createDibSection(row({0x80C80000, 0xFF000000})), StdPicture::TypeBitmap);
        GpImagePtr image;
        PicturePtr p = pic;
        QVERIFY(PixelConversion::Convert32bppImage(image, p, true));
        // Equal pixel addresses show that the image reads the bitmap's own memory rather than a
        // copy.
        QCOMPARE(image->pixels().constBits(), GdiHandles::bitmapPixels(pic->handle()).constBits());

        // Image to picture, premultiplied layout.
        auto straight = GpImage::fromPixels(row({0x80FF0000, 0xFF00FF00}), GpImage::Format32bppARGB);
        PicturePtr made;
        // Converting to a picture premultiplies each pixel. Red 255 at alpha 128 becomes 255 × 128
        // / 255 = 128, giving 0x80800000, while the opaque green pixel stays as it was.
        QVERIFY(PixelConversion::Convert32bppImage(straight, made, false));
        const QImage px = GdiHandles::bitmapPixels(made->handle());
        QCOMPARE(reinterpret_cast<const quint32 *>(px.constScanLine(0))[0], 0x80800000u);
        QCOMPARE(reinterpret_cast<const quint32 *>(px.constScanLine(0))[1], 0xFF00FF00u);

        // A 24-bit picture has no 32-bit pixels to share.
        const PicturePtr rgb =
            StdPicture::fromHandle(GdiHandles::createDibSection(row({0xFF000000}), 24), StdPicture::TypeBitmap);
        GpImagePtr none;
        PicturePtr q = rgb;
        // A 24-bit bitmap has no 32-bit pixels to share, so the call fails.
        QVERIFY(!PixelConversion::Convert32bppImage(none, q, true));
    }

    void renderImageToDibFillsUnderTransparency()
    {
        // RenderImageToDib returns 0 on success and 3 for a null image. Where the image is clear,
        // the given fill colour shows; opaque pixels keep their own colour.
        auto image = GpImage::fromPixels(row({0x00000000, 0xFF0000FF}), GpImage::Format32bppARGB);
        Handle dib = 0;
        QCOMPARE(PixelConversion::RenderImageToDib(image.get(), &dib, 0xFF00FF00), 0);
        const QImage px = GdiHandles::bitmapPixels(dib);
        QCOMPARE(px.pixel(0, 0), 0xFF00FF00u);
        QCOMPARE(px.pixel(1, 0), 0xFF0000FFu);
        GdiHandles::deleteObject(dib);
        QCOMPARE(PixelConversion::RenderImageToDib(nullptr, &dib, 0), 3);
    }
};

ZELVANO_TEST_MAIN(TestAlpha)
#include "tst_imaging_alpha.moc"
