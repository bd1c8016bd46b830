// The picture door: one answer for one file at every door that reads it, and each door's own
// caps and messages.
#include "DoorNames.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "MetafileFixtures.h"
#include "ProcessorTime.h"
#include "ScanFixtures.h"
#include "TestMain.h"
#include "TestShards.h"
#include "TurnedFixtures.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/PngDecoder.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "platform/AppPaths.h"
#include "reports/CardPhotos.h"
#include "reports/engine/Image.h"
#include "students/PictureFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace imaging;

namespace {

const QList<Door> everyDoor = {Door::Photo,     Door::Paste,           Door::PhotoFolder,    Door::Wallpaper,
                               Door::Element,   Door::FrontBackground, Door::BackBackground, Door::DesignerImage,
                               Door::CardPhoto, Door::Loader};

QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    return image;
}

// A bitmap whose rows are stored from the top, as its negative height says.
QByteArray topDownBmp(const QImage &image)
{
    QByteArray bmp = fixtures::encode(image, "BMP", 90);
    const auto *p = reinterpret_cast<const uchar *>(bmp.constData());
    const qint64 offset = qFromLittleEndian<quint32>(p + 10);
    const qint32 height = qFromLittleEndian<qint32>(p + 22);
    const qint64 row = (qint64(image.width()) * qFromLittleEndian<quint16>(p + 28) + 31) / 32 * 4;
    QByteArray rows;
    for (qint32 y = height - 1; y >= 0; --y)
        rows += bmp.mid(offset + y * row, row);
    bmp.replace(offset, rows.size(), rows);
    qToLittleEndian<qint32>(-height, bmp.data() + 22);
    return bmp;
}

// An uncompressed 24-bit TGA of one colour.
QByteArray tga(QSize size)
{
    QByteArray out(18, '\0');
    out[2] = 2;
    qToLittleEndian<quint16>(quint16(size.width()), out.data() + 12);
    qToLittleEndian<quint16>(quint16(size.height()), out.data() + 14);
    out[16] = 24;
    out += QByteArray(size.width() * size.height() * 3, '\x40');
    return out;
}

// A JPEG whose picture lies behind `segments` application segments of 64 KB each: a file of
// tens of megabytes that every reader walks from its start to its end.
QByteArray jpegBehindSegments(int segments)
{
    const QByteArray jpeg = fixtures::encode(photo(QSize(64, 48)), "JPEG", 90);
    QByteArray segment("\xFF\xEF\xFF\xFF", 4);
    segment += QByteArray(0xFFFF - 2, 'z');
    QByteArray out = jpeg.left(2);
    out.reserve(jpeg.size() + qsizetype(segments) * segment.size());
    for (int i = 0; i < segments; ++i)
        out += segment;
    return out + jpeg.mid(2);
}

// A PNG whose picture lies behind `megabytes` private chunks of 1 MB each, which every
// reader passes over: a file of megabytes that its reader walks chunk by chunk.
QByteArray pngBehindChunks(int megabytes)
{
    const QByteArray png = fixtures::encode(photo(QSize(64, 48)), "PNG", 90);
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    QByteArray chunk("\x00\x10\x00\x00prVt", 8);
    chunk += QByteArray(1024 * 1024, 'z');
    chunk += QByteArray(4, '\0');
    QByteArray out = png.left(afterHeader);
    for (int i = 0; i < megabytes; ++i)
        out += chunk;
    out += png.mid(afterHeader);
    fixtures::repairPngCrcs(out);
    return out;
}

// An EXIF block of one directory entry: the orientation tag of that type (3 SHORT, 4 LONG).
QByteArray exifBlock(quint16 type, quint32 value, bool readable = true)
{
    QByteArray tiff = readable ? QByteArray("II*\0\x08\0\0\0", 8) : QByteArray("XX\0\0\0\0\0\0", 8);
    tiff += QByteArray("\x01\x00\x12\x01", 4);
    tiff += char(type & 0xFF);
    tiff += char(type >> 8);
    tiff += QByteArray("\x01\0\0\0", 4);
    for (int i = 0; i < 4; ++i)
        tiff += char((value >> (8 * i)) & 0xFF);
    tiff += QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return segment + payload;
}

QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

using fixtures::throughDoor;

// Empty when `door` (-1: the picture loader) makes a picture of `size` of the file at `path`,
// as planned; else what it made or why not.
QString missedAt(int door, const QString &path, QSize size)
{
    QSize made;
    QString refused;
    if (door < 0) {
        stdPicEx2 loader;
        const PicturePtr picture = loader.LoadPictureEx(path);
        made = picture ? picture->pixelSize() : QSize();
        refused = loader.lastRefusal().text;
    } else {
        const PictureDoor::Opened opened = throughDoor(Door(door), path);
        made = opened ? opened.picture.size() : QSize();
        refused = opened.text;
        if (opened && opened.plan.decodedSize() != made)
            return QStringLiteral("planned at another size");
    }
    if (!made.isValid())
        return refused;
    return made == size ? QString() : QStringLiteral("%1 x %2").arg(made.width()).arg(made.height());
}

// The longest a child of this test is waited for: the suite's limit.
constexpr unsigned childLimit = testmain::kEventWaitMs / 1000;

using fixtures::turned::quarters;
using fixtures::turned::turnedBy;

// Whether `picture` shows `upright`'s four quarters where they are, in its exact proportion.
QString quartersMismatch(const QImage &picture, const QImage &upright)
{
    return fixtures::turned::quartersMismatch(picture, upright, 0);
}

using fixtures::scans::Large;

// The large TIFF, BMP and GIF files, made when the tests are built.
QString scanFile(Large kind)
{
    const QString path = fixtures::madeAtBuildPath(qPrintable(fixtures::scans::fileNameOf(kind)));
    return QFileInfo::exists(path) ? path : QString();
}

// The rows of the scans and of the limits, each a large page decoded, are shared by entries of
// the suite that run side by side (ZELVANO_DOOR_SHARD "k/n"); the first runs the other tests
// and none of these.
bool ourRow(int row)
{
    return testshards::rowInLaterShard("ZELVANO_DOOR_SHARD", row);
}

// The first of several entries, which leaves those rows to the others.
bool rowsLeftToOthers()
{
    return testshards::shardOf("ZELVANO_DOOR_SHARD")[1] > 1 && testshards::firstShard("ZELVANO_DOOR_SHARD");
}

// Empty when `picture` shows the large file's quarters where they belong; else where it does
// not.
QString scanMismatch(Large kind, const QImage &picture)
{
    const QSize size = fixtures::scans::sizeOf(kind);
    for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QRgb seen = picture.pixel(int(at.x() * picture.width()), int(at.y() * picture.height()));
        const QRgb meant =
            fixtures::scans::pictureAt(kind, size, int(at.x() * size.width()), int(at.y() * size.height()));
        if (qAbs(qRed(seen) - qRed(meant)) + qAbs(qGreen(seen) - qGreen(meant)) + qAbs(qBlue(seen) - qBlue(meant)) > 30)
            return QStringLiteral("at %1,%2: %3 for %4").arg(at.x()).arg(at.y()).arg(seen, 8, 16).arg(meant, 8, 16);
    }
    return {};
}

// A run-length bitmap (8 or 4 bits, a 40-byte header) of four quarters, its rows stored from the
// bottom as runs of a colour, the first `rows` of them (then the end of the picture, when they
// are all of them), and `tail` after them; its image size the bytes of its data.
QByteArray quartersRunLength(QSize size, int bits, int rows, const QByteArray &tail = {})
{
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(230, 220, 30)};
    const int w = size.width(), h = size.height();
    QByteArray data;
    for (int s = 0; s < rows; ++s) {
        const int y = h - 1 - s;
        for (int half = 0; half < 2; ++half) {
            const int index = (y * 2 / h) * 2 + half;
            data += char(half == 0 ? w / 2 : w - w / 2);
            data += char(bits == 4 ? index << 4 | index : index);
        }
        data += QByteArray("\0\0", 2);
    }
    if (rows == h)
        data += QByteArray("\0\1", 2);
    data += tail;
    QByteArray table;
    for (const QRgb c : colours)
        table += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + table.size() + data.size()), header.data() + 2);
    qToLittleEndian<quint32>(quint32(54 + table.size()), header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(w, header.data() + 18);
    qToLittleEndian<qint32>(h, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), header.data() + 28);
    qToLittleEndian<quint32>(bits == 8 ? 1 : 2, header.data() + 30);
    qToLittleEndian<quint32>(quint32(data.size()), header.data() + 34);
    qToLittleEndian<quint32>(4, header.data() + 46);
    return header + table + data;
}

// What the designer's door reads of a picture for the loader, and what the card report's does.
PictureDoor::Options designersRead()
{
    PictureDoor::Options options;
    options.cover = QSize(240, 240);
    options.ownBitmapDecoders = true;
    return options;
}

PictureDoor::Options reportsRead()
{
    PictureDoor::Options options;
    options.upright = true;
    options.ownBitmapDecoders = true;
    return options;
}

// The picture ImageMagick makes of the file at `path`, eight bits a channel: the standard reader
// of the layouts libtiff's own conversion and netpbm's tifftopnm do not read. Null when it
// makes none.
QImage magickPicture(const QString &path)
{
    QProcess magick;
    magick.start(QStringLiteral("convert-im6.q16"),
                 {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:-")});
    if (!magick.waitForFinished(testmain::kEventWaitMs) || magick.exitStatus() != QProcess::NormalExit ||
        magick.exitCode() != 0)
        return {};
    const QByteArray ppm = magick.readAllStandardOutput();
    const QList<QByteArray> header = ppm.left(64).simplified().split(' ');
    if (header.size() < 4 || header[0] != "P6" || header[3] != "255")
        return {};
    const int w = header[1].toInt(), h = header[2].toInt();
    const qsizetype pixels = ppm.size() - qsizetype(w) * h * 3;
    if (w <= 0 || h <= 0 || pixels < 0)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    const auto *p = reinterpret_cast<const uchar *>(ppm.constData()) + pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3)
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return image;
}

// The largest difference of a channel between two pictures of one size; -1 when their sizes
// differ.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// What a file's road through a door ends in, as the program takes it to the picture it shows
// or stores: that picture, or the words it is refused with.
struct RoadEnd
{
    QImage picture;
    QString text;
};

// The road of the file at `path` (whose bytes, for a paste, are `bytes`) through `door`: the
// photo box's and the photo import's load, a paste's decode, the wallpaper's read, the
// designer's read of an element or a picture with its loader and the picture it shows, and a
// card's photo (the file taken as the photo of the student `nis`).
RoadEnd roadThrough(Door door, const QString &path, const QByteArray &bytes, const QString &nis)
{
    switch (door) {
    case Door::Photo:
    case Door::PhotoFolder: {
        const Result<QImage> loaded = PictureFiles::load(path, door);
        return loaded ? RoadEnd{*loaded, {}} : RoadEnd{{}, loaded.message()};
    }
    case Door::Paste: {
        const Result<QImage> pasted = PictureFiles::decode(bytes, QStringLiteral("gambar dari clipboard"));
        return pasted ? RoadEnd{*pasted, {}} : RoadEnd{{}, pasted.message()};
    }
    case Door::Element:
    case Door::DesignerImage: {
        PictureDoor::Options options;
        options.cover = CardPictures::shownAtMost();
        options.ownBitmapDecoders = true;
        PictureDoor::Opened opened = PictureDoor::read(door, path, options);
        if (!opened)
            return {{}, opened.text};
        stdPicEx2 loader;
        qint32 dpi = 0;
        const PicturePtr picture = loader.LoadPictureEx(opened, -1, false, &dpi, 0x80000005);
        opened.picture = QImage();
        if (!picture || picture->isEmpty())
            return {{}, loader.lastRefusal().text};
        return {CardPictures::shownImage(*picture), {}};
    }
    case Door::CardPhoto: {
        reports::CardPhotos photos(QSizeF(1050, 1400), reports::Image::Zoom, QString(), 0);
        const reports::CardPhotos::Photo photo = photos.take(1, nis);
        return photo.source == reports::CardPhotos::Photo::Own ? RoadEnd{photo.picture, {}}
                                                               : RoadEnd{{}, photo.failure};
    }
    default: break;
    }
    const PictureDoor::Opened opened = PictureDoor::read(door, path);
    return opened ? RoadEnd{opened.picture, {}} : RoadEnd{{}, opened.text};
}

} // namespace

class TestDoor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    // One file, one answer: every door whose byte cap holds the file opens it alike, and the
    // picture loader (the designer's pickers, the designer and the cards) agrees.
    void sameAnswerAtEveryDoor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome"); // PictureDoor::Outcome at a door that takes no metafiles
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("says");
        using O = PictureDoor::Outcome;
        using R = PictureDoor::Reason;
        const QByteArray jpeg = fixtures::encode(photo(QSize(64, 48)), "JPEG", 90);
        QTest::newRow("jpeg") << jpeg << int(O::Picture) << int(R::None) << QString();
        // A label the decoder warns about but that leaves the picture whole.
        QByteArray newerJfif = jpeg;
        QVERIFY(newerJfif.mid(6, 5) == QByteArray("JFIF\0", 5));
        newerJfif[11] = 2; // JFIF revision 2.x
        QTest::newRow("jpeg, JFIF revision 2") << newerJfif << int(O::Picture) << int(R::None) << QString();
        QTest::newRow("png") << fixtures::encode(photo(QSize(40, 30)), "PNG", 90) << int(O::Picture) << int(R::None)
                             << QString();
        QTest::newRow("png, 16 bits, interlaced")
            << fixtures::hostile::rgba16Png(QSize(64, 32), true) << int(O::Picture) << int(R::None) << QString();
        QTest::newRow("gif") << fixtures::gif({fixtures::solid(8, 8, 0xFF0000FF), fixtures::solid(8, 8, 0xFFFF0000)},
                                              {10, 10}, 0)
                             << int(O::Picture) << int(R::None) << QString();
        QTest::newRow("bmp") << fixtures::encode(photo(QSize(20, 10)), "BMP", 90) << int(O::Picture) << int(R::None)
                             << QString();
        QTest::newRow("jpeg cut short") << jpeg.left(jpeg.size() * 2 / 3) << int(O::Refused) << int(R::Damaged)
                                        << QString();
        QTest::newRow("jpeg, 500 AC scans after an APP5 of length 0")
            << fixtures::hostile::withSegmentAfterStart(fixtures::hostile::scanRepeatJpeg(QSize(640, 480), 500),
                                                        QByteArray("\xFF\xE5\0\0", 4))
            << int(O::Refused) << int(R::TooMuchWork) << QStringLiteral("lebih dari 8 scan");
        const QByteArray webp = fixtures::hostile::flatWebp(QSize(64, 48));
        if (!webp.isEmpty())
            QTest::newRow("webp named .jpg") << webp << int(O::Refused) << int(R::Foreign) << QStringLiteral("WebP");
        QTest::newRow("svg") << QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
                             << int(O::Refused) << int(R::Foreign) << QStringLiteral("SVG");
        // The root element wherever it begins.
        QTest::newRow("svg after a comment") << QByteArray("<!-- drawn by hand -->\n<svg width=\"4\" height=\"4\"/>")
                                             << int(O::Refused) << int(R::Foreign) << QStringLiteral("berformat SVG");
        QTest::newRow("svg after a document type with its own subset")
            << QByteArray("\xEF\xBB\xBF  \r\n<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                          "[<!ENTITY a \"<svg>\">]>\n<!-- x --><svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>")
            << int(O::Refused) << int(R::Foreign) << QStringLiteral("berformat SVG");
        QTest::newRow("xml of another kind") << QByteArray("<?xml version=\"1.0\"?><!-- <svg> --><html/>")
                                             << int(O::Refused) << int(R::NotAPicture) << QString();
        QTest::newRow("tga") << tga(QSize(3, 2)) << int(O::Refused) << int(R::Foreign)
                             << QStringLiteral("berformat TGA");
        QTest::newRow("bmp, top-down") << topDownBmp(photo(QSize(20, 10))) << int(O::Picture) << int(R::None)
                                       << QString();
        QTest::newRow("text") << QByteArray("no picture at all") << int(O::Refused) << int(R::NotAPicture) << QString();
        QTest::newRow("wmf") << fixtures::wmf(QSize(40, 30), 96, QRect(5, 5, 20, 10), 0xFF336699) << int(O::Refused)
                             << int(R::NotAPicture) << QString();
    }
    void sameAnswerAtEveryDoor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(int, reason);
        QFETCH(QString, says);
        const bool metafile = bytes.startsWith("\xD7\xCD\xC6\x9A");
        for (Door door : everyDoor) {
            const PictureDoor::Opened opened = PictureDoor::open(door, bytes, QStringLiteral("x.jpg"));
            const QString at = QStringLiteral("door %1: %2").arg(int(door)).arg(opened.text);
            if (metafile && PictureDoor::row(door).metafiles) {
                QVERIFY2(opened.outcome == PictureDoor::Outcome::BeingDrawn, qPrintable(at));
                continue;
            }
            QVERIFY2(int(opened.outcome) == outcome && int(opened.reason) == reason, qPrintable(at));
            QVERIFY2(opened.text.contains(says), qPrintable(at));
            // A refusal says why and names the file.
            QVERIFY2(opened || opened.text.contains(QLatin1String("x.jpg")), qPrintable(at));
            if (opened)
                QVERIFY(!opened.picture.isNull() || door == Door::Loader);
            if (opened && door != Door::Loader && QByteArray(QTest::currentDataTag()).contains("top-down"))
                QCOMPARE(opened.picture.convertToFormat(QImage::Format_RGB32),
                         photo(QSize(20, 10)).convertToFormat(QImage::Format_RGB32));
        }
        // The same answer for the file, looked at before it is read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const PictureDoor::Opened read = PictureDoor::read(Door::Element, path);
        QVERIFY2(metafile || (int(read.outcome) == outcome && int(read.reason) == reason), qPrintable(read.text));
        if (metafile)
            return; // drawn by the helper: tst_imaging_metafile
        stdPicEx2 loader;
        const PicturePtr picture = loader.LoadPictureEx(bytes);
        QCOMPARE(picture && !picture->isEmpty(), outcome == int(PictureDoor::Outcome::Picture));
        // The loader's refusal of the file names it too, with the door's words.
        if (!loader.LoadPictureEx(path)) {
            const QString text = loader.lastRefusal().text;
            QVERIFY2(text.contains(path) && text.contains(says), qPrintable(text));
        }
    }

    // Text the door never draws is never read: a PNG of compressed text chunks that inflate to
    // a gigabyte, alone and inside an icon, is the small picture it is at every door, and all
    // ten opens cost less than one picture may (libpng inflating the text took seconds each).
    void textChunksCostNothingAtEveryDoor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = fixtures::hostile::textChunkPng(1024 * 1024);
        QTest::newRow("png") << png;
        QTest::newRow("ico") << fixtures::hostile::iconOfPng(png);
    }
    void textChunksCostNothingAtEveryDoor()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("teks.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const ProcessorTime::Span work;
        for (Door door : everyDoor) {
            const PictureDoor::Opened opened = PictureDoor::read(door, path);
            if (PictureDoor::row(door).maxBytes < bytes.size()) {
                QCOMPARE(opened.reason, PictureDoor::Reason::OverCap);
                continue;
            }
            QVERIFY2(opened, qPrintable(opened.text));
            QVERIFY(door == Door::Loader || opened.picture.size() == QSize(32, 32));
        }
        stdPicEx2 loader;
        const PicturePtr picture = loader.LoadPictureEx(bytes);
        QVERIFY(picture && picture->pixelSize() == QSize(32, 32));
        const qint64 spent = work.spent();
        QVERIFY2(spent < ProcessorTime::onePictureMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    // Each door's cap: one byte more than its bytes is refused by its size with the door's own
    // text, none of it read; a file of exactly its bytes is opened (read whole where the cap is
    // the backgrounds' megabyte; the photo doors' cap is the largest picture a device writes,
    // whose reading the rows of deviceFilesAtEveryDoor stand in for). A file that is no picture
    // gets the door's own words.
    void capsAndMessages_data()
    {
        QTest::addColumn<int>("door");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("overCap");
        QTest::addColumn<QString>("notAPicture");
        const QString notRead = QStringLiteral("Gambar tidak dapat dibaca: %1 (bukan gambar yang dikenal)");
        const QString notPicked = QStringLiteral("File ini bukan gambar yang dapat dibaca, gambar tidak diganti:\n%1");
        const qint64 cap = 600 * 1024 * 1024;
        QTest::newRow("photo") << int(Door::Photo) << cap
                               << QStringLiteral("File gambar lebih dari 600 MB dan tidak dibuka: %1") << notRead;
        QTest::newRow("photo folder") << int(Door::PhotoFolder) << cap
                                      << QStringLiteral("File gambar lebih dari 600 MB dan tidak diimpor: %1")
                                      << notRead;
        QTest::newRow("wallpaper") << int(Door::Wallpaper) << cap
                                   << QStringLiteral("File gambar lebih dari 600 MB dan tidak dibuka: %1") << notRead;
        QTest::newRow("element") << int(Door::Element) << cap
                                 << QStringLiteral("File gambar lebih dari 600 MB, gambar tidak diganti:\n%1")
                                 << notPicked;
        QTest::newRow("front background")
            << int(Door::FrontBackground) << qint64(1002400)
            << QStringLiteral("Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )") << notPicked;
        QTest::newRow("back background") << int(Door::BackBackground) << qint64(1002400)
                                         << QStringLiteral("Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)")
                                         << notPicked;
        QTest::newRow("card photo") << int(Door::CardPhoto) << cap
                                    << QStringLiteral("File gambar lebih dari 600 MB dan tidak dibuka: %1") << notRead;
        QTest::newRow("designer's picture")
            << int(Door::DesignerImage) << cap << QStringLiteral("File gambar lebih dari 600 MB dan tidak dibuka: %1")
            << notRead;
    }
    void capsAndMessages()
    {
        QFETCH(int, door);
        QFETCH(qint64, cap);
        QFETCH(QString, overCap);
        QFETCH(QString, notAPicture);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gambar.png"));
        // A PNG padded with zeros after its end to the cap: whole, and exactly the door's
        // bytes; then one zero more. The padding is the file's own extension, so that neither
        // this test nor the file system writes the megabytes out.
        const QByteArray png = fixtures::encode(photo(QSize(32, 24)), "PNG", 90);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        }
        QCOMPARE(PictureDoor::row(Door(door)).maxBytes, cap);
        QVERIFY(QFile::resize(path, cap + 1));
        const PictureDoor::Opened over = PictureDoor::read(Door(door), path);
        QCOMPARE(over.reason, PictureDoor::Reason::OverCap);
        QVERIFY(over.bytes.isEmpty()); // refused by its size, without reading the cap's worth
        QCOMPARE(over.text, overCap.contains(QLatin1String("%1")) ? overCap.arg(path) : overCap);
        if (cap <= 1024 * 1024) {
            QVERIFY(QFile::resize(path, cap));
            const PictureDoor::Opened opened = PictureDoor::read(Door(door), path);
            QVERIFY2(opened, qPrintable(opened.text));
            QCOMPARE(opened.picture.size(), QSize(32, 24));
            QCOMPARE(opened.bytes.size(), cap);
        }
        const PictureDoor::Opened none = PictureDoor::open(Door(door), QByteArray("no picture"), path);
        QCOMPARE(none.text, notAPicture.arg(path));
    }

    // A metafile is "being drawn" at the doors that take metafiles (the helper draws it), and
    // one whose records ask too much is refused there at once, in the measure's words.
    void metafilesAtTheirDoors()
    {
        const QByteArray fine = fixtures::wmf(QSize(40, 30), 96, QRect(5, 5, 20, 10), 0xFF336699);
        const QByteArray dear = fixtures::wmfWithRectangles(QSize(400, 300), 200000);
        for (Door door : {Door::Element, Door::DesignerImage, Door::Loader}) {
            QCOMPARE(PictureDoor::open(door, fine, QStringLiteral("logo.wmf")).outcome,
                     PictureDoor::Outcome::BeingDrawn);
            const PictureDoor::Opened refused = PictureDoor::open(door, dear, QStringLiteral("logo.wmf"));
            QCOMPARE(refused.reason, PictureDoor::Reason::TooMuchWork);
            QVERIFY2(refused.text.contains(QLatin1String("logo.wmf")), qPrintable(refused.text));
        }
    }

    // A JPEG's work is summed from its scans' headers and their own coded bytes before the
    // first scan: a file whose scans go over its blocks more often than any encoder's do is
    // refused before the decoder decodes any scan, whatever its size; what libjpeg's own
    // progressive script writes, a photo or noise, is let through whole by the monitor that
    // counts the same work while it decodes.
    void jpegWorkWeighedBeforeItsScans_data()
    {
        using namespace fixtures::hostile;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("colour noise refined bit by bit") << noiseJpeg24Scans(QSize(640, 480)) << true;
        QTest::newRow("grey noise refined bit by bit") << greyNoiseRefinedJpeg(QSize(640, 480)) << true;
        QTest::newRow("colour noise, progressive") << fixtures::madeAtBuild("noise-4000-q90-progressive.jpg") << false;
        QTest::newRow("photo 12 MP, progressive") << fixtures::madeAtBuild("camera-12mp-q95-progressive.jpg") << false;
    }
    void jpegWorkWeighedBeforeItsScans()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QVERIFY2(!bytes.isEmpty(), "a picture made at build time is missing");
        const ProcessorTime::Span work;
        const PictureBytes file(bytes);
        const JpegDecoder::Header header = JpegDecoder::readHeader(file);
        const JpegDecoder::Result r = JpegDecoder::decode(file, header, PictureDoor::scaleFor(header.size, QSize()), 1);
        const qint64 spent = work.spent();
        if (refused) {
            QCOMPARE(r.refused.reason, PictureReason::TooMuchWork);
            QCOMPARE(r.scans, 0);
            QCOMPARE(r.refused.why,
                     QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto"));
            QVERIFY2(spent <= ProcessorTime::onePictureMs / 5, qPrintable(QStringLiteral("%1 ms").arg(spent)));
        } else {
            QVERIFY2(!r.refused.refused(), qPrintable(r.refused.why));
            return;
        }
        // The same from a file at a door that keeps no bytes, its scans counted as it is read.
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("derau.jpg"), bytes);
        QVERIFY(!path.isEmpty());
        const ProcessorTime::Span read;
        const PictureDoor::Opened opened = PictureDoor::read(Door::Photo, path);
        const qint64 readSpent = read.spent();
        QCOMPARE(opened.reason, PictureDoor::Reason::TooMuchWork);
        QVERIFY2(opened.text.contains(QLatin1String("scan berkas JPEG ini meminta kerja lebih dari batas")) &&
                     opened.text.contains(path),
                 qPrintable(opened.text));
        QVERIFY2(readSpent <= ProcessorTime::onePictureMs / 5, qPrintable(QStringLiteral("%1 ms").arg(readSpent)));
    }

    // The scaled decode, chosen once: within what a screen or a print shows where a scale brings
    // it there, and no smaller than what it covers; never a refusal of a size.
    void scaleChosenOnce_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<int>("scale");
        QTest::newRow("within the cap") << QSize(4096, 3072) << QSize() << 1;
        QTest::newRow("16 MP") << QSize(4608, 3456) << QSize() << 2;
        QTest::newRow("64 MP") << QSize(8000, 8000) << QSize() << 4;
        QTest::newRow("8192 x 8192") << QSize(8192, 8192) << QSize() << 4;
        QTest::newRow("5120 x 2880") << QSize(5120, 2880) << QSize() << 2;
        QTest::newRow("108 MP") << QSize(12000, 9000) << QSize() << 4;
        QTest::newRow("200 MP") << QSize(16320, 12240) << QSize() << 4;
        QTest::newRow("200 MP, upright") << QSize(12240, 16320) << QSize() << 4;
        QTest::newRow("past what 1/8 brings within") << QSize(40000, 30000) << QSize() << 8;
        QTest::newRow("16 MP for a card frame") << QSize(4608, 3456) << QSize(219, 292) << 8;
        QTest::newRow("for a frame it just covers") << QSize(2000, 1500) << QSize(500, 375) << 4;
        QTest::newRow("for a frame larger than 1/2") << QSize(2000, 1500) << QSize(1001, 700) << 1;
        QTest::newRow("a panorama") << QSize(40000, 100) << QSize() << 1;
        QTest::newRow("no size") << QSize() << QSize() << 0;
    }
    void scaleChosenOnce()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, cover);
        QFETCH(int, scale);
        QCOMPARE(PictureDoor::scaleFor(size, cover), scale);
    }

    // A picture file cut short and grown back by another program while the door reads it (a
    // camera still writing, a stick pulled, a file on a share replaced), grown back by its
    // writes or at once with zeros that its writes then fill: every read ends in the picture
    // or in a refusal that says the file changed while it was read, naming it, never in a
    // signal or in a refusal of what the half-written bytes looked like (a PNG of zeros is
    // "more than 32768 chunks"). Each read runs in a child of its own, so that one that ends
    // its process is counted.
    void fileChangingWhileRead_data()
    {
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::addColumn<bool>("png");
        QTest::addColumn<bool>("zeros"); // grown back with zeros first
        QTest::newRow("photo") << int(Door::Photo) << false << false;
        QTest::newRow("designer's picture") << int(Door::DesignerImage) << false << false;
        QTest::newRow("picture loader") << -1 << false << false;
        QTest::newRow("photo, png regrown with zeros") << int(Door::Photo) << true << true;
        QTest::newRow("picture loader, png regrown with zeros") << -1 << true << true;
    }
    void fileChangingWhileRead()
    {
        QFETCH(int, door);
        QFETCH(bool, png);
        QFETCH(bool, zeros);
        QTemporaryDir dir;
        const QByteArray bytes = png ? pngBehindChunks(10) : jpegBehindSegments(150);
        const QString name = png ? QStringLiteral("berubah.png") : QStringLiteral("berubah.jpg");
        const QString path = written(dir, name, bytes);
        QVERIFY(!path.isEmpty());
        // The cutter cuts the file short and grows it back each time a reader opens it, woken
        // by the open: after a pause that lands in the reader's start or in its reading, it
        // cuts, leaves the file short (or of zeros) for a moment, and only then writes it back.
        // The moment is a sleep, so that even on one core the reader runs while the file is
        // cut (a cut and a growth done at once would be one step to a reader on the same core).
        int ready[2], whole[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(whole) == 0);
        ForkedCost::Beside cutter([&] {
            const QByteArray file = QFile::encodeName(path);
            const int fd = ::open(file.constData(), O_WRONLY);
            const int opens = ::inotify_init1(IN_CLOEXEC);
            if (fd < 0 || opens < 0 || ::inotify_add_watch(opens, file.constData(), IN_OPEN) < 0 ||
                ::write(ready[1], "", 1) != 1)
                return;
            for (int cut = 0;; ++cut) {
                char events[4096];
                const ssize_t got = ::read(opens, events, sizeof events);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return;
                std::this_thread::sleep_for(std::chrono::microseconds(500 * (cut % 5))); // 0 to 2 ms
                if (::ftruncate(fd, 4096) != 0 || (zeros && ::ftruncate(fd, off_t(bytes.size())) != 0))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                for (qint64 at = 4096; at < bytes.size();) {
                    const ssize_t n = ::pwrite(fd, bytes.constData() + at, size_t(bytes.size() - at), off_t(at));
                    if (n <= 0)
                        return;
                    at += n;
                }
                if (::write(whole[1], "", 1) != 1) // whole again
                    return;
            }
        });
        QVERIFY(cutter.started());
        ::close(ready[1]);
        ::close(whole[1]);
        char watching = 1;
        while (::read(ready[0], &watching, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        QCOMPARE(watching, '\0');
        // Each reader is a copy of this process: memory this process has freed and kept (an
        // earlier row's file, 10 MB) would be the reader's buffer, its every page copied at a
        // fault of its own as the read writes it. Given back first, a reader reads into fresh
        // memory, as the program does.
        ::malloc_trim(0);
        // Reading through a mapping of the file, as an old door did, ended 13 to 18 of 20 reads by a
        // signal on one core or two, and 7 to 14 with four busy loops beside them on those cores.
        constexpr int reads = 20;
        const auto says = [&](const QString &text) {
            return text.contains(QLatin1String("file berubah ketika dibaca")) && text.contains(name);
        };
        int pictures = 0, named = 0, signalled = 0, otherwise = 0;
        for (int i = 0; i < reads; ++i) {
            const int ended = ForkedCost::ended(childLimit, [&] {
                if (door < 0) {
                    stdPicEx2 loader;
                    const PicturePtr picture = loader.LoadPictureEx(path);
                    return picture ? 0 : says(loader.lastRefusal().text) ? 1 : 2;
                }
                const PictureDoor::Opened opened = PictureDoor::read(Door(door), path);
                return opened ? 0 : opened.refused() && says(opened.text) ? 1 : 2;
            });
            // The next reader opens the file whole: it is told of its own change only.
            char again = 1;
            pollfd back{whole[0], POLLIN, 0};
            if (::poll(&back, 1, testmain::kEventWaitMs) != 1 || ::read(whole[0], &again, 1) != 1)
                ++otherwise;
            if (ended == 0)
                ++pictures;
            else if (ended == 1)
                ++named;
            else if (ended == ForkedCost::Signalled)
                ++signalled;
            else
                ++otherwise;
        }
        cutter.stop();
        ::close(whole[0]);
        qInfo("%d reads: %d pictures, %d refused as changed, %d ended by a signal, %d otherwise", reads, pictures,
              named, signalled, otherwise);
        QCOMPARE(signalled, 0);
        QCOMPARE(otherwise, 0);
    }

    // The pictures phones, cameras and wallpapers are: read at every door that takes them,
    // decoded at the door's scale. (The backgrounds take files of 1 MB at most, which these
    // are not.)
    void validPicturesAtEveryDoor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::addColumn<QSize>("decoded");
        const QByteArray jpeg = fixtures::madeAtBuild("camera-24mp-6000x4000-q90-progressive.jpg");
        const QByteArray png = fixtures::madeAtBuild("photo-like-5120x2880.png");
        QVERIFY2(!jpeg.isEmpty() && !png.isEmpty(), "a picture made at build time is missing");
        for (const fixtures::DoorName &d : fixtures::photoDoors) {
            if (d.door == Door::Wallpaper || d.door == Door::CardPhoto)
                continue;
            QTest::addRow("24 MP progressive photo, %s", d.name) << jpeg << int(d.door) << QSize(3000, 2000);
            QTest::addRow("5120 x 2880 PNG, %s", d.name) << png << int(d.door) << QSize(2560, 1440);
        }
        QTest::newRow("24 MP progressive photo, loader") << jpeg << -1 << QSize(3000, 2000);
        QTest::newRow("5120 x 2880 PNG, loader") << png << -1 << QSize(2560, 1440);
    }
    void validPicturesAtEveryDoor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, door);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("foto"), bytes);
        QVERIFY(!path.isEmpty());
        const QString missed = missedAt(door, path, decoded);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    // A JPEG's orientation is read once, from its first EXIF block, and the door and the
    // picture loader turn it alike, whatever later blocks or other readers would say.
    void turnedAlikeEverywhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");
        const QByteArray jpeg = fixtures::encode(photo(QSize(40, 20)), "JPEG", 90);
        const auto behindStart = [&](const QByteArray &segments) { return jpeg.left(2) + segments + jpeg.mid(2); };
        QTest::newRow("turned a quarter") << behindStart(exifBlock(3, 6)) << QSize(20, 40);
        QTest::newRow("first block unreadable, a second turned a quarter")
            << behindStart(exifBlock(3, 6, false) + exifBlock(3, 6)) << QSize(40, 20);
        QTest::newRow("the tag a LONG") << behindStart(exifBlock(4, 6)) << QSize(40, 20);
        QTest::newRow("the tag past 8") << behindStart(exifBlock(3, 9)) << QSize(40, 20);
    }
    void turnedAlikeEverywhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("putar.jpg"), bytes);
        const PictureDoor::Opened opened = PictureDoor::read(Door::Photo, path);
        QVERIFY2(opened, qPrintable(opened.text));
        QCOMPARE(opened.picture.size(), shown);
        stdPicEx2 loader;
        const PicturePtr upright = loader.LoadPictureEx(path, 2);
        QVERIFY(upright);
        QCOMPARE(upright->pixelSize(), shown);
        const PicturePtr unmanaged = loader.LoadPictureEx(path, -1);
        QVERIFY(unmanaged);
        QCOMPARE(unmanaged->pixelSize(), shown);
        PictureDoor::Options options;
        QCOMPARE(PictureDoor::plan(Door::Photo, bytes, path, options).upright(), shown);
    }

    // The scale of a turned photo is chosen on the size it is shown at, and the memory its
    // decode holds is counted at that scale: a portrait stored on its side for a portrait
    // frame is decoded at 1/4 where, stored as it lies, it would be at 1/2.
    void planOnTheUprightSize_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("portrait on its side, for a portrait frame")
            << 6 << true << QSize(600, 800) << 4 << QSize(750, 1000);
        // Chosen on the size it is shown at also when the loader turns it after.
        QTest::newRow("the same, kept as stored") << 6 << false << QSize(600, 800) << 4 << QSize(1000, 750);
        QTest::newRow("landscape, for a landscape frame") << 1 << true << QSize(800, 600) << 4 << QSize(1000, 750);
        QTest::newRow("landscape, no frame") << 1 << true << QSize() << 1 << QSize(4000, 3000);
    }
    void planOnTheUprightSize()
    {
        QFETCH(int, orientation);
        QFETCH(bool, upright);
        QFETCH(QSize, cover);
        QFETCH(int, scale);
        QFETCH(QSize, shown);
        // Made at build time: fixtures::jpegWithOrientation(fixtures::solid(4000, 3000, qRgb(40, 90, 160)),
        // orientation).
        const QByteArray bytes =
            fixtures::madeAtBuild(qPrintable(QStringLiteral("solid-4000x3000-orientation-%1.jpg").arg(orientation)));
        QVERIFY2(!bytes.isEmpty(), "a picture made at build time is missing");
        PictureDoor::Options options;
        options.cover = cover;
        options.upright = upright;
        const PictureDoor::Plan plan = PictureDoor::plan(Door::CardPhoto, bytes, QString(), options);
        QVERIFY(!plan.refused.refused());
        QCOMPARE(plan.stored(), QSize(4000, 3000));
        QCOMPARE(plan.upright(), orientation >= 5 ? QSize(3000, 4000) : QSize(4000, 3000));
        QCOMPARE(plan.turn(), upright ? orientation : 1);
        QCOMPARE(plan.scale, scale);
        const PictureDoor::Opened opened = PictureDoor::open(plan, bytes, QString(), options);
        QVERIFY2(opened, qPrintable(opened.text));
        QCOMPARE(opened.picture.size(), shown);
        QCOMPARE(opened.plan.scale, scale);
        QCOMPARE(opened.plan.decodedSize(), shown);
        // Counted for the picture made (and its strip of turned rows), not one of a larger scale.
        const qint64 picture = qint64(shown.width()) * shown.height() * 4;
        QVERIFY2(plan.workingBytes >= picture && plan.workingBytes < picture * 2,
                 qPrintable(QStringLiteral("%1 bytes for a picture of %2").arg(plan.workingBytes).arg(picture)));
    }

    // A PNG is planned at the scale its decoder reads it at, whatever its size: one that is not
    // interlaced shrunk as read; an interlaced one put together whole at its own channels first,
    // the memory of which its plan counts.
    void pngPlannedAtItsScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<int>("scale"); // 0: refused as too large
        QTest::newRow("5K wallpaper") << QSize(5120, 2880) << false << QSize() << 2;
        QTest::newRow("5K wallpaper for a card frame") << QSize(5120, 2880) << false << QSize(219, 292) << 8;
        QTest::newRow("8192 x 8192") << QSize(8192, 8192) << false << QSize() << 4;
        QTest::newRow("5K wallpaper, interlaced") << QSize(5120, 2880) << true << QSize() << 2;
        QTest::newRow("interlaced within the cap, for a frame") << QSize(2000, 1500) << true << QSize(500, 375) << 4;
    }
    void pngPlannedAtItsScale()
    {
        QFETCH(QSize, size);
        QFETCH(bool, interlaced);
        QFETCH(QSize, cover);
        QFETCH(int, scale);
        // Made at build time: fixtures::hostile::flatGreyPng(size, 8, interlaced).
        const QByteArray png = fixtures::madeAtBuild(qPrintable(QStringLiteral("grey-%1x%2%3.png")
                                                                    .arg(size.width())
                                                                    .arg(size.height())
                                                                    .arg(interlaced ? "-interlaced" : "")));
        QVERIFY2(!png.isEmpty(), "a picture made at build time is missing");
        PictureDoor::Options options;
        options.cover = cover;
        const PictureDoor::Plan plan = PictureDoor::plan(Door::Photo, png, QStringLiteral("lebar.png"), options);
        QCOMPARE(plan.stored(), size);
        QCOMPARE(std::get<PngDecoder::Header>(plan.header).interlaced, interlaced);
        if (scale == 0) {
            QCOMPARE(plan.refused.reason, PictureDoor::Reason::TooLarge);
            QVERIFY(plan.refused.text.contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
            return;
        }
        QVERIFY2(!plan.refused.refused(), qPrintable(plan.refused.text));
        QCOMPARE(plan.scale, scale);
        const qint64 made = qint64((size.width() + scale - 1) / scale) * ((size.height() + scale - 1) / scale) * 4;
        QVERIFY(plan.workingBytes >= made);
        // Grey: one byte a pixel for the whole an interlaced file is put together in.
        const qint64 whole = interlaced && scale > 1 ? qint64(size.width()) * size.height() : 0;
        QVERIFY(plan.workingBytes >= made + whole);
        QVERIFY(plan.workingBytes < made * 2 + whole);
    }

    // The files phones, cameras and wallpapers are, refused by lines of our own before: a 108 MP
    // photo (12000 x 9000) at every door, and at the doors whose own line it passed a photo over
    // 16 MB (the photo folder's), a PNG over 64 MB and an interlaced 5K PNG; each read at the
    // size the door shows (the larger ones of the bench, 200 MP and 88 MB, alike).
    void deviceFilesAtEveryDoor_data()
    {
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("decoded");
        for (const fixtures::DoorName &d : fixtures::photoDoors)
            QTest::addRow("108 MP photo, %s", d.name) << int(d.door) << QStringLiteral("108mp") << QSize(3000, 2250);
        QTest::newRow("108 MP photo, loader") << -1 << QStringLiteral("108mp") << QSize(3000, 2250);
        QTest::newRow("photo of 17 MB, photo folder")
            << int(Door::PhotoFolder) << QStringLiteral("17mb") << QSize(64, 48);
        QTest::newRow("png of 65 MB, photo") << int(Door::Photo) << QStringLiteral("65mb") << QSize(32, 24);
        for (int door : {int(Door::Photo), int(Door::Wallpaper), -1})
            QTest::addRow("interlaced 5120 x 2880 png, %s", door < 0    ? "loader"
                                                            : door == 0 ? "photo"
                                                                        : "wallpaper")
                << door << QStringLiteral("interlaced") << QSize(2560, 1440);
    }
    void deviceFilesAtEveryDoor()
    {
        QFETCH(int, door);
        QFETCH(QString, file);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        QString path;
        if (file == QLatin1String("108mp")) {
            path = written(dir, QStringLiteral("foto.jpg"), fixtures::madeAtBuild("halves-12000x9000.jpg"));
        } else if (file == QLatin1String("17mb")) {
            path = written(dir, QStringLiteral("foto.jpg"), jpegBehindSegments(260));
            QVERIFY(QFileInfo(path).size() > 17 * 1000 * 1000);
        } else if (file == QLatin1String("65mb")) {
            // Padded after its end by the file's own extension, as capsAndMessages' files are.
            path = written(dir, QStringLiteral("gambar.png"), fixtures::encode(photo(QSize(32, 24)), "PNG", 90));
            QVERIFY(QFile::resize(path, 65 * 1024 * 1024));
        } else {
            path = written(dir, QStringLiteral("latar.png"), fixtures::madeAtBuild("grey-5120x2880-interlaced.png"));
        }
        QVERIFY2(!path.isEmpty() && QFileInfo(path).size() > 1000, "a picture made at build time is missing");
        const QString missed = missedAt(door, path, decoded);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    // The bound that stays is the memory the machine can give: a 108 MP photo, whose decode at
    // the size a door shows takes 27 MB, is refused by name where the process may take no more
    // than 16 MB more, before any of it is decoded, in the one words of memory; where it may
    // take 100 MB more, it is read.
    void memoryRefusedByName()
    {
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("besar.jpg"), fixtures::madeAtBuild("halves-12000x9000.jpg"));
        QVERIFY2(!path.isEmpty() && QFileInfo(path).size() > 1000, "a picture made at build time is missing");
        const int ended = ForkedCost::ended(childLimit, [&] {
            // The limit: what this process has taken so far, and 16 MB more; then 100 MB more.
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return 10;
            const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
            const auto limitTo = [used](qint64 more) {
                const rlimit limit{rlim_t(used + more * 1024 * 1024), rlim_t(used + 100 * 1024 * 1024)};
                return ::setrlimit(RLIMIT_AS, &limit) == 0;
            };
            if (!limitTo(16))
                return 11;
            const PictureDoor::Opened refused = PictureDoor::read(Door::Photo, path);
            if (refused.reason != PictureDoor::Reason::OutOfMemory || !refused.plan.refused.refused())
                return 12;
            if (refused.text != QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(path))
                return 13;
            if (!limitTo(100))
                return 14;
            const PictureDoor::Opened shown = PictureDoor::read(Door::Photo, path);
            return shown && shown.picture.size() == QSize(3000, 2250) ? 0 : 15;
        });
        QCOMPARE(ended, 0);
    }

    // A door whose caller keeps no bytes reads a JPEG or a PNG file as its decoder asks: the
    // whole process grows by what the decode holds at its scale (the picture made and the
    // decoder's rows), never by the file. A 20 MB photo made a picture of 24 MB and held the
    // file beside it (44 MB); a 14 MB PNG wallpaper, one of 14 MB beside the file (28 MB).
    void streamedReadsHoldNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("door"); // -1: the picture loader, as the card report calls it
        QTest::addColumn<QSize>("decoded");
        const QString jpeg = fixtures::madeAtBuildPath("camera-24mp-q95-444.jpg");
        const QString png = fixtures::madeAtBuildPath("photo-like-5120x2880.png");
        QTest::newRow("24 MP photo, 20 MB, photo") << jpeg << int(Door::Photo) << QSize(2829, 2122);
        QTest::newRow("24 MP photo, 20 MB, loader") << jpeg << -1 << QSize(2829, 2122);
        QTest::newRow("5120 x 2880 png, 14 MB, photo folder") << png << int(Door::PhotoFolder) << QSize(2560, 1440);
    }
    void streamedReadsHoldNoFile()
    {
        QFETCH(QString, file);
        QFETCH(int, door);
        QFETCH(QSize, decoded);
        QVERIFY2(QFileInfo(file).size() > 10 * 1000 * 1000, "a picture made at build time is missing");
        // What the decode holds, as the door plans it: the picture, and a JPEG's strips or a
        // PNG's rows. libjpeg's and libpng's own buffers are a megabyte or two more, and a
        // large picture is laid in pages of 2 MB where the kernel gives them.
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const qint64 holds = PictureDoor::plan(Door::Photo, read.readAll(), file, {}).workingBytes;
        read.close();
        QVERIFY(holds > 0);
        ::malloc_trim(0);
        const ForkedCost::Cost idle = ForkedCost::run([] { return 0; });
        const ForkedCost::Cost cost = ForkedCost::run([&] {
            if (door < 0) {
                stdPicEx2 loader;
                qint32 dpi = 0;
                const PicturePtr picture = loader.LoadPictureEx(file, -1, false, &dpi, 0x80000005);
                return picture && picture->pixelSize() == decoded ? 0 : 1;
            }
            const PictureDoor::Opened opened = PictureDoor::read(Door(door), file);
            return opened && opened.picture.size() == decoded ? 0 : 1;
        });
        QVERIFY(idle.ran && cost.ran);
        QCOMPARE(cost.code, 0);
        const qint64 grewMb = (cost.peakKb - idle.peakKb) / 1024;
        qInfo("the read grew the process by %lld MB; the decode holds %lld MB, the file is %lld MB", grewMb,
              holds / (1024 * 1024), QFileInfo(file).size() / (1024 * 1024));
        // A read that holds the file whole grows by the file on top of the decode. Below half the
        // file over the decode, what is left is the allocator's and the kernel's slack (seen up
        // to 7 MB on a loaded machine), never the file.
        const qint64 fileMb = QFileInfo(file).size() / (1024 * 1024);
        QVERIFY2(grewMb < holds / (1024 * 1024) + fileMb / 2, qPrintable(QString::number(grewMb)));
    }

    // A pipe, a socket or a folder where a picture file was expected: refused at every door
    // and by the loader, at once and by name with its reason, never waited on and never "not
    // found".
    void specialFilesRefusedByName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << QStringLiteral("pipe") << QStringLiteral("Bukan file biasa");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Bukan file biasa");
        QTest::newRow("link that loops") << QStringLiteral("loop") << QStringLiteral("Tautan simbolik berputar");
    }
    void specialFilesRefusedByName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.jpg"));
        if (kind == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link(path, path));
        // Named with the Indonesian reason alone: none of the C library's English after it.
        const auto named = [&](const QString &text) {
            return text.contains(path) && text.contains(reason) && !text.contains(QLatin1String("tidak ditemukan")) &&
                   !text.contains(QLatin1String("symbolic")) && !text.contains(QLatin1String("directory"));
        };
        // Each door in a child of its own: one that waits on the pipe is stopped at the limit.
        for (Door door : everyDoor) {
            if (door == Door::Paste)
                continue; // reads no file
            const int ended = ForkedCost::ended(childLimit, [&] {
                if (door == Door::Loader) {
                    stdPicEx2 loader;
                    const PicturePtr picture = loader.LoadPictureEx(path);
                    return !picture && loader.lastFailure() == stdPicEx2::LoadFailure::Unreadable &&
                                   named(loader.lastRefusal().text)
                               ? 0
                               : 1;
                }
                const PictureDoor::Opened opened = PictureDoor::read(door, path);
                const PictureDoor::FileBytes file = PictureDoor::readFile(door, path);
                return opened.reason == PictureDoor::Reason::Unreadable && named(opened.text) &&
                               file.refused.reason == PictureDoor::Reason::Unreadable && named(file.refused.text)
                           ? 0
                           : 1;
            });
            QVERIFY2(ended == 0, qPrintable(QStringLiteral("door %1: %2").arg(int(door)).arg(ended)));
        }
    }

    // A photo a phone stored on its side, tagged 1 to 8, stands upright in proportion at every
    // door and through the loader, whether the door turns it or the loader after it; and its
    // plan says so: the size it stands upright at, whatever the decode makes of it.
    void uprightAtEveryDoor_data()
    {
        QTest::addColumn<int>("tag");
        for (int tag = 1; tag <= 8; ++tag)
            QTest::addRow("orientation %d", tag) << tag;
    }
    void uprightAtEveryDoor()
    {
        QFETCH(int, tag);
        const QImage upright = quarters(QSize(64, 96));
        // Stored as a phone stores it: turned the other way, so that the tag turns it back.
        const int back = tag == 6 ? 8 : tag == 8 ? 6 : tag;
        const QByteArray bytes = fixtures::jpegWithOrientation(turnedBy(upright, back), tag == 1 ? 0 : tag);
        QCOMPARE(turnedBy(turnedBy(upright, back), tag), upright);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("foto.jpg"), bytes);
        for (Door door : everyDoor) {
            const QString at = QStringLiteral("door %1").arg(int(door));
            const PictureDoor::Opened opened = throughDoor(door, path);
            QVERIFY2(opened, qPrintable(at + QLatin1String(": ") + opened.text));
            QVERIFY2(quartersMismatch(opened.picture, upright).isEmpty(),
                     qPrintable(at + QLatin1String(": ") + quartersMismatch(opened.picture, upright)));
            QCOMPARE(opened.plan.upright(), upright.size());
            QCOMPARE(opened.plan.stored(), turnedBy(upright, back).size());
            // Kept as stored for a loader that turns it after: still planned upright.
            PictureDoor::Options asStored;
            asStored.upright = false;
            const PictureDoor::Plan stored = PictureDoor::plan(door, bytes, path, asStored);
            QCOMPARE(stored.upright(), upright.size());
            QCOMPARE(stored.decodedSize(), turnedBy(upright, back).size());
        }
        stdPicEx2 loader;
        for (int style : {-1, 0, 2}) {
            const PicturePtr picture = loader.LoadPictureEx(path, style);
            QVERIFY(picture);
            if (style == 0)
                continue; // a plain picture is shown as stored, as the platform's own loader shows it
            const QString wrong = quartersMismatch(picture->toImage(), upright);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("style %1: %2").arg(style).arg(wrong)));
        }
        // Handed over by the designer's door, as it opens it.
        PictureDoor::Options designer;
        designer.cover = QSize(32, 48);
        designer.ownBitmapDecoders = true;
        const PictureDoor::Opened opened = PictureDoor::read(Door::DesignerImage, path, designer);
        const PicturePtr handed = loader.LoadPictureEx(opened);
        QVERIFY(handed);
        const QString wrong = quartersMismatch(handed->toImage(), upright);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The files scanners, cameras and editors write in TIFF, BMP and GIF, which a line of pixels
    // refused before ("Gambar terlalu besar (4960 x 7016 titik)"): a page of A4 at 600 dpi (LZW,
    // uncompressed, JPEG, grey, black and white), a 20 MP bitmap (also in runs) and a 5000 x 4000
    // GIF. At every door each is read upright at the size the door shows, its quarters where
    // they belong, and the process grows by the picture and the rows its decoder holds as its
    // plan counts them (and by the file, where the door keeps its bytes), never by the page
    // decoded whole. The backgrounds read what fits their megabyte.
    // A door reads a scan in one of three ways: from the file as the decoder asks (the photo
    // doors), from the file read whole (the designer's doors, the wallpaper), or from bytes
    // given (a paste); the loader decodes through its own road. Every file goes each way; the
    // doors that share a way with another take the LZW page, the dearest of them to decode.
    void scansAtEveryDoor_data()
    {
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::addColumn<int>("kind");
        const auto eachWay = [](imaging::Door door) {
            return door == imaging::Door::Photo || door == imaging::Door::Element || door == imaging::Door::Paste;
        };
        int row = 0;
        const auto add = [&row](const char *name, const char *door, int doorNumber, Large kind) {
            if (ourRow(row++))
                QTest::addRow("%s, %s", name, door) << doorNumber << int(kind);
        };
        for (Large kind : {Large::TiffLzw, Large::TiffPlain, Large::TiffJpeg, Large::TiffGrey, Large::TiffFax,
                           Large::Bmp, Large::BmpRunLength, Large::Gif}) {
            const char *name = fixtures::scans::nameOf(kind);
            for (const fixtures::DoorName &d : fixtures::photoDoors)
                if (kind == Large::TiffLzw || eachWay(d.door))
                    add(name, d.name, int(d.door), kind);
            // The backgrounds take a megabyte: the files that fit it.
            if (kind == Large::TiffFax || kind == Large::BmpRunLength || kind == Large::Gif)
                for (const fixtures::DoorName &d : fixtures::backgroundDoors)
                    add(name, d.name, int(d.door), kind);
            add(name, "loader", -1, kind);
        }
    }
    void scansAtEveryDoor()
    {
        if (rowsLeftToOthers())
            QSKIP("another run reads these pages");
        QFETCH(int, door);
        QFETCH(int, kind);
        const QString path = scanFile(Large(kind));
        QVERIFY2(!path.isEmpty(), "the file could not be written");
        const qint64 fileBytes = QFileInfo(path).size();
        QVERIFY(door < 0 || fileBytes <= PictureDoor::row(Door(door)).maxBytes);
        const QSize size = fixtures::scans::sizeOf(Large(kind));
        const int scale = PictureDoor::scaleFor(size, QSize());
        const QSize shown((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale);
        ::malloc_trim(0);
        const ForkedCost::Cost idle = ForkedCost::run([] { return 0; });
        const ForkedCost::Cost cost = ForkedCost::runSaying([&]() -> QByteArray {
            QImage picture;
            qint64 kept = 0;
            if (door < 0) {
                stdPicEx2 loader;
                const PicturePtr loaded = loader.LoadPictureEx(path);
                if (!loaded)
                    return loader.lastRefusal().text.toUtf8();
                picture = loaded->toImage();
                kept = fileBytes;
            } else {
                const PictureDoor::Opened opened = throughDoor(Door(door), path);
                if (!opened)
                    return opened.text.toUtf8();
                if (opened.plan.decodedSize() != opened.picture.size())
                    return "planned at another size";
                picture = opened.picture;
                kept = door == int(Door::Paste) ? 2 * fileBytes : opened.bytes.size();
            }
            if (picture.size() != shown)
                return QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()).toUtf8();
            if (const QString wrong = scanMismatch(Large(kind), picture); !wrong.isEmpty())
                return wrong.toUtf8();
            // What the decode holds as its plan counts it, from the file's headers alone.
            PictureFile file = PictureFile::open(Door::Photo, path);
            const qint64 holds = PicturePlan::of(Door::Photo, file.stream(), path, {}).workingBytes;
            return QByteArray::number(kept) + ' ' + QByteArray::number(holds);
        });
        QVERIFY(idle.ran && cost.ran);
        const QList<QByteArray> said = cost.said.split(' ');
        bool number = false;
        const qint64 kept = said.value(0).toLongLong(&number);
        const qint64 holds = said.value(1).toLongLong();
        QVERIFY2(number && said.size() == 2 && holds > 0, cost.said.constData());
        const qint64 grewMb = (cost.peakKb - idle.peakKb) / 1024;
        qInfo("the read grew the process by %lld MB; the decode holds %lld MB, the file is %lld MB, %lld MB of it kept",
              grewMb, holds >> 20, fileBytes >> 20, kept >> 20);
        // The loader makes its own picture of the door's (the card's picture of it too).
        const qint64 loaders = door < 0 ? 2 * qint64(shown.width()) * shown.height() * 4 : 0;
        qint64 allowed = holds + kept + loaders;
#if defined(__SANITIZE_ADDRESS__)
        allowed += allowed / 8; // the address checker's shadow of every byte touched
#endif
        // The slack is the allocator's and the kernel's (up to 7 MB seen on a loaded machine); a
        // page decoded whole would add 80 MB and more.
        QVERIFY2(grewMb <= allowed / (1024 * 1024) + 16, qPrintable(QString::number(grewMb)));
    }

    // A file whose header already refuses it is refused from its header, before the rest of its
    // 100 MB is read, at a door that keeps the bytes it reads and at one that keeps none: a page
    // wider than any scanner writes, and more pages than any writes.
    void scanRefusedBeforeItIsRead_data()
    {
        QTest::addColumn<int>("door");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("says");
        const QString wide = QStringLiteral("Gambar terlalu besar (70000 x 1500 titik)");
        const QString pages = QStringLiteral("berkas TIFF ini terdiri atas lebih dari 1000 halaman");
        QTest::newRow("70000 pixels wide, photo") << int(Door::Photo) << QSize(70000, 1500) << 1 << wide;
        QTest::newRow("70000 pixels wide, element") << int(Door::Element) << QSize(70000, 1500) << 1 << wide;
        QTest::newRow("1001 pages, photo") << int(Door::Photo) << QSize(320, 320) << 1001 << pages;
        QTest::newRow("1001 pages, element") << int(Door::Element) << QSize(320, 320) << 1001 << pages;
    }
    void scanRefusedBeforeItIsRead()
    {
        QFETCH(int, door);
        QFETCH(QSize, size);
        QFETCH(int, pages);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pindai.tif"));
        QVERIFY(fixtures::scans::writePlainTiff(path, size, pages));
        QVERIFY(QFileInfo(path).size() > 100 * 1000 * 1000);
        const ForkedCost::Cost cost = ForkedCost::runSaying([&] {
            const qint64 before = ForkedCost::bytesReadSoFar();
            const PictureDoor::Opened refused = PictureDoor::read(Door(door), path);
            const qint64 read = ForkedCost::bytesReadSoFar() - before;
            return QByteArray::number(read) + ' ' + refused.text.toUtf8();
        });
        QVERIFY(cost.ran);
        const qint64 read = cost.said.left(cost.said.indexOf(' ')).toLongLong();
        const QString text = QString::fromUtf8(cost.said.mid(cost.said.indexOf(' ') + 1));
        QVERIFY2(text.contains(says) && text.contains(path), qPrintable(text));
        QVERIFY2(read >= 0 && read < 2 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    // A TIFF's own orientation tag turns it at the doors that take TIFF, as Qt's reader turns
    // it: the plan's upright size is the picture's, so that it is sized in proportion (a tag of
    // 5 to 8 planned as stored printed it squashed).
    void tiffUprightAsItsTagAsks_data()
    {
        QTest::addColumn<int>("tag");
        for (int tag = 1; tag <= 8; ++tag)
            QTest::addRow("orientation %d", tag) << tag;
    }
    void tiffUprightAsItsTagAsks()
    {
        QFETCH(int, tag);
        static constexpr QImageIOHandler::Transformation turns[] = {QImageIOHandler::TransformationNone,
                                                                    QImageIOHandler::TransformationMirror,
                                                                    QImageIOHandler::TransformationRotate180,
                                                                    QImageIOHandler::TransformationFlip,
                                                                    QImageIOHandler::TransformationFlipAndRotate90,
                                                                    QImageIOHandler::TransformationRotate90,
                                                                    QImageIOHandler::TransformationMirrorAndRotate90,
                                                                    QImageIOHandler::TransformationRotate270};
        const QImage upright = quarters(QSize(64, 96));
        const int back = tag == 6 ? 8 : tag == 8 ? 6 : tag;
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QImageWriter writer(&buffer, "tiff");
            writer.setTransformation(turns[tag - 1]);
            QVERIFY2(writer.write(turnedBy(upright, back)), qPrintable(writer.errorString()));
        }
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("foto.tif"), bytes);
        for (Door door : {Door::Photo, Door::Paste, Door::PhotoFolder, Door::Wallpaper, Door::Element,
                          Door::DesignerImage, Door::CardPhoto}) {
            const QString at = QStringLiteral("door %1").arg(int(door));
            const PictureDoor::Opened opened = throughDoor(door, path);
            QVERIFY2(opened, qPrintable(at + QLatin1String(": ") + opened.text));
            QCOMPARE(opened.plan.upright(), upright.size());
            QCOMPARE(opened.picture.size(), upright.size());
            QVERIFY2(quartersMismatch(opened.picture, upright).isEmpty(),
                     qPrintable(at + QLatin1String(": ") + quartersMismatch(opened.picture, upright)));
        }
    }

    // A TIFF tagged to stand turned or mirrored, as scanners and editors write it (LZW, tiled
    // deflate, JPEG inside), stands upright through the picture loader on every road that takes
    // it there: a path, its bytes, what the designer's door read of it and what the card report's
    // read; the loader draws it with its images (style 2) as it does by itself (-1).
    void tiffUprightThroughTheLoader_data()
    {
        fixtures::turned::addTaggedTiffRows();
    }
    void tiffUprightThroughTheLoader()
    {
        QFETCH(int, kind);
        QFETCH(int, tag);
        using fixtures::turned::TiffKind;
        const QImage upright = fixtures::turned::quarters(QSize(480, 640));
        const QByteArray bytes = fixtures::turned::taggedTiff(upright, tag, TiffKind(kind));
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("logo.tif"), bytes);
        stdPicEx2 loader;
        const auto standing = [&](const char *road, const PicturePtr &picture) {
            const QString wrong = picture ? fixtures::turned::quartersMismatch(picture->toImage(), upright)
                                          : QStringLiteral("no picture: ") + loader.lastRefusal().text;
            return wrong.isEmpty() ? QString() : QLatin1String(road) + QLatin1String(": ") + wrong;
        };
        for (const QString &wrong :
             {standing("path", loader.LoadPictureEx(path)), standing("path, style 2", loader.LoadPictureEx(path, 2)),
              standing("bytes", loader.LoadPictureEx(bytes)),
              standing("designer", loader.LoadPictureEx(PictureDoor::read(Door::Element, path, designersRead()))),
              standing("card report", loader.LoadPictureEx(PictureDoor::read(Door::Loader, path, reportsRead())))})
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A run-length bitmap whose rows stop early (cut short, or a run or a move past its data)
    // has one verdict wherever it is read: damaged at every door, and through the loader, by
    // path, by bytes and as the designer's and the card report's reads hand it over (they leave a
    // bitmap's pixels to the loader). The same picture whole is shown by all of them.
    void shortRunsOneVerdictAtEveryDoor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("whole");
        const QSize size(64, 48);
        const QByteArray whole8 = quartersRunLength(size, 8, 48), whole4 = quartersRunLength(size, 4, 48);
        QTest::newRow("8 bits, rows stop at half") << quartersRunLength(size, 8, 24) << whole8;
        QTest::newRow("4 bits, rows stop at half") << quartersRunLength(size, 4, 24) << whole4;
        QTest::newRow("8 bits, a literal run past its data")
            << quartersRunLength(size, 8, 24, QByteArray("\x00\x0A\x01\x02\x03", 5)) << whole8;
        QTest::newRow("4 bits, cut inside a move")
            << quartersRunLength(size, 4, 24, QByteArray("\x00\x02\x05", 3)) << whole4;
    }
    void shortRunsOneVerdictAtEveryDoor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, whole);
        QTemporaryDir dir;
        const QImage upright = fixtures::turned::quarters(QSize(64, 48));
        for (const bool damaged : {true, false}) {
            const QString path = written(dir, damaged ? QStringLiteral("rusak.bmp") : QStringLiteral("utuh.bmp"),
                                         damaged ? bytes : whole);
            QList<QPair<QString, PictureDoor::Opened>> reads;
            for (const fixtures::DoorName &d : fixtures::photoDoors)
                reads.append({QLatin1String(d.name), throughDoor(d.door, path)});
            for (const fixtures::DoorName &d : fixtures::backgroundDoors)
                reads.append({QLatin1String(d.name), throughDoor(d.door, path)});
            reads.append({QStringLiteral("loader's door"), PictureDoor::read(Door::Loader, path)});
            for (const auto &[at, opened] : std::as_const(reads)) {
                if (damaged) {
                    QVERIFY2(
                        opened.refused() && opened.reason == PictureDoor::Reason::Damaged,
                        qPrintable(at + QLatin1String(": ") + (opened ? QStringLiteral("a picture") : opened.text)));
                } else {
                    QVERIFY2(opened, qPrintable(at + QLatin1String(": ") + opened.text));
                }
            }
            // Each load told at once, as the loader keeps the last one's refusal.
            stdPicEx2 loader;
            const auto verdict = [&](const char *road, const PicturePtr &picture) -> QString {
                const QString at = QLatin1String(road) + QLatin1String(": ");
                if (damaged && picture)
                    return at + QLatin1String("a picture");
                if (damaged && (loader.lastRefusal().reason != PictureDoor::Reason::Damaged ||
                                loader.lastFailure() != stdPicEx2::LoadFailure::Damaged))
                    return at + QLatin1String("refused as ") + QString::number(int(loader.lastRefusal().reason)) +
                           QLatin1String(": ") + loader.lastRefusal().text;
                if (!damaged && !picture)
                    return at + loader.lastRefusal().text;
                if (!damaged)
                    if (const QString wrong = fixtures::turned::quartersMismatch(picture->toImage(), upright);
                        !wrong.isEmpty())
                        return at + wrong;
                return {};
            };
            for (const QString &wrong :
                 {verdict("path", loader.LoadPictureEx(path)),
                  verdict("bytes", loader.LoadPictureEx(damaged ? bytes : whole)),
                  verdict("designer's read",
                          loader.LoadPictureEx(PictureDoor::read(Door::Element, path, designersRead()))),
                  verdict("card report's read",
                          loader.LoadPictureEx(PictureDoor::read(Door::Loader, path, reportsRead())))})
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // A damaged file's load says so: no picture, the record's kind damaged, and its words the
    // loader's for a damaged picture, naming what was loaded (its path, or its bytes).
    void damagedFileToldAtTheLoader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QImage picture = fixtures::turned::quarters(QSize(120, 90));
        const QByteArray jpeg = fixtures::encode(picture, "JPEG", 90);
        const QByteArray png = fixtures::encode(picture, "PNG", 90);
        const QByteArray gif =
            fixtures::scans::gif(QSize(64, 48), fixtures::scans::paletteImage(QSize(64, 48)), QPoint(0, 0), 0, false);
        QTest::newRow("bmp, runs stop at half") << quartersRunLength(QSize(64, 48), 8, 24);
        QTest::newRow("jpeg cut short") << jpeg.left(jpeg.size() * 2 / 3);
        QTest::newRow("png cut short") << png.left(png.size() * 2 / 3);
        QTest::newRow("gif cut short") << gif.left(gif.size() * 2 / 3);
    }
    void damagedFileToldAtTheLoader()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("rusak.gbr"), bytes);
        stdPicEx2 loader;
        for (const auto &[source, shown] :
             {std::pair{QVariant(path), path}, std::pair{QVariant(bytes), QStringLiteral("data gambar")}}) {
            QVERIFY(!loader.LoadPictureEx(source));
            const PictureDoor::Opened &refused = loader.lastRefusal();
            QVERIFY2(refused.refused() && refused.reason == PictureDoor::Reason::Damaged, qPrintable(refused.text));
            QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Damaged);
            QCOMPARE(refused.text, QStringLiteral("Gambar rusak atau tidak lengkap: %1").arg(shown));
        }
    }

    // Where the process may take little more memory than it has (its address space limited to a
    // few megabytes more), the loader gives the picture or says that memory is short, in the
    // door's words naming the file: never no picture without its reason, nor an exception, in
    // whichever step of the load the memory runs out (the door's decode, or the loader's own
    // picture of it). The tester's 1200 x 1600 TIFF stored sideways, and a bitmap as large.
    void loaderUnderAddressLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("roomMb");
        const QImage picture = fixtures::turned::quarters(QSize(1200, 1600));
        const QByteArray tiff = fixtures::turned::taggedTiff(picture, 6, fixtures::turned::TiffKind::Lzw);
        const QByteArray bmp = fixtures::encode(picture, "BMP", 90);
        // Where each step of each load meets the limit.
        for (int room : {8, 12, 16})
            QTest::addRow("tiff turned a quarter, %d MB more", room) << tiff << room;
        for (int room : {4, 8, 12})
            QTest::addRow("bitmap, %d MB more", room) << bmp << room;
    }
    void loaderUnderAddressLimit()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address checker needs unlimited address space"); // its allocator ends a process it fails
#endif
        QFETCH(QByteArray, bytes);
        QFETCH(int, roomMb);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("gambar"), bytes);
        QVERIFY(!path.isEmpty());
        const ForkedCost::Cost cost = ForkedCost::runSaying(
            [&]() -> QByteArray {
                // Every large block a new mapping, none from what the heap holds free: the limit
                // then bounds what the load takes.
                ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
                ::malloc_trim(0);
                QFile statm(QStringLiteral("/proc/self/statm"));
                if (!statm.open(QIODevice::ReadOnly))
                    return "no statm";
                const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
                const rlim_t to = rlim_t(used + qint64(roomMb) * 1024 * 1024);
                const rlimit limit{to, to};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    return "no limit";
                stdPicEx2 loader;
                const PicturePtr picture = loader.LoadPictureEx(path);
                if (picture && !picture->isEmpty())
                    return "picture";
                return QByteArray::number(int(loader.lastRefusal().reason)) + ' ' + loader.lastRefusal().text.toUtf8();
            },
            childLimit);
        QVERIFY2(cost.ran, cost.ending().constData());
        qInfo("the load gave: %s", cost.said.constData());
        if (cost.said == "picture")
            return;
        QCOMPARE(QString::fromUtf8(cost.said), QStringLiteral("%1 Memori tidak cukup untuk membuka gambar: %2")
                                                   .arg(int(PictureDoor::Reason::OutOfMemory))
                                                   .arg(path));
    }
    // The layouts of samples a viewer reads beside a scanner's (BigTIFF, CMYK of 16 bits,
    // floating point of 32 bits, with the floating-point predictor too, and of 16 bits) are
    // read at every door that takes TIFF and by the picture loader, as ImageMagick reads them:
    // floating point from black at 0 to full light at 1, clamped beyond.
    void tiffSampleLayoutsAtEveryDoor_data()
    {
        using fixtures::scans::Samples;
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::addColumn<int>("samples");
        for (Samples kind :
             {Samples::BigTiff, Samples::Cmyk16, Samples::Float32, Samples::Float32Predicted, Samples::Half}) {
            for (const fixtures::DoorName &d : fixtures::photoDoors)
                QTest::addRow("%s, %s", fixtures::scans::nameOf(kind), d.name) << int(d.door) << int(kind);
            QTest::addRow("%s, loader", fixtures::scans::nameOf(kind)) << -1 << int(kind);
        }
    }
    void tiffSampleLayoutsAtEveryDoor()
    {
        QFETCH(int, door);
        QFETCH(int, samples);
        static QTemporaryDir dir;
        static QHash<int, QImage> standard;
        const QString path = dir.filePath(QStringLiteral("lapisan-%1.tif").arg(samples));
        if (!QFileInfo::exists(path)) {
            const QByteArray bytes = fixtures::scans::tiffOfSamples(fixtures::scans::Samples(samples), QSize(37, 23));
            QVERIFY2(!written(dir, QFileInfo(path).fileName(), bytes).isEmpty(), "the file could not be written");
            standard.insert(samples, magickPicture(path));
        }
        const QImage expected = standard.value(samples);
        QVERIFY2(expected.size() == QSize(37, 23), "ImageMagick (convert-im6.q16) read no picture of it");
        QImage picture;
        if (door < 0) {
            stdPicEx2 loader;
            const PicturePtr loaded = loader.LoadPictureEx(path);
            QVERIFY2(loaded, qPrintable(loader.lastRefusal().text));
            picture = loaded->toImage();
        } else {
            const PictureDoor::Opened opened = throughDoor(Door(door), path);
            QVERIFY2(opened, qPrintable(opened.text));
            picture = opened.picture;
        }
        const int off = largestChannelDifference(picture, expected);
        QVERIFY2(
            off >= 0 && off <= 1,
            qPrintable(
                QStringLiteral("%1 x %2, a channel off by %3").arg(picture.width()).arg(picture.height()).arg(off)));
    }

    // Under a limit on the address space that leaves the picture its memory but not the threads
    // Qt's smooth scaling, conversions and blends hand their rows to (a stack of 8 MB each), or
    // not even the picture its memory: a page of A4 scanned at 600 dpi, in colour and in grey,
    // and a 12 MP photo end at every door in the picture the door shows or stores, in
    // proportion, or in the memory
    // refused, said by name. The road starts no thread at all, so none can fail to start and be
    // waited for (a child that waits is stopped at the limit of its time, and its row fails).
    void answersUnderAnAddressSpaceLimit_data()
    {
        QTest::addColumn<int>("door");
        QTest::addColumn<int>("file"); // a Large, or -1: the photo
        QTest::addColumn<int>("roomMb");
        int row = 0;
        for (const int file : {int(Large::TiffLzw), int(Large::TiffGrey), -1})
            for (const fixtures::DoorName &d : fixtures::photoDoors)
                // Too little room for the threads a step could hand its rows to (one that cannot
                // start is waited for for ever), and room for them (a thread the road started is
                // counted): between the two, every road either waits or starts one. The grey
                // page, a quarter of the colour page's memory, with the lesser room only.
                for (const int room : {48, 128})
                    if ((room == 48 || file != int(Large::TiffGrey)) && ourRow(row++))
                        QTest::addRow("%s, %s, %d MB left",
                                      file < 0 ? "12 MP photo" : fixtures::scans::nameOf(Large(file)), d.name, room)
                            << int(d.door) << file << room;
    }
    void answersUnderAnAddressSpaceLimit()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address checker needs unlimited address space");
#endif
        if (rowsLeftToOthers())
            QSKIP("another run reads these pages");
        QFETCH(int, door);
        QFETCH(int, file);
        QFETCH(int, roomMb);
        // A program folder whose photos are the files, each a student's photo for the cards.
        static QTemporaryDir folder;
        const QString nis = file < 0 ? QStringLiteral("kamera") : QStringLiteral("pindaian-%1").arg(file);
        const QString path = folder.filePath(QStringLiteral("photos/%1.jpg").arg(nis));
        if (!QFileInfo::exists(path)) {
            QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("photos")));
            QVERIFY2(file >= 0 ? QFile::copy(scanFile(Large(file)), path)
                               : !written(folder, QStringLiteral("photos/kamera.jpg"),
                                          fixtures::madeAtBuild("camera-12mp-q95-progressive.jpg"))
                                      .isEmpty(),
                     "the file could not be written");
        }
        const QSize size = file >= 0 ? fixtures::scans::sizeOf(Large(file)) : QSize(4000, 3000);
        AppPaths::setProgramFolder(folder.path());
        const auto programFolder = qScopeGuard([] { AppPaths::setProgramFolder(QString()); });
        QFile bytesOf(path);
        const QByteArray bytes =
            Door(door) == Door::Paste && bytesOf.open(QIODevice::ReadOnly) ? bytesOf.readAll() : QByteArray();
        ::malloc_trim(0);
        const ForkedCost::Cost cost = ForkedCost::runSaying(
            [&]() -> QByteArray {
                rlimit limit{};
                ::getrlimit(RLIMIT_AS, &limit);
                limit.rlim_cur = rlim_t(ForkedCost::statusKb("VmSize:") * 1024 + qint64(roomMb) * 1024 * 1024);
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    return "no limit";
                const RoadEnd end = roadThrough(Door(door), path, bytes, nis);
                // Threads the road started: Qt's pool keeps a thread it started for a while.
                const QByteArray threads = QByteArray::number(
                    QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
                if (end.picture.isNull())
                    return threads + " refused " + end.text.toUtf8();
                return threads + " picture " + QByteArray::number(end.picture.width()) + ' ' +
                       QByteArray::number(end.picture.height());
            },
            childLimit);
        QVERIFY2(cost.ran, qPrintable(QStringLiteral("the child %1").arg(QString::fromLatin1(cost.ending()))));
        const QString said = QString::fromUtf8(cost.said);
        qInfo("%s", qPrintable(said));
        // No thread but the child's own: none that could fail to start, none to wait for.
        QVERIFY2(said.startsWith(QLatin1String("1 ")), qPrintable(said));
        if (said.contains(QLatin1String(" refused "))) {
            QVERIFY2(said.contains(QLatin1String("emori tidak cukup")), qPrintable(said));
            return;
        }
        const QList<QByteArray> made = cost.said.split(' ');
        QVERIFY2(made.size() == 4 && made[1] == "picture", qPrintable(said));
        const int w = made[2].toInt(), h = made[3].toInt();
        // In proportion, within a pixel of its rounding.
        QVERIFY2(w > 0 && h > 0 && qAbs(double(w) / h - double(size.width()) / size.height()) * h <= 1.5,
                 qPrintable(said));
    }
};

ZELVANO_TEST_MAIN(TestDoor)
#include "tst_imaging_door.moc"
