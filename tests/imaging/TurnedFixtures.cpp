/*
 * Builds orientation test pictures and checks what readers make of them. `quarters` draws an
 * upright four-colour picture, `storedFor` turns it the opposite way to a tag, and `taggedTiff`
 * writes that into a TIFF through `scans::tiff` with the tag set, so a reader that honours the tag
 * gets the upright picture back. `turnedBy` maps each stored pixel to where the tag puts it.
 * `addTaggedTiffRows` feeds every kind and tag to a data-driven test, and `quartersMismatch`
 * judges the result against the upright picture.
 */
#include "TurnedFixtures.h"

#include "ScanFixtures.h"

#include <QPointF>
#include <QtTest>

#include <tiffio.h>

namespace fixtures::turned {

QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(230, 220, 30)};
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The index is row half times two plus column half: for a 4 x 4 picture, (3, 1) gives 0 *
        // 2 + 1 = 1, green. So red is top left, green top right, blue bottom left and yellow
        // bottom right.
        for (int x = 0; x < size.width(); ++x)
            row[x] = colours[(y * 2 / size.height()) * 2 + x * 2 / size.width()];
    }
    return image;
}

QImage turnedBy(const QImage &stored, int tag)
{
    const int w = stored.width(), h = stored.height();
    // Tags 5 to 8 swap the axes, so the result is h wide and w high.
    QImage out(tag >= 5 ? QSize(h, w) : QSize(w, h), QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QPoint to(x, y);
            switch (tag) {
            case 2: to = QPoint(w - 1 - x, y); break;
            case 3: to = QPoint(w - 1 - x, h - 1 - y); break;
            case 4: to = QPoint(x, h - 1 - y); break;
            case 5: to = QPoint(y, x); break;
            // For w = 4, h = 2, stored (0, 0) lands at (1, 0), the top right: a quarter turn
            // clockwise.
            case 6: to = QPoint(h - 1 - y, x); break;
            case 7: to = QPoint(h - 1 - y, w - 1 - x); break;
            case 8: to = QPoint(y, w - 1 - x); break;
            // Tag 1, and any value outside 2 to 8, copies the picture unchanged.
            default: break;
            }
            out.setPixel(to, stored.pixel(x, y));
        }
    return out;
}

QImage storedFor(const QImage &upright, int tag)
{
    // Every tag is its own way back but the quarter turns, which are each other's.
    return turnedBy(upright, tag == 6 ? 8 : tag == 8 ? 6 : tag);
}

const char *nameOf(TiffKind kind)
{
    switch (kind) {
    case TiffKind::Lzw: return "lzw";
    case TiffKind::TiledDeflate: return "tiled deflate";
    case TiffKind::Jpeg: return "jpeg";
    }
    return "?";
}

QByteArray taggedTiff(const QImage &upright, int tag, TiffKind kind)
{
    scans::TiffLayout layout;
    layout.orientation = tag;
    switch (kind) {
    case TiffKind::Lzw:
        layout.compression = COMPRESSION_LZW;
        layout.predictor = 2;
        layout.rowsPerStrip = 64;
        break;
    case TiffKind::TiledDeflate:
        layout.compression = COMPRESSION_ADOBE_DEFLATE;
        layout.tile = QSize(128, 128);
        break;
    case TiffKind::Jpeg:
        layout.compression = COMPRESSION_JPEG;
        layout.photometric = PHOTOMETRIC_YCBCR;
        layout.rowsPerStrip = 16;
        break;
    }
    // With Jpeg the pixels are lossy YCbCr, which is why the comparison allows slack in colour.
    return scans::tiff(storedFor(upright, tag), layout);
}

void addTaggedTiffRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tag");
    // 3 kinds times 7 tags make 21 rows. The kind goes in as an int, so the test casts it back to
    // `TiffKind`.
    for (TiffKind kind : {TiffKind::Lzw, TiffKind::TiledDeflate, TiffKind::Jpeg})
        for (int tag = 2; tag <= 8; ++tag)
            QTest::addRow("%s, orientation %d", nameOf(kind), tag) << int(kind) << tag;
}

QString quartersMismatch(const QImage &picture, const QImage &upright, int slack)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    // Compares proportions by cross-multiplying, with no division, in 64 bits so that large sides
    // cannot overflow. For 400 x 300 upright and a 200 x 151 picture: |200 * 300 - 151 * 400| =
    // 400, which is within 400 * 2 = 800, so it passes.
    if (qAbs(qint64(picture.width()) * upright.height() - qint64(picture.height()) * upright.width()) >
        qint64(upright.width()) * slack)
        return QStringLiteral("%1 x %2 for %3 x %4")
            .arg(picture.width())
            .arg(picture.height())
            .arg(upright.width())
            .arg(upright.height());
    // Samples the centre of each quarter, well away from the borders that scaling blurs.
    for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QRgb seen = picture.pixel(int(at.x() * picture.width()), int(at.y() * picture.height()));
        const QRgb meant = upright.pixel(int(at.x() * upright.width()), int(at.y() * upright.height()));
        // A summed channel difference over 60 fails, which allows for JPEG and resampling loss
        // without letting a neighbouring quarter's colour pass.
        if (qAbs(qRed(seen) - qRed(meant)) + qAbs(qGreen(seen) - qGreen(meant)) + qAbs(qBlue(seen) - qBlue(meant)) > 60)
            return QStringLiteral("at %1,%2: %3 for %4").arg(at.x()).arg(at.y()).arg(seen, 8, 16).arg(meant, 8, 16);
    }
    return {};
}

} // namespace fixtures::turned
