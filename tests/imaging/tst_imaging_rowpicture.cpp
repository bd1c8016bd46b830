// A picture made of a file's rows as its decoder reads them (RowPicture): each pixel of a
// shrunk picture exactly its box's mean, rounded to the nearest level (the colours weighted by
// alpha), at the decoders' scales and at boxes larger than any of theirs, the last box of a row
// or a column cut short by the picture's side; the rows read from the top or from the bottom,
// each put where the orientation tag has it.
#include "TestMain.h"

#include "imaging/RowPicture.h"

#include <QImage>
#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace imaging;
using Pixels = RowPicture::Pixels;

namespace {

// Where the stored pixel (x, y) of a picture stored `w` x `h` stands upright, as EXIF's
// orientation tag has it.
QPoint standsAt(int tag, int x, int y, int w, int h)
{
    switch (tag) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
    }
}

// Rows as a decoder writes them: every pixel its own levels, with stretches of black and of
// full white (where a mean rounds at the ends of its range), and, with alpha, a corner
// wholly transparent and stretches of full alpha.
QImage rowsOf(QSize size, Pixels pixels)
{
    QImage image(size, pixels == Pixels::Grey     ? QImage::Format_Grayscale8
                       : pixels == Pixels::Opaque ? QImage::Format_RGB32
                                                  : QImage::Format_ARGB32);
    quint32 state = 2024;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            quint32 v = state >> 8;
            if ((x / 5 + y) % 7 == 0)
                v = 0xFFFFFF;
            else if ((x / 3 + y) % 11 == 0)
                v = 0;
            int a = int(state >> 24);
            if (x < 9 && y < 9)
                a = 0;
            else if ((x + y / 4) % 6 == 0)
                a = 255;
            if (pixels == Pixels::Grey)
                image.scanLine(y)[x] = uchar(v);
            else
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] =
                    qRgba(int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), pixels == Pixels::Alpha ? a : 255);
        }
    return image;
}

QRgb pixelOf(const QImage &picture, Pixels pixels, QPoint at)
{
    const uchar *line = picture.constScanLine(at.y());
    if (pixels == Pixels::Grey)
        return qRgb(line[at.x()], line[at.x()], line[at.x()]);
    return reinterpret_cast<const QRgb *>(line)[at.x()];
}

// The mean of the box of the stored rows at (bx, by): its levels' sums divided and rounded
// to the nearest, the colours weighed by their alpha; no colour where there is no alpha. At a
// scale of 1 the pixel as it is.
QRgb boxMean(const QImage &rows, Pixels pixels, int scale, int bx, int by)
{
    if (scale == 1)
        return pixelOf(rows, pixels, QPoint(bx, by));
    qint64 n = 0, a = 0, c[3] = {};
    for (int y = by * scale; y < std::min(rows.height(), (by + 1) * scale); ++y)
        for (int x = bx * scale; x < std::min(rows.width(), (bx + 1) * scale); ++x) {
            ++n;
            if (pixels == Pixels::Grey) {
                c[0] += rows.constScanLine(y)[x];
                continue;
            }
            const QRgb p = reinterpret_cast<const QRgb *>(rows.constScanLine(y))[x];
            const qint64 weight = pixels == Pixels::Alpha ? qAlpha(p) : 1;
            c[0] += qRed(p) * weight;
            c[1] += qGreen(p) * weight;
            c[2] += qBlue(p) * weight;
            a += qAlpha(p);
        }
    const auto rounded = [](qint64 sum, qint64 count) { return int((sum + count / 2) / count); };
    if (pixels == Pixels::Grey)
        return qRgb(rounded(c[0], n), rounded(c[0], n), rounded(c[0], n));
    if (pixels == Pixels::Opaque)
        return qRgb(rounded(c[0], n), rounded(c[1], n), rounded(c[2], n));
    if (a == 0)
        return 0;
    return qRgba(rounded(c[0], a), rounded(c[1], a), rounded(c[2], a), rounded(a, n));
}

} // namespace

class TestRowPicture : public QObject
{
    Q_OBJECT

private slots:
    void boxMeansToTheLevel_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("upwards");
        QTest::addColumn<bool>("hair"); // the first box's mean a hair's breadth below a half
        const std::pair<Pixels, const char *> kinds[] = {
            {Pixels::Grey, "grey"}, {Pixels::Opaque, "opaque"}, {Pixels::Alpha, "alpha"}};
        const QSize odd(37, 29); // neither side a whole number of any scale's boxes
        for (const auto &[pixels, name] : kinds) {
            const int p = int(pixels);
            QTest::addRow("%s, as stored", name) << p << odd << 1 << 1 << false << false;
            for (int tag = 2; tag <= 8; ++tag)
                QTest::addRow("%s, tag %d", name, tag) << p << odd << 1 << tag << false << false;
            for (int scale : {2, 4, 8})
                QTest::addRow("%s, 1/%d", name, scale) << p << odd << scale << 1 << false << false;
            QTest::addRow("%s, 1/2 from the bottom", name) << p << odd << 2 << 1 << true << false;
            QTest::addRow("%s, 1/8 from the bottom, tag 3", name) << p << odd << 8 << 3 << true << false;
            QTest::addRow("%s, 1/2, tag 6", name) << p << odd << 2 << 6 << false << false;
            QTest::addRow("%s, 1/4 from the bottom, tag 7", name) << p << odd << 4 << 7 << true << false;
            // Boxes of other sides, as a picture shrunk by whole boxes has them: up to 64 x 64
            // each mean is made by a multiplication, past it by a division.
            QTest::addRow("%s, boxes of 3", name) << p << odd << 3 << 1 << false << false;
            QTest::addRow("%s, boxes of 64", name) << p << QSize(150, 130) << 64 << 1 << false << false;
            QTest::addRow("%s, boxes of 65", name) << p << QSize(150, 131) << 65 << 1 << false << false;
            QTest::addRow("%s, boxes of 100", name) << p << QSize(200, 100) << 100 << 1 << false << false;
            QTest::addRow("%s, boxes of 100, a mean a hair below a half", name)
                << p << QSize(200, 100) << 100 << 1 << false << true;
        }
    }
    void boxMeansToTheLevel()
    {
        QFETCH(int, pixels);
        QFETCH(QSize, size);
        QFETCH(int, scale);
        QFETCH(int, tag);
        QFETCH(bool, upwards);
        QFETCH(bool, hair);
        const Pixels kind = Pixels(pixels);
        QImage rows = rowsOf(size, kind);
        if (hair) {
            // 4999 levels of 159 and 5001 of 158: a mean of 158.4999, rounded down.
            for (int i = 0; i < scale * scale; ++i) {
                const int level = i < 4999 ? 159 : 158, x = i % scale, y = i / scale;
                if (kind == Pixels::Grey)
                    rows.scanLine(y)[x] = uchar(level);
                else
                    reinterpret_cast<QRgb *>(rows.scanLine(y))[x] = qRgb(level, level, level);
            }
        }
        RowPicture picture(size, scale, kind, tag);
        QVERIFY(picture.ready());
        const size_t rowBytes = size_t(size.width()) * size_t(RowPicture::bytesPerPixel(kind));
        for (int i = 0; i < size.height(); ++i) {
            const int y = upwards ? size.height() - 1 - i : i;
            std::memcpy(picture.row(y), rows.constScanLine(y), rowBytes);
            picture.put(y);
        }
        const QImage made = picture.picture();
        const QSize boxes((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale);
        QCOMPARE(made.size(), tag >= 5 ? boxes.transposed() : boxes);
        QCOMPARE(made.format(), rows.format());
        for (int by = 0; by < boxes.height(); ++by)
            for (int bx = 0; bx < boxes.width(); ++bx) {
                const QPoint at = standsAt(tag, bx, by, boxes.width(), boxes.height());
                const QRgb wanted = boxMean(rows, kind, scale, bx, by);
                const QRgb got = pixelOf(made, kind, at);
                if (got != wanted)
                    QFAIL(qPrintable(QStringLiteral("box (%1, %2) at (%3, %4): %5, not %6")
                                         .arg(bx)
                                         .arg(by)
                                         .arg(at.x())
                                         .arg(at.y())
                                         .arg(got, 8, 16, QLatin1Char('0'))
                                         .arg(wanted, 8, 16, QLatin1Char('0'))));
            }
    }

    // Rows all of one pixel, put one by one or a run of them at once, make the picture that the
    // same rows put pixel by pixel make: at every scale (boxes cut at the edges too), turned,
    // in each kind of pixels, from the top and from the bottom, after rows of other pixels.
    void filledRowsAsPutRows_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("upwards");
        QTest::addColumn<QRgb>("fill");
        using Pixels = imaging::RowPicture::Pixels;
        for (const int scale : {1, 2, 3, 8})
            for (const int orientation : {1, 6})
                for (const bool upwards : {false, true}) {
                    const char *way = upwards ? "upwards" : "downwards";
                    QTest::addRow("grey, scale %d, tag %d, %s", scale, orientation, way)
                        << scale << orientation << int(Pixels::Grey) << upwards << qRgb(0, 0, 77);
                    QTest::addRow("opaque, scale %d, tag %d, %s", scale, orientation, way)
                        << scale << orientation << int(Pixels::Opaque) << upwards << qRgb(200, 100, 7);
                    QTest::addRow("half alpha, scale %d, tag %d, %s", scale, orientation, way)
                        << scale << orientation << int(Pixels::Alpha) << upwards << qRgba(200, 100, 7, 128);
                    QTest::addRow("transparent, scale %d, tag %d, %s", scale, orientation, way)
                        << scale << orientation << int(Pixels::Alpha) << upwards << qRgba(200, 100, 7, 0);
                }
    }
    void filledRowsAsPutRows()
    {
        QFETCH(int, scale);
        QFETCH(int, orientation);
        QFETCH(int, pixels);
        QFETCH(bool, upwards);
        QFETCH(QRgb, fill);
        using imaging::RowPicture;
        const RowPicture::Pixels kind = RowPicture::Pixels(pixels);
        const QSize size(29, 23);
        const int bytes = RowPicture::bytesPerPixel(kind);
        const uchar *pixel = reinterpret_cast<const uchar *>(&fill);
        // Rows 0 to 4 in the file's order of a pattern, the rest of the fill: put pixel by pixel,
        // put one by one as filled, and put as a run of filled rows.
        RowPicture byPixels(size, scale, kind, orientation), byRows(size, scale, kind, orientation),
            byRun(size, scale, kind, orientation);
        QVERIFY(byPixels.ready() && byRows.ready() && byRun.ready());
        const auto yOf = [&](int s) { return upwards ? size.height() - 1 - s : s; };
        const auto pattern = [&](RowPicture &picture, int y) {
            uchar *row = picture.row(y);
            for (int x = 0; x < size.width() * bytes; ++x)
                row[x] = uchar((x * 37 + y * 11) & 0xFF);
            picture.put(y);
        };
        for (int s = 0; s < size.height(); ++s) {
            const int y = yOf(s);
            if (s < 5) {
                pattern(byPixels, y);
                pattern(byRows, y);
                pattern(byRun, y);
                continue;
            }
            uchar *row = byPixels.row(y);
            for (int x = 0; x < size.width(); ++x)
                std::memcpy(row + x * bytes, pixel, size_t(bytes));
            byPixels.put(y);
            byRows.putFilled(y, pixel);
        }
        byRun.putFilled(yOf(5), size.height() - 5, upwards ? -1 : 1, pixel);
        QCOMPARE(byRows.picture(), byPixels.picture());
        QCOMPARE(byRun.picture(), byPixels.picture());
    }
};

ZELVANO_TEST_MAIN(TestRowPicture)
#include "tst_imaging_rowpicture.moc"
