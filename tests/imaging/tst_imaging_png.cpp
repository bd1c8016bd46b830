// The PNG decoder: every depth and colour type read row by row and shrunk as it is read, an
// interlaced file decoded whole, damaged image data refused, a refused allocation named.
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "TestMain.h"

#include "imaging/PictureDoor.h"
#include "imaging/PngDecoder.h"

#include <QtEndian>
#include <QtTest>

#include <functional>
#include <vector>

#include <sys/resource.h>
#include <zlib.h>

using namespace imaging;

namespace pngcases {

enum Colour { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// A PNG the tests write sample by sample, as the format lays them out.
struct Layout
{
    QSize size;
    int colour = Rgb;
    int depth = 8;
    bool transparentColour = false; // a tRNS chunk: one colour for grey and RGB, alphas for a palette
    bool interlaced = false;
};

int channels(int colour)
{
    switch (colour) {
    case Grey:
    case Palette: return 1;
    case GreyAlpha: return 2;
    case Rgb: return 3;
    default: return 4;
    }
}

quint32 mixed(int x, int y, int c)
{
    quint32 h = quint32(x) * 0x9E3779B1u ^ quint32(y) * 0x85EBCA77u ^ quint32(c) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

int paletteEntries(const Layout &l)
{
    return std::min(1 << l.depth, 200);
}

QRgb paletteColour(int i)
{
    return qRgb((i * 53) & 0xFF, (i * 97 + 40) & 0xFF, (255 - i * 31) & 0xFF);
}

int paletteAlpha(int i)
{
    return i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : (i * 37) & 0xFF;
}

// The transparent colour of a grey or RGB file, channel by channel.
quint16 transparentSample(const Layout &l, int c)
{
    return l.depth == 16 ? quint16(0x1234 + c * 0x1111) : l.depth == 8 ? quint16(0x34 + c * 0x11) : quint16(1);
}

// The stored sample of channel c at (x, y): a slope with grain on it; alpha fully transparent,
// fully opaque and between; with a transparent colour, a third of the pixels that colour and a
// third one that differs from it in the lowest bit of one sample only.
quint16 sample(const Layout &l, int x, int y, int c)
{
    const quint32 top = (1u << l.depth) - 1;
    const quint32 h = mixed(x, y, c);
    if (l.colour == Palette)
        return quint16((x * 7 + y * 3 + int(h % 5)) % paletteEntries(l));
    if (l.transparentColour && (x + 2 * y) % 3 != 2) {
        const quint16 t = transparentSample(l, c);
        return (x + 2 * y) % 3 == 0 || c != 0 ? t : quint16(t ^ 1);
    }
    const bool alpha = c == channels(l.colour) - 1 && (l.colour == GreyAlpha || l.colour == Rgba);
    if (alpha && (x + y) % 5 == 0)
        return 0;
    if (alpha && (x * y) % 7 == 0)
        return quint16(top);
    if (l.depth < 8 || alpha)
        return quint16(h & top);
    const quint32 slope = quint32(x * 13 + y * 7 + c * 50) & 0xFF;
    return quint16((slope * (top / 255) + (h & (top / 16))) & top);
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out;
    out.reserve(12 + data.size());
    out.resize(4);
    qToBigEndian(quint32(data.size()), out.data());
    out.append(type, 4).append(data);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + 4), uInt(out.size() - 4)));
    out.resize(out.size() + 4);
    qToBigEndian(crc, out.data() + out.size() - 4);
    return out;
}

// One row of the file: its filter byte, then the pixels' samples packed as the depth says.
using RowMaker = std::function<QByteArray(qint64)>;

QByteArray deflated(qint64 rows, const RowMaker &rowAt, int level)
{
    z_stream z{};
    deflateInit(&z, level);
    QByteArray out;
    QByteArray buffer(256 * 1024, '\0');
    for (qint64 i = 0; i <= rows; ++i) {
        QByteArray row = i < rows ? rowAt(i) : QByteArray();
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        const int flush = i < rows ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            const qsizetype made = buffer.size() - qsizetype(z.avail_out);
            if (out.capacity() < out.size() + made) // grown by halves, not by each piece
                out.reserve(2 * (out.size() + made));
            out.append(buffer.constData(), made);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    return out;
}

QByteArray packedRow(const Layout &l, const QList<int> &xs, int y)
{
    const int n = channels(l.colour);
    QByteArray row(1 + (qsizetype(xs.size()) * n * l.depth + 7) / 8, '\0');
    auto *d = reinterpret_cast<uchar *>(row.data()) + 1;
    qint64 bit = 0;
    for (int x : xs)
        for (int c = 0; c < n; ++c, bit += l.depth) {
            const quint16 v = sample(l, x, y, c);
            if (l.depth == 16)
                qToBigEndian(v, d + bit / 8);
            else
                d[bit / 8] |= uchar(v << (8 - l.depth - bit % 8));
        }
    return row;
}

// The whole file. `damage` may change the rows before they are compressed, the compressed
// data, or the chunks.
struct Damage
{
    std::function<qint64(qint64)> rows;            // the rows written of those declared
    std::function<void(QByteArray *, qint64)> row; // changes row i
    std::function<void(QByteArray *)> data;        // changes the compressed data
    bool badChecksum = false;                      // of the image data chunk
};

QByteArray writePng(const Layout &l, const Damage &damage = {}, int level = 6)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(l.size.width()), header.data());
    qToBigEndian(quint32(l.size.height()), header.data() + 4);
    header[8] = char(l.depth);
    header[9] = char(l.colour);
    header[12] = l.interlaced ? 1 : 0;
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    if (l.colour == Palette) {
        QByteArray plte, trns;
        for (int i = 0; i < paletteEntries(l); ++i) {
            const QRgb c = paletteColour(i);
            plte += char(qRed(c));
            plte += char(qGreen(c));
            plte += char(qBlue(c));
            trns += char(paletteAlpha(i));
        }
        png += chunk("PLTE", plte);
        if (l.transparentColour)
            png += chunk("tRNS", trns);
    } else if (l.transparentColour) {
        QByteArray trns;
        for (int c = 0; c < channels(l.colour); ++c) {
            trns += char(transparentSample(l, c) >> 8);
            trns += char(transparentSample(l, c) & 0xFF);
        }
        png += chunk("tRNS", trns);
    }
    // Each pass of the interlacing (or the whole picture) as its columns and rows.
    struct Pass
    {
        QList<int> xs, ys;
    };
    QList<Pass> passes;
    const int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (int p = 0; p < (l.interlaced ? 7 : 1); ++p) {
        const int *a = l.interlaced ? adam7[p] : nullptr;
        Pass pass;
        for (int x = a ? a[0] : 0; x < l.size.width(); x += a ? a[2] : 1)
            pass.xs.append(x);
        for (int y = a ? a[1] : 0; y < l.size.height(); y += a ? a[3] : 1)
            pass.ys.append(y);
        if (!pass.xs.isEmpty() && !pass.ys.isEmpty())
            passes.append(pass);
    }
    qint64 rows = 0;
    for (const Pass &p : passes)
        rows += p.ys.size();
    const qint64 written = damage.rows ? damage.rows(rows) : rows;
    QByteArray data = deflated(
        written,
        [&](qint64 i) {
            const qint64 at = i;
            for (const Pass &p : passes) {
                if (i < p.ys.size()) {
                    QByteArray row = packedRow(l, p.xs, p.ys[i]);
                    if (damage.row)
                        damage.row(&row, at);
                    return row;
                }
                i -= p.ys.size();
            }
            return QByteArray();
        },
        level);
    if (damage.data)
        damage.data(&data);
    QByteArray idat = chunk("IDAT", data);
    if (damage.badChecksum)
        idat[idat.size() - 1] = char(idat[idat.size() - 1] ^ 0x5A);
    return png + idat + chunk("IEND", {});
}

int eightBits(const Layout &l, quint16 v)
{
    return l.depth == 16 ? (v * 255 + 32767) / 65535 : l.depth == 8 ? v : v * 255 / ((1 << l.depth) - 1);
}

// The picture as the format defines it, from the samples written: the reference where Qt's
// reader falls short (it rounds a 16-bit file to 8 bits before it matches the transparent
// colour, so colours one step from it are taken as transparent too).
QImage fromSamples(const Layout &l)
{
    QImage image(l.size, QImage::Format_ARGB32);
    for (int y = 0; y < l.size.height(); ++y)
        for (int x = 0; x < l.size.width(); ++x) {
            bool transparent = l.transparentColour;
            int v[4] = {0, 0, 0, 255};
            for (int c = 0; c < channels(l.colour); ++c) {
                transparent = transparent && sample(l, x, y, c) == transparentSample(l, c);
                v[c] = eightBits(l, sample(l, x, y, c));
            }
            const QRgb rgb = l.colour == Grey ? qRgba(v[0], v[0], v[0], transparent ? 0 : 255)
                                              : qRgba(v[0], v[1], v[2], transparent ? 0 : 255);
            image.setPixel(x, y, rgb);
        }
    return image;
}

// The first pixel of `scaled` that is not the average of its box of `full` (straight alpha:
// the colours weighted by the alpha, none for a box wholly transparent) within one step;
// empty when all are.
QString boxAverageMismatch(const QImage &scaled, const QImage &full, int scale)
{
    for (int oy = 0; oy < scaled.height(); ++oy)
        for (int ox = 0; ox < scaled.width(); ++ox) {
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int y = oy * scale; y < std::min(full.height(), (oy + 1) * scale); ++y)
                for (int x = ox * scale; x < std::min(full.width(), (ox + 1) * scale); ++x) {
                    const QRgb p = full.pixel(x, y);
                    const int a = qAlpha(p);
                    sum[0] += qRed(p) * a;
                    sum[1] += qGreen(p) * a;
                    sum[2] += qBlue(p) * a;
                    sum[3] += a;
                    ++count;
                }
            const QRgb got = scaled.pixel(ox, oy);
            const int expectedAlpha = qRound(sum[3] / count);
            bool same = qAbs(qAlpha(got) - expectedAlpha) <= 1;
            const int gotColour[3] = {qRed(got), qGreen(got), qBlue(got)};
            for (int c = 0; c < 3 && sum[3] > 0; ++c)
                same = same && qAbs(gotColour[c] - sum[c] / sum[3]) <= 1.0;
            if (!same)
                return QStringLiteral("(%1, %2): got %3, box alpha %4, colour %5 %6 %7")
                    .arg(ox)
                    .arg(oy)
                    .arg(got, 8, 16, QLatin1Char('0'))
                    .arg(sum[3] / count)
                    .arg(sum[3] > 0 ? sum[0] / sum[3] : 0)
                    .arg(sum[3] > 0 ? sum[1] / sum[3] : 0)
                    .arg(sum[3] > 0 ? sum[2] / sum[3] : 0);
        }
    return {};
}

// A PNG's header read, then decoded at 1/scale, as the door's plan has its decoder do.
PngDecoder::Result decodedAt(const QByteArray &png, int scale)
{
    const PictureBytes bytes(png);
    return PngDecoder::decode(bytes, PngDecoder::readHeader(bytes), scale, 1);
}

qint64 statusBytes(const char *field)
{
    return ForkedCost::statusKb(field) * 1024;
}

// Runs `work` with `blocks` blocks of `blockSize` bytes, and scraps, all the memory there is to
// be had: the address space is held where it is (as `ulimit -v` holds it) and what is free
// within it is taken first. Gives it all back after.
template <typename Work> auto withRoomOf(int blocks, size_t blockSize, Work work) -> decltype(work())
{
    struct Taken
    {
        void *at;
        size_t size;
    };
    std::vector<Taken> taken;
    taken.reserve(1 << 16);
    rlimit before{};
    getrlimit(RLIMIT_AS, &before);
    const rlimit held{rlim_t(statusBytes("VmSize:")), before.rlim_max};
    setrlimit(RLIMIT_AS, &held);
    for (size_t size : {size_t(1) << 20, size_t(64) << 10, size_t(4) << 10})
        while (taken.size() < taken.capacity())
            if (void *p = std::malloc(size))
                taken.push_back({p, size});
            else
                break;
    for (auto t = taken.rbegin(); t != taken.rend() && blocks > 0; ++t)
        if (t->size == blockSize) {
            std::free(t->at);
            t->at = nullptr;
            --blocks;
        }
    auto result = work();
    for (const Taken &t : taken)
        std::free(t.at);
    setrlimit(RLIMIT_AS, &before);
    return result;
}

} // namespace pngcases

Q_DECLARE_METATYPE(pngcases::Layout)

namespace pngcases {

class TestPng : public QObject
{
    Q_OBJECT

private slots:
    // Each depth of each colour type, with and without a transparent colour, plain and
    // interlaced, at each scale: the picture decoded at 1/scale is, pixel by pixel, the average
    // of its box of the picture Qt's reader makes of the whole file (of the samples as the
    // format defines them where that reader rounds before it matches a transparent colour).
    // 37 x 29 leaves boxes cut by the right and bottom edges at every scale.
    void scaledIsTheBoxAverageOfTheWhole_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("scale");
        const QSize size(37, 29);
        struct Kind
        {
            const char *name;
            int colour;
            QList<int> depths;
        };
        const Kind kinds[] = {{"grey", Grey, {1, 2, 4, 8, 16}},
                              {"RGB", Rgb, {8, 16}},
                              {"palette", Palette, {1, 2, 4, 8}},
                              {"grey+alpha", GreyAlpha, {8, 16}},
                              {"RGBA", Rgba, {8, 16}}};
        for (const Kind &k : kinds)
            for (int depth : k.depths)
                for (bool transparent : {false, true}) {
                    if (transparent && (k.colour == GreyAlpha || k.colour == Rgba || depth < 4))
                        continue;
                    for (int scale : {1, 2, 4, 8})
                        QTest::addRow("%s %d-bit%s 1/%d", k.name, depth, transparent ? " tRNS" : "", scale)
                            << Layout{size, k.colour, depth, transparent, false} << scale;
                }
        const Layout interlaced[] = {{size, Grey, 1, false, true},       {size, Palette, 4, true, true},
                                     {size, Rgb, 8, false, true},        {size, Rgba, 16, false, true},
                                     {size, Grey, 16, true, true},       {size, GreyAlpha, 8, false, true},
                                     {QSize(3, 2), Rgba, 8, false, true}};
        for (const Layout &l : interlaced)
            for (int scale : {1, 2})
                QTest::addRow("interlaced colour type %d %d-bit%s %dx%d 1/%d", l.colour, l.depth,
                              l.transparentColour ? " tRNS" : "", l.size.width(), l.size.height(), scale)
                    << l << scale;
    }
    void scaledIsTheBoxAverageOfTheWhole()
    {
        QFETCH(Layout, layout);
        QFETCH(int, scale);
        const QByteArray png = writePng(layout);
        const bool qtRoundsFirst = layout.transparentColour && layout.depth == 16;
        QImage full = qtRoundsFirst ? fromSamples(layout) : QImage::fromData(png, "PNG");
        QVERIFY(!full.isNull());
        full = full.convertToFormat(QImage::Format_ARGB32);

        const PngDecoder::Result r = decodedAt(png, scale);
        QVERIFY(!r.refused.refused());
        QCOMPARE(PngDecoder::readHeader(PictureBytes(png)).size, layout.size);
        QCOMPARE(r.image.size(),
                 QSize((layout.size.width() + scale - 1) / scale, (layout.size.height() + scale - 1) / scale));
        const bool alpha = layout.transparentColour || layout.colour == GreyAlpha || layout.colour == Rgba;
        QCOMPARE(r.image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QString mismatch = boxAverageMismatch(r.image, full, scale);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // A colour is transparent only when all 16 bits of each sample match the transparent
    // colour; one step off, it is opaque, though it rounds to the same 8 bits. Shrunk, the
    // box keeps the share of its pixels that are opaque as its alpha and their colour.
    void transparentColourMatchedOnSixteenBits_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QList<QRgb>>("expected");
        // At full size a transparent pixel keeps its colour, as stored.
        QTest::newRow("whole") << 1 << QList<QRgb>{0x00121212, 0xFF121212, 0x00121212, 0xFF131313};
        // Two of four opaque: alpha 255 x 2 / 4 rounded; colour (0x12 + 0x13) / 2 rounded up.
        QTest::newRow("1/2") << 2 << QList<QRgb>{qRgba(0x13, 0x13, 0x13, 128)};
    }
    void transparentColourMatchedOnSixteenBits()
    {
        QFETCH(int, scale);
        QFETCH(QList<QRgb>, expected);
        const QByteArray png = fixtures::png16TransparentColour(0, 2, {0x1234, 0x1235, 0x1234, 0x12FF}, {0x1234});
        const PngDecoder::Result r = decodedAt(png, scale);
        QVERIFY(!r.refused.refused());
        QList<QRgb> got;
        for (int y = 0; y < r.image.height(); ++y)
            for (int x = 0; x < r.image.width(); ++x)
                got << r.image.pixel(x, y);
        QCOMPARE(got, expected);
    }

    // Image data that does not make the rows the header declares is refused as damaged at
    // every scale, with no picture: rows missing, a row of an unknown filter, a wrong
    // checksum on the data, compressed data cut short and the file cut inside its data.
    void damagedImageDataRefused_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<int>("scale");
        const Layout l{QSize(64, 40), Rgb, 8, false, false};
        Damage fewerRows;
        fewerRows.rows = [](qint64 rows) { return rows - 3; };
        Damage unknownFilter;
        unknownFilter.row = [](QByteArray *row, qint64 i) {
            if (i == 21)
                (*row)[0] = 7;
        };
        Damage checksum;
        checksum.badChecksum = true;
        Damage dataCut;
        dataCut.data = [](QByteArray *data) { data->chop(data->size() / 3); };
        const QByteArray whole = writePng(l);
        const QByteArray fileCut = whole.left(whole.size() * 2 / 3);
        for (int scale : {1, 2, 8}) {
            QTest::addRow("rows missing 1/%d", scale) << writePng(l, fewerRows) << scale;
            QTest::addRow("unknown filter 1/%d", scale) << writePng(l, unknownFilter) << scale;
            QTest::addRow("checksum 1/%d", scale) << writePng(l, checksum) << scale;
            QTest::addRow("compressed data cut 1/%d", scale) << writePng(l, dataCut) << scale;
            QTest::addRow("file cut 1/%d", scale) << fileCut << scale;
        }
        Layout interlaced = l;
        interlaced.interlaced = true;
        QTest::addRow("interlaced, rows missing") << writePng(interlaced, fewerRows) << 1;
        QTest::addRow("interlaced, unknown filter") << writePng(interlaced, unknownFilter) << 2;
    }
    void damagedImageDataRefused()
    {
        QFETCH(QByteArray, png);
        QFETCH(int, scale);
        const PngDecoder::Result r = decodedAt(png, scale);
        QCOMPARE(r.refused.reason, PictureReason::Damaged);
        QVERIFY(r.image.isNull());
        const PictureDoor::Opened o = PictureDoor::open(Door::Photo, png, QStringLiteral("rusak.png"));
        QCOMPARE(o.reason, PictureDoor::Reason::Damaged);
    }

    // Deflate makes at most 1032 bytes of one, so image data too short for the rows its header
    // claims is refused as damaged by the plan, before a picture of that size is made (a few
    // hundred bytes that claimed 167 million rows cost seconds and gigabytes under the memory
    // checker); the most compressed real rows are read.
    void imageDataTooShortForItsRows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colour"); // 0 grey, 6 RGBA
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<qint64>("rowBytes"); // the rows' bytes actually compressed into the file
        QTest::addColumn<bool>("refused");
        QTest::newRow("16 x 167772172 RGBA, 6500 rows' bytes")
            << QSize(16, 167772172) << 6 << false << qint64(6500 * 65) << true;
        QTest::newRow("16 x 167772172 RGBA interlaced, 6500 rows' bytes")
            << QSize(16, 167772172) << 6 << true << qint64(6500 * 65) << true;
        QTest::newRow("4096 x 4096 grey, every row") << QSize(4096, 4096) << 0 << false << qint64(4096 * 4097) << false;
        QTest::newRow("4096 x 4096 grey interlaced, every row")
            << QSize(4096, 4096) << 0 << true << qint64(4096 * 4097 + 4096 * 7) << false;
    }
    void imageDataTooShortForItsRows()
    {
        QFETCH(QSize, size);
        QFETCH(int, colour);
        QFETCH(bool, interlaced);
        QFETCH(qint64, rowBytes);
        QFETCH(bool, refused);
        // Zeros at deflate's best: every row's filter byte and samples are 0.
        const QByteArray raw(qsizetype(rowBytes), '\0');
        uLongf packedSize = compressBound(uLong(raw.size()));
        QByteArray packed(qsizetype(packedSize), '\0');
        QCOMPARE(compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                           reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()), 9),
                 Z_OK);
        packed.truncate(qsizetype(packedSize));
        QByteArray header(13, '\0');
        qToBigEndian(quint32(size.width()), header.data());
        qToBigEndian(quint32(size.height()), header.data() + 4);
        header[8] = 8;
        header[9] = char(colour);
        header[12] = char(interlaced ? 1 : 0);
        const QByteArray png =
            QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
        const PngDecoder::Header read = PngDecoder::readHeader(PictureBytes(png));
        QCOMPARE(read.refused.reason, refused ? PictureReason::Damaged : PictureReason::None);
        if (refused) {
            const PictureDoor::Opened o = PictureDoor::open(Door::Photo, png, QStringLiteral("rusak.png"));
            QCOMPARE(o.reason, PictureDoor::Reason::Damaged);
            QVERIFY2(o.text.contains(QStringLiteral("rusak.png")), qPrintable(o.text));
        }
    }

    // An interlaced file is put together whole at its own channels, then shrunk: past the size
    // a screen shows it is read at 1/2 as the same picture not interlaced is, alike.
    void interlacedPutTogetherThenShrunk()
    {
        const QSize size(4100, 3100);
        const QByteArray interlacedPng = fixtures::hostile::flatGreyPng(size, 8, true);
        QCOMPARE(PngDecoder::readHeader(PictureBytes(interlacedPng)).size, size);
        const PngDecoder::Result interlaced = decodedAt(interlacedPng, 2);
        QVERIFY(!interlaced.refused.refused());
        const PngDecoder::Result plain = decodedAt(fixtures::hostile::flatGreyPng(size, 8, false), 2);
        QVERIFY(!plain.refused.refused());
        QCOMPARE(plain.image.size(), QSize(2050, 1550));
        QCOMPARE(plain.image.pixel(2049, 1549), plain.image.pixel(0, 0));
        QCOMPARE(interlaced.image, plain.image);
    }

    // The door decodes a PNG no larger than needed to cover the size it will be shown at, as
    // it does a JPEG: plain or interlaced, the picture is the box average at that scale.
    void doorCoversTheShownSize_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<QSize>("expected");
        for (bool interlaced : {false, true}) {
            const char *how = interlaced ? "interlaced" : "plain";
            QTest::addRow("%s, no cover", how) << interlaced << QSize() << QSize(803, 601);
            QTest::addRow("%s, cover 400 x 300", how) << interlaced << QSize(400, 300) << QSize(402, 301);
            QTest::addRow("%s, cover 100 x 100", how) << interlaced << QSize(100, 100) << QSize(201, 151);
            QTest::addRow("%s, cover 10 x 10", how) << interlaced << QSize(10, 10) << QSize(101, 76);
        }
    }
    void doorCoversTheShownSize()
    {
        QFETCH(bool, interlaced);
        QFETCH(QSize, cover);
        QFETCH(QSize, expected);
        const Layout l{QSize(803, 601), Rgba, 8, false, interlaced};
        // The file and Qt's whole decode of it, made once for the rows of each layout.
        static QHash<bool, std::pair<QByteArray, QImage>> made;
        if (!made.contains(interlaced)) {
            const QByteArray written = writePng(l);
            made.insert(interlaced, {written, QImage::fromData(written, "PNG").convertToFormat(QImage::Format_ARGB32)});
        }
        const auto &[png, whole] = made[interlaced];
        PictureDoor::Options options;
        options.cover = cover;
        const PictureDoor::Opened o = PictureDoor::open(Door::Photo, png, QStringLiteral("foto.png"), options);
        QVERIFY2(o, qPrintable(o.text));
        QCOMPARE(o.plan.stored(), l.size);
        QCOMPARE(o.picture.size(), expected);
        const int scale = (l.size.width() + expected.width() - 1) / expected.width();
        const QString mismatch = boxAverageMismatch(o.picture, whole, scale);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // A 5120 x 2880 picture (a 5K wallpaper) decoded at 1/2 holds the picture it makes and a
    // few rows: far less than the 59 MB of the whole, measured on the peak of a forked child
    // beside one that only holds the file.
    void shrunkAsReadHoldsTheShrunkPicture()
    {
        const QSize size(5120, 2880);
        const QByteArray png = fixtures::madeAtBuild("grainy-rgb-5120x2880.png"); // fixtures::grainyRgbPng(size)
        QVERIFY2(!png.isEmpty(), "a picture made at build time is missing");
        const ForkedCost::Cost idle = ForkedCost::run([&] { return png.size() > 0 ? 0 : 1; });
        const ForkedCost::Cost shrunk = ForkedCost::run([&] {
            const PngDecoder::Result r = decodedAt(png, 2);
            return !r.refused.refused() && r.image.size() == QSize(2560, 1440) ? 0 : 1;
        });
        QVERIFY(idle.ran && shrunk.ran);
        QCOMPARE(shrunk.code, 0);
        const qint64 wholeKb = qint64(size.width()) * size.height() * 4 / 1024;
        const qint64 pictureKb = wholeKb / 4;
        const qint64 grownKb = shrunk.peakKb - idle.peakKb;
        QVERIFY2(grownKb < pictureKb + 8 * 1024,
                 qPrintable(QStringLiteral("grew by %1 KB for a picture of %2 KB (the whole is %3 KB)")
                                .arg(grownKb)
                                .arg(pictureKb)
                                .arg(wholeKb)));
    }

    // Memory refused to the decode (as under `ulimit -v`) is told as such, not as a damaged
    // file: the picture's own pixels, and libpng's buffers for a row (256 KB for a row of
    // 32768 pixels of 16-bit RGBA), asked for before any picture is made.
    void outOfMemoryNamed_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("blockKb");
        QTest::newRow("the picture (8 MB), with 4 MB to be had")
            << fixtures::grainyRgbPng(QSize(2048, 1024)) << 4 << 1024;
        QTest::newRow("libpng's rows, with 128 KB")
            << writePng(Layout{QSize(32768, 2), Rgba, 16, false, false}) << 2 << 64;
    }
    void outOfMemoryNamed()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address checker needs unlimited address space");
#endif
        QFETCH(QByteArray, png);
        QFETCH(int, blocks);
        QFETCH(int, blockKb);
        const size_t blockSize = size_t(blockKb) * 1024;
        const ForkedCost::Cost cost = ForkedCost::run([&] {
            const auto decoded = withRoomOf(blocks, blockSize, [&] { return decodedAt(png, 1).refused.reason; });
            if (decoded != PictureReason::OutOfMemory)
                return 10 + int(decoded);
            const PictureDoor::Opened o = withRoomOf(
                blocks, blockSize, [&] { return PictureDoor::open(Door::Photo, png, QStringLiteral("besar.png")); });
            if (o.reason != PictureDoor::Reason::OutOfMemory)
                return 30 + int(o.reason);
            return o.text == QStringLiteral("Memori tidak cukup untuk membuka gambar: besar.png") ? 0 : 2;
        });
        QVERIFY(cost.ran);
        QCOMPARE(cost.code, 0);
        // With the memory there, the same file is read.
        QVERIFY(!decodedAt(png, 1).refused.refused());
    }
};

} // namespace pngcases

using pngcases::TestPng;
ZELVANO_TEST_MAIN(TestPng)
#include "tst_imaging_png.moc"
