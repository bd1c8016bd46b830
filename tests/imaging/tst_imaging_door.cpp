// The picture door: one answer for one file at every door that reads it, and each door's own
// caps and messages.
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "MetafileFixtures.h"
#include "ProcessorTime.h"
#include "TestMain.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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

    // Each door's cap: a file of exactly its bytes is opened, one byte more is refused with the
    // door's own text; a file that is no picture gets the door's own words.
    void capsAndMessages_data()
    {
        QTest::addColumn<int>("door");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("overCap");
        QTest::addColumn<QString>("notAPicture");
        const QString notRead = QStringLiteral("Gambar tidak dapat dibaca: %1 (bukan gambar yang dikenal)");
        const QString notPicked = QStringLiteral("File ini bukan gambar yang dapat dibaca, gambar tidak diganti:\n%1");
        const qint64 mib = 1024 * 1024;
        QTest::newRow("photo") << int(Door::Photo) << 64 * mib
                               << QStringLiteral("File gambar lebih dari 64 MB dan tidak dibuka: %1") << notRead;
        QTest::newRow("photo folder") << int(Door::PhotoFolder) << 16 * mib
                                      << QStringLiteral("File gambar lebih dari 16 MB dan tidak diimpor: %1")
                                      << notRead;
        QTest::newRow("wallpaper") << int(Door::Wallpaper) << 64 * mib
                                   << QStringLiteral("File gambar lebih dari 64 MB dan tidak dibuka: %1") << notRead;
        QTest::newRow("element") << int(Door::Element) << 32 * mib
                                 << QStringLiteral("File gambar lebih dari 32 MB, gambar tidak diganti:\n%1")
                                 << notPicked;
        QTest::newRow("front background")
            << int(Door::FrontBackground) << qint64(1002400)
            << QStringLiteral("Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )") << notPicked;
        QTest::newRow("back background") << int(Door::BackBackground) << qint64(1002400)
                                         << QStringLiteral("Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)")
                                         << notPicked;
        QTest::newRow("card photo") << int(Door::CardPhoto) << 64 * mib
                                    << QStringLiteral("File gambar lebih dari 64 MB dan tidak dibuka: %1") << notRead;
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
        for (int extra : {0, 1}) {
            QVERIFY(QFile::resize(path, cap + extra));
            const PictureDoor::Opened opened = PictureDoor::read(Door(door), path);
            if (extra) {
                QCOMPARE(opened.reason, PictureDoor::Reason::OverCap);
                QVERIFY(opened.bytes.isEmpty()); // refused by its size, without reading the cap's worth
                QCOMPARE(opened.text, overCap.contains(QLatin1String("%1")) ? overCap.arg(path) : overCap);
            } else {
                QVERIFY2(opened, qPrintable(opened.text));
                QCOMPARE(opened.picture.size(), QSize(32, 24));
                QCOMPARE(opened.bytes.size(), cap);
            }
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
        const JpegDecoder::Result r = JpegDecoder::decode(
            bytes, [](const JpegDecoder::Header &h) { return PictureDoor::scaleFor(h.size, QSize()); }, 1);
        const qint64 spent = work.spent();
        if (refused) {
            QCOMPARE(r.outcome, JpegDecoder::Outcome::TooMuchWork);
            QCOMPARE(r.scans, 0);
            QCOMPARE(r.why, QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto"));
            QVERIFY2(spent <= ProcessorTime::onePictureMs / 5, qPrintable(QStringLiteral("%1 ms").arg(spent)));
        } else {
            QCOMPARE(r.outcome, JpegDecoder::Outcome::Picture);
        }
    }

    // The scaled decode, chosen once: within the decode cap, and no smaller than what it covers.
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
        QTest::newRow("past 8192 x 8192") << QSize(8192, 8193) << QSize() << 0;
        QTest::newRow("16 MP for a card frame") << QSize(4608, 3456) << QSize(219, 292) << 8;
        QTest::newRow("for a frame it just covers") << QSize(2000, 1500) << QSize(500, 375) << 4;
        QTest::newRow("for a frame larger than 1/2") << QSize(2000, 1500) << QSize(1001, 700) << 1;
        QTest::newRow("past the side cap") << QSize(40000, 100) << QSize() << 0;
    }
    void scaleChosenOnce()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, cover);
        QFETCH(int, scale);
        QCOMPARE(PictureDoor::scaleFor(size, cover), scale);
    }

    // A picture file cut short and grown back by another program while the door reads it (a
    // camera still writing, a stick pulled, a file on a share replaced): every read ends in a
    // picture or a refusal by name, never in a signal. Each read runs in a child of its own,
    // so that one that ends its process is counted.
    void fileChangingWhileRead_data()
    {
        QTest::addColumn<int>("door"); // -1: the picture loader
        QTest::newRow("photo") << int(Door::Photo);
        QTest::newRow("designer's picture") << int(Door::DesignerImage);
        QTest::newRow("picture loader") << -1;
    }
    void fileChangingWhileRead()
    {
        QFETCH(int, door);
        QTemporaryDir dir;
        const QByteArray whole = jpegBehindSegments(150);
        const QString path = written(dir, QStringLiteral("berubah.jpg"), whole);
        QVERIFY(!path.isEmpty());
        // The cutter cuts the file short and grows it back each time a reader opens it, woken
        // by the open: after a pause that lands in the reader's start or in its reading, it
        // cuts, leaves the file short for a moment, and only then grows it back. The moment
        // short is a sleep, so that even on one core the reader runs while the file is cut
        // (a cut and a growth done at once would be one step to a reader on the same core).
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t cutter = fork();
        QVERIFY(cutter >= 0);
        if (cutter == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
            const QByteArray name = QFile::encodeName(path);
            const int fd = ::open(name.constData(), O_WRONLY);
            const int opens = ::inotify_init1(IN_CLOEXEC);
            if (fd < 0 || opens < 0 || ::inotify_add_watch(opens, name.constData(), IN_OPEN) < 0 ||
                ::write(ready[1], "", 1) != 1)
                _exit(1);
            for (int cut = 0;; ++cut) {
                char events[4096];
                const ssize_t got = ::read(opens, events, sizeof events);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    _exit(1);
                std::this_thread::sleep_for(std::chrono::microseconds(500 * (cut % 5))); // 0 to 2 ms
                if (::ftruncate(fd, 4096) != 0)
                    _exit(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                for (qint64 at = 4096; at < whole.size();) {
                    const ssize_t n = ::pwrite(fd, whole.constData() + at, size_t(whole.size() - at), off_t(at));
                    if (n <= 0)
                        _exit(1);
                    at += n;
                }
            }
        }
        ::close(ready[1]);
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
        // Reading through a mapping of the file, as the old door did, ended 13 to 18 of 20 reads by a
        // signal on one core or two, and 7 to 14 with four busy loops beside them on those cores.
        constexpr int reads = 20;
        int pictures = 0, refused = 0, signalled = 0, other = 0;
        for (int i = 0; i < reads; ++i) {
            const pid_t reader = fork();
            if (reader == 0) {
                // A signal ends the reader as it would end the program, unreported.
                for (int fatal : {SIGBUS, SIGSEGV, SIGABRT})
                    std::signal(fatal, SIG_DFL);
                if (door < 0) {
                    stdPicEx2 loader;
                    const PicturePtr picture = loader.LoadPictureEx(path);
                    _exit(picture ? 0 : loader.lastFailure() != stdPicEx2::LoadFailure::None ? 1 : 2);
                }
                const PictureDoor::Opened opened = PictureDoor::read(Door(door), path);
                _exit(opened ? 0 : opened.refused() && opened.text.contains(QLatin1String("berubah.jpg")) ? 1 : 2);
            }
            int status = 0;
            while (reader > 0 && waitpid(reader, &status, 0) < 0 && errno == EINTR) {
            }
            if (reader < 0)
                ++other;
            else if (WIFSIGNALED(status))
                ++signalled;
            else if (WEXITSTATUS(status) == 0)
                ++pictures;
            else if (WEXITSTATUS(status) == 1)
                ++refused;
            else
                ++other;
        }
        ::kill(cutter, SIGKILL);
        int status = 0;
        while (waitpid(cutter, &status, 0) < 0 && errno == EINTR) {
        }
        qInfo("%d reads: %d pictures, %d refused by name, %d ended by a signal, %d other", reads, pictures, refused,
              signalled, other);
        QCOMPARE(signalled, 0);
        QCOMPARE(other, 0);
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
        const struct
        {
            const char *name;
            int door;
        } doors[] = {{"photo", int(Door::Photo)},
                     {"paste", int(Door::Paste)},
                     {"photo folder", int(Door::PhotoFolder)},
                     {"element", int(Door::Element)},
                     {"designer's picture", int(Door::DesignerImage)},
                     {"loader", -1}};
        for (const auto &d : doors) {
            QTest::addRow("24 MP progressive photo, %s", d.name) << jpeg << d.door << QSize(3000, 2000);
            QTest::addRow("5120 x 2880 PNG, %s", d.name) << png << d.door << QSize(2560, 1440);
        }
    }
    void validPicturesAtEveryDoor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, door);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("foto"), bytes);
        QVERIFY(!path.isEmpty());
        if (door < 0) {
            stdPicEx2 loader;
            const PicturePtr picture = loader.LoadPictureEx(path);
            QVERIFY2(picture, qPrintable(loader.lastRefusal().text));
            QCOMPARE(picture->pixelSize(), decoded);
            return;
        }
        const PictureDoor::Opened opened = Door(door) == Door::Paste
                                               ? PictureDoor::open(Door::Paste, bytes, QStringLiteral("clipboard"))
                                               : PictureDoor::read(Door(door), path);
        QVERIFY2(opened, qPrintable(opened.text));
        QCOMPARE(opened.picture.size(), decoded);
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
        QCOMPARE(PictureDoor::plan(Door::Photo, bytes, path, options).upright, shown);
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
        QTest::newRow("the same, kept as stored") << 6 << false << QSize(600, 800) << 2 << QSize(2000, 1500);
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
        QCOMPARE(plan.declared, QSize(4000, 3000));
        QCOMPARE(plan.orientation, upright ? orientation : 1);
        QCOMPARE(plan.scale, scale);
        const PictureDoor::Opened opened = PictureDoor::open(plan, bytes, QString(), options);
        QVERIFY2(opened, qPrintable(opened.text));
        QCOMPARE(opened.picture.size(), shown);
        QCOMPARE(opened.scale, scale);
        // Counted for the picture made (and its strip of turned rows), not one of a larger scale.
        const qint64 picture = qint64(shown.width()) * shown.height() * 4;
        QVERIFY2(plan.workingBytes >= picture && plan.workingBytes < picture * 2,
                 qPrintable(QStringLiteral("%1 bytes for a picture of %2").arg(plan.workingBytes).arg(picture)));
    }

    // A PNG is planned at the scale its decoder reads it at: one that is not interlaced at any
    // size to 8192 x 8192, shrunk as read; an interlaced one within the pixel cap only.
    void pngPlannedAtItsScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<int>("scale"); // 0: refused as too large
        QTest::newRow("5K wallpaper") << QSize(5120, 2880) << false << QSize() << 2;
        QTest::newRow("5K wallpaper for a card frame") << QSize(5120, 2880) << false << QSize(219, 292) << 8;
        QTest::newRow("8192 x 8192") << QSize(8192, 8192) << false << QSize() << 4;
        QTest::newRow("5K wallpaper, interlaced") << QSize(5120, 2880) << true << QSize() << 0;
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
        QCOMPARE(plan.declared, size);
        QCOMPARE(plan.interlaced, interlaced);
        if (scale == 0) {
            QCOMPARE(plan.refused.reason, PictureDoor::Reason::TooLarge);
            QVERIFY(plan.refused.text.contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
            return;
        }
        QVERIFY2(!plan.refused.refused(), qPrintable(plan.refused.text));
        QCOMPARE(plan.scale, scale);
        const qint64 made = qint64((size.width() + scale - 1) / scale) * ((size.height() + scale - 1) / scale) * 4;
        QVERIFY(plan.workingBytes >= made);
        QVERIFY(plan.workingBytes < (interlaced ? made + qint64(size.width()) * size.height() * 4 + 1 : made * 2));
    }
};

ZELVANO_TEST_MAIN(TestDoor)
#include "tst_imaging_door.moc"
