// Queries and settings of managed pictures.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>
#include <QtTest>

using namespace imaging;
using standin::GdiHandles;

namespace {

// Checks the answers and settings of a stdPicEx2 loader against pictures built from fixture bytes
// and bitmap handles. make() turns a row name into a picture, so the data-driven slots queries and
// settings can list the expected answers for each kind of picture. The other slots check frame and
// page switching, animation timings, sizes at given resolutions, unmanaging, raw data access and
// the APNG switch. Every slot shares the single m_loader member, and initTestCase installs the
// screen facts before any picture is made. The GIF and TIFF helpers give each frame or page a
// known colour, which later checks read back.
QImage halfClear(QRgb right)
{
    // Columns 0 to 3 are set to pixel value 0, which is fully transparent, so the left half is
    // clear and the right half keeps `right`.
    QImage img = fixtures::solid(8, 8, right);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, 0);
    return img;
}

// Gives three 8x8 frames (half-clear red, green, blue) with delays 10, 20 and 30.
// animationInfo_data passes 3 or std::nullopt as loop to cover a stored count and a GIF with no
// loop block.
QByteArray animatedGif(std::optional<int> loop = 0)
{
    return fixtures::gif({halfClear(0xFFFF0000), fixtures::solid(8, 8, 0xFF00FF00), fixtures::solid(8, 8, 0xFF0000FF)},
                         {10, 20, 30}, loop);
}

// Two 6x6 pages (green, red) and a 10x4 blue third page. framesAndPages depends on page 3
// differing in size from page 1, because only then does SetPageTIF return a new picture.
QByteArray tiffGrowing()
{
    return fixtures::tiff(
        {fixtures::solid(6, 6, 0xFF00FF00), fixtures::solid(6, 6, 0xFFFF0000), fixtures::solid(10, 4, 0xFF0000FF)});
}

using fixtures::flagsOf;

} // namespace

class TestQueries : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot, so the APNG switch and any other loader setting carry from one slot to
    // the next.
    stdPicEx2 m_loader;
    // A picture made one of several ways, by name.
    PicturePtr make(const QString &what)
    {
        // An unknown name also returns nullptr, so it behaves like the "null" row.
        if (what == "null")
            return nullptr;
        if (what == "empty")
            return StdPicture::createEmpty();
        // With no style argument, queries_data expects IsManaged to answer 2.
        if (what == "png alpha")
            return m_loader.LoadPictureEx(fixtures::pngPartialAlpha());
        // The second argument shows up as IsManaged's answer for 1 and 3. With 0 the PNG is left
        // unmanaged (IsManaged 0), yet it still reports transparency 1.
        if (what == "png plain")
            return m_loader.LoadPictureEx(fixtures::pngPartialAlpha(), 0);
        if (what == "png style 1")
            return m_loader.LoadPictureEx(fixtures::pngPartialAlpha(), 1);
        if (what == "png style 3")
            return m_loader.LoadPictureEx(fixtures::pngPartialAlpha(), 3);
        // The third argument true makes HasOriginalFormat answer true. The animated GIF answers
        // true without it.
        if (what == "gif still kept")
            return m_loader.LoadPictureEx(fixtures::transparentGif(), 2, true);
        if (what == "gif animated")
            return m_loader.LoadPictureEx(animatedGif());
        if (what == "jpeg")
            return m_loader.LoadPictureEx(fixtures::jpegWithOrientation(fixtures::solid(4, 4, 0xFF808080), 0));
        if (what == "jpeg kept")
            return m_loader.LoadPictureEx(fixtures::jpegWithOrientation(fixtures::solid(4, 4, 0xFF808080), 0), 1, true);
        if (what == "tiff")
            return m_loader.LoadPictureEx(tiffGrowing());
        // Pixel 0 has alpha 0x80 and pixel 1 is opaque. For this DIB section queries expects
        // HasTransparency to answer 2, where the alpha PNG answers 1.
        if (what == "premultiplied bitmap") {
            QImage px(2, 1, QImage::Format_ARGB32);
            px.setPixel(0, 0, 0x80404040);
            px.setPixel(1, 0, 0xFF000000);
            return StdPicture::fromHandle(GdiHandles::createDibSection(px), StdPicture::TypeBitmap);
        }
        // A 16x16 green icon handle. queries expects type 3, transparency 1 and no management.
        if (what == "icon") {
            standin::IconData icon;
            icon.color = fixtures::solid(16, 16, 0xFF00FF00);
            return StdPicture::fromHandle(GdiHandles::createIcon(icon), StdPicture::TypeIcon);
        }
        return nullptr;
    }

private slots:
    // Runs once before all slots, so every picture is made under the same screen facts.
    void initTestCase() { fixtures::installScreenFacts(); }

    void queries_data()
    {
        // The expected columns follow the call order in queries: IsManaged, PictureTypeEx,
        // HasTransparency, GetFramePageCount, HasOriginalFormat.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("managed");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("transparency");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("original");
        // A null picture and an empty picture both expect zero from every query and false for the
        // original format.
        QTest::newRow("null") << "null" << 0 << 0 << 0 << 0 << false;
        QTest::newRow("empty") << "empty" << 0 << 0 << 0 << 0 << false;
        QTest::newRow("png with alpha") << "png alpha" << 2 << 1 << 1 << 0 << false;
        QTest::newRow("plain png (straight alpha in its bitmap)") << "png plain" << 0 << 1 << 1 << 0 << false;
        QTest::newRow("png, style 1") << "png style 1" << 1 << 1 << 1 << 0 << false;
        QTest::newRow("png, owner drawn") << "png style 3" << 3 << 1 << 1 << 0 << false;
        QTest::newRow("still gif keeping its bytes") << "gif still kept" << 2 << 8 << 1 << 1 << true;
        QTest::newRow("animated gif") << "gif animated" << 2 << 8 << 1 << 3 << true;
        // The same JPEG bytes report type 1 when loaded plainly but type 6 with kept bytes and
        // style 1, so the type depends on how the picture was loaded.
        QTest::newRow("jpeg") << "jpeg" << 2 << 1 << 0 << 0 << false;
        QTest::newRow("jpeg keeping its bytes") << "jpeg kept" << 1 << 6 << 0 << 0 << true;
        // GetFramePageCount reports TIFF pages and GIF frames alike. Still PNG and JPEG pictures
        // report 0, not 1.
        QTest::newRow("tiff, 3 pages") << "tiff" << 2 << 9 << 0 << 3 << false;
        QTest::newRow("premultiplied bitmap") << "premultiplied bitmap" << 0 << 1 << 2 << 0 << false;
        QTest::newRow("icon") << "icon" << 0 << 3 << 1 << 0 << false;
    }
    void queries()
    {
        QFETCH(QString, what);
        QFETCH(int, managed);
        QFETCH(int, type);
        QFETCH(int, transparency);
        QFETCH(int, frames);
        QFETCH(bool, original);
        // make("null") feeds nullptr into every query, and the rows expect zeros rather than a
        // failure.
        const PicturePtr pic = make(what);
        QCOMPARE(m_loader.IsManaged(pic), managed);
        QCOMPARE(m_loader.PictureTypeEx(pic), type);
        QCOMPARE(m_loader.HasTransparency(pic), transparency);
        QCOMPARE(m_loader.GetFramePageCount(pic), frames);
        QCOMPARE(m_loader.HasOriginalFormat(pic), original);
    }

    void settings_data()
    {
        // Qualities 0 and 2 are accepted on a style-2 picture, while 4 and -1 are refused.
        // Pictures of style 1 and 3 refuse quality and force but accept transparency, and
        // unmanaged or empty pictures refuse all three.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("qualityTaken");
        QTest::addColumn<bool>("forceTaken");
        QTest::addColumn<bool>("transparencyTaken");
        QTest::newRow("style 2, quality 2") << "png alpha" << 2 << true << true << true;
        QTest::newRow("style 2, quality 0") << "png alpha" << 0 << true << true << true;
        QTest::newRow("quality 4") << "png alpha" << 4 << false << true << true;
        QTest::newRow("quality -1") << "png alpha" << -1 << false << true << true;
        QTest::newRow("style 1") << "png style 1" << 2 << false << false << true;
        QTest::newRow("style 3") << "png style 3" << 2 << false << false << true;
        QTest::newRow("unmanaged") << "png plain" << 2 << false << false << false;
        QTest::newRow("empty") << "empty" << 2 << false << false << false;
    }
    void settings()
    {
        QFETCH(QString, what);
        QFETCH(int, quality);
        QFETCH(bool, qualityTaken);
        QFETCH(bool, forceTaken);
        QFETCH(bool, transparencyTaken);
        const PicturePtr pic = make(what);
        // Flags are read only for managed pictures. For the others the 0 is never compared.
        const quint32 before = m_loader.IsManaged(pic) ? flagsOf(pic) : 0;
        QCOMPARE(m_loader.SetScalingQuality(pic, quality), qualityTaken);
        // An accepted quality replaces only the QualityMask bits with the value shifted left by 8.
        // For example, quality 2 puts 0x200 there and keeps every other bit. A refused value
        // leaves a managed picture's flags untouched.
        if (qualityTaken)
            QCOMPARE(flagsOf(pic), (before & ~ImageFlag::QualityMask) | quint32(quality) << 8);
        else if (m_loader.IsManaged(pic))
            QCOMPARE(flagsOf(pic), before);
        // Runs on the same picture after SetScalingQuality, so the force check sees the flags as
        // the quality call left them.
        QCOMPARE(m_loader.SetForceGDIplusUsage(pic, true), forceTaken);
        if (forceTaken)
            QVERIFY(flagsOf(pic) & ImageFlag::ForceGdiplus);
        // Passing false clears the Transparent bit. forcedTransparency covers the true case
        // through getAttributes.
        QCOMPARE(m_loader.SetForceTransparency(pic, false), transparencyTaken);
        if (transparencyTaken)
            QCOMPARE(flagsOf(pic) & ImageFlag::Transparent, 0u);
    }

    void forcedTransparency()
    {
        // The JPEG starts with no attributes. SetForceTransparency(true) makes getAttributes
        // report StdPicture::Transparent.
        const PicturePtr jpeg = make("jpeg");
        quint32 attributes = 0;
        jpeg->getAttributes(&attributes);
        QCOMPARE(attributes, 0u);
        QVERIFY(m_loader.SetForceTransparency(jpeg, true));
        jpeg->getAttributes(&attributes);
        QCOMPARE(attributes, quint32(StdPicture::Transparent));
    }

    void framesAndPages()
    {
        const PicturePtr gif = make("gif animated");
        // Frames count from 1, so frame 3 is the blue one, and 4 and 0 are refused. SetPageTIF
        // hands a non-TIFF back unchanged.
        QVERIFY(m_loader.SetFrameGifPng(gif, 3));
        QCOMPARE(gif->toImage().pixelColor(2, 2), QColor(0, 0, 255));
        QVERIFY(!m_loader.SetFrameGifPng(gif, 4));
        QVERIFY(!m_loader.SetFrameGifPng(gif, 0));
        QCOMPARE(m_loader.SetPageTIF(gif, 2), gif); // not a TIFF

        const PicturePtr tiff = make("tiff");
        // SetFrameGifPng refuses a TIFF even though it has several pages.
        QVERIFY(!m_loader.SetFrameGifPng(tiff, 2));
        QCOMPARE(m_loader.SetPageTIF(tiff, 2), tiff); // same size: the same picture shows page 2
        // Page 2 is red at 6x6. Because it matches page 1's size, the existing picture switches in
        // place.
        QCOMPARE(tiff->toImage().pixelColor(2, 2), QColor(255, 0, 0));
        // Page 0 yields a null picture, while page 4, past the last of three, returns the same
        // picture unchanged.
        QVERIFY(!m_loader.SetPageTIF(tiff, 0));
        QCOMPARE(m_loader.SetPageTIF(tiff, 4), tiff);

        // Page 3 is 10x4, so a new picture is returned. The old one stops being managed, and the
        // new one is managed with style 2 and still counts all 3 pages.
        const PicturePtr larger = m_loader.SetPageTIF(tiff, 3);
        QVERIFY(larger && larger != tiff);
        QCOMPARE(larger->pixelSize(), QSize(10, 4));
        QCOMPARE(m_loader.IsManaged(tiff), 0);
        QCOMPARE(m_loader.IsManaged(larger), 2);
        QCOMPARE(m_loader.GetFramePageCount(larger), 3);
        QCOMPARE(larger->toImage().pixelColor(5, 2), QColor(0, 0, 255));
        const PicturePtr back = m_loader.SetPageTIF(larger, 1); // smaller again: another new picture
        QVERIFY(back && back != larger);
        QCOMPARE(back->pixelSize(), QSize(6, 6));
        QCOMPARE(m_loader.IsManaged(back), 2);
    }

    void animationInfo_data()
    {
        // durations holds the loop count first, then one entry per frame. Delays of 10, 20 and 30
        // come back as 100, 200 and 300, a missing loop block reads as 0, and delays of 0 stay 0.
        // TIFF and still GIF answer false.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<qint32>>("durations");
        QTest::newRow("loop count 0 stored") << animatedGif(0) << true << QList<qint32>{0, 100, 200, 300};
        QTest::newRow("loop count 3") << animatedGif(3) << true << QList<qint32>{3, 100, 200, 300};
        QTest::newRow("no loop block") << animatedGif(std::nullopt) << true << QList<qint32>{0, 100, 200, 300};
        QTest::newRow("delays of 0 stay 0")
            << fixtures::gif({halfClear(0xFFFF0000), fixtures::solid(8, 8, 0xFF00FF00)}, {0, 0}, 0) << true
            << QList<qint32>{0, 0, 0};
        QTest::newRow("tiff") << tiffGrowing() << false << QList<qint32>{};
        QTest::newRow("still gif") << fixtures::transparentGif() << false << QList<qint32>{};
    }
    void animationInfo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, answer);
        QFETCH(QList<qint32>, durations);
        // Every row loads with style 2 and kept bytes, so only the format changes the answer.
        const PicturePtr pic = m_loader.LoadPictureEx(bytes, 2, true);
        QList<qint32> out;
        QCOMPARE(m_loader.GetGifPngAnimationInfo(pic, out), answer);
        // out is compared only on a true answer. Its content after a false one is not checked.
        if (answer)
            QCOMPARE(out, durations);
    }

    void imageDimensions()
    {
        const PicturePtr pic = make("tiff");
        qint32 w = -1, h = -1;
        // With no resolutions the first page's 6x6 comes back. With 96 and 192 it doubles to
        // 12x12, while with 300 and 300 it stays 6x6, following the ratio of the two values in
        // these cases.
        m_loader.GetImageDimensions(pic, w, h);
        QCOMPARE(QSize(w, h), QSize(6, 6));
        m_loader.GetImageDimensions(pic, w, h, 96, 192);
        QCOMPARE(QSize(w, h), QSize(12, 12));
        m_loader.GetImageDimensions(pic, w, h, 300, 300);
        QCOMPARE(QSize(w, h), QSize(6, 6));
        // An empty picture overwrites the earlier 6x6 with 0x0.
        m_loader.GetImageDimensions(StdPicture::createEmpty(), w, h);
        QCOMPARE(QSize(w, h), QSize(0, 0));
    }

    void unmanage()
    {
        // Purged: a new opaque bitmap, the fill colour under the transparent pixels.
        const PicturePtr png = make("png alpha");
        // With purge true, fill 0x000000FF shows up as red (255,0,0) at the transparent pixel
        // (1,1), so its low byte is the red channel. The source picture also stops being managed.
        const PicturePtr flat = m_loader.UnmanagePicture(png, true, 0x000000FF);
        QVERIFY(flat && flat != png);
        QCOMPARE(m_loader.IsManaged(png), 0);
        QCOMPARE(m_loader.IsManaged(flat), 0);
        QCOMPARE(flat->toImage().pixelColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(flat->toImage().pixelColor(6, 1), QColor(255, 0, 0));
        QCOMPARE(m_loader.HasTransparency(flat), 0);

        const PicturePtr other = make("png alpha");
        // With no further arguments the same picture comes back, now unmanaged.
        QCOMPARE(m_loader.UnmanagePicture(other), other);
        QCOMPARE(m_loader.IsManaged(other), 0);

        // A GIF keeping its own bytes comes back as a plain first frame with its transparent colour.
        const PicturePtr gif = make("gif animated");
        // The fill value does not show here: pixel (1,1) keeps alpha 0, and the right half is the
        // red first frame.
        const PicturePtr gifPlain = m_loader.UnmanagePicture(gif, true, 0x00FF0000);
        QVERIFY(gifPlain && gifPlain != gif);
        QVERIFY(!m_loader.HasOriginalFormat(gifPlain));
        QCOMPARE(gifPlain->toImage().pixelColor(1, 1).alpha(), 0);
        QCOMPARE(gifPlain->toImage().pixelColor(6, 1), QColor(255, 0, 0));

        // A null picture yields null. An empty picture comes back as itself even with purge set.
        QVERIFY(!m_loader.UnmanagePicture(nullptr));
        const PicturePtr empty = StdPicture::createEmpty();
        QCOMPARE(m_loader.UnmanagePicture(empty, true), empty);
    }

    void imageData()
    {
        const QByteArray bytes = fixtures::pngPartialAlpha();
        QByteArray out;
        // With kept bytes, GetImageData returns exactly the loaded bytes.
        QVERIFY(m_loader.GetImageData(m_loader.LoadPictureEx(bytes, 2, true), out));
        QCOMPARE(out, bytes);
        QVERIFY(m_loader.GetImageData(make("png plain"), out));
        // An unmanaged PNG gives data starting with "BM", the BMP header mark.
        QVERIFY(out.startsWith("BM"));
        QVERIFY(!m_loader.GetImageData(StdPicture::createEmpty(), out));
        // GDIplusImage gives a decoded image whose first frame dimension counts the GIF's 3
        // frames. A null picture gives null.
        const GpImagePtr decoded = m_loader.GDIplusImage(make("gif animated"));
        QVERIFY(decoded);
        quint32 n = 0;
        decoded->frameCount(decoded->frameDimensionsList().first(), &n);
        QCOMPARE(n, 3u);
        QVERIFY(!m_loader.GDIplusImage(nullptr));
    }

    void apngSwitch()
    {
        // The switch starts off. The slot turns it off again at the end so the shared loader keeps
        // its default.
        QVERIFY(!m_loader.EnableAPNGSupport());
        m_loader.setEnableAPNGSupport(true);
        QVERIFY(m_loader.EnableAPNGSupport());
        m_loader.setEnableAPNGSupport(false);
    }
};

// Supplies main for this class. The .moc include provides the Q_OBJECT code for a class defined in
// a .cpp file.
ZELVANO_TEST_MAIN(TestQueries)
#include "tst_imaging_queries.moc"
