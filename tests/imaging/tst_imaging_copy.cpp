// Copies of pictures: sizes, the flags of the copy, filled transparency and icon copies.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QtTest>

using namespace imaging;
using fixtures::flagsOf;

namespace {

// Masks a copy's flags down to its type, alpha and transparency bits, so the rows of flags()
// compare only those bits and ignore the rest of the word.
constexpr quint32 Kind = ImageFlag::TypeMask | ImageFlag::AlphaMask | ImageFlag::Transparent;

} // namespace

class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    // Sets the screen facts every load and copy here depends on, once before any test runs.
    void initTestCase() { fixtures::installScreenFacts(); }

    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("size");
        // A width or height of zero takes the source's own dimension for that side; the other side
        // is still the one asked for.
        QTest::newRow("own size") << 0 << 0 << QSize(5, 3);
        QTest::newRow("width only") << 100 << 0 << QSize(100, 3);
        // A negative width is taken as zero, so the copy keeps the source's width of 5 while its
        // height becomes 7.
        QTest::newRow("negative as 0") << -4 << 7 << QSize(5, 7);
        QTest::newRow("both") << 10 << 6 << QSize(10, 6);
    }
    void sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, size);
        stdPicEx2 loader;
        const PicturePtr source = loader.LoadPictureEx(fixtures::patternBmp(40, 24));
        // The copy must be a new picture and must leave the source untouched, which the last check
        // confirms.
        const PicturePtr copy = loader.CopyStdPicture(source, width, height);
        QVERIFY(copy);
        QVERIFY(copy != source);
        QCOMPARE(copy->pixelSize(), size);
        QCOMPARE(source->pixelSize(), QSize(5, 3));
    }

    void flags_data()
    {
        QTest::addColumn<bool>("alphaSource");
        QTest::addColumn<bool>("premultiplied");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<quint32>("flags");
        // Filling the transparency with a colour gives the same flags as an opaque source, since
        // nothing transparent is left in the copy.
        QTest::newRow("opaque") << false << true << false << 0x01000000u;
        QTest::newRow("alpha, premultiplied") << true << true << false << 0x41000001u;
        QTest::newRow("alpha, straight") << true << false << false << 0x21000001u;
        QTest::newRow("alpha, filled") << true << true << true << 0x01000000u;
    }
    void flags()
    {
        QFETCH(bool, alphaSource);
        QFETCH(bool, premultiplied);
        QFETCH(bool, fill);
        QFETCH(quint32, flags);
        stdPicEx2 loader;
        const PicturePtr source =
            loader.LoadPictureEx(alphaSource ? fixtures::pngPartialAlpha() : fixtures::patternBmp(40, 24));
        QVERIFY(source);
        // Arguments after the source: own size, style -1, two false switches, whether the alpha is
        // premultiplied, whether to fill the transparency, and the fill colour.
        const PicturePtr copy = loader.CopyStdPicture(source, 0, 0, -1, false, false, premultiplied, fill, 0x000000FF);
        QVERIFY(copy);
        QCOMPARE(flagsOf(copy) & Kind, flags);
        QCOMPARE(loader.IsManaged(copy), 2);
        if (alphaSource) {
            const QImage drawn = copy->toImage();
            // The left half of the source is transparent: filled red, or still transparent.
            QCOMPARE(drawn.pixel(1, 1), fill ? 0xFFFF0000u : 0u);
            // Pixel (6, 1) lies in the source's opaque half, so it is red whether or not the
            // transparency was filled.
            QCOMPARE(drawn.pixel(6, 1), 0xFFFF0000u);
        }
    }

    void styleOutsideTheRangeIsPlain()
    {
        stdPicEx2 loader;
        const PicturePtr source = loader.LoadPictureEx(fixtures::patternBmp(40, 24));
        // A style outside the accepted range still gives a copy, but IsManaged reports 0 for it
        // rather than 2.
        QCOMPARE(loader.IsManaged(loader.CopyStdPicture(source, 0, 0, 7)), 0);
        // A null source and an empty picture both give no copy at all.
        QVERIFY(!loader.CopyStdPicture(nullptr));
        QVERIFY(!loader.CopyStdPicture(standin::StdPicture::createEmpty()));
    }

    void iconCopies()
    {
        stdPicEx2 loader;
        const PicturePtr source = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        // The sixth argument set to true makes the copy an icon at the 16 x 16 size asked for.
        const PicturePtr icon = loader.CopyStdPicture(source, 16, 16, -1, false, true);
        QVERIFY(icon);
        QCOMPARE(icon->type(), int(standin::StdPicture::TypeIcon));
        QCOMPARE(icon->pixelSize(), QSize(16, 16));
        QCOMPARE(loader.IsManaged(icon), 2);
        // Pixel (2, 2) comes from the PNG's transparent part and stays fully transparent in the
        // icon.
        QCOMPARE(qAlpha(icon->toImage().pixel(2, 2)), 0);
        standin::IconData info;
        QVERIFY(standin::GdiHandles::getIconInfo(icon->handle(), &info));
        QVERIFY(info.mask.isNull()); // a clear mask: the colour's alpha is the transparency

        // An icon copied to a bitmap keeps the mask's transparency as alpha.
        const PicturePtr loaded =
            loader.LoadPictureEx(fixtures::iconFile(1, {{fixtures::iconDib(4, 8, 8, 0, true), 1, 4}}), 0, false,
                                 nullptr, 0x80000005, 0, 8, 8);
        QVERIFY(loaded);
        // Copying with no options turns the icon into a bitmap, and its mask's transparency
        // becomes the bitmap's alpha.
        const PicturePtr bitmap = loader.CopyStdPicture(loaded);
        QVERIFY(bitmap);
        QCOMPARE(bitmap->type(), int(standin::StdPicture::TypeBitmap));
        QCOMPARE(flagsOf(bitmap) & Kind, 0x41000001u);
        // Column 0 comes out fully transparent and column 4 fully opaque, taken from the icon's
        // mask.
        QCOMPARE(qAlpha(bitmap->toImage().pixel(0, 3)), 0);
        QCOMPARE(qAlpha(bitmap->toImage().pixel(4, 3)), 255);
    }
};

ZELVANO_TEST_MAIN(TestCopy)
#include "tst_imaging_copy.moc"
