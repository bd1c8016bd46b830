// Pictures from resources: BMP and ICO/CUR files rebuilt from packed bitmaps and from icon and
// cursor groups, and loaded through a resource reader the test supplies.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ResourceFiles.h"
#include "imaging/RuntimeError.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QtEndian>
#include <QtTest>

using namespace imaging;

namespace {

// Reads a 32-bit little-endian field at byte `at`; the caller keeps `at + 4` within `b`.
quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A group resource: 6-byte header, then 14-byte entries (bit count, image id).
QByteArray group(int type, const QList<QPair<int, int>> &entries)
{
    // Writes only the type, the count and each entry's bit count and image id; width, height,
    // colour count, planes and byte size stay zero. For example, two entries make 6 + 2 * 14 = 34
    // bytes.
    QByteArray g(6 + 14 * entries.size(), '\0');
    qToLittleEndian<quint16>(quint16(type), g.data() + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), g.data() + 4);
    for (int i = 0; i < entries.size(); ++i) {
        g[6 + 14 * i + 6] = char(entries[i].first);
        qToLittleEndian<quint16>(quint16(entries[i].second), g.data() + 6 + 14 * i + 12);
    }
    return g;
}

// Prefixes the image with two little-endian 16-bit hotspot coordinates, as a cursor resource
// stores them.
QByteArray withHotspot(int x, int y, const QByteArray &image)
{
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(quint16(x), r.data());
    qToLittleEndian<quint16>(quint16(y), r.data() + 2);
    return r + image;
}

// Resources by (type, id); a missing one raises the error the resource reader raises.
struct Resources
{
    QHash<QPair<int, QString>, QByteArray> items;
    void install(stdPicEx2 &loader) const
    {
        // The lambda captures a copy of `items`, so anything inserted after `install` is not seen
        // until `install` is called again.
        loader.setResourceReader([items = items](const QVariant &id, qint32 type) {
            const auto it = items.constFind({type, id.toString()});
            if (it == items.cend())
                throw RuntimeError(326);
            return *it;
        });
    }
};

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    void bitmapPixelOffsets_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<quint32>("offset");
        // `.mid(14)` drops the 14-byte file header and leaves the packed bitmap. The pixel offset
        // is 14 + 40 = 54, since 24 bits have no palette.
        QTest::newRow("24 bits, 40-byte header") << fixtures::patternBmp(40, 24).mid(14) << 54u;
        fixtures::BmpSpec eight;
        eight.bits = 8;
        eight.pixels = fixtures::patternRows(8, 5, 3);
        // With no colour count, 8 bits take a full palette: 14 + 40 + 256 * 4 = 1078.
        QTest::newRow("8 bits, colours used 0") << fixtures::bmp(eight).mid(14) << 1078u;
        eight.colorsUsed = 16;
        // With 16 colours used, 14 + 40 + 16 * 4 = 118.
        QTest::newRow("8 bits, colours used 16") << fixtures::bmp(eight).mid(14) << 118u;
        // The three 4-byte masks follow a 40-byte header: 14 + 40 + 12 = 66.
        QTest::newRow("32-bit fields, 40-byte header") << fixtures::patternBmp(40, 32, 3).mid(14) << 66u;
        // A 12-byte core header has 3-byte palette entries, 16 of them at 4 bits: 14 + 12 + 48 =
        // 74.
        QTest::newRow("core header, 4 bits") << fixtures::patternBmp(12, 4).mid(14) << 74u;
    }
    void bitmapPixelOffsets()
    {
        QFETCH(QByteArray, packed);
        QFETCH(quint32, offset);
        const QByteArray file = ResourceFiles::bitmapFile(packed);
        QVERIFY(file.startsWith("BM"));
        // The file size at byte 2 is the packed bitmap plus the 14-byte header that `bitmapFile`
        // prepends.
        QCOMPARE(le32(file, 2), quint32(packed.size() + 14));
        QCOMPARE(le32(file, 10), offset);
        QCOMPARE(file.mid(14), packed);

        Resources res;
        // Resource type 2 under id "101" is what `LoadResPictureEx(101, 0, ...)` asks the reader
        // for. Each fixture row here is 5 x 3.
        res.items.insert({2, "101"}, packed);
        stdPicEx2 loader;
        res.install(loader);
        const PicturePtr pic = loader.LoadResPictureEx(101, 0, 0);
        QVERIFY(pic);
        QCOMPARE(pic->pixelSize(), QSize(5, 3));
    }

    void iconGroup()
    {
        const QByteArray small = fixtures::iconDib(32, 16, 16, 255);
        const QByteArray large = fixtures::iconDib(8, 32, 32);
        const QByteArray file = ResourceFiles::iconFile(group(1, {{32, 1}, {8, 2}}), {small, large}, false);
        // The icon file header is 6 bytes plus 16 bytes per entry: 6 + 2 * 16 = 38, followed by
        // the images in group order.
        QCOMPARE(file.size(), 38 + small.size() + large.size());
        QCOMPARE(quint8(file[2]), quint8(1));
        // The group left width and height at zero, so the file's height bytes (16, then 32) come
        // from the images themselves.
        QCOMPARE(quint8(file[6 + 1]), quint8(16));
        QCOMPARE(quint8(file[6 + 16 + 1]), quint8(32));
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 4), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 16 + 6), quint16(8));
        // Image offsets are cumulative: the first image starts at 38, and the second starts right
        // after the first.
        QCOMPARE(le32(file, 6 + 12), 38u);
        QCOMPARE(le32(file, 6 + 16 + 12), quint32(38 + small.size()));
        QCOMPARE(file.mid(38, small.size()), small);

        Resources res;
        // The group is type 14 and its images are type 3, found under the ids the group entries
        // name.
        res.items.insert({14, "7"}, group(1, {{32, 1}, {8, 2}}));
        res.items.insert({3, "1"}, small);
        res.items.insert({3, "2"}, large);
        stdPicEx2 loader;
        res.install(loader);
        const PicturePtr pic = loader.LoadResPictureEx(7, 1, 0, nullptr, 2);
        QVERIFY(pic);
        QCOMPARE(pic->type(), int(standin::StdPicture::TypeIcon));
        QCOMPARE(pic->pixelSize(), QSize(32, 32));
    }

    void largePngIcon()
    {
        const QByteArray png = fixtures::iconPng(256, 256);
        const QByteArray file = ResourceFiles::iconFile(group(1, {{32, 1}}), {png}, false);
        // A side of 256 does not fit in a byte and is written as zero. The bit count, 32, still
        // comes from the group.
        QCOMPARE(quint8(file[6]), quint8(0));
        QCOMPARE(quint8(file[7]), quint8(0));
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 6), quint16(32));
    }

    void cursorGroup()
    {
        const QByteArray image = fixtures::iconDib(32, 8, 8, 255);
        const QByteArray png = fixtures::iconPng(6, 6);
        const QByteArray g = group(2, {{1, 1}, {1, 2}});
        const QByteArray file = ResourceFiles::iconFile(g, {withHotspot(3, 4, image), withHotspot(1, 2, png)}, true);
        QCOMPARE(quint8(file[2]), quint8(2));
        // In a cursor file, the fields at entry bytes 4 and 6 hold the hotspot taken from each
        // image's 4-byte prefix.
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 4), quint16(3));
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 6), quint16(4));
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 6 + 16 + 4), quint16(1));
        // The byte size and the stored data leave out the 4 hotspot bytes.
        QCOMPARE(le32(file, 6 + 8), quint32(image.size()));
        QCOMPARE(file.mid(38, image.size()), image);
        QCOMPARE(file.mid(38 + image.size()), png);

        Resources res;
        // Cursor groups are type 12 and their images type 1.
        res.items.insert({12, "9"}, g);
        res.items.insert({1, "1"}, withHotspot(3, 4, image));
        res.items.insert({1, "2"}, withHotspot(1, 2, png));
        stdPicEx2 loader;
        res.install(loader);
        const PicturePtr pic = loader.LoadResPictureEx(9, 2, 0, nullptr, 1);
        QVERIFY(pic);
        standin::IconData info;
        QVERIFY(standin::GdiHandles::getIconInfo(pic->handle(), &info));
        QVERIFY(!info.isIcon);
        QCOMPARE(info.hotspot, QPoint(3, 4));
    }

    // An image resource longer than its group says is taken whole; the file is sized from it.
    void imageLongerThanItsGroupEntry()
    {
        QByteArray image = fixtures::iconDib(8, 4, 4);
        image += QByteArray(300, '\x5A');
        const QByteArray file = ResourceFiles::iconFile(group(1, {{8, 1}}), {image}, false);
        // One entry gives a 6 + 16 = 22 byte header.
        QCOMPARE(file.size(), 22 + image.size());
        QCOMPARE(file.mid(22), image);
    }

    void missingAndUnknown()
    {
        Resources res;
        res.items.insert({14, "5"}, group(1, {{8, 1}, {8, 2}}));
        res.items.insert({3, "1"}, fixtures::iconDib(8, 4, 4));
        stdPicEx2 loader;
        res.install(loader);
        QVERIFY(!loader.LoadResPictureEx(1, 3));
        // A missing top-level resource gives a null picture, even though the reader throws.
        QVERIFY(!loader.LoadResPictureEx(404, 0));
        QVERIFY(!loader.LoadResPictureEx(404, 1));
        int error = 0;
        try {
            // Group 5 names image 2, which the reader lacks. That lookup's RuntimeError reaches
            // the caller, unlike the missing top-level resources above.
            loader.LoadResPictureEx(5, 1);
        } catch (const RuntimeError &e) {
            error = e.number();
        }
        QCOMPARE(error, 326);
        res.items.insert({2, "6"}, QByteArray("\x28\0\0", 3));
        // Called again because the earlier install captured the map before the bad bitmap was
        // added.
        res.install(loader);
        QVERIFY(!loader.LoadResPictureEx(6, 0)); // too short for its header: absorbed
        stdPicEx2 plain;                         // the default reader finds no such resource
        QVERIFY(!plain.LoadResPictureEx(101, 0));
    }
};

ZELVANO_TEST_MAIN(TestResources)
#include "tst_imaging_resources.moc"
