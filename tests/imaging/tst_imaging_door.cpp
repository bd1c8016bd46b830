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
            bytes, [](const JpegDecoder::Header &h) { return PictureDoor::scaleFor(h.size, QSize()); }, false);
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
};

ZELVANO_TEST_MAIN(TestDoor)
#include "tst_imaging_door.moc"
