// Painting a picture onto a destination (scale modes, source parts, mirroring), the render
// callbacks a loader attaches with SetCallBacks, and per-picture image attributes.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/DeviceContext.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>
#include <QtTest>

using namespace imaging;
using standin::DeviceContext;

namespace {

// 8 x 8 in four quadrants: red, blue over green, yellow.
QByteArray quadrants()
{
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y,
                         y < 4 ? (x < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                               : (x < 4 ? qRgb(0, 255, 0) : qRgb(255, 255, 0)));
    return fixtures::encode(img, "png");
}

char colourLetter(QColor c)
{
    auto is = [&](int r, int g, int b) {
        return qAbs(c.red() - r) < 40 && qAbs(c.green() - g) < 40 && qAbs(c.blue() - b) < 40;
    };
    if (is(255, 0, 0))
        return 'R';
    if (is(0, 0, 255))
        return 'B';
    if (is(0, 255, 0))
        return 'G';
    if (is(255, 255, 0))
        return 'Y';
    if (is(255, 255, 255))
        return 'W';
    return '?';
}

// The colours at the centres of the four quarters of a rectangle: TL, TR, BL, BR.
QByteArray quarters(const QImage &canvas, const QRect &r)
{
    QByteArray out;
    for (const QPointF f : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)})
        out += colourLetter(canvas.pixelColor(r.x() + int(r.width() * f.x()), r.y() + int(r.height() * f.y())));
    return out;
}

QImage whiteCanvas()
{
    QImage canvas(60, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

using fixtures::flagsOf;

} // namespace

class TestPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    // Positions in twips through a destination object, or pixels through a device context.
    void paintPictureEx_data()
    {
        QTest::addColumn<bool>("handle");
        // Each row passes eight floats in this order. A width or height of 0 means the picture's
        // own size. A negative destination width or height mirrors the picture on that axis.
        QTest::addColumn<QList<float>>("args"); // X1, Y1, Width1, Height1, X2, Y2, Width2, Height2
        QTest::addColumn<QRect>("drawn");
        QTest::addColumn<QByteArray>("colours");
        // At 96 per inch, 15 twips make one pixel, so X1 150 and Y1 75 land at pixel (10, 5). Zero
        // sizes keep the 8 x 8 source size.
        QTest::newRow("twips, own size") << false << QList<float>{150, 75, 0, 0, 0, 0, 0, 0} << QRect(10, 5, 8, 8)
                                         << QByteArray("RBGY");
        // 480 / 15 = 32 and 300 / 15 = 20, so the picture is stretched to 32 x 20 pixels, still
        // starting at (10, 5).
        QTest::newRow("twips, stretched")
            << false << QList<float>{150, 75, 480, 300, 0, 0, 0, 0} << QRect(10, 5, 32, 20) << QByteArray("RBGY");
        // X1 630 is pixel 42 and the width is -32, so the drawing spans 10..42 and runs right to
        // left. Left and right colours swap in each row.
        QTest::newRow("twips, mirrored left to right, ending at X1")
            << false << QList<float>{630, 75, -480, 300, 0, 0, 0, 0} << QRect(10, 5, 32, 20) << QByteArray("BRYG");
        // Y1 375 is pixel 25 and the height is -20, so the rows span 5..25 flipped, putting green
        // and yellow on top.
        QTest::newRow("twips, mirrored top to bottom")
            << false << QList<float>{150, 375, 480, -300, 0, 0, 0, 0} << QRect(10, 5, 32, 20) << QByteArray("GYRB");
        // Source values are in twips here as well. A width of 60 twips is 4 source pixels and a
        // height of 120 twips is 8, so only the red and green columns are stretched across.
        QTest::newRow("twips, left half of the source")
            << false << QList<float>{150, 75, 480, 300, 0, 0, 60, 120} << QRect(10, 5, 32, 20) << QByteArray("RRGG");
        // Y2 60 twips is source row 4 and the height is 4 rows, so only the green and yellow half
        // is drawn.
        QTest::newRow("twips, bottom half of the source")
            << false << QList<float>{150, 75, 480, 300, 0, 60, 120, 60} << QRect(10, 5, 32, 20) << QByteArray("GYGY");
        QTest::newRow("twips, negative source values count as positive")
            << false << QList<float>{150, 75, 480, 300, 0, -60, -120, -60} << QRect(10, 5, 32, 20)
            << QByteArray("GYGY");
        // Through a device context handle the values are pixels already, so (10, 5) is used with
        // no twip conversion.
        QTest::newRow("pixels, own size")
            << true << QList<float>{10, 5, 0, 0, 0, 0, 0, 0} << QRect(10, 5, 8, 8) << QByteArray("RBGY");
        // Source x 4 and width 4 take the blue and yellow half. Mirroring swaps columns that
        // already share a colour, so each row stays one colour.
        QTest::newRow("pixels, right half of the source, mirrored")
            << true << QList<float>{42, 5, -32, 20, 4, 0, 4, 8} << QRect(10, 5, 32, 20) << QByteArray("BBYY");
    }
    void paintPictureEx()
    {
        QFETCH(bool, handle);
        QFETCH(QList<float>, args);
        QFETCH(QRect, drawn);
        QFETCH(QByteArray, colours);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        QVERIFY(pic);
        QImage canvas = whiteCanvas();
        QPainter p(&canvas);
        // The destination object converts twips to pixels using the 96 given here.
        PainterDestination twips(&p, ScaleTwips, 96);
        DeviceContext dc(&p);
        // One QVariant carries either the device context handle as a number or a pointer to the
        // twips destination, so both paths go through the same call.
        const QVariant destination = handle ? QVariant(dc.handle()) : QVariant::fromValue<PaintDestination *>(&twips);
        loader.PaintPictureEx(destination, pic, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
        // The painter is ended before the canvas is read so that every drawing step has reached
        // the image.
        p.end();
        QCOMPARE(quarters(canvas, drawn), colours);
        // Nothing outside the rectangle.
        QCOMPARE(colourLetter(canvas.pixelColor(drawn.left() - 2, drawn.center().y())), 'W');
        QCOMPARE(colourLetter(canvas.pixelColor(drawn.right() + 2, drawn.center().y())), 'W');
    }

    // Destinations that are no drawing surface, while a live device context waits on a white
    // canvas: the text and the unknown handle are one number from its handle, the 16-bit
    // integer is its handle cut to 16 bits. Nothing may land on the canvas.
    void paintPictureExDrawsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("16-bit integer") << "short";
        QTest::newRow("text naming the live handle") << "text";
        QTest::newRow("unknown handle") << "unknown";
        QTest::newRow("null destination object") << "null";
    }
    void paintPictureExDrawsNothing()
    {
        QFETCH(QString, kind);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        QVERIFY(pic);
        QImage canvas = whiteCanvas();
        QPainter p(&canvas);
        DeviceContext dc(&p);
        // A nonzero live handle makes the truncated, text and plus-one values below stand for
        // something close to, but not, the real handle.
        QVERIFY(dc.handle() != 0);
        const QVariant destination = kind == QLatin1String("short")  ? QVariant::fromValue<qint16>(qint16(dc.handle()))
                                     : kind == QLatin1String("text") ? QVariant(QString::number(dc.handle()))
                                     : kind == QLatin1String("unknown")
                                         ? QVariant(dc.handle() + 1)
                                         : QVariant::fromValue<PaintDestination *>(nullptr);
        // Every bad destination is tried with a loaded picture, a null picture and an empty
        // picture. None of these nine calls may draw.
        for (const PicturePtr &each : {pic, PicturePtr(), standin::StdPicture::createEmpty()})
            loader.PaintPictureEx(destination, each, 0, 0, 60, 40);
        p.end();
        // Comparing whole images catches even one changed pixel.
        QCOMPARE(canvas, whiteCanvas());

        // The same call through the live handle covers the canvas: the check above can see a drawing.
        QPainter again(&canvas);
        DeviceContext live(&again);
        loader.PaintPictureEx(QVariant(live.handle()), pic, 0, 0, 60, 40);
        again.end();
        // With a 60 x 40 canvas the quarter samples fall at (15, 10), (45, 10), (15, 30) and (45,
        // 30).
        QCOMPARE(quarters(canvas, canvas.rect()), QByteArray("RBGY"));
    }

    void callbackModes_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<quint32>("callbackBits");
        // The expected bits are read through ImageFlag::CallbackMask, so other flags on the
        // picture do not affect the comparison.
        QTest::newRow("style 2, mode 1") << 2 << 1 << true << 0x50u;
        QTest::newRow("style 2, mode 2") << 2 << 2 << true << 0x60u;
        QTest::newRow("style 2, mode 3") << 2 << 3 << true << 0x70u;
        QTest::newRow("style 1, mode 3") << 1 << 3 << true << 0x70u;
        QTest::newRow("style 2, mode 4") << 2 << 4 << false << 0x00u;
        QTest::newRow("style 3, mode 1") << 3 << 1 << false << 0x00u;
        // Style 3 accepts mode 4 but records the same bits as mode 1. With style 2, mode 4 is
        // refused.
        QTest::newRow("style 3, mode 4 is stored as 1") << 3 << 4 << true << 0x50u;
        QTest::newRow("mode 5") << 2 << 5 << false << 0x00u;
        QTest::newRow("mode -1") << 2 << -1 << false << 0x00u;
        // Mode 0 succeeds and leaves no callback bits set.
        QTest::newRow("mode 0 without callbacks") << 2 << 0 << true << 0x00u;
        QTest::newRow("unmanaged picture") << 0 << 1 << false << 0x00u;
    }
    void callbackModes()
    {
        QFETCH(int, style);
        QFETCH(int, mode);
        QFETCH(bool, answer);
        QFETCH(quint32, callbackBits);
        stdPicEx2 loader;
        // Marking the EventHandler signal as handled lets SetCallBacks proceed. With no handler
        // connected it raises error 438, as unhandledEventHandlerRaises438 shows.
        connect(&loader, &stdPicEx2::EventHandler, this, [](bool &handled) { handled = true; });
        const PicturePtr pic = loader.LoadPictureEx(quadrants(), style);
        QVERIFY(pic);
        QCOMPARE(loader.SetCallBacks(pic, QStringLiteral("k"), mode), answer);
        // A style 0 picture is unmanaged, so only the return value is checked and its flags are
        // not read.
        if (style > 0)
            QCOMPARE(flagsOf(pic) & ImageFlag::CallbackMask, callbackBits);
    }

    void callbackRecordReplacedAndRemoved()
    {
        stdPicEx2 loader;
        connect(&loader, &stdPicEx2::EventHandler, this, [](bool &handled) { handled = true; });
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        QVERIFY(loader.SetCallBacks(pic, QStringLiteral("first"), 2));
        // The second record replaces the first, so the mode 2 bits are gone and the key becomes
        // "second".
        QVERIFY(loader.SetCallBacks(pic, QStringLiteral("second"), 1, true));
        const auto state = SharedState::existing();
        QCOMPARE(flagsOf(pic) & ImageFlag::CallbackMask, quint32(ImageFlag::PreRender)); // himetric kept
        QCOMPARE(state->callback(pic.get())->pictureKey, QStringLiteral("second"));
        // An empty key with mode 0 detaches the record and clears every callback bit.
        QVERIFY(loader.SetCallBacks(pic, {}, 0));
        QCOMPARE(flagsOf(pic) & ImageFlag::CallbackMask, 0u);
        QVERIFY(!state->callback(pic.get()));
    }

    void unhandledEventHandlerRaises438()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        try {
            // No EventHandler slot is connected, so nothing marks the event handled and the call
            // must throw instead of returning.
            loader.SetCallBacks(pic, QStringLiteral("k"), 3);
            QFAIL("no error raised");
        } catch (const RuntimeError &e) {
            QCOMPARE(e.number(), 438);
        }
        // The failed call must leave neither flags nor a shared record behind.
        QCOMPARE(flagsOf(pic) & ImageFlag::CallbackMask, 0u);
        QVERIFY(!SharedState::existing()->callback(pic.get()));
    }

    // The drawing code's events reach the loader that attached them, with its key.
    void renderEventsThroughCallbacks()
    {
        stdPicEx2 loader;
        connect(&loader, &stdPicEx2::EventHandler, this, [](bool &handled) { handled = true; });
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        QVERIFY(loader.SetCallBacks(pic, QStringLiteral("logo"), 3));
        QStringList seen;
        QRect preSource;
        connect(&loader, &stdPicEx2::PreRender, this, [&](RenderEvent &e) {
            seen << "pre:" + e.key;
            preSource = QRect(e.srcX, e.srcY, e.srcCx, e.srcCy);
            // Busy while its own event runs: no new callbacks, removal only.
            QVERIFY(!loader.SetCallBacks(pic, QStringLiteral("again"), 1));
        });
        connect(&loader, &stdPicEx2::PostRender, this, [&](RenderEvent &e) { seen << "post:" + e.key; });
        connect(&loader, &stdPicEx2::SetHGraphics, this, [&](GraphicsEvent &e) { seen << "graphics:" + e.key; });
        QImage canvas = whiteCanvas();
        QPainter p(&canvas);
        // Rendering into 32 x 32 fires the three events in a fixed order: PreRender, then
        // SetHGraphics, then PostRender. Each event carries the key given to SetCallBacks.
        QVERIFY(pic->render(p, QRectF(0, 0, 32, 32)));
        p.end();
        QCOMPARE(seen, (QStringList{"pre:logo", "graphics:logo", "post:logo"}));
        QCOMPARE(preSource, QRect(0, 0, 8, 8)); // pixels, not HIMETRIC
    }

    void ownerDrawnThroughCallbacks()
    {
        stdPicEx2 loader;
        connect(&loader, &stdPicEx2::EventHandler, this, [](bool &handled) { handled = true; });
        const PicturePtr pic = loader.LoadPictureEx(quadrants(), 3);
        // Mode 4 is accepted here because the picture was loaded with style 3.
        QVERIFY(loader.SetCallBacks(pic, QStringLiteral("own"), 4));
        int ownerDrawn = 0;
        connect(&loader, &stdPicEx2::OwnerDrawn, this, [&](RenderEvent &e) {
            ++ownerDrawn;
            QCOMPARE(e.key, QStringLiteral("own"));
            // The slot paints the destination rectangle itself through the event's painter.
            e.hdc->fillRect(QRect(e.dstX, e.dstY, e.dstCx, e.dstCy), Qt::green);
        });
        QImage canvas = whiteCanvas();
        QPainter p(&canvas);
        pic->render(p, QRectF(0, 0, 20, 20));
        p.end();
        QCOMPARE(ownerDrawn, 1);
        // Drawn normally, pixel (10, 10) of a 20 x 20 target maps to source pixel (4, 4), which is
        // yellow. Green therefore proves the owner's fill replaced the picture.
        QCOMPARE(colourLetter(canvas.pixelColor(10, 10)), 'G');
    }

    // Events go to the loader that last attached them; a destroyed owner gets none.
    void eventsFollowTheLastOwner()
    {
        // The first loader lives on the heap so that it can be destroyed partway through the test.
        auto first = std::make_unique<stdPicEx2>();
        stdPicEx2 second;
        for (stdPicEx2 *l : {first.get(), &second})
            connect(l, &stdPicEx2::EventHandler, this, [](bool &handled) { handled = true; });
        const PicturePtr pic = first->LoadPictureEx(quadrants());
        int toFirst = 0, toSecond = 0;
        connect(first.get(), &stdPicEx2::PreRender, this, [&](RenderEvent &) { ++toFirst; });
        connect(&second, &stdPicEx2::PreRender, this, [&](RenderEvent &) { ++toSecond; });
        auto draw = [&] {
            QImage canvas = whiteCanvas();
            QPainter p(&canvas);
            return pic->render(p, QRectF(0, 0, 8, 8));
        };
        // After the first draw only the first loader has heard of it. Attaching through the second
        // loader then moves ownership, so the second draw reaches only the second loader.
        QVERIFY(first->SetCallBacks(pic, QStringLiteral("a"), 1));
        QVERIFY(draw());
        QVERIFY(second.SetCallBacks(pic, QStringLiteral("b"), 1));
        QVERIFY(draw());
        QCOMPARE(toFirst, 1);
        QCOMPARE(toSecond, 1);
        // Ownership is moved back to the first loader, so destroying it leaves the picture with no
        // owner at all.
        QVERIFY(first->SetCallBacks(pic, QStringLiteral("a"), 1));
        first.reset();
        QVERIFY(draw()); // the picture still draws; nobody hears of it
        QCOMPARE(toSecond, 1);
        // Destroying the owner also cleared the picture's callback bits.
        QCOMPARE(flagsOf(pic) & ImageFlag::CallbackMask, 0u);
    }

    void imageAttributes()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(quadrants());
        ImageAttributes noRed;
        // Matrix entry 0 carries red input into red output, so zero removes red from the red
        // quadrant.
        noRed.colorMatrix[0] = 0.f; // red in -> no red out
        auto topLeft = [&] {
            QImage canvas = whiteCanvas();
            QPainter p(&canvas);
            pic->render(p, QRectF(0, 0, 8, 8));
            p.end();
            return canvas.pixelColor(1, 1);
        };
        QVERIFY(loader.SetImageAttributesHandle(pic, &noRed));
        // Restoring the local matrix after the call must not bring red back. The rendered result
        // below still shows red as 0.
        noRed.colorMatrix[0] = 1.f; // the picture keeps its own copy
        // Pixel (1, 1) lies in the red top-left quadrant, so its red channel shows whether the
        // matrix was applied.
        QCOMPARE(topLeft().red(), 0);
        QVERIFY(flagsOf(pic) & ImageFlag::HasAttributes);
        // Passing null removes the attributes and clears the HasAttributes flag.
        QVERIFY(loader.SetImageAttributesHandle(pic, nullptr));
        QCOMPARE(topLeft().red(), 255);
        QVERIFY(!(flagsOf(pic) & ImageFlag::HasAttributes));

        const PicturePtr style1 = loader.LoadPictureEx(quadrants(), 1);
        // Pictures loaded with style 1 or style 0 refuse attributes, so the call returns false for
        // both.
        QVERIFY(!loader.SetImageAttributesHandle(style1, &noRed));
        QVERIFY(!loader.SetImageAttributesHandle(loader.LoadPictureEx(quadrants(), 0), &noRed));
    }
};

ZELVANO_TEST_MAIN(TestPaint)
#include "tst_imaging_paint.moc"
