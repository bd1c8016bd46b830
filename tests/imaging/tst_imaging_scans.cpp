// The decoders that read TIFF, BMP and GIF a row at a time and shrink them as they read: every
// layout their writers use read as Qt's readers read it (which the doors used before, decoding
// each file whole), shrunk to the average of each box, turned as the orientation tag asks, and
// damaged or hostile files refused with their reasons.
#include "BitmapFixtures.h"
#include "HostileFixtures.h"
#include "ScanFixtures.h"
#include "TestMain.h"

#include "imaging/BmpDecoder.h"
#include "imaging/GifDecoder.h"
#include "imaging/TiffDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

#include <tiffio.h>

using namespace imaging;
using fixtures::scans::TiffLayout;

namespace {

enum class Format { Tiff, Bmp, Gif };

// The file decoded by its row decoder at that scale, turned by its own tag where it has one:
// None for a picture, else why not (and for work past its bounds, in *why what it asks for).
PictureReason decoded(Format format, const QByteArray &bytes, int scale, QImage *image = nullptr,
                      QString *why = nullptr)
{
    const PictureBytes b(bytes);
    DecoderRefusal refused;
    QImage made;
    switch (format) {
    case Format::Tiff: {
        const TiffDecoder::Header h = TiffDecoder::readHeader(b);
        const TiffDecoder::Result r = TiffDecoder::decode(b, h, scale, h.tag);
        refused = r.refused, made = r.image;
        break;
    }
    case Format::Bmp: {
        const BmpDecoder::Result r = BmpDecoder::decode(b, BmpDecoder::readHeader(b), scale, 1);
        refused = r.refused, made = r.image;
        break;
    }
    case Format::Gif: {
        const GifDecoder::Result r = GifDecoder::decode(b, GifDecoder::readHeader(b), scale, 1);
        refused = r.refused, made = r.image;
        break;
    }
    }
    if (image)
        *image = made;
    if (why)
        *why = refused.why;
    return refused.reason;
}

QImage readByQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Each scale x scale box of `image` as one pixel: the average of its colours weighted by their
// alpha, and of its alpha.
QImage boxes(const QImage &source, int scale)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QSize made((image.width() + scale - 1) / scale, (image.height() + scale - 1) / scale);
    QImage out(made, QImage::Format_ARGB32);
    for (int by = 0; by < made.height(); ++by)
        for (int bx = 0; bx < made.width(); ++bx) {
            double r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int y = by * scale; y < std::min(image.height(), (by + 1) * scale); ++y)
                for (int x = bx * scale; x < std::min(image.width(), (bx + 1) * scale); ++x, ++count) {
                    const QRgb p = image.pixel(x, y);
                    r += qRed(p) * qAlpha(p), g += qGreen(p) * qAlpha(p), b += qBlue(p) * qAlpha(p);
                    a += qAlpha(p);
                }
            out.setPixel(bx, by, a == 0 ? 0 : qRgba(qRound(r / a), qRound(g / a), qRound(b / a), qRound(a / count)));
        }
    return out;
}

// Empty when the two pictures have one size and every pixel within `tolerance` in each channel
// (where both are transparent, their colours are not compared); else the first that is not.
QString mismatch(const QImage &made, const QImage &meant, int tolerance)
{
    if (made.isNull())
        return QStringLiteral("no picture");
    if (made.size() != meant.size())
        return QStringLiteral("%1 x %2 for %3 x %4")
            .arg(made.width())
            .arg(made.height())
            .arg(meant.width())
            .arg(meant.height());
    const QImage a = made.convertToFormat(QImage::Format_ARGB32), b = meant.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            const int off = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                                      qAbs(qAlpha(p) - qAlpha(q))});
            if (off > tolerance)
                return QStringLiteral("at %1,%2: %3 for %4").arg(x).arg(y).arg(p, 8, 16).arg(q, 8, 16);
        }
    return {};
}

// A photo-like picture of smooth colours, alpha of its own when asked.
QImage smooth(QSize size, bool alpha = false)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgba(x * 255 / size.width(), y * 255 / size.height(), (x + y) * 4 % 256,
                                 alpha ? 30 + (x * 7 + y * 3) % 226 : 255));
    return image;
}

// A little-endian TIFF with the field `tag` of its first directory made one LONG of `value`.
bool setTiffField(QByteArray &tiff, quint16 tag, quint32 value)
{
    const auto *p = reinterpret_cast<const uchar *>(tiff.constData());
    const qint64 directory = qFromLittleEndian<quint32>(p + 4);
    if (!tiff.startsWith("II") || directory + 2 > tiff.size())
        return false;
    const int entries = qFromLittleEndian<quint16>(p + directory);
    for (int e = 0; e < entries; ++e) {
        char *entry = tiff.data() + directory + 2 + 12 * e;
        if (qFromLittleEndian<quint16>(entry) != tag)
            continue;
        qToLittleEndian<quint16>(4, entry + 2);
        qToLittleEndian<quint32>(1, entry + 4);
        qToLittleEndian<quint32>(value, entry + 8);
        return true;
    }
    return false;
}

TiffLayout scanLayout(int compression, int photometric, int bits = 8)
{
    TiffLayout l;
    l.compression = compression;
    l.photometric = photometric;
    l.bits = bits;
    return l;
}

// The row's `bytes` decoded at 1/1 as Qt's reader of `qtFormat` reads them, within the row's
// `tolerance` a channel.
void readAsQtReadsIt(Format format, const char *qtFormat)
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    QVERIFY(!bytes.isEmpty());
    const QImage meant = readByQt(bytes, qtFormat);
    QVERIFY(!meant.isNull());
    QImage made;
    QCOMPARE(decoded(format, bytes, 1, &made), PictureReason::None);
    const QString wrong = mismatch(made, meant, tolerance);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

} // namespace

class TestScans : public QObject
{
    Q_OBJECT

private slots:
    // Every layout scanners, cameras and editors write: the picture Qt's reader made of it, at
    // full size (libjpeg's own colour conversion of a JPEG a few levels off libtiff's).
    void tiffAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("tolerance");
        const QImage photo = smooth(QSize(37, 23));
        const auto row = [&](const char *name, const TiffLayout &l, const QImage &image = QImage(), int tolerance = 1) {
            const QByteArray bytes = fixtures::scans::tiff(image.isNull() ? photo : image, l);
            QTest::newRow(name) << bytes << tolerance;
        };
        row("rgb, uncompressed", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_RGB));
        TiffLayout lzw = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        lzw.predictor = PREDICTOR_HORIZONTAL;
        row("rgb, lzw with differencing", lzw);
        row("rgb, deflate", scanLayout(COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB));
        row("rgb, packbits", scanLayout(COMPRESSION_PACKBITS, PHOTOMETRIC_RGB));
        TiffLayout oneStrip = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        oneStrip.rowsPerStrip = -1;
        row("rgb, lzw, one strip", oneStrip);
        row("rgb, 16 bits", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_RGB, 16));
        TiffLayout jpeg = scanLayout(COMPRESSION_JPEG, PHOTOMETRIC_YCBCR);
        jpeg.rowsPerStrip = 16;
        row("ycbcr, jpeg", jpeg, smooth(QSize(64, 48)), 12);
        TiffLayout rgbJpeg = scanLayout(COMPRESSION_JPEG, PHOTOMETRIC_RGB);
        rgbJpeg.rowsPerStrip = 16;
        row("rgb, jpeg", rgbJpeg, smooth(QSize(64, 48)), 1);
        // Colours kept premultiplied lose their last bits where alpha is low: Qt's reader keeps
        // them so, whatever the file stores.
        TiffLayout straight = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        straight.alpha = 2;
        row("rgba, straight alpha", straight, smooth(QSize(37, 23), true), 4);
        TiffLayout premultiplied = straight;
        premultiplied.alpha = 1;
        row("rgba, premultiplied alpha", premultiplied, smooth(QSize(37, 23), true), 4);
        row("grey", scanLayout(COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK));
        row("grey, 16 bits", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 16));
        row("grey, 4 bits", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 4));
        row("grey, 2 bits", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 2));
        row("grey, 4 bits, white is zero", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE, 4));
        row("grey, white is zero", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE));
        TiffLayout fax = scanLayout(COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1);
        fax.rowsPerStrip = -1;
        row("black and white, fax group 4", fax);
        row("black and white, uncompressed", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 1));
        const QImage banded = fixtures::scans::paletteImage(QSize(37, 23));
        row("palette, 8 bits", scanLayout(COMPRESSION_LZW, PHOTOMETRIC_PALETTE, 8), banded);
        row("palette, 4 bits", scanLayout(COMPRESSION_NONE, PHOTOMETRIC_PALETTE, 4), banded);
        row("cmyk", scanLayout(COMPRESSION_LZW, PHOTOMETRIC_SEPARATED), photo, 2);
        TiffLayout tiled = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        tiled.tile = QSize(16, 16);
        row("rgb, tiled", tiled);
        TiffLayout planes = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        planes.planesApart = true;
        row("rgb, planes apart", planes);
        for (int tag = 2; tag <= 8; ++tag) {
            TiffLayout turned = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
            turned.orientation = tag;
            QTest::addRow("rgb, orientation %d", tag) << fixtures::scans::tiff(photo, turned) << 1;
        }
        TiffLayout greyTurned = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK);
        greyTurned.orientation = 6;
        row("grey, orientation 6", greyTurned);
    }
    void tiffAsQtReadsIt() { readAsQtReadsIt(Format::Tiff, "tiff"); }

    // The bitmaps Qt's reader took: every header, depth, run-length data and bit fields,
    // stored from the bottom or from the top (5-bit channels of 16-bit pixels drawn out to full
    // brightness, which Qt's reader left a few levels short).
    void bitmapsAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("tolerance");
        for (int headerSize : {12, 40, 108, 124})
            for (int bits : {1, 4, 8, 24, 32})
                QTest::addRow("header %d, %d bits", headerSize, bits)
                    << fixtures::patternBmp(headerSize, bits, 0, 13, 7) << 0;
        QTest::newRow("16 bits, 5-5-5") << fixtures::patternBmp(40, 16, 0, 13, 7) << 8;
        QTest::newRow("16 bits, 5-6-5 fields") << fixtures::patternBmp(40, 16, 3, 13, 7) << 8;
        QTest::newRow("16 bits, fields in a header of 108") << fixtures::patternBmp(108, 16, 3, 13, 7) << 8;
        QTest::newRow("32 bits, fields") << fixtures::patternBmp(40, 32, 3, 13, 7) << 0;
        QTest::newRow("run-length 8") << fixtures::patternBmp(40, 8, 1, 13, 7) << 0;
        QTest::newRow("run-length 4") << fixtures::patternBmp(40, 4, 2, 13, 7) << 0;
        QTest::newRow("run-length 8, header of 124") << fixtures::patternBmp(124, 8, 1, 13, 7) << 0;
        for (int bits : {1, 8, 24, 32}) {
            fixtures::BmpSpec topDown;
            topDown.bits = bits;
            topDown.width = 13;
            topDown.height = -7;
            topDown.pixels = fixtures::patternRows(bits, 13, 7, true);
            QTest::addRow("%d bits, from the top", bits) << fixtures::bmp(topDown) << 0;
        }
        fixtures::BmpSpec alpha;
        alpha.headerSize = 124;
        alpha.bits = 32;
        alpha.compression = 3;
        alpha.width = 13;
        alpha.height = 7;
        alpha.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        alpha.pixels = fixtures::patternRows(32, 13, 7, false, false, 128);
        QTest::newRow("32 bits, alpha field") << fixtures::bmp(alpha) << 0;
    }
    void bitmapsAsQtReadsThem() { readAsQtReadsIt(Format::Bmp, "bmp"); }

    // A GIF's first image drawn on its screen as Qt's reader draws it: the rest of the screen in
    // the background colour, or transparent when the image has a transparent colour, or black
    // without a global table; an image past the screen cut at its edge; a screen of no size the
    // image's own; interlaced rows where they belong.
    void gifsAsQtDrawsThem_data()
    {
        using fixtures::scans::gif;
        QTest::addColumn<QByteArray>("bytes");
        const QImage image = fixtures::scans::paletteImage(QSize(21, 13));
        QImage holes = image;
        for (int y = 0; y < holes.height(); ++y)
            for (int x = 0; x < holes.width(); x += 4)
                holes.setPixel(x, y, 0);
        QTest::newRow("the whole screen") << gif(QSize(21, 13), image, QPoint(0, 0), 3, false);
        QTest::newRow("part of the screen") << gif(QSize(40, 30), image, QPoint(7, 9), 3, false);
        QTest::newRow("part of the screen, transparent") << gif(QSize(40, 30), holes, QPoint(7, 9), 3, false);
        QTest::newRow("no global table") << gif(QSize(40, 30), image, QPoint(7, 9), -1, false);
        QTest::newRow("past the screen") << gif(QSize(25, 17), image, QPoint(9, 8), 2, false);
        QTest::newRow("a screen of no size") << gif(QSize(0, 0), image, QPoint(3, 2), 2, false);
        QTest::newRow("interlaced") << gif(QSize(21, 13), image, QPoint(0, 0), 3, true);
        QTest::newRow("interlaced, part of the screen, transparent")
            << gif(QSize(40, 30), holes, QPoint(7, 9), 3, true);
    }
    void gifsAsQtDrawsThem()
    {
        QFETCH(QByteArray, bytes);
        const QImage meant = readByQt(bytes, "gif");
        QVERIFY(!meant.isNull());
        QImage made;
        QCOMPARE(decoded(Format::Gif, bytes, 1, &made), PictureReason::None);
        const QString wrong = mismatch(made, meant, 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // An image whose data ends before its last row (written so by some encoders, and shown so by
    // every viewer) is drawn as far as it goes, the screen's background below; a file cut short
    // is damaged (refusedWithTheirReasons).
    void gifImageEndingEarlyDrawnAsFarAsItGoes_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::newRow("rows in order") << false;
        QTest::newRow("interlaced") << true;
    }
    void gifImageEndingEarlyDrawnAsFarAsItGoes()
    {
        QFETCH(bool, interlaced);
        const QImage image = fixtures::scans::paletteImage(QSize(21, 6));
        // The image's data holds 6 rows; its place on the screen claims 13.
        QByteArray bytes = fixtures::scans::gif(QSize(21, 13), image, QPoint(0, 0), 3, interlaced);
        const qsizetype descriptor = bytes.indexOf(QByteArray("\x2C\0\0\0\0\x15\0\x06\0", 9));
        QVERIFY(descriptor > 0);
        bytes[descriptor + 7] = 13;
        QImage made;
        QCOMPARE(decoded(Format::Gif, bytes, 1, &made), PictureReason::None);
        QCOMPARE(made.size(), QSize(21, 13));
        // Interlaced, the six rows the data holds are the first six of the passes over 13: rows
        // 0 and 8, 4 and 12, 2 and 6.
        const QList<int> drawn = interlaced ? QList<int>{0, 2, 4, 6, 8, 12} : QList<int>{0, 1, 2, 3, 4, 5};
        for (int y = 0; y < 13; ++y) {
            bool background = true;
            for (int x = 0; x < 21; ++x)
                background = background && made.pixel(x, y) == fixtures::scans::paletteColour(3);
            QVERIFY2(background != drawn.contains(y), qPrintable(QStringLiteral("row %1").arg(y)));
        }
    }

    // Shrunk as read: each box of the file one pixel, the average of its colours weighted by
    // their alpha; the boxes at the right and bottom edges as wide as the file leaves them. Rows
    // stored from the bottom, from the top, in passes, and a turned page alike.
    void shrunkAsRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("scale");
        const QImage photo = smooth(QSize(75, 41));
        TiffLayout lzw = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB);
        for (int scale : {2, 4, 8})
            QTest::addRow("tiff, 1/%d", scale) << int(Format::Tiff) << fixtures::scans::tiff(photo, lzw) << scale;
        TiffLayout grey = scanLayout(COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK);
        QTest::newRow("tiff, grey") << int(Format::Tiff) << fixtures::scans::tiff(photo, grey) << 4;
        TiffLayout alpha = lzw;
        alpha.alpha = 2;
        QTest::newRow("tiff, alpha") << int(Format::Tiff) << fixtures::scans::tiff(smooth(QSize(75, 41), true), alpha)
                                     << 4;
        // Boxes of the page as stored, turned after: of the upright picture's boxes where the
        // sides are whole boxes.
        TiffLayout turned = lzw;
        turned.orientation = 6;
        QTest::newRow("tiff, orientation 6")
            << int(Format::Tiff) << fixtures::scans::tiff(smooth(QSize(76, 44)), turned) << 4;
        TiffLayout cmyk = scanLayout(COMPRESSION_NONE, PHOTOMETRIC_SEPARATED);
        QTest::newRow("tiff, cmyk") << int(Format::Tiff) << fixtures::scans::tiff(photo, cmyk) << 2;
        QTest::newRow("bmp, from the bottom") << int(Format::Bmp) << fixtures::patternBmp(40, 24, 0, 75, 41) << 4;
        fixtures::BmpSpec topDown;
        topDown.width = 75;
        topDown.height = -41;
        topDown.pixels = fixtures::patternRows(24, 75, 41, true);
        QTest::newRow("bmp, from the top") << int(Format::Bmp) << fixtures::bmp(topDown) << 4;
        QTest::newRow("bmp, run-length") << int(Format::Bmp) << fixtures::patternBmp(40, 8, 1, 75, 41) << 8;
        const QImage banded = fixtures::scans::paletteImage(QSize(75, 41));
        QTest::newRow("gif") << int(Format::Gif) << fixtures::scans::gif(QSize(90, 50), banded, QPoint(5, 3), 4, false)
                             << 4;
        QTest::newRow("gif, interlaced") << int(Format::Gif)
                                         << fixtures::scans::gif(QSize(90, 50), banded, QPoint(5, 3), 4, true) << 2;
    }
    void shrunkAsRead()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, scale);
        const Format f = Format(format);
        const QImage whole = readByQt(bytes, f == Format::Tiff ? "tiff" : f == Format::Bmp ? "bmp" : "gif");
        QVERIFY(!whole.isNull());
        QImage made;
        QCOMPARE(decoded(f, bytes, scale, &made), PictureReason::None);
        const QString wrong = mismatch(made, boxes(whole, scale), 2);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Damage and shapes no writer makes, refused by the header read or by the decode with their
    // reasons: files cut short, a page or a screen past the sizes read, more pages, pieces or
    // images than any writer makes, and a screen its image leaves nearly empty (35 bytes asking
    // for the memory of 98 million pixels).
    void refusedWithTheirReasons_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("why");
        const QImage photo = smooth(QSize(64, 48));
        const QByteArray lzw = fixtures::scans::tiff(photo, scanLayout(COMPRESSION_LZW, PHOTOMETRIC_RGB));
        // The strips come before the directory, which libtiff writes at the end.
        QByteArray garbled = lzw;
        garbled.replace(8, 64, QByteArray(64, '\xFF'));
        QTest::newRow("tiff, lzw data garbled")
            << int(Format::Tiff) << garbled << int(PictureReason::Damaged) << QString();
        QTest::newRow("tiff, directory cut")
            << int(Format::Tiff) << lzw.left(lzw.size() - 20) << int(PictureReason::Damaged) << QString();
        TiffLayout oneStrip = scanLayout(COMPRESSION_NONE, PHOTOMETRIC_RGB);
        oneStrip.rowsPerStrip = -1;
        QByteArray stripPastTheEnd = fixtures::scans::tiff(photo, oneStrip);
        QVERIFY(setTiffField(stripPastTheEnd, TIFFTAG_STRIPOFFSETS, quint32(stripPastTheEnd.size() - 100)));
        QTest::newRow("tiff, strip past the end")
            << int(Format::Tiff) << stripPastTheEnd << int(PictureReason::Damaged) << QString();
        QByteArray wide = fixtures::scans::tiff(photo, scanLayout(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK));
        QVERIFY(setTiffField(wide, TIFFTAG_IMAGEWIDTH, 70000));
        QTest::newRow("tiff, 70000 pixels wide")
            << int(Format::Tiff) << wide << int(PictureReason::TooLarge) << QString();
        QTest::newRow("tiff, 1001 pages")
            << int(Format::Tiff) << fixtures::hostile::longTiffChain(1001) << int(PictureReason::TooMuchWork)
            << QStringLiteral("berkas TIFF ini terdiri atas lebih dari 1000 halaman");
        QTest::newRow("tiff, 69632 tiles")
            << int(Format::Tiff) << fixtures::hostile::manyTileTiff(QSize(4096, 4352), 16)
            << int(PictureReason::TooMuchWork)
            << QStringLiteral("halaman 1 berkas TIFF ini terbagi atas 69632 bagian (paling banyak 65536)");
        const QByteArray bmp = fixtures::patternBmp(40, 24, 0, 64, 48);
        QTest::newRow("bmp, rows cut short")
            << int(Format::Bmp) << bmp.left(bmp.size() - 100) << int(PictureReason::Damaged) << QString();
        const QByteArray runs = fixtures::patternBmp(40, 8, 1, 64, 48);
        QTest::newRow("bmp, runs cut short")
            << int(Format::Bmp) << runs.left(runs.size() - 40) << int(PictureReason::Damaged) << QString();
        QByteArray huge = bmp;
        qToLittleEndian<qint32>(100000, huge.data() + 18);
        QTest::newRow("bmp, 100000 pixels wide")
            << int(Format::Bmp) << huge << int(PictureReason::TooLarge) << QString();
        QByteArray noPlanes = bmp;
        qToLittleEndian<quint16>(2, noPlanes.data() + 26);
        QTest::newRow("bmp, two planes") << int(Format::Bmp) << noPlanes << int(PictureReason::Damaged) << QString();
        const QByteArray gif =
            fixtures::scans::gif(QSize(64, 48), fixtures::scans::paletteImage(QSize(64, 48)), QPoint(0, 0), 2, false);
        QTest::newRow("gif, image cut short")
            << int(Format::Gif) << gif.left(gif.size() * 2 / 3) << int(PictureReason::Damaged) << QString();
        QTest::newRow("gif, 5001 images")
            << int(Format::Gif) << fixtures::hostile::manyFrameGif(QSize(4, 4), 5001) << int(PictureReason::TooMuchWork)
            << QStringLiteral("berkas GIF ini terdiri atas lebih dari 5000 gambar");
        // As in the file a clerk was sent: a screen of 5860 x 16764, one image of 100 x 100.
        const QByteArray wideScreen = QByteArray::fromHex("474946383961e4167c41800000000000ffffff2c00000000"
                                                          "64006400000202440100"
                                                          "3b");
        QTest::newRow("gif, a screen its image leaves empty")
            << int(Format::Gif) << wideScreen << int(PictureReason::TooLarge) << QString();
        QTest::newRow("gif, no image") << int(Format::Gif) << gif.left(13 + 48) + ';' << int(PictureReason::Damaged)
                                       << QString();
    }
    void refusedWithTheirReasons()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, reason);
        QFETCH(QString, why);
        QVERIFY(!bytes.isEmpty());
        QString said;
        QCOMPARE(int(decoded(Format(format), bytes, 1, nullptr, &said)), reason);
        QCOMPARE(said, why);
    }
};

ZELVANO_TEST_MAIN(TestScans)
#include "tst_imaging_scans.moc"
