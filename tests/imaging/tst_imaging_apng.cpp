// Animated PNG: the frames composed by their dispose and blend rules, delays and loop count,
// and damaged animations that fall back to the plain PNG.
#include "Fixtures.h"
#include "ProcessorTime.h"
#include "TestMain.h"

#include "imaging/ApngFrames.h"
#include "imaging/ImageFlags.h"
#include "imaging/SharedState.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>
#include <QtEndian>
#include <QtTest>

using namespace imaging;
using fixtures::ApngFrame;
using standin::GpImage;

namespace {

const QRgb Red = 0xFFFF0000;
const QRgb HalfBlue = 0x800000FF;
const QRgb Clear = 0x00000000;

// Frame 0 paints the 4 x 4 canvas red; frame 1 blends half-transparent blue over its
// bottom-right quarter (with the given dispose op); frame 2 replaces the top-left quarter
// with transparent pixels.
QList<ApngFrame> threeFrames(int secondDispose)
{
    ApngFrame a{fixtures::solid(4, 4, Red), 0, 0, 1, 30, 0, 0};
    ApngFrame b{fixtures::solid(2, 2, HalfBlue), 2, 2, 25, 1000, secondDispose, 1};
    ApngFrame c{fixtures::solid(2, 2, Clear), 0, 0, 5, 0, 0, 0};
    return {a, b, c};
}

QByteArray threeFrameFile(int secondDispose = 2, int plays = 3)
{
    return fixtures::apng(QSize(4, 4), threeFrames(secondDispose), plays);
}

QRgb pagePixel(GpImage &image, int page, int x, int y)
{
    if (image.selectActiveFrame(GpImage::FrameDimensionPage, quint32(page)) != GpImage::Ok)
        return 0xDEADBEEF;
    const QImage px = image.pixels().convertToFormat(QImage::Format_ARGB32);
    return px.pixel(x, y);
}

bool nearRgba(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2 &&
           qAbs(qAlpha(a) - qAlpha(b)) <= 2;
}

// Byte offset of the n-th chunk of a type (its length field).
qint64 chunkAt(const QByteArray &png, const char *type, int n = 0)
{
    qint64 pos = 8;
    while (pos + 12 <= png.size()) {
        const quint32 len = qFromBigEndian<quint32>(png.constData() + pos);
        if (png.mid(pos + 4, 4) == type && n-- == 0)
            return pos;
        pos += 12 + len;
    }
    return -1;
}

quint32 typeOf(const PicturePtr &pic)
{
    return ImageFlag::typeCode(SharedState::existing()->flags(pic.get()));
}

// The image the managed picture draws and selects frames in.
standin::GpImagePtr framesOf(const PicturePtr &pic)
{
    const ImageDataRecord *data = pic ? SharedState::existing()->imageData(pic.get()) : nullptr;
    return data ? data->gdipImage : nullptr;
}

// One frame of a hand-built animation: a rectangle filled with one pixel value, given as the
// bytes of a pixel in the file's own colour type and depth (or of a whole byte of pixels
// below 8 bits).
struct RawFrame
{
    QByteArray pixel;
    int x = 0, y = 0, width = 1, height = 1;
    int dispose = 0, blend = 0;
};

// An animated PNG built chunk by chunk: colour type and depth as given, the extra chunks
// (palette, transparency) before the image data, and the default image either frame 0 or an
// image of its own (split over two IDAT chunks, as encoders do for large images).
QByteArray rawApng(QSize canvas, int colourType, int depth, const QList<RawFrame> &frames,
                   const QByteArray &extraChunks = {}, const QByteArray &ownDefaultPixel = {})
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    auto be = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    auto imageData = [&](const QByteArray &pixel, int w, int h) {
        const int rowBytes = (w * channels * depth + 7) / 8;
        QByteArray rows;
        for (int y = 0; y < h; ++y) {
            rows += '\0';
            for (int i = 0; i < rowBytes; ++i)
                rows += pixel[i % pixel.size()];
        }
        return qCompress(rows).mid(4);
    };
    auto twoIdats = [&](const QByteArray &data) {
        const qsizetype half = data.size() / 2;
        return fixtures::pngChunk("IDAT", data.left(half)) + fixtures::pngChunk("IDAT", data.mid(half));
    };
    QByteArray ihdr = be(quint32(canvas.width())) + be(quint32(canvas.height()));
    ihdr += char(depth);
    ihdr += char(colourType);
    ihdr += QByteArray(3, '\0');
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + fixtures::pngChunk("IHDR", ihdr) + extraChunks +
                     fixtures::pngChunk("acTL", be(quint32(frames.size())) + be(0));
    quint32 sequence = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const RawFrame &f = frames[i];
        QByteArray control = be(sequence++) + be(quint32(f.width)) + be(quint32(f.height)) + be(quint32(f.x)) +
                             be(quint32(f.y)) + QByteArray("\0\1\0\x0A", 4);
        control += char(f.dispose);
        control += char(f.blend);
        if (i == 0 && !ownDefaultPixel.isEmpty())
            png += twoIdats(imageData(ownDefaultPixel, canvas.width(), canvas.height()));
        png += fixtures::pngChunk("fcTL", control);
        if (i == 0 && ownDefaultPixel.isEmpty()) {
            png += twoIdats(imageData(f.pixel, f.width, f.height));
        } else {
            const QByteArray data = imageData(f.pixel, f.width, f.height);
            const qsizetype half = data.size() / 2;
            png += fixtures::pngChunk("fdAT", be(sequence++) + data.left(half));
            png += fixtures::pngChunk("fdAT", be(sequence++) + data.mid(half));
        }
    }
    return png + fixtures::pngChunk("IEND", {});
}

} // namespace

class TestApng : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    void framesComposed_data()
    {
        QTest::addColumn<int>("secondDispose");
        QTest::addColumn<QRgb>("cornerOnLastPage");
        // Blue at alpha 128 over red.
        QTest::newRow("dispose none keeps the blend") << 0 << qRgba(127, 0, 128, 255);
        QTest::newRow("dispose background clears the rectangle") << 1 << Clear;
        QTest::newRow("dispose previous restores the red") << 2 << Red;
    }
    void framesComposed()
    {
        QFETCH(int, secondDispose);
        QFETCH(QRgb, cornerOnLastPage);
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const PicturePtr pic = loader.LoadPictureEx(threeFrameFile(secondDispose));
        QVERIFY(pic);
        QCOMPARE(typeOf(pic), quint32(PicTypeAnimatedPng));
        QCOMPARE(loader.PictureTypeEx(pic), PicTypePng);
        QCOMPARE(loader.GetFramePageCount(pic), 3);
        const standin::GpImagePtr image = framesOf(pic);
        QVERIFY(image);
        QCOMPARE(image->bounds().size(), QSizeF(4, 4)); // every page the full canvas
        QVERIFY(nearRgba(pagePixel(*image, 0, 3, 3), Red));
        QVERIFY(nearRgba(pagePixel(*image, 1, 3, 3), qRgba(127, 0, 128, 255)));
        QVERIFY(nearRgba(pagePixel(*image, 1, 0, 0), Red));
        QVERIFY(nearRgba(pagePixel(*image, 2, 0, 0), Clear)); // blend source replaces
        QVERIFY(nearRgba(pagePixel(*image, 2, 1, 3), Red));
        const QRgb corner = pagePixel(*image, 2, 3, 3);
        QVERIFY2(nearRgba(corner, cornerOnLastPage), qPrintable(QString::number(corner, 16)));
        // Selecting a frame through the loader shows it.
        QVERIFY(loader.SetFrameGifPng(pic, 3));
        QVERIFY(nearRgba(image->pixels().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), Clear));
    }

    // Later frames keep their own transparency when the first image is opaque: the picture
    // shows them with their alpha, whichever frame is selected and however it is drawn.
    void alphaAfterAnOpaqueFirstImage_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("frame");
        const QRgb see = qRgba(0, 0, 128, 191);
        const ApngFrame opaque{fixtures::solid(4, 4, Red), 0, 0, 1, 10, 0, 0};
        const ApngFrame soft{fixtures::solid(4, 4, see), 0, 0, 1, 10, 0, 0};
        QTest::newRow("first frame opaque") << fixtures::apng(QSize(4, 4), {opaque, soft}) << 2;
        QTest::newRow("opaque default image outside the animation")
            << fixtures::apng(QSize(4, 4), {soft, soft}, 0, false, fixtures::solid(4, 4, Red)) << 1;
        const ApngFrame opaqueCleared{fixtures::solid(4, 4, Red), 0, 0, 1, 10, 1, 0};
        const ApngFrame softOver{fixtures::solid(4, 4, see), 0, 0, 1, 10, 0, 1};
        const ApngFrame softSmall{fixtures::solid(2, 2, see), 1, 1, 1, 10, 0, 0};
        QTest::newRow("16-bit, first frame cleared, blended over")
            << fixtures::apng(QSize(4, 4), {opaqueCleared, softOver}, 0, true, {}, true) << 2;
        QTest::newRow("16-bit, three frames")
            << fixtures::apng(QSize(4, 4), {opaqueCleared, softOver, softSmall}, 0, true, {}, true) << 3;
    }
    void alphaAfterAnOpaqueFirstImage()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, frame);
        {
            const int style = -1;
            stdPicEx2 loader;
            loader.setEnableAPNGSupport(true);
            const PicturePtr pic = loader.LoadPictureEx(file, style, true);
            QVERIFY(pic);
            QVERIFY2(loader.SetFrameGifPng(pic, frame), qPrintable(QString::number(style)));
            QVERIFY(loader.HasTransparency(pic));
            const QRgb seen = pic->toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
            QVERIFY2(nearRgba(seen, qRgba(0, 0, 128, 191)),
                     qPrintable(QStringLiteral("style %1: %2").arg(style).arg(seen, 8, 16, QLatin1Char('0'))));
            // Drawn over white, the blue is mixed with it.
            QImage canvas(4, 4, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            QVERIFY(pic->render(p, QRectF(0, 0, 4, 4)));
            p.end();
            const QRgb drawn = canvas.pixel(1, 1);
            QVERIFY2(nearRgba(drawn, qRgb(64, 64, 160)) || nearRgba(drawn, qRgb(63, 63, 159)),
                     qPrintable(QStringLiteral("style %1 drawn: %2").arg(style).arg(drawn, 8, 16, QLatin1Char('0'))));
        }
    }

    // A first frame that asks to restore "the previous" canvas clears instead.
    void firstFramePreviousActsAsBackground()
    {
        QList<ApngFrame> frames = threeFrames(0);
        frames[0].dispose = 2;
        frames[1] = ApngFrame{fixtures::solid(2, 2, 0x00000000), 2, 2, 1, 10, 0, 1}; // draws nothing
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const PicturePtr pic = loader.LoadPictureEx(fixtures::apng(QSize(4, 4), frames));
        const standin::GpImagePtr image = framesOf(pic);
        QVERIFY(image);
        QVERIFY(nearRgba(pagePixel(*image, 1, 0, 0), Clear));
    }

    void delaysAndLoopCount_data()
    {
        QTest::addColumn<int>("plays");
        QTest::addColumn<QList<qint32>>("info");
        // 1/30 s -> 3 hundredths; 25/1000 -> 2 (2.5 to even); 5/0 -> 5.
        QTest::newRow("three plays") << 3 << QList<qint32>{3, 30, 20, 50};
        QTest::newRow("endless: no loop item") << 0 << QList<qint32>{0, 30, 20, 50};
    }
    void delaysAndLoopCount()
    {
        QFETCH(int, plays);
        QFETCH(QList<qint32>, info);
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const PicturePtr pic = loader.LoadPictureEx(threeFrameFile(0, plays));
        QList<qint32> durations;
        QVERIFY(loader.GetGifPngAnimationInfo(pic, durations));
        QCOMPARE(durations, info);
        const standin::GpImagePtr image = framesOf(pic);
        QCOMPARE(image->propertyItemSize(GpImage::PropertyTagLoopCount, nullptr) == GpImage::Ok, plays > 0);
    }

    void frameDelay_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<quint32>("hundredths");
        QTest::newRow("1/30") << 1 << 30 << 3u;
        QTest::newRow("den 0 as 100") << 7 << 0 << 7u;
        QTest::newRow("den 100") << 7 << 100 << 7u;
        QTest::newRow("25/1000 to even") << 25 << 1000 << 2u;
        QTest::newRow("35/1000 to even") << 35 << 1000 << 4u;
        QTest::newRow("3/200") << 3 << 200 << 2u;
    }
    void frameDelay()
    {
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(quint32, hundredths);
        QCOMPARE(ApngFrames::frameDelay(quint16(num), quint16(den)), hundredths);
    }

    // The default image is not a frame when image data comes before the first frame control.
    void defaultImageExcluded()
    {
        QList<ApngFrame> frames = threeFrames(0);
        frames[0].image = fixtures::solid(4, 4, 0xFF00FF00); // green frame 0
        const QByteArray file = fixtures::apng(QSize(4, 4), frames, 0, false, fixtures::solid(4, 4, 0xFFFFFFFF));
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const PicturePtr pic = loader.LoadPictureEx(file);
        QCOMPARE(loader.GetFramePageCount(pic), 3);
        const standin::GpImagePtr image = framesOf(pic);
        QVERIFY(nearRgba(pagePixel(*image, 0, 1, 1), 0xFF00FF00));
    }

    // Damage anywhere in the animation leaves the plain PNG: one frame, not animated.
    void damageGivesThePlainPng_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("support");
        const QByteArray good = threeFrameFile();
        auto corrupt = [&](const char *type, int n, int at) {
            QByteArray f = good;
            const qint64 pos = chunkAt(f, type, n);
            f[pos + at] = char(f[pos + at] ^ 0x01);
            return f;
        };
        QTest::newRow("support off") << good << false;
        QTest::newRow("bad acTL crc") << corrupt("acTL", 0, 12) << true; // the play count byte
        QTest::newRow("bad fcTL crc") << corrupt("fcTL", 1, 30) << true; // the delay
        QTest::newRow("bad fdAT crc") << corrupt("fdAT", 0, 14) << true;
        {
            QByteArray f = good; // the second fcTL skips a sequence number
            const qint64 pos = chunkAt(f, "fcTL", 1);
            qToBigEndian(quint32(9), f.data() + pos + 8);
            fixtures::repairPngCrcs(f);
            QTest::newRow("sequence gap") << f << true;
        }
        {
            QList<ApngFrame> frames = threeFrames(0);
            frames[1].x = 3; // 3 + 2 > 4
            QTest::newRow("frame outside the canvas") << fixtures::apng(QSize(4, 4), frames) << true;
        }
        {
            QList<ApngFrame> frames = threeFrames(0);
            frames[1].x = -1;
            QTest::newRow("negative offset") << fixtures::apng(QSize(4, 4), frames) << true;
        }
        {
            QByteArray f = good;
            qToBigEndian(quint32(0xFFFFFFF0), f.data() + chunkAt(f, "fcTL", 1) + 8 + 12); // x offset
            fixtures::repairPngCrcs(f);
            QTest::newRow("offset that wraps in 32 bits") << f << true;
        }
        auto declared = [&](quint32 n) {
            QByteArray f = good;
            qToBigEndian(n, f.data() + chunkAt(f, "acTL") + 8);
            fixtures::repairPngCrcs(f);
            return f;
        };
        QTest::newRow("zero frames") << declared(0) << true;
        QTest::newRow("one frame") << declared(1) << true;
        QTest::newRow("4096 frames") << declared(4096) << true;
        QTest::newRow("more frames declared than given") << declared(5) << true;
        QTest::newRow("no IEND") << good.left(good.size() - 12) << true;
        {
            QByteArray f = good;
            qToBigEndian(quint32(0x80000001), f.data() + chunkAt(f, "fdAT", 1));
            QTest::newRow("length above 2^31 - 1") << f << true;
        }
    }
    void damageGivesThePlainPng()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, support);
        stdPicEx2 loader;
        loader.setEnableAPNGSupport(support);
        const PicturePtr pic = loader.LoadPictureEx(file);
        if (!pic) {
            // Only a chunk past the end of the file refuses the file itself.
            QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Damaged);
            return;
        }
        QVERIFY(typeOf(pic) != quint32(PicTypeAnimatedPng));
        QVERIFY(loader.GetFramePageCount(pic) <= 1);
        QImage canvas = pic->toImage();
        QVERIFY(nearRgba(canvas.pixel(1, 1), Red)); // the default image
    }

    // An animation asking for far more work than the cap gives the plain PNG, for little
    // more processor time than the plain PNG alone. Every later frame really holds a whole
    // canvas of pixels, so a decoder that let it past the cap would decode and compose each.
    void overTheCapGivesThePlainPng()
    {
        const int side = 2048, count = 200;
        QList<ApngFrame> frames;
        frames.append({fixtures::solid(side, side, Red), 0, 0, 1, 10, 0, 0});
        for (int i = 1; i < count; ++i)
            frames.append({fixtures::solid(1, 1, Red), 0, 0, 1, 10, 0, 0});
        const QByteArray small = fixtures::apng(QSize(side, side), frames);
        // One compressed canvas of pixels, the first frame's (its IDAT, which comes before
        // any fdAT), given to every later frame.
        QByteArray canvasData;
        QByteArray file = small.left(8);
        int controls = 0;
        for (qint64 pos = 8; pos + 12 <= small.size();) {
            const quint32 length = qFromBigEndian<quint32>(small.constData() + pos);
            const QByteArray type = small.mid(pos + 4, 4);
            QByteArray data = small.mid(pos + 8, length);
            if (type == "IDAT") {
                canvasData = data;
            } else if (type == "fcTL" && controls++ > 0) {
                qToBigEndian(quint32(side), data.data() + 4);
                qToBigEndian(quint32(side), data.data() + 8);
            } else if (type == "fdAT") {
                data = data.left(4) + canvasData;
            }
            file += fixtures::pngChunk(type, data);
            pos += 12 + length;
        }

        stdPicEx2 plain; // the yardstick: the same file read as a plain PNG
        plain.setEnableAPNGSupport(false);
        const ProcessorTime::Span plainWork;
        QVERIFY(plain.LoadPictureEx(file));
        const qint64 plainMs = plainWork.spent();

        stdPicEx2 loader;
        loader.setEnableAPNGSupport(true);
        const ProcessorTime::Span work;
        const PicturePtr pic = loader.LoadPictureEx(file);
        const qint64 spentMs = work.spent();
        QVERIFY(pic);
        QVERIFY(typeOf(pic) != quint32(PicTypeAnimatedPng));
        // Let past the cap, each later frame would cost about what the whole plain PNG does.
        QVERIFY2(
            spentMs <= 4 * plainMs + 250,
            qPrintable(QStringLiteral("%1 ms of processor time; the plain PNG took %2 ms").arg(spentMs).arg(plainMs)));
    }

    // Files built chunk by chunk in each colour type that carries alpha, whose default image
    // (or first frame) is opaque and whose later frame has alpha 191: the selected frame shows
    // that alpha through every way a caller reads the picture.
    void laterFramesKeepTheirAlpha_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QRgb>("first"); // frame 1 at (0, 0)
        QTest::addColumn<QRgb>("last");  // frame 2 at (0, 0)
        const QSize c(128, 64);
        const int w = c.width(), h = c.height();
        const QRgb see = qRgba(0, 0, 128, 191);
        const QByteArray red16("\xFF\xFF\0\0\0\0\xFF\xFF", 8), see16("\0\0\0\0\x80\x80\xBF\xBF", 8);
        const QByteArray red8("\xFF\0\0\xFF", 4), see8("\0\0\x80\xBF", 4);
        QTest::newRow("16-bit RGBA, blend source")
            << rawApng(c, 6, 16, {{red16, 0, 0, w, h}, {see16, 0, 0, w, h}}) << Red << see;
        QTest::newRow("16-bit RGBA, later frame over part of the canvas")
            << rawApng(c, 6, 16, {{red16, 0, 0, w, h}, {see16, 0, 0, w / 2, h / 2}}) << Red << see;
        QTest::newRow("16-bit RGBA, cleared to the background, then blend over")
            << rawApng(c, 6, 16, {{red16, 0, 0, w, h, 1}, {see16, 0, 0, w, h, 0, 1}}) << Red << see;
        QTest::newRow("16-bit RGBA, opaque default image outside the animation")
            << rawApng(c, 6, 16, {{see16, 0, 0, w, h}, {see16, 0, 0, w, h}}, {}, red16) << see << see;
        QTest::newRow("8-bit RGBA, blend source")
            << rawApng(c, 6, 8, {{red8, 0, 0, w, h}, {see8, 0, 0, w, h}}) << Red << see;
        QTest::newRow("8-bit RGBA, opaque default image outside the animation")
            << rawApng(c, 6, 8, {{see8, 0, 0, w, h}, {see8, 0, 0, w, h}}, {}, red8) << see << see;
        // 191 over 191: alpha 191 + 191 x 64 / 255, the colour unchanged.
        QTest::newRow("8-bit RGBA, alpha blended over alpha")
            << rawApng(c, 6, 8, {{see8, 0, 0, w, h}, {see8, 0, 0, w, h, 0, 1}}) << see << qRgba(0, 0, 128, 239);
        QTest::newRow("16-bit grey and alpha") << rawApng(c, 4, 16,
                                                          {{QByteArray("\xFF\xFF\xFF\xFF", 4), 0, 0, w, h},
                                                           {QByteArray("\x80\x80\xBF\xBF", 4), 0, 0, w, h}})
                                               << qRgba(255, 255, 255, 255) << qRgba(128, 128, 128, 191);
        QTest::newRow("8-bit grey and alpha")
            << rawApng(c, 4, 8, {{QByteArray("\xFF\xFF", 2), 0, 0, w, h}, {QByteArray("\x80\xBF", 2), 0, 0, w, h}})
            << qRgba(255, 255, 255, 255) << qRgba(128, 128, 128, 191);
        // 16 bits with a transparent colour: pixels of that colour are clear, all 16 bits matched.
        const QByteArray key = fixtures::pngChunk("tRNS", QByteArray("\x12\x34\x56\x78\x9A\xBC", 6));
        QTest::newRow("16-bit RGB with a transparent colour, opaque later frame")
            << rawApng(c, 2, 16,
                       {{QByteArray("\xFF\xFF\0\0\0\0", 6), 0, 0, w, h},
                        {QByteArray("\x12\x34\x56\x78\x9A\xBD", 6), 0, 0, w, h}},
                       key)
            << Red << qRgb(0x12, 0x56, 0x9A);
        QTest::newRow("16-bit RGB with a transparent colour, clear later frame")
            << rawApng(c, 2, 16,
                       {{QByteArray("\xFF\xFF\0\0\0\0", 6), 0, 0, w, h},
                        {QByteArray("\x12\x34\x56\x78\x9A\xBC", 6), 0, 0, w / 2, h / 2}},
                       key)
            << Red << Clear;
        const QByteArray greyKey = fixtures::pngChunk("tRNS", QByteArray("\x80\x01", 2));
        QTest::newRow("16-bit grey with a transparent colour, clear later frame")
            << rawApng(c, 0, 16,
                       {{QByteArray("\xFF\xFF", 2), 0, 0, w, h}, {QByteArray("\x80\x01", 2), 0, 0, w / 2, h / 2}},
                       greyKey)
            << qRgb(255, 255, 255) << Clear;
        QTest::newRow("16-bit grey with a transparent colour, opaque later frame")
            << rawApng(c, 0, 16, {{QByteArray("\xFF\xFF", 2), 0, 0, w, h}, {QByteArray("\x80\x02", 2), 0, 0, w, h}},
                       greyKey)
            << qRgb(255, 255, 255) << qRgb(0x80, 0x80, 0x80);
        const QByteArray palette = fixtures::pngChunk("PLTE", QByteArray("\xFF\0\0\0\0\x80", 6)) +
                                   fixtures::pngChunk("tRNS", QByteArray("\xFF\xBF", 2));
        QTest::newRow("8-bit palette with transparency")
            << rawApng(c, 3, 8, {{QByteArray("\0", 1), 0, 0, w, h}, {QByteArray("\1", 1), 0, 0, w, h}}, palette) << Red
            << see;
        QTest::newRow("1-bit palette with transparency")
            << rawApng(c, 3, 1, {{QByteArray("\0", 1), 0, 0, w, h}, {QByteArray("\xFF", 1), 0, 0, w, h}}, palette)
            << Red << see;
    }
    void laterFramesKeepTheirAlpha()
    {
        QFETCH(QByteArray, file);
        QFETCH(QRgb, first);
        QFETCH(QRgb, last);
        auto text = [](QRgb v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')); };
        struct Load
        {
            int style;
            bool keep;
        };
        for (const Load &how : {Load{-1, false}, Load{-1, true}, Load{2, true}}) {
            const QString where = QStringLiteral("style %1, keep %2: ").arg(how.style).arg(how.keep);
            stdPicEx2 loader;
            loader.setEnableAPNGSupport(true);
            const PicturePtr pic = loader.LoadPictureEx(file, how.style, how.keep);
            QVERIFY(pic);
            QCOMPARE(typeOf(pic), quint32(PicTypeAnimatedPng));
            const standin::GpImagePtr image = framesOf(pic);
            QVERIFY(image);
            const QRgb page0 = pagePixel(*image, 0, 0, 0);
            QVERIFY2(nearRgba(page0, first), qPrintable(where + text(page0)));
            QVERIFY(loader.SetFrameGifPng(pic, 2));
            QCOMPARE(loader.HasTransparency(pic) != 0, qAlpha(last) < 255);
            const QRgb shown = pic->toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
            QVERIFY2(nearRgba(shown, last), qPrintable(where + text(shown)));
            const PicturePtr copy = loader.CopyStdPicture(pic);
            QVERIFY(copy);
            const QRgb copied = copy->toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
            QVERIFY2(nearRgba(copied, last), qPrintable(where + text(copied)));
            // Drawn over white, the frame's colour is mixed with it by its alpha.
            QImage canvas(8, 8, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            QVERIFY(pic->render(p, QRectF(0, 0, 128, 64)));
            p.end();
            auto over = [&](int v) { return (v * qAlpha(last) + 255 * (255 - qAlpha(last)) + 127) / 255; };
            const QRgb drawn = canvas.pixel(0, 0);
            const QRgb mixed = qRgb(over(qRed(last)), over(qGreen(last)), over(qBlue(last)));
            QVERIFY2(nearRgba(drawn, mixed), qPrintable(where + text(drawn) + QStringLiteral(" for ") + text(mixed)));
        }
    }

    void chunkCrc()
    {
        // The IEND chunk's CRC is AE 42 60 82 in the file.
        QCOMPARE(ApngFrames::CheckChunkCrc(QByteArray("IEND"), 0, 4), 0x826042AEu);
        QCOMPARE(ApngFrames::ReverseLongBytes(0x11223344u), 0x44332211u);
        QCOMPARE(ApngFrames::CheckChunkCrc(QByteArray("IEND"), 2, 4), 0u); // outside the bytes
    }
};

ZELVANO_TEST_MAIN(TestApng)
#include "tst_imaging_apng.moc"
