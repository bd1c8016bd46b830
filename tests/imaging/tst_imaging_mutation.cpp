// Damaged and crafted picture files: each one gives a picture, an empty picture or no picture,
// never a crash or a read outside the data (run under the address and undefined-behaviour checkers).
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "MetafileFixtures.h"
#include "ProcessorTime.h"
#include "TestMain.h"
#include "TestShards.h"

#include "imaging/GifDecoder.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureDoor.h"
#include "imaging/PngDecoder.h"
#include "imaging/ResourceFiles.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/TiffDecoder.h"
#include "imaging/standin/Metafile.h"
#include "imaging/stdPicEx2.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <random>

using namespace imaging;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Mutants of one file, the same ones on every run.
QList<QByteArray> mutants(const QByteArray &original, int count, quint32 seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % quint32(n)); };
    static const quint32 extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFu, 0x10000u};
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray m = original;
        switch (i % 5) {
        case 0: // a few random bytes
            for (int k = 0, n = 1 + pick(8); k < n; ++k)
                m[pick(int(m.size()))] = char(rng());
            break;
        case 1: // cut short
            m.truncate(pick(int(m.size())));
            break;
        case 2: { // a 16- or 32-bit field set to an extreme, in either byte order
            const quint32 v = extremes[pick(7)];
            const int at = pick(int(m.size()) - 4);
            const bool big = rng() & 1;
            for (int b = 0; b < 4; ++b)
                m[at + b] = char(big ? (v >> (24 - 8 * b)) : (v >> (8 * b)));
            break;
        }
        case 3: { // a stretch repeated
            const int at = pick(int(m.size()));
            m.insert(at, m.mid(pick(int(m.size())), 1 + pick(64)));
            break;
        }
        default: // bytes near the start, where the headers are
            for (int k = 0, n = 1 + pick(4); k < n; ++k)
                m[pick(qMin(int(m.size()), 64))] = char(rng());
            break;
        }
        // A PNG's checksums put right, so that most mutants reach the decoder instead of
        // stopping at the first CRC check.
        if (m.startsWith("\x89PNG") && (i / 5) % 4 != 3)
            fixtures::repairPngCrcs(m);
        out.append(m);
    }
    return out;
}

// Processor time one input may take (load and every use, the metafile helper's included);
// a slower input fails the run. Processor time, not wall time, so that a loaded machine
// does not fail the run; every input must still answer within this much on an idle one.
qint64 inputLimitMs()
{
    const int ms = qEnvironmentVariableIntValue("ZELVANO_MUTANT_MS");
    return ms > 0 ? ms : ProcessorTime::onePictureMs;
}

int g_inputsTried = 0;

// The processor time the standard decoder (libjpeg, through Qt's own reader) spends on a
// JPEG's bytes decoded at `size`, in this process, as the machine runs now; -1 when it reads
// no picture.
qint64 standardDecodeMs(const QByteArray &jpeg, QSize size)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setScaledSize(size);
    const qint64 started = ProcessorTime::ms();
    const QImage image = reader.read();
    const qint64 spent = ProcessorTime::ms() - started;
    return image.size() == size ? spent : -1;
}

// A load; the run-time errors a damaged icon directory reports count as "no picture".
PicturePtr load(stdPicEx2 &loader, const QByteArray &bytes, int style, bool keep = false)
{
    try {
        return loader.LoadPictureEx(bytes, style, keep);
    } catch (const RuntimeError &e) {
        if (e.number() != 6 && e.number() != 9)
            throw;
        return nullptr;
    }
}

// Everything a caller may do with a result.
void exercise(stdPicEx2 &loader, const PicturePtr &pic)
{
    if (!pic || pic->isEmpty())
        return;
    QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    pic->render(p, QRectF(2, 2, 20, 20));
    p.end();
    pic->toImage();
    loader.HasTransparency(pic);
    loader.GetFramePageCount(pic);
    QList<qint32> durations;
    try {
        loader.GetGifPngAnimationInfo(pic, durations);
    } catch (const std::exception &) {
    }
    loader.SetFrameGifPng(pic, 2);
    loader.SetPageTIF(pic, 2);
    QByteArray bytes;
    loader.GetImageData(pic, bytes);
    loader.CopyStdPicture(pic, 7, 5);
    loader.CopyStdPicture(pic, 0, 0, -1, false, true);
}

// A load of an animated-PNG-aware loader, then everything a caller may do with the result;
// *ms is the processor time the two took (*loadMs, when given, that of the load alone).
PicturePtr loadAndUse(stdPicEx2 &loader, const QByteArray &bytes, qint64 *ms, qint64 *loadMs = nullptr)
{
    loader.setEnableAPNGSupport(true);
    const qint64 started = ProcessorTime::ms();
    const PicturePtr pic = load(loader, bytes, -1);
    if (loadMs)
        *loadMs = ProcessorTime::ms() - started;
    exercise(loader, pic);
    *ms = ProcessorTime::ms() - started;
    return pic;
}

} // namespace

// ZELVANO_MUTANT_SHARD "k/n": the rows of the damaged files, the hostile files and the JPEGs
// whose work is planned are shared by n entries side by side; the last of them (k = n - 1)
// runs the crafted files too, while the first has the other tests.
bool rowInShard(int row)
{
    return testshards::rowInShard("ZELVANO_MUTANT_SHARD", row);
}

bool inLastShard()
{
    return testshards::lastShard("ZELVANO_MUTANT_SHARD");
}

class TestMutation : public QObject
{
    Q_OBJECT

    int m_damagedRow = 0;

private slots:
    void initTestCase()
    {
        fixtures::installScreenFacts();
        qInstallMessageHandler(quiet);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        qInfo("inputs tried: %d", g_inputsTried);
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("original");
        QImage photo(12, 9, QImage::Format_RGB32);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                photo.setPixel(x, y, qRgb(x * 20, y * 25, 128));
        QImage frame2 = fixtures::solid(8, 8, 0xFFFF0000);
        QTest::newRow("png") << fixtures::pngPartialAlpha();
        QTest::newRow("jpeg with orientation") << fixtures::jpegWithOrientation(photo, 6);
        QTest::newRow("jpeg with resolution") << fixtures::jpegWithDpi(photo, 300);
        QTest::newRow("gif, three frames") << fixtures::gif(
            {fixtures::solid(8, 8, 0x00000000), frame2, fixtures::solid(8, 8, 0xFF0000FF)}, {10, 20, 30}, 0);
        static const char pastTheScreen[] = "GIF89a\x04\0\x04\0\x80\0\0\0\0\0\xFF\xFF\xFF"
                                            ",\0\0\0\0\x04\0\x04\0\0\x02\x02\x44\x01\0"
                                            ",\x20\0\x10\0\x02\0\x02\0\0\x02\x02\x44\x01\0;";
        QTest::newRow("gif, images past the screen") << QByteArray(pastTheScreen, sizeof pastTheScreen - 1);
        QTest::newRow("tiff, two pages") << fixtures::tiff(
            {fixtures::solid(6, 6, 0xFF00FF00), fixtures::solid(9, 7, 0x80FF0000)});
        QImage soft(16, 12, QImage::Format_ARGB32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                soft.setPixel(x, y, qRgba(x * 16, y * 20, 200, 40 + x * 13));
        QTest::newRow("jpeg progressive") << fixtures::progressiveJpeg(photo);
        QTest::newRow("jpeg cmyk") << fixtures::cmykJpeg(photo, 6);
        QTest::newRow("png interlaced") << fixtures::interlacedPng(soft);
        QTest::newRow("png palette") << fixtures::palettePng(photo);
        QTest::newRow("png 16-bit") << fixtures::png16(soft);
        QTest::newRow("png 1-bit") << fixtures::png1Bit(photo);
        QTest::newRow("png 16-bit, transparent colour")
            << fixtures::png16TransparentColour(2, 3,
                                                {0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5678, 0x9ABC, 0xFFFF, 0, 0x8080, 0,
                                                 0, 0, 1, 2, 3, 0x1234, 0x5678, 0x9ABC},
                                                {0x1234, 0x5678, 0x9ABC});
        QTest::newRow("wmf") << fixtures::wmf(QSize(40, 30), 96, QRect(5, 5, 20, 10), 0xFF336699);
        QTest::newRow("emf") << fixtures::emf(QSize(40, 30), QRect(5, 5, 20, 10), 0xFF336699);
        QTest::newRow("emf with text") << fixtures::emfWithText(QSize(60, 30), QRect(5, 5, 20, 10), 0xFF336699,
                                                                QStringLiteral("Tahoma"), QStringLiteral("Kartu"));
        const QByteArray fill = QByteArray::fromHex("0000ff80"
                                                    "01000000"
                                                    "00000000"
                                                    "00000000"
                                                    "0000a040"
                                                    "0000a040");
        QTest::newRow("emf with emf+ records")
            << fixtures::emfWithPlus(QSize(40, 30), QRect(5, 5, 20, 10), 0xFF336699,
                                     fixtures::emfPlusHeader() + fixtures::emfPlusRecord(0x400A, 0x8000, fill) +
                                         fixtures::emfPlusRecord(0x4002, 0, {}));
        // Many small records: work that grows with the file's content, all of it in the helper.
        QTest::newRow("wmf, many records") << fixtures::wmfWithRectangles(QSize(40, 30), 2000);
        QTest::newRow("emf, many records") << fixtures::emfWithRectangles(QSize(40, 30), 2000);
        QTest::newRow("emf+, many records") << fixtures::emfPlusWithRectangles(QSize(40, 30), 500);
        QByteArray quirkyWmf = fixtures::wmf(QSize(40, 30), 96, QRect(5, 5, 20, 10), 0xFF336699);
        qToLittleEndian(quint32(0), quirkyWmf.data() + 22 + 6); // no file size
        QTest::newRow("wmf without its size") << quirkyWmf;
        QTest::newRow("apng, three frames")
            << fixtures::apng(QSize(6, 6),
                              {{fixtures::solid(6, 6, 0xFFFF0000), 0, 0, 1, 10, 2, 0},
                               {fixtures::solid(3, 2, 0x800000FF), 2, 3, 1, 30, 2, 1},
                               {fixtures::solid(2, 2, 0x00000000), 0, 0, 25, 1000, 1, 0}},
                              2);
        QTest::newRow("bmp, core, 4 bits") << fixtures::patternBmp(12, 4);
        QTest::newRow("bmp, 40, 8 bits") << fixtures::patternBmp(40, 8, 0, 9, 5);
        QTest::newRow("bmp, 108, run-length 8") << fixtures::patternBmp(108, 8, 1, 9, 5);
        QTest::newRow("bmp, 124, run-length 4") << fixtures::patternBmp(124, 4, 2, 9, 5);
        QTest::newRow("bmp, 56, 16-bit fields") << fixtures::patternBmp(56, 16, 3, 9, 5);
        QTest::newRow("bmp, 124, 32 bits") << fixtures::patternBmp(124, 32, 0, 6, 4);
        QTest::newRow("ico, bitmap images") << fixtures::iconFile(
            1, {{fixtures::iconDib(4, 8, 8, 0, true), 1, 4}, {fixtures::iconDib(32, 6, 6, 128), 1, 32}});
        QTest::newRow("ico, png image") << fixtures::iconFile(1, {{fixtures::iconPng(6, 6), 1, 0}});
        QTest::newRow("cur, bitmap and png")
            << fixtures::iconFile(2, {{fixtures::iconDib(1, 8, 8, 0, true), 3, 4}, {fixtures::iconPng(5, 5), 2, 2}});
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, original);
        QVERIFY(!original.isEmpty());
        if (!rowInShard(m_damagedRow++))
            QSKIP("another run tries this row");
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const int count =
            qEnvironmentVariableIntValue("ZELVANO_MUTANTS") > 0 ? qEnvironmentVariableIntValue("ZELVANO_MUTANTS") : 60;
        // ZELVANO_MUTANT_SEED shifts the seed, so that shards of a large pass run by hand
        // each get mutants of their own; unset, every run tries the same ones.
        const quint32 seed = quint32(qHash(QByteArray(QTest::currentDataTag()))) +
                             quint32(qEnvironmentVariableIntValue("ZELVANO_MUTANT_SEED"));
        int loaded = 0;
        int index = 0;
        const qint64 limit = inputLimitMs();
        qint64 slowestMs = 0, slowestWallMs = 0;
        for (const QByteArray &m : mutants(original, count, seed)) {
            const qint64 started = ProcessorTime::ms();
            QElapsedTimer wall;
            wall.start();
            JpegDecoder::readHeader(PictureBytes(m));
            PngDecoder::readHeader(PictureBytes(m));
            GifDecoder::readHeader(PictureBytes(m));
            TiffDecoder::readHeader(PictureBytes(m));
            standin::Metafile::readHeader(m);
            for (int style : {-1, 0, 1}) {
                const PicturePtr pic = load(loader, m, style, style == 1);
                loaded += pic ? 1 : 0;
                exercise(loader, pic);
            }
            ++g_inputsTried;
            const qint64 ms = ProcessorTime::ms() - started;
            slowestMs = qMax(slowestMs, ms);
            slowestWallMs = qMax(slowestWallMs, wall.elapsed());
            if (ms > limit)
                QFAIL(qPrintable(QStringLiteral("mutant %1 took %2 ms (limit %3 ms); base64: %4")
                                     .arg(index)
                                     .arg(ms)
                                     .arg(limit)
                                     .arg(QString::fromLatin1(m.left(4096).toBase64()))));
            ++index;
        }
        std::printf("%s: %d mutants, %d loads gave a picture; slowest input %lld ms of processor time, %lld ms "
                    "of wall time\n",
                    QTest::currentDataTag(), count, loaded, slowestMs, slowestWallMs);
        QVERIFY(loaded > 0); // the mutants are not all rejected at the first byte
        const auto state = SharedState::existing();
        QVERIFY(state);
        QCOMPARE(state->hookedCount(), 0);
    }

    void craftedHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // PNG claiming 0x7FFFFFFF x 0x7FFFFFFF pixels.
        QByteArray png = fixtures::pngPartialAlpha();
        png.replace(16, 8, QByteArray("\x7F\xFF\xFF\xFF\x7F\xFF\xFF\xFF", 8));
        QTest::newRow("png huge") << png;
        // GIF whose screen and image claim 65535 x 65535.
        QByteArray gif = fixtures::transparentGif();
        gif.replace(6, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        QTest::newRow("gif huge screen") << gif;
        // JPEG whose frame header claims 65535 x 65535.
        QByteArray jpeg = fixtures::jpegWithOrientation(fixtures::solid(8, 8, 0xFF808080), 3);
        for (int i = 2; i + 9 < jpeg.size();) {
            const int len = quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]);
            if (quint8(jpeg[i + 1]) == 0xC0) {
                jpeg.replace(i + 5, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
                break;
            }
            i += 2 + len;
        }
        QTest::newRow("jpeg huge") << jpeg;
        // EXIF directory with a count and offsets pointing far outside.
        QByteArray exif = fixtures::jpegWithOrientation(fixtures::solid(8, 8, 0xFF808080), 6);
        exif.replace(2 + 4 + 6 + 8, 2, QByteArray("\xFF\xFF", 2));
        QTest::newRow("exif entry count") << exif;
        // TIFF with a first directory offset past the end.
        QByteArray tiff = fixtures::tiff({fixtures::solid(4, 4, 0xFF000000)});
        tiff.replace(4, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
        QTest::newRow("tiff directory offset") << tiff;
        QTest::newRow("signature only") << QByteArray("GIF89a");
        QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("jpeg markers only") << QByteArray("\xFF\xD8\xFF\xE1\x00\x02\xFF\xD9", 8);
        // A text chunk claiming 2 GB, before and after the image data.
        const QByteArray small = fixtures::pngPartialAlpha();
        const qint64 idat = small.indexOf("IDAT") - 4;
        const QByteArray claim = QByteArray("\x7F\xFF\xFF\xF0tEXt", 8) + QByteArray("k\0v", 3);
        QTest::newRow("png text chunk claims 2 GB before the image")
            << QByteArray(small.left(idat) + claim + small.mid(idat));
        QTest::newRow("png text chunk claims 2 GB after the image")
            << QByteArray(small.left(small.size() - 12) + claim + small.right(12));
    }
    void craftedHeaders()
    {
        QFETCH(QByteArray, bytes);
        stdPicEx2 loader;
        const qint64 started = ProcessorTime::ms();
        for (int style : {-1, 0, 2}) {
            const PicturePtr pic = load(loader, bytes, style);
            if (pic)
                QVERIFY(pic->pixelSize().width() <= 32768);
            exercise(loader, pic);
        }
        ++g_inputsTried;
        const qint64 ms = ProcessorTime::ms() - started;
        QVERIFY2(ms <= inputLimitMs(), qPrintable(QString::number(ms)));
    }

    // Small, well-formed files that ask for far more work than their size, and formats no door
    // takes: each is refused (saying why) or loaded at a bounded size, through the loader and
    // through the picture door, within the processor time one input may take.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says"); // the refusal's words, empty when it loads
        QTest::addColumn<QSize>("size");   // the size it loads at
        // False for a picture as large as the caps let any picture be: its every use (encoded
        // again, copied whole) costs the loader seconds whatever file it came from, so only its
        // load is timed.
        QTest::addColumn<bool>("useTimed");
        // Whether this run tries the row: the bytes of another run's rows are not made.
        QTest::addColumn<bool>("tried");
        using namespace fixtures::hostile;
        int index = 0;
        const auto row = [&index](const char *name, const QString &says, QSize size, bool useTimed,
                                  const std::function<QByteArray()> &bytes) {
            const bool tried = rowInShard(index++);
            QTest::newRow(name) << (tried ? bytes() : QByteArray()) << says << size << useTimed << tried;
        };
        // The large ones are read from the files the build made of them.
        const auto made = [](const char *file) { return [file] { return fixtures::madeAtBuild(file); }; };
        // Too many scans, or too much work, whichever the decoder meets first.
        const QString scans = QStringLiteral("berkas JPEG ini");
        const QString work = scans;
        row("jpeg, one AC scan 5000 times", scans, QSize(), true, made("grey-4000-ac-scan-5000-times.jpg"));
        const auto repeated = made("grey-4000-ac-scan-500-times.jpg");
        row("jpeg, one AC scan 500 times", scans, QSize(), true, repeated);
        // Segments the decoder skips, which a count of markers beside it took for damage.
        row("jpeg, 500 AC scans after an APP5 of length 0", scans, QSize(), true,
            [&] { return withSegmentAfterStart(repeated(), QByteArray("\xFF\xE5\0\0", 4)); });
        row("jpeg, 500 AC scans after a COM of length 1", scans, QSize(), true,
            [&] { return withSegmentAfterStart(repeated(), QByteArray("\xFF\xFE\0\1", 4)); });
        // Within every size cap, honest in their structure, dear in their scans.
        row("jpeg, cmyk 4096 x 3072, 97 scans, huffman", work, QSize(), true, made("cmyk-97-scans-huffman.jpg"));
        row("jpeg, cmyk 4096 x 3072, 97 scans, arithmetic noise", work, QSize(), true,
            made("cmyk-97-scans-arithmetic-noise.jpg"));
        row("jpeg, grey 4000 x 4000, 99 scans", work, QSize(), true, made("grey-99-scans.jpg"));
        row("jpeg, grey 4000 x 4000, 2 scans", QString(), QSize(2000, 2000), true, made("grey-4000-2-scans.jpg"));
        row("png, rgba 4096 x 3072, 16 bits", QString(), QSize(4096, 3072), false, made("rgba16.png"));
        row("png, rgba 4096 x 3072, 16 bits, interlaced", QString(), QSize(4096, 3072), false,
            made("rgba16-interlaced.png"));
        // Empty when no WebP writer was at hand.
        if (!fixtures::madeAtBuild("flat.webp").isEmpty())
            row("webp, 4096 x 3072", QStringLiteral("berformat WebP"), QSize(), true, made("flat.webp"));
        row("jpeg, 8000 x 8000", QString(), QSize(2000, 2000), true, made("halves-8000.jpg"));
        // Read row by row and shrunk as read, at the scale the decode cap brings them to.
        row("png, 8000 x 8000 grey", QString(), QSize(2000, 2000), true, made("grey-8000.png"));
        row("png, 8000 x 8000 grey, 16 bits", QString(), QSize(2000, 2000), true, made("grey16-8000.png"));
        row("png, 5000 x 5000 grey, 16 bits", QString(), QSize(2500, 2500), true, made("grey16-5000.png"));
        // Interlaced, put together whole at its own channels, then shrunk.
        row("png, 8000 x 8000 grey, interlaced", QString(), QSize(2000, 2000), true, made("grey-8000-interlaced.png"));
        row("gif, 6000 frames", QStringLiteral("berkas GIF ini terdiri atas lebih dari 5000 gambar"), QSize(), true,
            [] { return manyFrameGif(QSize(64, 64), 6000); });
        row("tiff, 50000 pages", QStringLiteral("berkas TIFF ini terdiri atas lebih dari 1000 halaman"), QSize(), true,
            made("tiff-50000-pages.tif"));
        row("tiff, 69632 tiles",
            QStringLiteral("halaman 1 berkas TIFF ini terbagi atas 69632 bagian (paling banyak 65536)"), QSize(), true,
            [] { return manyTileTiff(QSize(4096, 4352), 16); });
        row("tiff, 32768 strips", QString(), QSize(64, 32768), true, [] { return manyStripTiff(QSize(64, 32768), 1); });
        row("ico, 65535 images", QStringLiteral("berkas ikon ini memuat 65535 gambar (paling banyak 256)"), QSize(),
            true, [] { return manyEntryIcon(65535, 256); });
        // Bytes that are not pixels: text inflating to gigabytes, read as nothing; segments and
        // chunks by the million, refused by their count before any is decoded.
        row("png, 1 MB of compressed text", QString(), QSize(32, 32), true, [] { return textChunkPng(1024 * 1024); });
        row("png, 8 MB of compressed text", QString(), QSize(32, 32), true,
            [] { return textChunkPng(8 * 1024 * 1024); });
        row("ico, png of 1 MB of compressed text", QString(), QSize(32, 32), true,
            [] { return iconOfPng(textChunkPng(1024 * 1024)); });
        row("ico, png of 8 MB of compressed text", QString(), QSize(32, 32), true,
            [] { return iconOfPng(textChunkPng(8 * 1024 * 1024)); });
        row("png, 30 MB of empty image data chunks",
            QStringLiteral("berkas PNG ini terdiri atas lebih dari 32768 bagian"), QSize(), true,
            [] { return zeroLengthIdatPng(30 * 1024 * 1024); });
        row("png, 60 MB of small text chunks", QStringLiteral("berkas PNG ini terdiri atas lebih dari 32768 bagian"),
            QSize(), true, [] { return smallTextChunkPng(60 * 1024 * 1024); });
        row("jpeg 8 x 8 behind 22 MB of EXIF blocks", QString(), QSize(8, 8), true,
            [] { return jpegBehindExif(22 * 1024 * 1024); });
        row("jpeg 8 x 8 behind 22 MB of Huffman tables", QStringLiteral("tabel berkas JPEG ini lebih dari 256 KB"),
            QSize(), true, [] { return jpegBehindTables(22 * 1024 * 1024); });
        // The decoder's work, weighed before the first scan: refinements of the whole band over
        // noise cost the decoder several times a first pass.
        row("jpeg, noise 3344 x 3344, 24 scans",
            QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto"), QSize(), true,
            made("noise-3344-24-scans.jpg"));
        row("jpeg, grey noise 5792 x 5792, refined",
            QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto"), QSize(), true,
            made("grey-noise-5792-refined.jpg"));
        // What the common encoders write is read whatever it costs the decoder, which is what
        // the standard decoder spends on it: noise in libjpeg's progressive script or in one
        // arithmetic-coded scan costs its bytes, and its blocks no more often than a photo's.
        // Only its load is timed: it is the dearest of its kind, not a hostile one.
        row("jpeg, colour noise 4000 x 3000, progressive", QString(), QSize(4000, 3000), false,
            made("noise-4000-q90-progressive.jpg"));
        row("jpeg, colour noise 2000 x 1500, arithmetic", QString(), QSize(2000, 1500), false,
            made("noise-2000x1500-q90-arithmetic.jpg"));
        // And a camera's photos at quality 95 (a 24 MP one decoded at 1/2).
        row("jpeg, photo 24 MP, 4:4:4", QString(), QSize(2829, 2122), false, made("camera-24mp-q95-444.jpg"));
        row("jpeg, photo 24 MP, 4:2:0", QString(), QSize(2829, 2122), false, made("camera-24mp-q95-420.jpg"));
        row("jpeg, photo 12 MP, progressive", QString(), QSize(4000, 3000), false,
            made("camera-12mp-q95-progressive.jpg"));
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QFETCH(QSize, size);
        QFETCH(bool, useTimed);
        QFETCH(bool, tried);
        if (!tried)
            QSKIP("another run tries this row");
        QVERIFY2(!bytes.isEmpty(), "a picture made at build time is missing");
        // A refused file within one picture's time; a picture read costs what its decoder spends
        // on it, which for one past the decode cap grows with the scale it is shrunk by.
        const qint64 limit =
            inputLimitMs() * (says.isEmpty() ? qMax(1, PictureDoor::plan(Door::Photo, bytes, QString(), {}).scale) : 1);
        // A JPEG the common encoders write costs what the standard decoder spends on it: within
        // one picture's time on a machine at rest. On a crowded machine every decode's processor
        // time grows (a core shared with another thread, caches and memory with every other
        // process: libjpeg's own decode of the arithmetic-coded noise went from 650 ms to over
        // 1000 beside a whole suite), so there it is held to half as much again as the standard
        // decoder spends on the same bytes at the same size, measured in this process right
        // then: the same line, drawn where the machine is.
        const bool common = says.isEmpty() && !useTimed && pictureKind(bytes) == PictureKind::Jpeg;
        const auto within = [&](qint64 spent, QString *why) {
            if (spent <= limit)
                return true;
            if (!common)
                return false;
            const qint64 first = standardDecodeMs(bytes, size), second = standardDecodeMs(bytes, size);
            *why += QStringLiteral(", the standard decoder %1 and %2 ms").arg(first).arg(second);
            return first > 0 && second > 0 && spent * 4 <= (first + second) * 3;
        };
        {
            stdPicEx2 loader;
            qint64 ms = 0, loadMs = 0;
            const PicturePtr pic = loadAndUse(loader, bytes, &ms, &loadMs);
            QString why = QStringLiteral("loader: %1 ms, its load %2 ms").arg(ms).arg(loadMs);
            QVERIFY2(within(useTimed ? ms : loadMs, &why), qPrintable(why));
            if (says.isEmpty()) {
                QVERIFY(pic && !pic->isEmpty());
                QCOMPARE(pic->pixelSize(), size);
            } else {
                QVERIFY(!pic);
                QVERIFY(loader.lastRefusal().refused());
                QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::TooLarge);
                const QString text = loader.lastRefusal().text;
                QVERIFY2(text.contains(says), qPrintable(text));
            }
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const qint64 started = ProcessorTime::ms();
        const PictureDoor::Opened opened = PictureDoor::read(Door::Photo, path);
        const qint64 ms = ProcessorTime::ms() - started;
        QString why = QStringLiteral("picture door: %1 ms").arg(ms);
        QVERIFY2(within(ms, &why), qPrintable(why));
        if (says.isEmpty()) {
            QVERIFY2(opened, qPrintable(opened.text));
            QCOMPARE(opened.picture.size(), size);
        } else {
            QVERIFY(opened.refused());
            QVERIFY2(opened.text.contains(says) && opened.text.contains(path), qPrintable(opened.text));
        }
        ++g_inputsTried;
    }

    // Megabytes of segments in front of a small picture are passed over, never held: the door
    // and the loader opening the file grow the process's peak by far less than the segments'
    // bytes (keeping every EXIF block and parsing each grew it by three times their bytes).
    void segmentFloodsHeldByNone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("exif blocks") << fixtures::hostile::jpegBehindExif(22 * 1024 * 1024);
        QTest::newRow("huffman tables") << fixtures::hostile::jpegBehindTables(22 * 1024 * 1024);
    }
    void segmentFloodsHeldByNone()
    {
        QFETCH(QByteArray, bytes);
        const auto open = [](const QByteArray &file) {
            PictureDoor::open(Door::Photo, file, QStringLiteral("f.jpg"));
            stdPicEx2 loader;
            load(loader, file, -1);
        };
        // What any first JPEG costs (the loader's and the decoder's own first use) is had
        // before the children are forked, so that theirs is the file's alone.
        const QByteArray plain = fixtures::encode(fixtures::solid(8, 8, 0xFF336699), "JPEG", 90);
        open(plain);
        const ForkedCost::Cost idle = ForkedCost::run([&] {
            open(plain);
            return 0;
        });
        const ForkedCost::Cost cost = ForkedCost::run([&] {
            open(bytes);
            return 0;
        });
        QVERIFY(idle.ran && cost.ran && cost.code == 0);
        const qint64 grownKb = cost.peakKb - idle.peakKb;
        QVERIFY2(grownKb < 4 * 1024, qPrintable(QStringLiteral("peak grew by %1 KB").arg(grownKb)));
    }

    // One count of a JPEG's work, held together: the plan's pre-count, summed from the scans'
    // headers and coded bytes before the first scan, is never below what the decoder's
    // monitor counts while it decodes, so that no file the plan lets through is stopped half
    // decoded; a file the plan refuses is refused before any scan. Over every JPEG the tests
    // make, and the damaged ones made of the small ones.
    void jpegWorkPlannedAsCounted_data()
    {
        using namespace fixtures::hostile;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mutated"); // try the file's damaged copies too
        QTest::addColumn<bool>("refused"); // the file itself refused by the plan (its work, or damage)
        // Whether this run tries the row: the bytes of another run's rows are not made.
        QTest::addColumn<bool>("tried");
        QImage photo = fixtures::cameraPixels(QSize(61, 37));
        int index = 0;
        const auto add = [&index](const char *name, bool mutated, bool refused,
                                  const std::function<QByteArray()> &bytes) {
            const bool tried = rowInShard(index++);
            QTest::newRow(name) << (tried ? bytes() : QByteArray()) << mutated << refused << tried;
        };
        const auto row = [&add](const char *name, bool mutated, const std::function<QByteArray()> &bytes) {
            add(name, mutated, false, bytes);
        };
        const auto refusedRow = [&add](const char *name, bool mutated, const std::function<QByteArray()> &bytes) {
            add(name, mutated, true, bytes);
        };
        row("orientation tag", true, [&] { return fixtures::jpegWithOrientation(photo, 6); });
        row("resolution", true, [&] { return fixtures::jpegWithDpi(photo, 300); });
        row("progressive", true, [&] { return fixtures::progressiveJpeg(photo); });
        row("cmyk", true, [&] { return fixtures::cmykJpeg(photo, 7); });
        row("grey", true,
            [&] { return fixtures::encode(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", 95); });
        row("halves", true, [] { return fixtures::halvesJpeg(QSize(333, 250), 80); });
        row("photo-like, progressive 4:2:0", true, [] { return photoLikeJpeg(QSize(301, 203), 90, true, false); });
        row("photo-like, progressive 4:4:4", true, [] { return photoLikeJpeg(QSize(301, 203), 100, true, true); });
        row("photo-like, sequential", true, [] { return photoLikeJpeg(QSize(301, 203), 85, false, false); });
        row("camera, progressive 4:4:4", true, [] { return cameraJpeg(QSize(250, 190), 95, true, true); });
        row("noise, arithmetic", true, [] { return colourNoiseJpeg(QSize(120, 90), 90, NoiseScans::Arithmetic); });
        row("noise, sequential 4:2:0", true,
            [] { return colourNoiseJpeg(QSize(121, 91), 100, NoiseScans::Sequential, false); });
        refusedRow("noise refined, 24 scans", true, [] { return noiseJpeg24Scans(QSize(200, 150)); });
        refusedRow("grey noise refined", true, [] { return greyNoiseRefinedJpeg(QSize(200, 150)); });
        refusedRow("one AC scan 30 times", true, [] { return scanRepeatJpeg(QSize(200, 200), 30); });
        // The large ones are read from the files the build made of them.
        const auto made = [](const char *file) { return [file] { return fixtures::madeAtBuild(file); }; };
        row("two scans", false, made("grey-4000-2-scans.jpg"));
        const auto repeated = made("grey-4000-ac-scan-500-times.jpg");
        refusedRow("500 AC scans", false, repeated);
        refusedRow("500 AC scans after an APP5 of length 0", false,
                   [&] { return withSegmentAfterStart(repeated(), QByteArray("\xFF\xE5\0\0", 4)); });
        refusedRow("500 AC scans after a COM of length 1", false,
                   [&] { return withSegmentAfterStart(repeated(), QByteArray("\xFF\xFE\0\1", 4)); });
        refusedRow("500 AC scans after bytes that are no segment", false,
                   [&] { return withSegmentAfterStart(repeated(), QByteArray("\xFF\0\0\0", 4)); });
        row("behind 2 MB of EXIF blocks", false, [] { return jpegBehindExif(2 * 1024 * 1024); });
        refusedRow("behind 2 MB of Huffman tables", false, [] { return jpegBehindTables(2 * 1024 * 1024); });
        row("header past its first 128 KB", false, [] { return jpegHeaderPastItsStart(1024 * 1024); });
        for (const char *name :
             {"cmyk-97-scans-huffman.jpg", "cmyk-97-scans-arithmetic-noise.jpg", "grey-99-scans.jpg"})
            refusedRow(name, false, made(name));
        for (const char *name :
             {"halves-8000.jpg", "camera-24mp-q95-444.jpg", "camera-24mp-q95-420.jpg",
              "camera-12mp-q95-progressive.jpg", "noise-4000-q90-progressive.jpg", "halves-8000x6000-q60.jpg",
              "halves-4096x3072-q60.jpg", "photo-24mp-progressive-q90.jpg", "photo-12mp-progressive-q92.jpg"})
            row(name, false, made(name));
    }
    void jpegWorkPlannedAsCounted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mutated);
        QFETCH(bool, refused);
        QFETCH(bool, tried);
        if (!tried)
            QSKIP("another run tries this row");
        QVERIFY2(!bytes.isEmpty(), "a picture made at build time is missing");
        // Each header read, then decoded as the door's plan would decode it: turned upright, at
        // the scale chosen on the upright size.
        const auto decode = [](const QByteArray &file, JpegDecoder::Header *header) {
            const PictureBytes bytes(file);
            *header = JpegDecoder::readHeader(bytes);
            const QSize upright = header->tag >= 5 ? header->size.transposed() : header->size;
            return JpegDecoder::decode(bytes, *header, PictureDoor::scaleFor(upright, QSize()), header->tag);
        };
        const JpegDecoder::Header own = JpegDecoder::readHeader(PictureBytes(bytes));
        QVERIFY2(own.refused.refused() == refused, qPrintable(own.refused.why));
        QList<QByteArray> files{bytes};
        if (mutated)
            files += mutants(bytes, 100, quint32(qHash(QByteArray(QTest::currentDataTag()))));
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QByteArray &file = files[i];
            JpegDecoder::Header header;
            const JpegDecoder::Result r = decode(file, &header);
            if (header.refused.refused()) {
                QCOMPARE(r.refused.reason, header.refused.reason);
                QCOMPARE(r.scans, 0);
                continue;
            }
            const bool finished = r.refused.reason != PictureReason::TooMuchWork;
            const bool withinPlan = r.passes <= header.passes;
            if (finished && withinPlan)
                continue;
            // Told only of a file that fails.
            const QString about = QStringLiteral("file %1 of %2: planned %3 passes, counted %4, %5")
                                      .arg(i)
                                      .arg(files.size())
                                      .arg(header.passes)
                                      .arg(r.passes)
                                      .arg(r.refused.why);
            QVERIFY2(finished, qPrintable(about));
            QVERIFY2(withinPlan, qPrintable(about));
        }
    }

    // Bytes that are no marker before the first one: the decoder's own warning says the file
    // is damaged, and the decode ends there, at every door, before any scan is decoded.
    void jpegDamagedAtItsStartRefusedAtOnce()
    {
        const QByteArray bytes = fixtures::hostile::withSegmentAfterStart(
            fixtures::madeAtBuild("grey-4000-ac-scan-500-times.jpg"), QByteArray("\xFF\0\0\0", 4));
        QVERIFY2(bytes.size() > 4, "a picture made at build time is missing");
        const qint64 started = ProcessorTime::ms();
        stdPicEx2 loader;
        QVERIFY(!load(loader, bytes, -1));
        QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Damaged);
        const PictureDoor::Opened opened = PictureDoor::open(Door::Photo, bytes, QStringLiteral("f.jpg"));
        QCOMPARE(opened.reason, PictureDoor::Reason::Damaged);
        QCOMPARE(opened.text, QStringLiteral("Gambar rusak atau tidak lengkap, silakan pilih gambar yang lain: f.jpg"));
        const qint64 ms = ProcessorTime::ms() - started;
        QVERIFY2(ms <= inputLimitMs() / 10, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // An animation of more frames than the loader composes stays the plain PNG it also is,
    // at little cost.
    void manyFrameAnimationStaysPlain()
    {
        const QByteArray bytes = fixtures::hostile::manyFrameApng(QSize(64, 64), 4000);
        stdPicEx2 loader;
        qint64 ms = 0;
        const PicturePtr pic = loadAndUse(loader, bytes, &ms);
        QVERIFY(pic && !pic->isEmpty());
        QVERIFY(loader.GetFramePageCount(pic) <= 1);
        // Composed, its 4000 frames cost about a second; left plain, a few milliseconds.
        QVERIFY2(ms <= inputLimitMs() / 4, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // Bitmap files with every header field at its limits, cut at every length, run-length data
    // that asks for far more than it holds, and sizes no picture may have.
    void craftedBitmapFiles()
    {
        if (!inLastShard())
            QSKIP("another run tries these files");
        QList<QByteArray> inputs;
        for (const QByteArray &base : {fixtures::patternBmp(12, 8), fixtures::patternBmp(40, 4, 0, 7, 3),
                                       fixtures::patternBmp(108, 8, 1, 7, 3), fixtures::patternBmp(124, 4, 2, 7, 3),
                                       fixtures::patternBmp(40, 16, 3, 7, 3), fixtures::patternBmp(124, 32)})
            inputs += fieldsAtLimits(base, 14 + 124);
        // Run-length data of a few bytes for 32767 x 2048 pixels: bounded by the pixel cap.
        for (const QByteArray &rle : {QByteArray("\x00\x02\xFF\xFF\x00\x01", 6), QByteArray("\xFF\x01", 2),
                                      QByteArray(200, '\0'), QByteArray("\x00\xFF", 2)}) {
            for (int bits : {8, 4}) {
                fixtures::BmpSpec s;
                s.headerSize = 108;
                s.bits = bits;
                s.compression = bits == 8 ? 1 : 2;
                s.width = 32767;
                s.height = 2048;
                s.pixels = rle;
                inputs.append(fixtures::bmp(s));
                s.height = 32767;
                inputs.append(fixtures::bmp(s));
            }
        }
        loadAll(inputs);
        std::printf("crafted bitmap files tried: %lld\n", qint64(inputs.size()));
    }

    // Icon and cursor files with every directory and image header field at its limits and cut
    // at every length.
    void craftedIconFiles()
    {
        if (!inLastShard())
            QSKIP("another run tries these files");
        QList<QByteArray> inputs;
        const QByteArray dib = fixtures::iconDib(4, 6, 6, 0, true);
        const QByteArray png = fixtures::iconPng(5, 5);
        for (const QByteArray &base : {fixtures::iconFile(1, {{dib, 1, 4}, {fixtures::iconDib(32, 4, 4, 128), 1, 32}}),
                                       fixtures::iconFile(2, {{png, 3, 4}, {dib, 1, 1}}),
                                       fixtures::iconFile(1, {{fixtures::iconDib(8, 3, 3), 1, 8}})})
            inputs += fieldsAtLimits(base, 6 + 2 * 16 + 48);
        loadAll(inputs);
        std::printf("crafted icon and cursor files tried: %lld\n", qint64(inputs.size()));
    }

    // Packed bitmaps and icon images with fields at their limits, rebuilt as files.
    // Each rebuilt file gives no picture or one within the caps, and never more pixels than its
    // header declares; the untouched bitmap loads at its own size.
    void craftedResources()
    {
        if (!inLastShard())
            QSKIP("another run tries these files");
        stdPicEx2 loader;
        qint64 tried = 0, loaded = 0;
        // Rebuilding the file may raise the run-time error of a damaged resource too.
        auto check = [&](const std::function<QByteArray()> &make, QSize declared) {
            PicturePtr pic;
            try {
                pic = load(loader, make(), -1);
            } catch (const RuntimeError &) {
            }
            ++tried;
            if (!pic || pic->isEmpty())
                return true;
            ++loaded;
            const QSize got = pic->pixelSize();
            return got.width() > 0 && got.height() > 0 && got.width() <= 32768 && got.height() <= 32768 &&
                   qint64(got.width()) * got.height() <=
                       qMax<qint64>(qint64(declared.width()) * declared.height(), PictureCaps::MaxDecodedPixels);
        };
        const QByteArray bitmap = fixtures::patternBmp(40, 8, 0, 3, 2).mid(14);
        const PicturePtr plainBitmap = load(loader, ResourceFiles::bitmapFile(bitmap), -1);
        QVERIFY(plainBitmap && plainBitmap->pixelSize() == QSize(3, 2));
        for (const QByteArray &m : fieldsAtLimits(bitmap, 60)) {
            auto side = [&m](int at) {
                return int(qMin<qint64>(qAbs(qint64(qFromLittleEndian<qint32>(m.constData() + at))), 1 << 30));
            };
            const QSize declared = m.size() >= 12 ? QSize(side(4), side(8)) : QSize();
            QVERIFY(check([&] { return ResourceFiles::bitmapFile(m); }, declared));
        }
        const QByteArray group("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\0\0\0\0\1\0", 20);
        const QByteArray dib = fixtures::iconDib(4, 4, 4), png = fixtures::iconPng(3, 3);
        for (const QByteArray &image : fieldsAtLimits(dib, 48) + fieldsAtLimits(png, 32))
            for (bool cursor : {false, true})
                QVERIFY(check([&] { return ResourceFiles::iconFile(group, {image}, cursor); }, QSize(32768, 32768)));
        // The mutants are neither all refused nor all taken.
        QVERIFY(loaded > 3 && loaded < tried);
        std::printf("crafted resources tried: %lld, gave a picture: %lld\n", tried, loaded);
    }

private:
    // Each 16- and 32-bit field of the first bytes set to each limit, and every prefix.
    static QList<QByteArray> fieldsAtLimits(const QByteArray &base, int headerBytes)
    {
        static const quint32 limits[] = {0u,      1u,      2u,          0x7Fu,       0xFFu,      0x7FFFu,
                                         0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
        QList<QByteArray> out;
        for (int at = 0; at + 2 <= qMin(int(base.size()), headerBytes); at += 2) {
            for (quint32 v : limits) {
                for (int width : {2, 4}) {
                    if (at + width > base.size())
                        continue;
                    QByteArray m = base;
                    for (int b = 0; b < width; ++b)
                        m[at + b] = char(v >> (8 * b));
                    out.append(m);
                }
            }
        }
        for (int n = 0; n < base.size(); ++n)
            out.append(base.left(n));
        return out;
    }

    static void loadAll(const QList<QByteArray> &inputs)
    {
        stdPicEx2 loader;
        for (const QByteArray &m : inputs) {
            const QByteArray before(m.constData(), m.size());
            for (int style : {-1, 0, 2}) {
                const PicturePtr pic = load(loader, m, style, true);
                if (pic)
                    QVERIFY(pic->pixelSize().width() <= 32768 && pic->pixelSize().height() <= 32768);
                if (pic && pic->pixelSize().width() * qint64(pic->pixelSize().height()) <= 4096)
                    exercise(loader, pic);
            }
            QCOMPARE(m, before);
        }
    }
};

ZELVANO_TEST_MAIN(TestMutation)
#include "tst_imaging_mutation.moc"
