// BMP files through the picture loader: every header kind, bit depth and compression against
// the pixels they store, alpha, resolution, the result flags and the files it refuses.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/SharedState.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QtTest>

using namespace imaging;
using standin::BitmapInfo;
using standin::GdiHandles;

using fixtures::flagsOf;

namespace {

// The bitmap events of one load: their picture properties in order.
struct BitmapEvents
{
    QList<QList<qint32>> props;
    int abortAt = 0; // 1-based event that aborts; 0 none

    // Each entry holds picture properties 0, 1 and 2 of one bitmap event, in arrival order. The
    // tests check how many entries there are and what the last one holds.
    void connect(stdPicEx2 &loader)
    {
        // Call this before LoadPictureEx. The lambda captures this, so the BitmapEvents must live
        // until the loads are done. The loader is the context object, so the connection goes away
        // with the loader.
        QObject::connect(&loader, &stdPicEx2::PreLoadPicture, &loader, [this](PreLoadPictureEvent &e) {
            // Events for other picture types are skipped, so they neither count nor move the abort
            // point.
            if (e.picType != PicTypeBitmap)
                return;
            props.append({e.picProps(0, 1), e.picProps(1, 1), e.picProps(2, 1)});
            // The check runs after the append, so abortAt counts from 1. With abortAt 0 the size,
            // already at least 1, never matches, so the load is never aborted.
            if (props.size() == abortAt)
                e.abortLoading = true;
        });
    }
};

// Scans row by row and returns the first pixel that differs from fixtures::expectedPattern for the
// given depth, as "(x,y): value" with the value in hex. It returns an empty string when every
// pixel matches, including for an empty image.
QString firstDifference(const QImage &pixels, int bits, bool opaque)
{
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            // With opaque set, the alpha byte is forced to 0xFF, so a plain bitmap is compared on
            // colour alone.
            const QRgb got = opaque ? pixels.pixel(x, y) | 0xFF000000 : pixels.pixel(x, y);
            if (got != fixtures::expectedPattern(bits, x, y))
                return QStringLiteral("(%1,%2): %3").arg(x).arg(y).arg(got, 8, 16);
        }
    return {};
}

// An 8-bit file of the pattern, loaded as a plain picture.
PicturePtr loadEightBit(stdPicEx2 &loader, int headerSize, quint32 colorsUsed, int gap)
{
    fixtures::BmpSpec s;
    s.headerSize = headerSize;
    s.bits = 8;
    s.colorsUsed = colorsUsed;
    s.gap = gap;
    s.pixels = fixtures::patternRows(8, 5, 3);
    // Flags 0 asks for the plain picture. The pattern is 5 pixels wide and 3 rows high, and gap
    // puts that many bytes between the colour table and the pixels.
    return loader.LoadPictureEx(fixtures::bmp(s), 0);
}

} // namespace

class TestBitmap : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase() { fixtures::installScreenFacts(); }

    void headerDepthCompressionMatrix_data()
    {
        QTest::addColumn<int>("headerSize");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("section"); // built in the file's own format (else a plain bitmap)
        // Core (12-byte) rows cover only 1, 4, 8 and 24 bits, uncompressed, with bottom-up height
        // 3.
        for (int bits : {1, 4, 8, 24})
            QTest::addRow("core %d", bits) << 12 << bits << 0 << 3 << false;
        for (int bits : {1, 4, 8, 16, 24, 32})
            QTest::addRow("info40 %d", bits) << 40 << bits << 0 << 3 << false;
        // Compression 3 is bit fields, 1 is RLE8 and 2 is RLE4, as the row names show.
        QTest::newRow("info40 16 bit fields") << 40 << 16 << 3 << 3 << false;
        QTest::newRow("info40 32 bit fields") << 40 << 32 << 3 << 3 << false;
        QTest::newRow("info40 rle8") << 40 << 8 << 1 << 3 << false;
        QTest::newRow("info40 rle4") << 40 << 4 << 2 << 3 << false;
        // A negative height stores the rows top-down.
        QTest::newRow("info40 24 top-down") << 40 << 24 << 0 << -3 << false;
        // Every header size here is expected to load as a section, so its bit depth is checked
        // too.
        for (int hs : {16, 56, 108, 124, 200}) {
            for (int bits : {1, 4, 8, 24, 32})
                QTest::addRow("info%d %d", hs, bits) << hs << bits << 0 << 3 << true;
        }
        QTest::newRow("info56 16 bit fields") << 56 << 16 << 3 << 3 << true;
        QTest::newRow("info108 32 bit fields") << 108 << 32 << 3 << 3 << true;
        QTest::newRow("info108 rle8") << 108 << 8 << 1 << 3 << true;
        QTest::newRow("info108 rle4") << 108 << 4 << 2 << 3 << true;
        QTest::newRow("info108 rle4 odd width") << 108 << 4 << 2 << 4 << true;
        QTest::newRow("info124 24 top-down") << 124 << 24 << 0 << -4 << true;
    }
    void headerDepthCompressionMatrix()
    {
        QFETCH(int, headerSize);
        QFETCH(int, bits);
        QFETCH(int, compression);
        QFETCH(int, height);
        QFETCH(bool, section);
        const int width = QByteArray(QTest::currentDataTag()).contains("odd") ? 7 : 5;
        const QByteArray file = fixtures::patternBmp(headerSize, bits, quint32(compression), width, height);
        // A deep copy of the input, so the check at the end can catch any write through the shared
        // buffer.
        const QByteArray before(file.constData(), file.size());
        stdPicEx2 loader;
        BitmapEvents events;
        events.connect(loader);

        // This first load, with flags 0, gives the plain picture. The load at 129 uses the default
        // flags and gives the managed picture.
        const PicturePtr plain = loader.LoadPictureEx(file, 0);
        QVERIFY(plain);
        QCOMPARE(plain->type(), int(standin::StdPicture::TypeBitmap));
        BitmapInfo bm;
        QVERIFY(GdiHandles::getObject(plain->handle(), &bm));
        // Only section rows carry their own bits, and only then must the stored depth equal the
        // file's depth.
        QCOMPARE(bm.hasBits, section);
        if (section)
            QCOMPARE(bm.bitsPixel, bits);
        const QImage pixels = GdiHandles::bitmapPixels(plain->handle());
        // A top-down file has a negative height, but the image height is always its absolute
        // value.
        QCOMPARE(pixels.size(), QSize(width, qAbs(height)));
        QCOMPARE(firstDifference(pixels, bits, true), QString());
        // Core headers are announced before and after the picture is made, others once.
        QCOMPARE(events.props.size(), headerSize == 12 ? 2 : 1);
        // The last event reports the signed height, so a top-down file gives {5, -3, 0}. The third
        // value is 0 because these files have no alpha.
        QCOMPARE(events.props.last(), (QList<qint32>{width, height, 0}));

        const PicturePtr managed = loader.LoadPictureEx(file);
        QVERIFY(managed);
        // Masked to type, alpha and original format, the flags are the same value for every row,
        // whatever the header or depth.
        QCOMPARE(flagsOf(managed) & (ImageFlag::TypeMask | ImageFlag::AlphaMask | ImageFlag::OriginalFormat),
                 0x01000000u);
        // The managed image is compared with its alpha as it is, so its alpha must match the
        // pattern's.
        QCOMPARE(firstDifference(managed->toImage(), bits, false), QString());
        QCOMPARE(file, before);
    }

    void keepingTheFileBytes()
    {
        const QByteArray built = fixtures::patternBmp(108, 24);
        stdPicEx2 loader;
        // The third argument true asks the loader to keep the file's bytes. A 108-byte header file
        // sets OriginalFormat, and GetImageData then returns exactly the built bytes.
        const PicturePtr pic = loader.LoadPictureEx(built, 1, true);
        QVERIFY(pic);
        QCOMPARE(flagsOf(pic) & ImageFlag::OriginalFormat, ImageFlag::OriginalFormat);
        QByteArray kept;
        QVERIFY(loader.GetImageData(pic, kept));
        QCOMPARE(kept, built);
        // A 40-byte header file keeps its bytes in the picture itself.
        const QByteArray plain = fixtures::patternBmp(40, 24);
        const PicturePtr own = loader.LoadPictureEx(plain, 1, true);
        QVERIFY(own);
        // Here OriginalFormat stays clear, but originalBytes() still returns the whole file.
        QCOMPARE(flagsOf(own) & ImageFlag::OriginalFormat, 0u);
        QCOMPARE(own->originalBytes(), plain);
    }

    void alpha_data()
    {
        QTest::addColumn<int>("headerSize");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<quint32>("flags");
        // Only a 124-byte header with alpha below 255 changes the flags. A fully opaque file flags
        // the same as one without alpha.
        QTest::newRow("124, straight alpha") << 124 << 128 << 0x21000001u;
        QTest::newRow("124, all opaque") << 124 << 255 << 0x01000000u;
        // With a 40-byte header, pixels whose fourth byte is 128 still give the opaque flags.
        QTest::newRow("40, fourth byte ignored") << 40 << 128 << 0x01000000u;
    }
    void alpha()
    {
        QFETCH(int, headerSize);
        QFETCH(int, alpha);
        QFETCH(quint32, flags);
        fixtures::BmpSpec s;
        s.headerSize = headerSize;
        s.bits = 32;
        s.pixels = fixtures::patternRows(32, 5, 3, false, false, quint8(alpha));
        stdPicEx2 loader;
        BitmapEvents events;
        events.connect(loader);
        const PicturePtr pic = loader.LoadPictureEx(fixtures::bmp(s));
        QVERIFY(pic);
        QCOMPARE(flagsOf(pic) & (ImageFlag::TypeMask | ImageFlag::AlphaMask | ImageFlag::Transparent), flags);
        // The third event property equals the flags' alpha bits shifted down by 29, so it is 0 for
        // both opaque rows.
        QCOMPARE(events.props.last().at(2), qint32((flags & ImageFlag::AlphaMask) >> 29));
        // Only straight-alpha results check that the handle keeps the file's alpha, at pixel
        // (1,1).
        if (flags & ImageFlag::StraightAlpha)
            QCOMPARE(qAlpha(GdiHandles::bitmapPixels(pic->handle()).pixel(1, 1)), alpha);
    }

    void resolution()
    {
        fixtures::BmpSpec s;
        s.pixels = fixtures::patternRows(24, 5, 3);
        // 3780 pixels per metre × 0.0254 metres per inch is about 96.01, which the loader reports
        // as 96 dpi.
        s.xPelsPerMeter = 3780;
        stdPicEx2 loader;
        // Starts at -1 so the first check proves the loader wrote the value. The second load then
        // overwrites 96 with 0 when the file gives no resolution.
        qint32 dpi = -1;
        QVERIFY(loader.LoadPictureEx(fixtures::bmp(s), -1, false, &dpi));
        QCOMPARE(dpi, 96);
        s.xPelsPerMeter = 0;
        QVERIFY(loader.LoadPictureEx(fixtures::bmp(s), -1, false, &dpi));
        QCOMPARE(dpi, 0);
    }

    // The pixel offset field is honoured when a gap follows the colour table.
    void gapAfterColourTable_data()
    {
        QTest::addColumn<int>("headerSize");
        QTest::newRow("40") << 40;
        QTest::newRow("108") << 108;
        QTest::newRow("core") << 12;
    }
    void gapAfterColourTable()
    {
        QFETCH(int, headerSize);
        stdPicEx2 loader;
        // colorsUsed 0 and 36 gap bytes. The pixels decode correctly only if the loader reads them
        // at the file's pixel offset rather than right after the table.
        const PicturePtr pic = loadEightBit(loader, headerSize, 0, 36);
        QVERIFY(pic);
        QCOMPARE(firstDifference(GdiHandles::bitmapPixels(pic->handle()), 8, true), QString());
    }

    // Palette indexes beyond a short colour table draw black.
    void shortColourTable()
    {
        stdPicEx2 loader;
        // colorsUsed 2 leaves only indexes 0 and 1 in the table, while the pattern uses more.
        const PicturePtr pic = loadEightBit(loader, 108, 2, 0);
        QVERIFY(pic);
        const QImage px = GdiHandles::bitmapPixels(pic->handle());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const int idx = fixtures::patternIndex(x, y);
                // Alpha is forced on, so the comparison is on colour only.
                QCOMPARE(px.pixel(x, y) | 0xFF000000, idx < 2 ? fixtures::patternColor(idx) : qRgb(0, 0, 0));
            }
    }

    void embeddedImages_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<qint64>("imageSize");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<quint32>("flags");
        const QByteArray png = fixtures::pngPartialAlpha();
        const QByteArray jpeg = fixtures::encode(fixtures::solid(6, 4, 0xFF2040C0), "jpeg", 95);
        // Compression 5 embeds a PNG and compression 4 a JPEG. An image size of 0 reads to the end
        // of the file, and a size one byte past the end refuses the file.
        QTest::newRow("png, sized") << 5 << png << qint64(png.size()) << true << 0x21000001u;
        QTest::newRow("png, size 0 reads to the end") << 5 << png << qint64(0) << true << 0x21000001u;
        QTest::newRow("png, size past the end") << 5 << png << qint64(png.size() + 1) << false << 0u;
        QTest::newRow("jpeg") << 4 << jpeg << qint64(jpeg.size()) << true << 0x01000000u;
        // 64 bytes of 'x' form neither embedded format, so nothing loads.
        QTest::newRow("neither") << 5 << QByteArray(64, 'x') << qint64(64) << false << 0u;
    }
    void embeddedImages()
    {
        QFETCH(int, compression);
        QFETCH(QByteArray, image);
        QFETCH(qint64, imageSize);
        QFETCH(bool, loads);
        QFETCH(quint32, flags);
        fixtures::BmpSpec s;
        // Depth 0 with no palette entries, and a 1×1 header size. The loaded size comes from the
        // embedded image instead: 8×8 for the PNG fixture, 6×4 for the JPEG.
        s.bits = 0;
        s.paletteEntries = 0;
        s.compression = quint32(compression);
        s.width = 1;
        s.height = 1;
        s.imageSize = imageSize;
        s.pixels = image;
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::bmp(s));
        QCOMPARE(bool(pic), loads);
        if (loads) {
            QCOMPARE(flagsOf(pic) & (ImageFlag::TypeMask | ImageFlag::AlphaMask | ImageFlag::Transparent), flags);
            QCOMPARE(pic->pixelSize(), compression == 5 ? QSize(8, 8) : QSize(6, 4));
        }
    }

    // Not bitmap files this step takes (no bitmap event), and bitmap files without a picture.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("events");
        fixtures::BmpSpec core2;
        core2.headerSize = 12;
        core2.bits = 2;
        core2.pixels = QByteArray(12, '\0');
        // Depth 2, in both a core and an info header, is refused with no bitmap event.
        QTest::newRow("core, 2 bits") << fixtures::bmp(core2) << 0;
        fixtures::BmpSpec info2 = core2;
        info2.headerSize = 40;
        QTest::newRow("info, 2 bits") << fixtures::bmp(info2) << 0;
        fixtures::BmpSpec rle24;
        rle24.compression = 1;
        rle24.pixels = fixtures::patternRows(24, 5, 3);
        QTest::newRow("24 bits, run-length") << fixtures::bmp(rle24) << 0;
        fixtures::BmpSpec jpeg24 = rle24;
        jpeg24.compression = 4;
        QTest::newRow("24 bits, jpeg") << fixtures::bmp(jpeg24) << 0;
        QByteArray planes = fixtures::patternBmp(40, 24);
        // Byte 26 is the info header's planes field. Any value other than 1 is refused.
        planes[26] = 2;
        QTest::newRow("planes 2") << planes << 0;
        // One byte short of the last row's data.
        QTest::newRow("short rows") << fixtures::patternBmp(40, 24).chopped(1) << 0;
        // Only the 14-byte file header and the first 26 bytes of the 40-byte info header remain.
        QTest::newRow("header past the data") << fixtures::patternBmp(40, 24).left(40) << 0;
        QByteArray huge = fixtures::patternBmp(108, 8, 1);
        // Bytes 18 and 22 are the width and height, written here as little-endian 32767 each, on
        // an RLE8 file.
        huge.replace(18, 8, QByteArray("\xFF\x7F\x00\x00\xFF\x7F\x00\x00", 8));
        QTest::newRow("run-length, 32767 x 32767") << huge << 0;
        QByteArray wide = fixtures::patternBmp(108, 24);
        wide.replace(18, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
        QTest::newRow("width 0x7FFFFFFF") << wide << 0;
        QByteArray negative = fixtures::patternBmp(108, 24);
        // Width -5, written little-endian at offset 18.
        negative.replace(18, 4, QByteArray("\xFB\xFF\xFF\xFF", 4));
        QTest::newRow("width -5") << negative << 0;
        QByteArray bigHeader = fixtures::patternBmp(40, 24);
        // Offset 14 is the info header's size field.
        bigHeader.replace(14, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
        QTest::newRow("header size 0x7FFFFFF0") << bigHeader << 0;
    }
    void refused()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, events);
        const QByteArray before(file.constData(), file.size());
        stdPicEx2 loader;
        BitmapEvents seen;
        seen.connect(loader);
        const PicturePtr pic = loader.LoadPictureEx(file);
        QCOMPARE(seen.props.size(), events);
        // Another reader may still make a picture from the file. If so, it must be a bitmap.
        if (pic)
            QCOMPARE(pic->type(), int(standin::StdPicture::TypeBitmap)); // another reader's bitmap
        QCOMPARE(file, before);
        // Any picture that does come back is at most 32768 pixels wide.
        QVERIFY(!pic || pic->pixelSize().width() <= 32768);
    }

    void handledWithoutPicture()
    {
        stdPicEx2 loader;
        BitmapEvents seen;
        seen.connect(loader);
        fixtures::BmpSpec jpeg24;
        jpeg24.compression = 4;
        jpeg24.pixels = fixtures::patternRows(24, 5, 3);
        // These two files are BMPs the step handles yet yields no picture for, and neither raises
        // a bitmap event.
        QVERIFY(!loader.LoadPictureEx(fixtures::bmp(jpeg24)));
        QVERIFY(!loader.LoadPictureEx(fixtures::patternBmp(108, 24).chopped(1)));
        QCOMPARE(seen.props.size(), 0);
    }

    void abort_data()
    {
        QTest::addColumn<int>("headerSize");
        QTest::addColumn<int>("abortAt");
        QTest::addColumn<int>("events");
        // A core file raises two events and can abort on either one. An info file raises one.
        QTest::newRow("core, first event") << 12 << 1 << 1;
        QTest::newRow("core, second event") << 12 << 2 << 2;
        QTest::newRow("info") << 108 << 1 << 1;
    }
    void abort()
    {
        QFETCH(int, headerSize);
        QFETCH(int, abortAt);
        QFETCH(int, events);
        stdPicEx2 loader;
        BitmapEvents seen;
        seen.abortAt = abortAt;
        seen.connect(loader);
        // The live GDI handle count before the load. Equal counts afterwards show that an abort
        // releases any handle already made.
        const int handles = GdiHandles::liveCount();
        QVERIFY(!loader.LoadPictureEx(fixtures::patternBmp(headerSize, 24)));
        QCOMPARE(seen.props.size(), events);
        QCOMPARE(GdiHandles::liveCount(), handles);
    }

    // Run-length data that runs past its rows or jumps off the image is clipped; data that
    // stops before the picture's last row (cut short, or inside a literal run or a move) is
    // damaged, as the picture door's decoder of bitmaps finds it wherever it is read.
    void runLengthDamage_data()
    {
        QTest::addColumn<QByteArray>("rle");
        QTest::addColumn<bool>("clipped");
        // Rows marked true load clipped to 5×3. Rows marked false are refused as damaged.
        QTest::newRow("run past the row end") << QByteArray("\xFF\x03\x00\x01", 4) << true;
        QTest::newRow("literal past the data") << QByteArray("\x00\xFF\x01\x02\x03", 5) << false;
        QTest::newRow("jump off the image") << QByteArray("\x00\x02\xFF\xFF\x05\x01\x00\x01", 8) << true;
        QTest::newRow("no end code") << QByteArray("\x02\x01\x00\x00\x02\x02", 6) << false;
        QTest::newRow("cut in a jump") << QByteArray("\x00\x02\x01", 3) << false;
        // 400 zero bytes go on well past the three rows, yet the file still loads, clipped.
        QTest::newRow("only line ends") << QByteArray(400, '\0') << true;
    }
    void runLengthDamage()
    {
        QFETCH(QByteArray, rle);
        QFETCH(bool, clipped);
        // The same bytes are tried as RLE8 (compression 1) and as RLE4 (compression 2), and both
        // must behave the same way.
        for (int bits : {8, 4}) {
            fixtures::BmpSpec s;
            s.headerSize = 108;
            s.bits = bits;
            s.compression = bits == 8 ? 1 : 2;
            s.pixels = rle;
            stdPicEx2 loader;
            const PicturePtr pic = loader.LoadPictureEx(fixtures::bmp(s), 0);
            QCOMPARE(bool(pic), clipped);
            if (clipped)
                QCOMPARE(pic->pixelSize(), QSize(5, 3));
            else
                QCOMPARE(loader.lastRefusal().reason, PictureReason::Damaged);
        }
    }
};

// Supplies main(), which runs every test slot of TestBitmap.
ZELVANO_TEST_MAIN(TestBitmap)
#include "tst_imaging_bitmap.moc"
