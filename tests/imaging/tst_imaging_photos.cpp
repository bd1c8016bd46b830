// Photos as the cards use them: held so that drawing shares their pixels, large ones up to the
// loader's cap, failures the caller can tell apart, damaged files refused before decoding.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "MetafileFixtures.h"
#include "ProcessorTime.h"
#include "TestMain.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/standin/GpImage.h"
#include "imaging/stdPicEx2.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>

#include <optional>

using namespace imaging;
using standin::GdiHandles;
using standin::GpImage;

namespace {

using Failure = stdPicEx2::LoadFailure;

// Left half red, right half blue: an orientation mistake shows at once.
QImage halves(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(img.scanLine(y)), w / 2, qRgb(255, 0, 0));
    return img;
}

using fixtures::near;

// The most memory this process has held at once.
qint64 peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) / 1024;
}

// A PNG's IHDR size replaced (with its checksum put right).
QByteArray pngClaiming(quint32 w, quint32 h)
{
    QByteArray png = fixtures::encode(fixtures::solid(4, 4, 0xFF102030), "png");
    qToBigEndian(w, png.data() + 16);
    qToBigEndian(h, png.data() + 20);
    fixtures::repairPngCrcs(png);
    return png;
}

// A JPEG's frame header size replaced.
// A GIF of a logical screen and images of one pixel colour each, placed where given.
QByteArray gifOn(QSize screen, const QList<QRect> &images)
{
    QByteArray g("GIF89a");
    auto put16 = [&](int v) {
        g.append(char(v & 0xFF));
        g.append(char((v >> 8) & 0xFF));
    };
    put16(screen.width());
    put16(screen.height());
    g.append("\x80\0\0\0\0\0\xFF\xFF\xFF", 9); // two colours
    for (const QRect &r : images) {
        g.append(',');
        put16(r.x());
        put16(r.y());
        put16(r.width());
        put16(r.height());
        g.append("\0\x02\x02\x44\x01\0", 6); // one clear code, one pixel, end
    }
    return g + ';';
}

QByteArray jpegClaiming(quint16 w, quint16 h)
{
    QByteArray jpeg = fixtures::encode(fixtures::solid(8, 8, 0xFF808080), "jpeg");
    for (int i = 2; i + 9 < jpeg.size();) {
        const int len = quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]);
        if (quint8(jpeg[i + 1]) == 0xC0) {
            qToBigEndian(h, jpeg.data() + i + 5);
            qToBigEndian(w, jpeg.data() + i + 7);
            break;
        }
        i += 2 + len;
    }
    return jpeg;
}

// A JPEG with an EXIF block holding the orientation tag as one value of the given TIFF type
// (3 SHORT, 4 LONG), placed after its start.
QByteArray withOrientation(const QByteArray &jpeg, int orientation, int type)
{
    QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01", 12);
    tiff += char(type);
    tiff += QByteArray("\0\x01\0\0\0", 5);
    tiff += char(orientation);
    tiff += QByteArray(3 + 4, '\0'); // the rest of the value, no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

} // namespace

class TestPhotos : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The large photo of turnedPhotoCostsWhatUntaggedDoes, made when the tests were built and
    // read once, each orientation's file the same data with its tag.
    QByteArray m_largePhoto;
    std::optional<ForkedCost::Cost> m_untaggedCost[2];
    // This process's resident size when each was measured: a child starts from it.
    qint64 m_untaggedFromKb[2] = {0, 0};

    // The file of the 4000 x 3000 photo (a red block at its stored top left, on grey) tagged
    // with that orientation (0: no tag); empty when it cannot be written.
    QString largePhoto(int orientation)
    {
        const QString path = m_dir.filePath(QStringLiteral("large%1.jpg").arg(orientation));
        if (QFileInfo::exists(path))
            return path;
        if (m_largePhoto.isEmpty())
            m_largePhoto = fixtures::madeAtBuild("red-corner-4000x3000.jpg"); // make_picture_fixtures.cpp
        if (m_largePhoto.isEmpty())
            return {};
        QFile file(path);
        const QByteArray bytes = orientation ? withOrientation(m_largePhoto, orientation, 3) : m_largePhoto;
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    // A phone's photo stored sideways and tagged to be turned costs Add Foto's door no more
    // memory than the same photo untagged: it is turned as it is decoded, no second picture of
    // the whole size made for the turn (48 MB for a 12 MP photo), and comes out upright.
    // The picture loader (card photos, logos) likewise: its picture held upright costs no more
    // than the untagged photo's.
    void turnedPhotoCostsWhatUntaggedDoes_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPoint>("redCorner"); // where the stored top left lands, as a fraction
        QTest::addColumn<bool>("throughLoader");
        const std::pair<const char *, QPoint> turns[] = {
            {"2 mirrored", QPoint(1, 0)},    {"3 half turn", QPoint(1, 1)},    {"4 upside down", QPoint(0, 1)},
            {"5 transposed", QPoint(0, 0)},  {"6 turned right", QPoint(1, 0)}, {"7 transverse", QPoint(1, 1)},
            {"8 turned left", QPoint(0, 1)},
        };
        for (const bool loader : {false, true})
            for (int o = 2; o <= 8; ++o)
                QTest::addRow("%s%s", loader ? "loader, " : "", turns[o - 2].first)
                    << o << turns[o - 2].second << loader;
    }

    void turnedPhotoCostsWhatUntaggedDoes()
    {
        QFETCH(int, orientation);
        QFETCH(QPoint, redCorner);
        QFETCH(bool, throughLoader);
        const QString plain = largePhoto(0);
        const QString turned = largePhoto(orientation);
        QVERIFY(!plain.isEmpty() && !turned.isEmpty());
        const QSize upright = orientation >= 5 ? QSize(3000, 4000) : QSize(4000, 3000);
        auto read = [&](const QString &path, const QSize &size, QPoint red) {
            return ForkedCost::run([=] {
                QImage picture;
                if (throughLoader) {
                    stdPicEx2 loader;
                    qint32 dpi = 0;
                    const PicturePtr loaded = loader.LoadPictureEx(path, -1, false, &dpi, 0x80000005);
                    if (loaded)
                        picture = GdiHandles::bitmapPixels(loaded->handle()); // shared, not drawn
                } else {
                    picture = PictureDoor::read(Door::Photo, path).picture;
                }
                if (picture.size() != size)
                    return 1;
                const QPoint at(red.x() ? size.width() - 20 : 20, red.y() ? size.height() - 20 : 20);
                const QPoint across(red.x() ? 20 : size.width() - 20, red.y() ? 20 : size.height() - 20);
                return qRed(picture.pixel(at)) > 200 && qGreen(picture.pixel(at)) < 60 &&
                               qRed(picture.pixel(across)) < 160
                           ? 0
                           : 2;
            });
        };
        // The untagged photo's cost, once for each way of reading it.
        std::optional<ForkedCost::Cost> &untagged = m_untaggedCost[throughLoader ? 1 : 0];
        qint64 &untaggedFromKb = m_untaggedFromKb[throughLoader ? 1 : 0];
        if (!untagged) {
            untaggedFromKb = ForkedCost::statusKb("VmRSS:");
            untagged = read(plain, QSize(4000, 3000), QPoint(0, 0));
        }
        // What this process has grown by since, every child holds too.
        const qint64 grownKb = qMax<qint64>(0, ForkedCost::statusKb("VmRSS:") - untaggedFromKb);
        const ForkedCost::Cost tagged = read(turned, upright, redCorner);
        QVERIFY(untagged->ran && tagged.ran);
        QCOMPARE(untagged->code, 0);
        QCOMPARE(tagged.code, 0);
        // The turn may cost a strip of rows, never a second picture (48 MB).
        QVERIFY2(
            tagged.peakKb <= untagged->peakKb + grownKb + 8 * 1024,
            qPrintable(
                QStringLiteral("turned %1 MB, untagged %2 MB").arg(tagged.peakKb / 1024).arg(untagged->peakKb / 1024)));
    }

    // A photo is budgeted at the scale it is decoded at: the scale is chosen for the size it is
    // shown at (turned as its tag asks), and the memory the decode holds is counted at that
    // scale, for a frame it is to cover as for none.
    void turnedPhotoBudgetedAsDecoded_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("cover");
        QTest::newRow("as stored, wide frame") << 0 << QSize(40, 20);
        QTest::newRow("turned right, wide frame") << 6 << QSize(40, 20);
        QTest::newRow("turned left, tall frame") << 8 << QSize(20, 40);
        QTest::newRow("turned right, no frame") << 6 << QSize();
    }
    void turnedPhotoBudgetedAsDecoded()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, cover);
        const QByteArray bytes = fixtures::jpegWithOrientation(fixtures::cameraPixels(QSize(400, 300)), orientation);
        const PictureBytes file(bytes);
        const JpegDecoder::Header header = JpegDecoder::readHeader(file);
        QCOMPARE(header.tag, qMax(1, orientation)); // 0: no tag
        const QSize shown = orientation >= 5 ? QSize(300, 400) : QSize(400, 300);
        const int scale = PictureDoor::scaleFor(shown, cover);
        const JpegDecoder::Result r = JpegDecoder::decode(file, header, scale, header.tag);
        QVERIFY2(!r.refused.refused(), qPrintable(r.refused.why));
        QCOMPARE(r.image.size(), shown / scale);
        const qint64 held = qint64(r.image.width()) * r.image.height() * 4;
        const qint64 budgeted = JpegDecoder::workingBytes(header, scale, header.tag);
        QVERIFY2(budgeted >= held, qPrintable(QStringLiteral("%1 bytes budgeted, %2 held").arg(budgeted).arg(held)));
    }

    // A tagged photo through the loader is the untagged one's pixels turned, exactly (the
    // compressed data is the same; only the tag differs). Only a tag of one SHORT turns it, and
    // only a picture of style 2, also when a PreLoadPicture handler asks for another style
    // after the photo was decoded.
    void loaderTurnsExactlyAsTagged_data()
    {
        QTest::addColumn<QByteArray>("untagged");
        QTest::addColumn<QByteArray>("tagged");
        QTest::addColumn<int>("rotation");         // clockwise, then
        QTest::addColumn<bool>("mirrored");        // left to right
        QTest::addColumn<int>("styleFromHandler"); // -1: the handler leaves it
        // Odd sizes: a turn off by one pixel shows.
        const QImage stored = fixtures::cameraPixels(QSize(61, 37));
        const QByteArray plain = fixtures::jpegWithOrientation(stored, 0);
        const std::tuple<int, int, bool> turns[] = {{2, 0, true},   {3, 180, false}, {4, 180, true}, {5, 90, true},
                                                    {6, 90, false}, {7, 270, true},  {8, 270, false}};
        for (const auto &[o, rotation, mirrored] : turns)
            QTest::addRow("orientation %d", o) << plain << withOrientation(plain, o, 3) << rotation << mirrored << -1;
        QTest::newRow("orientation 6 as a LONG is not turned")
            << plain << withOrientation(plain, 6, 4) << 0 << false << -1;
        QTest::newRow("orientation 6, the handler asks style 1")
            << plain << withOrientation(plain, 6, 3) << 0 << false << 1;
        QTest::newRow("orientation 8, the handler asks style 0")
            << plain << withOrientation(plain, 8, 3) << 0 << false << 0;
        QImage grey = stored.convertToFormat(QImage::Format_Grayscale8);
        const QByteArray greyPlain = fixtures::encode(grey, "jpeg", 95);
        QTest::newRow("grey, orientation 6") << greyPlain << withOrientation(greyPlain, 6, 3) << 90 << false << -1;
        QTest::newRow("cmyk, orientation 7")
            << fixtures::cmykJpeg(stored, 0) << fixtures::cmykJpeg(stored, 7) << 270 << true << -1;
    }
    void loaderTurnsExactlyAsTagged()
    {
        QFETCH(QByteArray, untagged);
        QFETCH(QByteArray, tagged);
        QFETCH(int, rotation);
        QFETCH(bool, mirrored);
        QFETCH(int, styleFromHandler);
        auto load = [&](const QByteArray &bytes) {
            stdPicEx2 loader;
            connect(&loader, &stdPicEx2::PreLoadPicture, this, [&](PreLoadPictureEvent &e) {
                if (styleFromHandler >= 0)
                    e.manageStyle = styleFromHandler;
            });
            const PicturePtr pic = loader.LoadPictureEx(bytes);
            return pic ? GdiHandles::bitmapPixels(pic->handle()).convertToFormat(QImage::Format_RGB32) : QImage();
        };
        QImage expected = load(untagged);
        QVERIFY(!expected.isNull());
        if (rotation)
            expected = expected.transformed(QTransform().rotate(rotation));
        if (mirrored)
            expected = expected.mirrored(true, false);
        const QImage shown = load(tagged);
        QCOMPARE(shown.size(), expected.size());
        QVERIFY(shown == expected);
    }

    // Turned, CMYK and opaque PNG photos are held as opaque 32-bit pixels, which drawing uses
    // as they are (no conversion of the whole bitmap on every repaint).
    void heldOpaque_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        const QImage stored = halves(40, 30);
        QTest::newRow("jpeg turned by exif 6") << fixtures::jpegWithOrientation(stored, 6) << QSize(30, 40);
        QTest::newRow("jpeg upright") << fixtures::jpegWithOrientation(stored, 0) << QSize(40, 30);
        QTest::newRow("cmyk jpeg") << fixtures::cmykJpeg(stored) << QSize(40, 30);
        QTest::newRow("cmyk jpeg turned by exif 6") << fixtures::cmykJpeg(stored, 6) << QSize(30, 40);
        QTest::newRow("opaque png") << fixtures::encode(stored, "png") << QSize(40, 30);
    }
    void heldOpaque()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic && !pic->isEmpty());
        const QImage held = GdiHandles::bitmapPixels(pic->handle());
        QCOMPARE(held.size(), size);
        QCOMPARE(held.format(), QImage::Format_RGB32);
        QCOMPARE(loader.HasTransparency(pic), 0);

        QImage canvas(size, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(QPointF(0, 0), QSizeF(size))));
        p.end();
        // Exif 6 turns the picture a quarter clockwise: its left (red) half ends on top.
        const bool turned = size.height() > size.width();
        const QPoint red = turned ? QPoint(size.width() / 2, 3) : QPoint(3, size.height() / 2);
        const QPoint blue =
            turned ? QPoint(size.width() / 2, size.height() - 4) : QPoint(size.width() - 4, size.height() / 2);
        QVERIFY2(near(canvas.pixelColor(red), Qt::red), qPrintable(canvas.pixelColor(red).name()));
        QVERIFY2(near(canvas.pixelColor(blue), Qt::blue), qPrintable(canvas.pixelColor(blue).name()));
    }

    // Photos of today's cameras load, the largest decoded at half their size; 16-bit PNGs too.
    void largePhotos_data()
    {
        // Made when the tests were built (make_picture_fixtures.cpp): left half red, right half
        // blue, or red all over.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("held");
        QTest::newRow("8000 x 6000 jpeg") << "halves-8000x6000-q60.jpg" << QSize(8000, 6000) << QSize(4000, 3000);
        QTest::newRow("4096 x 3072 jpeg") << "halves-4096x3072-q60.jpg" << QSize(4096, 3072) << QSize(4096, 3072);
        QTest::newRow("3500 x 3500 16-bit png") << "red16-3500.png" << QSize(3500, 3500) << QSize(3500, 3500);
    }
    void largePhotos()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QSize, held);
        const QByteArray bytes = fixtures::madeAtBuild(qPrintable(file));
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        QBuffer buffer;
        buffer.setData(bytes);
        QCOMPARE(QImageReader(&buffer).size(), size); // the file the row means
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic && !pic->isEmpty());
        QCOMPARE(loader.lastFailure(), Failure::None);
        const QImage pixels = GdiHandles::bitmapPixels(pic->handle());
        QCOMPARE(pixels.size(), held);
        QVERIFY(near(pixels.pixelColor(10, 10), Qt::red));
    }

    // What the common encoders write is read, whatever its quality, sampling and scans:
    // photos in libjpeg's progressive script (cjpeg -progressive, ImageMagick), wallpapers at
    // quality 100 with their colour whole, phones' large sequential photos; each decoded at
    // the Photo door's scale, its pixels the photo's.
    void photosCommonEncodersWriteAreRead_data()
    {
        // Made when the tests were built (make_picture_fixtures.cpp), like photos of a scene.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("held");
        QTest::newRow("24 MP, progressive, quality 90") << "photo-24mp-progressive-q90.jpg" << QSize(2829, 2122);
        QTest::newRow("18 MP, progressive, quality 100, colour whole")
            << "wallpaper-18mp-progressive-q100.jpg" << QSize(2592, 1728);
        QTest::newRow("5120 x 2880, progressive") << "wallpaper-5120x2880-progressive.jpg" << QSize(2560, 1440);
        QTest::newRow("4096 x 4096, sequential") << "wallpaper-4096x4096-baseline.jpg" << QSize(2048, 2048);
        QTest::newRow("48 MP, sequential") << "phone-48mp-baseline.jpg" << QSize(4000, 3000);
        QTest::newRow("12 MP, progressive, quality 92, colour whole")
            << "photo-12mp-progressive-q92.jpg" << QSize(4000, 3000);
    }
    void photosCommonEncodersWriteAreRead()
    {
        QFETCH(QString, file);
        QFETCH(QSize, held);
        const QByteArray bytes = fixtures::madeAtBuild(qPrintable(file));
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        const PictureBytes picture(bytes);
        const JpegDecoder::Header header = JpegDecoder::readHeader(picture);
        QCOMPARE(header.tag, 1);
        const JpegDecoder::Result r =
            JpegDecoder::decode(picture, header, PictureDoor::scaleFor(header.size, QSize()), 1);
        QVERIFY2(!r.refused.refused(), qPrintable(r.refused.why));
        QCOMPARE(r.image.size(), held);
        // The photo's own pixels, row for row: a row of the file at the same place.
        const QSize stored = header.size;
        std::vector<unsigned char> row(size_t(stored.width()) * 3);
        const int scale = PictureDoor::scaleFor(stored, QSize());
        for (const QPoint at : {QPoint(10, 10), QPoint(held.width() / 2, held.height() / 3),
                                QPoint(held.width() - 9, held.height() - 9)}) {
            fixtures::hostile::photoLikeRow(stored, at.y() * scale, row.data());
            const QColor shown = r.image.pixelColor(at);
            const int x = at.x() * scale;
            const QColor written(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
            QVERIFY2(near(shown, written, 60), qPrintable(shown.name() + QStringLiteral(" for ") + written.name()));
        }
    }

    // The cap: 256 MiB of 32-bit pixels and 32768 pixels a side.
    void capBoundary_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("within");
        QTest::newRow("8192 x 8192, at the cap") << QSize(8192, 8192) << true;
        QTest::newRow("8192 x 8193") << QSize(8192, 8193) << false;
        QTest::newRow("32768 x 2048, at both caps") << QSize(32768, 2048) << true;
        QTest::newRow("32769 x 1") << QSize(32769, 1) << false;
        QTest::newRow("8000 x 6000") << QSize(8000, 6000) << true;
    }
    void capBoundary()
    {
        QFETCH(QSize, size);
        QFETCH(bool, within);
        QCOMPARE(GpImage::withinCaps(size), within);
    }

    // Every failure says what it was: a caller tells "no such file" from "too large".
    void failuresTellTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        QTest::newRow("missing file") << "missing" << int(Failure::Missing);
        // A folder is no file to read: said so, not taken for a missing one.
        QTest::newRow("folder") << "folder" << int(Failure::Unreadable);
        // No size is too large for a JPEG or a PNG, which are decoded at a scale: one whose
        // header claims a size its few bytes do not hold is damaged.
        QTest::newRow("png claiming 30000 x 30000") << "pngHuge" << int(Failure::Damaged);
        QTest::newRow("png claiming 8192 x 8193") << "pngOver" << int(Failure::Damaged);
        QTest::newRow("jpeg claiming 20000 x 20000") << "jpegHuge" << int(Failure::Damaged);
        QTest::newRow("gif screen over the cap, small image") << "gifWideScreen" << int(Failure::TooLarge);
        QTest::newRow("gif second image far off the screen") << "gifImageOffScreen" << int(Failure::TooLarge);
        QTest::newRow("gif image past the screen, within the cap") << "gifImagePastScreen" << int(Failure::None);
        QTest::newRow("bmp of 3,000,000 x 2,000,000") << "bmpHuge" << int(Failure::TooLarge);
        QTest::newRow("bmp, core header, 233 x 14595 in 86 bytes") << "bmpCoreShort" << int(Failure::Damaged);
        QTest::newRow("bmp, info header, pixels cut short") << "bmpInfoShort" << int(Failure::Damaged);
        QTest::newRow("emf larger than a metafile may be drawn") << "emfHuge" << int(Failure::TooLarge);
        QTest::newRow("gif screen at the gif cap") << "gifAtCap" << int(Failure::None);
        QTest::newRow("gif screen just over the gif cap") << "gifOverCap" << int(Failure::TooLarge);
        QTest::newRow("png chunk past the end") << "pngOverrun" << int(Failure::Damaged);
        QTest::newRow("not a picture") << "text" << int(Failure::Undecodable);
        QTest::newRow("a picture") << "good" << int(Failure::None);
    }
    void failuresTellTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QVariant source;
        if (kind == "missing")
            source = m_dir.filePath("nothing-here.jpg");
        else if (kind == "folder")
            source = m_dir.path();
        else if (kind == "pngHuge")
            source = pngClaiming(30000, 30000);
        else if (kind == "pngOver")
            source = pngClaiming(8192, 8193);
        else if (kind == "jpegHuge")
            source = jpegClaiming(20000, 20000);
        else if (kind == "gifWideScreen")
            source = gifOn(QSize(5860, 16764), {QRect(0, 0, 100, 100)});
        else if (kind == "gifImageOffScreen")
            source = gifOn(QSize(10, 10), {QRect(0, 0, 10, 10), QRect(60000, 60000, 100, 100)});
        else if (kind == "gifImagePastScreen")
            source = gifOn(QSize(10, 10), {QRect(0, 0, 10, 10), QRect(1000, 500, 20, 20)});
        else if (kind == "bmpCoreShort") {
            fixtures::BmpSpec spec;
            spec.headerSize = 12;
            spec.bits = 4;
            spec.width = 233;
            spec.height = 14595;
            spec.pixels = QByteArray(12, '\x11');
            source = fixtures::bmp(spec);
        } else if (kind == "bmpInfoShort")
            source = fixtures::patternBmp(40, 24, 0, 60, 40).chopped(100);
        else if (kind == "emfHuge")
            source = fixtures::emf(QSize(1700, 1300), QRect(0, 0, 10, 10), qRgb(0, 0, 0));
        else if (kind == "gifAtCap")
            source = gifOn(QSize(1024, 1024), {QRect(0, 0, 1, 1)});
        else if (kind == "gifOverCap")
            source = gifOn(QSize(1024, 1025), {QRect(0, 0, 1, 1)});
        else if (kind == "bmpHuge") {
            fixtures::BmpSpec spec;
            spec.width = 3000000;
            spec.height = 2000000;
            spec.pixels = QByteArray(64, '\0');
            source = fixtures::bmp(spec);
        } else if (kind == "pngOverrun")
            source = fixtures::encode(fixtures::solid(4, 4, 0xFF000000), "png").chopped(20);
        else if (kind == "text")
            source = QByteArray("just some words, no picture");
        else
            source = fixtures::encode(fixtures::solid(4, 4, 0xFF000000), "png");
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(source);
        QCOMPARE(int(loader.lastFailure()), failure);
        QCOMPARE(pic != nullptr, failure == int(Failure::None));
    }

    // A chunk claiming far more than the file holds is refused at once, wherever it lies.
    void damagedPngRefusedCheaply_data()
    {
        QTest::addColumn<bool>("afterImage");
        QTest::newRow("text chunk before the image data") << false;
        QTest::newRow("text chunk after the image data") << true;
    }
    void damagedPngRefusedCheaply()
    {
        QFETCH(bool, afterImage);
        const QByteArray good = fixtures::encode(fixtures::solid(1, 1, 0xFF000000), "png");
        const qint64 at = afterImage ? good.size() - 12 : good.indexOf("IDAT") - 4;
        QByteArray claim(8, '\0');
        qToBigEndian(quint32(0x7FFFFFF0), claim.data());
        claim.replace(4, 4, "tEXt");
        const QByteArray bad = good.left(at) + claim + "k" + good.mid(at);
        stdPicEx2 loader;
        QVERIFY(loader.LoadPictureEx(good)); // what is loaded once per process is not counted
        const qint64 peakBefore = peakMiB();
        const ProcessorTime::Span work;
        QVERIFY(!loader.LoadPictureEx(bad));
        const qint64 spentMs = work.spent();
        QCOMPARE(loader.lastFailure(), Failure::Damaged);
        // A few bytes to look at: waiting for, or making room for, the claimed 2 GB is not cheap.
        QVERIFY2(spentMs < 250, qPrintable(QStringLiteral("%1 ms of processor time").arg(spentMs)));
        // Nor is it small: room made for it shows in the process's peak memory, also where the
        // kernel, not this process's own code, pays for touching it (memory in huge pages).
        const qint64 grownMiB = peakMiB() - peakBefore;
        QVERIFY2(grownMiB < 64, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(grownMiB)));
    }
};

ZELVANO_TEST_MAIN(TestPhotos)
#include "tst_imaging_photos.moc"
