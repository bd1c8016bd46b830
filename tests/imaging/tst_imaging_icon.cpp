// Icon and cursor files through the picture loader: which files are taken, which image is
// chosen, masks and alpha of bitmap and PNG images, cursor hot spots, icon handles.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QtEndian>
#include <QtTest>

using namespace imaging;
using standin::GdiHandles;
using standin::IconData;

using fixtures::flagsOf;

namespace {

// A bitmap icon image of one colour: every palette entry or pixel is c, the mask clear.
QByteArray solidIcon(int bits, int size, QRgb c)
{
    QByteArray img = fixtures::iconDib(bits, size, size, 255);
    // A palette holds 1 << bits entries of 4 bytes each and follows the 40-byte header. Images of
    // 16 bits or more have none, so pixels start right after the header.
    const int table = bits <= 8 ? 4 << bits : 0;
    if (bits <= 8) {
        // Setting every palette entry to c makes the image one colour whatever indexes the pixels
        // hold.
        for (int i = 0; i < (1 << bits); ++i) {
            img[40 + 4 * i] = char(qBlue(c));
            img[40 + 4 * i + 1] = char(qGreen(c));
            img[40 + 4 * i + 2] = char(qRed(c));
        }
    } else {
        // DIB rows are padded to a multiple of 4 bytes. For example, 15 pixels at 24 bits is 45
        // bytes, rounded to 48. At 32 bits a 16-wide row is 64 bytes.
        const int row = (size * bits / 8 + 3) & ~3;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Only blue, green and red are written, so the fourth byte of a 32-bit pixel keeps
                // whatever iconDib put there.
                char *p = img.data() + 40 + table + y * row + x * bits / 8;
                p[0] = char(qBlue(c));
                p[1] = char(qGreen(c));
                p[2] = char(qRed(c));
            }
    }
    return img;
}

// Entry i is the colour of image i in selectionFile, so a sampled pixel identifies which image the
// loader chose.
const QList<QRgb> Colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

// 16x16x32, 32x32x4, 32x32x8, 32x32x32, 48x48x32, each of its own colour.
QByteArray selectionFile()
{
    // Type 1 is an icon file. In each entry, the two numbers after the image fill the directory
    // fields that hold planes and bit count for icons, or the hot spot for cursors.
    return fixtures::iconFile(1, {{solidIcon(32, 16, Colours[0]), 1, 32},
                                  {solidIcon(4, 32, Colours[1]), 1, 4},
                                  {solidIcon(8, 32, Colours[2]), 1, 8},
                                  {solidIcon(32, 32, Colours[3]), 1, 32},
                                  {solidIcon(32, 48, Colours[4]), 1, 32}});
}

// Icon events of one load.
struct IconEvents
{
    QList<int> types;
    bool abort = false;
    void connect(stdPicEx2 &loader)
    {
        // Only icon and cursor event types are recorded, but abort is applied to every event.
        // Using the loader as the context object ends the connection with the loader.
        QObject::connect(&loader, &stdPicEx2::PreLoadPicture, &loader, [this](PreLoadPictureEvent &e) {
            if (e.picType == PicTypeIcon || e.picType == PicTypeCursor)
                types.append(e.picType);
            e.abortLoading = abort;
        });
    }
};

// The image a managed picture draws through, if it keeps one.
standin::GpImagePtr recordImage(const PicturePtr &pic)
{
    // existing() can return null when no shared state exists, and then there is no image to
    // return.
    const auto state = SharedState::existing();
    const ImageDataRecord *data = state ? state->imageData(pic.get()) : nullptr;
    return data ? data->gdipImage : nullptr;
}

} // namespace

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    void acceptance_data()
    {
        QTest::addColumn<QByteArray>("file");
        // 3 and 5 are the event types an icon and a cursor give. The same value must also appear
        // as the type code in the picture's flags.
        QTest::addColumn<int>("eventType"); // 0: not taken as an icon or cursor file
        const QByteArray icon = fixtures::iconFile(1, {{fixtures::iconDib(8, 4, 4), 1, 8}});
        QTest::newRow("icon") << icon << 3;
        QTest::newRow("55 bytes") << icon.left(55) << 0;
        QByteArray typeHigh = icon;
        // Byte 3 is the high byte of the type field. The test expects type 0x0101 to still be
        // taken as an icon, while type 3 and a nonzero reserved byte are refused.
        typeHigh[3] = 1;
        QTest::newRow("type 0x0101") << typeHigh << 3;
        QByteArray type3 = icon;
        type3[2] = 3;
        QTest::newRow("type 3") << type3 << 0;
        QByteArray reserved = icon;
        reserved[1] = 1;
        QTest::newRow("reserved byte") << reserved << 0;
        QByteArray inside = icon;
        // The first directory entry starts at byte 6. At byte 12 within it is the image offset, so
        // 10 points back into the 22-byte header. Byte 8 holds the image size, set to the whole
        // file length or to 0xFFFFFFFF in the next two rows.
        qToLittleEndian<quint32>(10, inside.data() + 6 + 12);
        QTest::newRow("image inside the directory") << inside << 0;
        QByteArray past = icon;
        qToLittleEndian<quint32>(quint32(icon.size()), past.data() + 6 + 8);
        QTest::newRow("image past the end") << past << 0;
        QByteArray negative = icon;
        qToLittleEndian<quint32>(0xFFFFFFFF, negative.data() + 6 + 8);
        QTest::newRow("negative byte count") << negative << 0;
        QByteArray none = icon;
        none[4] = 0;
        QTest::newRow("no images") << none << 0;
        QTest::newRow("cursor") << fixtures::iconFile(2, {{fixtures::iconDib(8, 4, 4), 1, 2}}) << 5;
    }
    void acceptance()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, eventType);
        // Building from raw data forces a separate buffer, so the final comparison can catch any
        // write the loader makes into the caller's bytes.
        const QByteArray before(file.constData(), file.size());
        stdPicEx2 loader;
        IconEvents events;
        events.connect(loader);
        PicturePtr pic;
        // A refused file may either throw RuntimeError or give no picture. Only the recorded
        // events and, for accepted files, the result are checked.
        try {
            pic = loader.LoadPictureEx(file);
        } catch (const RuntimeError &) {
        }
        QCOMPARE(events.types, eventType ? QList<int>{eventType} : QList<int>{});
        if (eventType) {
            QVERIFY(pic);
            QCOMPARE(pic->type(), int(standin::StdPicture::TypeIcon));
            QCOMPARE(int(ImageFlag::typeCode(flagsOf(pic))), eventType);
        }
        QCOMPARE(file, before);
    }

    void selection_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("cx");
        QTest::addColumn<int>("cy");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QSize>("size");
        // Defaults choose image 3 (32x32x32). The 24x8 row picks image 0 because 24+8 equals
        // 16+16, and stretches it to the requested size. For 64x64 no image is large enough, so
        // the 48x48 one is scaled up. The index counts from 1, so index 2 selects image 1, an
        // index of 7 beyond the five images gives the last one, and -1 gives image 0 at 16x16.
        QTest::newRow("defaults") << 0 << 0 << 0 << 0 << 3 << QSize(32, 32);
        QTest::newRow("depth 8") << 0 << 0 << 0 << 8 << 2 << QSize(32, 32);
        QTest::newRow("depth 1") << 0 << 0 << 0 << 1 << 1 << QSize(32, 32);
        QTest::newRow("depth 64") << 0 << 0 << 0 << 64 << 3 << QSize(32, 32);
        QTest::newRow("20 x 20") << 0 << 20 << 20 << 0 << 3 << QSize(20, 20);
        QTest::newRow("24 x 8, the sums equal") << 0 << 24 << 8 << 0 << 0 << QSize(24, 8);
        QTest::newRow("64 x 64, none large enough") << 0 << 64 << 64 << 0 << 4 << QSize(64, 64);
        QTest::newRow("index 7 of 5") << 7 << 0 << 0 << 0 << 4 << QSize(48, 48);
        QTest::newRow("index 2, own size") << 2 << 0 << 0 << 0 << 1 << QSize(32, 32);
        QTest::newRow("index -1, small icon size") << -1 << 0 << 0 << 0 << 0 << QSize(16, 16);
    }
    void selection()
    {
        QFETCH(int, index);
        QFETCH(int, cx);
        QFETCH(int, cy);
        QFETCH(int, depth);
        QFETCH(int, chosen);
        QFETCH(QSize, size);
        stdPicEx2 loader;
        const PicturePtr pic =
            loader.LoadPictureEx(selectionFile(), 0, false, nullptr, 0x80000005, index, cx, cy, depth);
        QVERIFY(pic);
        QCOMPARE(pic->pixelSize(), size);
        const QImage img = pic->toImage();
        // Each image has a colour of its own, so the centre pixel shows which image was chosen.
        QCOMPARE(img.pixel(size.width() / 2, size.height() / 2), Colours[chosen]);
    }

    void listenerChangesTheChoice()
    {
        stdPicEx2 loader;
        QObject::connect(&loader, &stdPicEx2::PreLoadPicture, &loader, [](PreLoadPictureEvent &e) {
            // Column 2 holds the second image (32 wide, 4 bits), so columns count from 1. Setting
            // iconIndex to 2 makes the load use that image instead of the default choice.
            QCOMPARE(e.picProps.columns(), 5);
            QCOMPARE(e.picProps(0, 2), 32);
            QCOMPARE(e.picProps(2, 2), 4);
            e.iconIndex = 2;
        });
        const PicturePtr pic = loader.LoadPictureEx(selectionFile(), 0);
        QVERIFY(pic);
        QCOMPARE(pic->toImage().pixel(16, 16), Colours[1]);
    }

    void abort()
    {
        stdPicEx2 loader;
        IconEvents events;
        events.abort = true;
        events.connect(loader);
        QVERIFY(!loader.LoadPictureEx(selectionFile()));
        // The abort is expected after exactly one event, with no picture returned.
        QCOMPARE(events.types.size(), 1);
    }

    void masksAndAlpha_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("managedAs");
        QTest::addColumn<bool>("hasImage");
        // Rows with a bitmap image and a mask are managed as 2 and keep a drawing image. The PNG
        // row is managed as 1 and keeps none. All rows must give the same masked flag fields.
        QTest::newRow("4-bit, mask") << fixtures::iconDib(4, 8, 8, 0, true) << 2 << true;
        QTest::newRow("24-bit, mask") << fixtures::iconDib(24, 8, 8, 0, true) << 2 << true;
        QTest::newRow("32-bit, zero alpha, mask") << fixtures::iconDib(32, 8, 8, 0, true) << 2 << true;
        QTest::newRow("png") << fixtures::iconPng(8, 8) << 1 << false;
    }
    void masksAndAlpha()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, managedAs);
        QFETCH(bool, hasImage);
        const QByteArray file = fixtures::iconFile(1, {{image, 1, 32}});
        const QByteArray before(file.constData(), file.size());
        stdPicEx2 loader;
        // Loading at 8x8 avoids scaling, so column 0 must be clear on every row and column 3 must
        // keep the fixture's pattern colour.
        const PicturePtr pic = loader.LoadPictureEx(file, -1, false, nullptr, 0x80000005, 0, 8, 8);
        QVERIFY(pic);
        QCOMPARE(loader.IsManaged(pic), managedAs);
        QCOMPARE(bool(recordImage(pic)), hasImage);
        QCOMPARE(flagsOf(pic) & (ImageFlag::TypeMask | ImageFlag::AlphaMask | ImageFlag::Transparent), 0x23000001u);
        const QImage drawn = pic->toImage();
        for (int y = 0; y < 8; ++y) {
            QCOMPARE(qAlpha(drawn.pixel(0, y)), 0);
            QCOMPARE(drawn.pixel(3, y), fixtures::patternColor(fixtures::patternIndex(3, y) % 8));
        }
        if (hasImage) {
            QImage px;
            QCOMPARE(recordImage(pic)->lockBits(QRect(0, 0, 8, 8), standin::GpImage::Format32bppARGB, &px),
                     standin::GpImage::Ok);
            // In the kept drawing image, column 0 must be transparent and column 5 opaque,
            // matching the mask.
            QCOMPARE(qAlpha(px.pixel(0, 4)), 0);
            QCOMPARE(qAlpha(px.pixel(5, 4)), 255);
        }
        QCOMPARE(file, before);
    }

    // A 1-bit icon's white under a set mask bit inverts the screen; its image shows opaque black.
    void oneBitWhiteUnderTheMask()
    {
        QByteArray img = fixtures::iconDib(1, 8, 8, 0, true);
        // Bytes 44 to 46 are the blue, green and red of palette entry 1. Byte 48 is the first
        // pixel byte after the two-entry palette.
        img[44] = img[45] = img[46] = char(0xFF); // palette entry 1 white
        img[48] = char(0xFF);                     // bottom row of colour bits: all entry 1
        stdPicEx2 loader;
        const PicturePtr pic =
            loader.LoadPictureEx(fixtures::iconFile(1, {{img, 1, 1}}), 2, false, nullptr, 0x80000005, 0, 8, 8);
        QVERIFY(pic);
        QImage px;
        QCOMPARE(recordImage(pic)->lockBits(QRect(0, 0, 8, 8), standin::GpImage::Format32bppARGB, &px),
                 standin::GpImage::Ok);
        // DIB rows are stored bottom-up, so the row edited at byte 48 is row 7 here. That white
        // under the mask must be drawn as opaque black.
        QCOMPARE(px.pixel(0, 7), 0xFF000000u);
    }

    void cursorHotspots_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("bitmap") << fixtures::iconDib(32, 8, 8, 255);
        QTest::newRow("png") << fixtures::iconPng(8, 8);
    }
    void cursorHotspots()
    {
        QFETCH(QByteArray, image);
        // Type 2 makes this a cursor file, so the entry's 5 and 7 are its hot spot. The loader
        // must report it through getIconInfo and send a cursor event (type 5).
        const QByteArray file = fixtures::iconFile(2, {{image, 5, 7}});
        const QByteArray before(file.constData(), file.size());
        stdPicEx2 loader;
        IconEvents events;
        events.connect(loader);
        const PicturePtr pic = loader.LoadPictureEx(file, 0, false, nullptr, 0x80000005, 0, 8, 8);
        QVERIFY(pic);
        QCOMPARE(events.types, QList<int>{5});
        IconData info;
        QVERIFY(GdiHandles::getIconInfo(pic->handle(), &info));
        QVERIFY(!info.isIcon);
        QCOMPARE(info.hotspot, QPoint(5, 7));
        QCOMPARE(file, before);
    }

    void damagedImageFields_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("error");
        // The second image is only 2 bytes long, and the test expects error 9.
        QByteArray shortLast = fixtures::iconFile(1, {{fixtures::iconDib(8, 4, 4), 1, 8}, {QByteArray("ab"), 1, 8}});
        QTest::newRow("last image 2 bytes") << shortLast << 9;
        QByteArray wide = fixtures::iconPng(8, 8);
        // Byte 16 of a PNG is the IHDR width. Setting it to 0x7FFFFFFF in two images is expected
        // to raise error 6.
        qToBigEndian<quint32>(0x7FFFFFFF, wide.data() + 16);
        QTest::newRow("two huge png sizes") << fixtures::iconFile(1, {{wide, 1, 32}, {wide, 1, 32}}) << 6;
    }
    void damagedImageFields()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, error);
        stdPicEx2 loader;
        // Staying 0 when nothing is thrown makes a row fail if the damaged file loads without an
        // error.
        int raised = 0;
        try {
            loader.LoadPictureEx(file);
        } catch (const RuntimeError &e) {
            raised = e.number();
        }
        QCOMPARE(raised, error);
    }

    void oneHugePngGivesNoPicture()
    {
        QByteArray wide = fixtures::iconPng(8, 8);
        qToBigEndian<quint32>(0x7FFFFFFF, wide.data() + 16);
        stdPicEx2 loader;
        // With only one such image, the test expects no picture and no exception.
        QVERIFY(!loader.LoadPictureEx(fixtures::iconFile(1, {{wide, 1, 32}})));
    }

    void iconHandleSource()
    {
        IconData icon;
        icon.color = fixtures::solid(12, 12, 0xFF00FF00);
        // Pixel (0, 0) is made transparent, while the centre stays opaque green, the colour the
        // picture must show.
        icon.color.setPixel(0, 0, 0);
        const standin::Handle h = GdiHandles::createIcon(icon);
        {
            stdPicEx2 loader;
            const PicturePtr pic = loader.LoadPictureEx(QVariant::fromValue(int(h)));
            QVERIFY(pic);
            QCOMPARE(pic->type(), int(standin::StdPicture::TypeIcon));
            // The picture gets its own handle. After the loader is gone the caller's handle still
            // answers getIconInfo, and the test deletes it itself.
            QVERIFY(pic->handle() != h);
            QCOMPARE(loader.IsManaged(pic), 2);
            QCOMPARE(pic->toImage().pixel(6, 6), 0xFF00FF00u);
        }
        QVERIFY(GdiHandles::getIconInfo(h, nullptr)); // the caller's handle stays the caller's
        GdiHandles::deleteObject(h);
    }
};

ZELVANO_TEST_MAIN(TestIcon)
#include "tst_imaging_icon.moc"
