// Drawing managed pictures: with their transparency on images, widgets and PDF pages, the
// drawing routine's answers, clipping, interpolation and the render events.
#include "Fixtures.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/SharedState.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace imaging;

namespace {

using fixtures::near;

// Draws pictures loaded by stdPicEx2 onto QImage canvases, a widget and a PDF page, then reads
// pixels back. It checks transparency, blending, clipping, interpolation, Render's return codes,
// and the PreRender, PostRender, OwnerDrawn and SetHGraphics signals. Canvases start opaque white,
// so a fully transparent source pixel reads white. attachCallbacks stores a CallbackRecord for a
// picture in SharedState and ORs event flags into that picture's flags; each slot that listens to
// a signal attaches a record this way first. Every slot makes its own loader, and
// picturesOutliveTheirLoader checks what remains once the loader is destroyed first.
QImage whiteCanvas(int w, int h)
{
    // RGB32 has no alpha channel, so whatever is drawn is composited over opaque white.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Paints one picture scaled into its whole area, as a designer image control does.
class PictureWidget : public QWidget
{
public:
    // Set by the test before grabbing. While it is null the widget paints plain white.
    PicturePtr picture;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Scales the picture to the whole widget, so with 80x80 and an 8x8 GIF each source pixel
        // covers a 10x10 block.
        if (picture)
            picture->render(p, QRectF(rect()));
    }
};

// Moves a record carrying key and owner into the shared state for pic, then ORs eventFlags into
// the picture's current flags, keeping the bits already set. With eventFlags 0 only the record is
// added, as clippedToTheDestination uses it.
void attachCallbacks(stdPicEx2 &owner, const PicturePtr &pic, quint32 eventFlags, const QString &key = "k")
{
    const auto state = SharedState::existing();
    auto cb = std::make_unique<CallbackRecord>();
    cb->pictureKey = key;
    cb->owner = &owner;
    state->setCallback(pic.get(), std::move(cb));
    state->setFlags(pic.get(), state->flags(pic.get()) | eventFlags);
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }

    // The card pictures: transparent pixels show the background, opaque ones their colour.
    void transparencyOnImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QColor>("opaque");
        // The GIF's opaque half is green and the PNG's upper right quarter is red, while both left
        // halves are clear.
        QTest::newRow("gif") << fixtures::transparentGif() << QColor(0, 255, 0);
        QTest::newRow("png") << fixtures::pngPartialAlpha() << QColor(255, 0, 0);
    }
    void transparencyOnImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QColor, opaque);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic);
        // Draws at 8x8 and at 80x80 with a 10-pixel margin. At scale 10, q is 20, so (30,30) lies
        // in the clear left half and (70,30) in the opaque right, and (5,5) is in the margin
        // outside the drawn rectangle.
        for (int scale : {1, 10}) {
            QImage canvas = whiteCanvas(8 * scale + 20, 8 * scale + 20);
            QPainter p(&canvas);
            QVERIFY(pic->render(p, QRectF(10, 10, 8 * scale, 8 * scale)));
            p.end();
            const int q = 2 * scale; // a quarter of the picture in
            QVERIFY(near(canvas.pixelColor(10 + q, 10 + q), Qt::white, 12));
            QVERIFY(near(canvas.pixelColor(10 + 3 * q, 10 + q), opaque, 12));
            QVERIFY(near(canvas.pixelColor(5, 5), Qt::white, 12));
        }
        // The picture on its own keeps its alpha (for a label's pixmap).
        const QImage own = pic->toImage();
        QCOMPARE(own.size(), QSize(8, 8));
        QCOMPARE(own.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(own.pixelColor(6, 1).alpha(), 255);
    }

    void partialAlphaBlends()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        QImage canvas = whiteCanvas(8, 8);
        QPainter p(&canvas);
        pic->render(p, QRectF(0, 0, 8, 8));
        p.end();
        // Pixel (6,6) of the PNG is partly transparent blue. Over white it is expected near
        // (127,127,255), which blue at about half alpha gives.
        QVERIFY(near(canvas.pixelColor(6, 6), QColor(127, 127, 255), 3));
    }

    void onAWidget()
    {
        stdPicEx2 loader;
        PictureWidget w;
        w.resize(80, 80);
        w.picture = loader.LoadPictureEx(fixtures::transparentGif());
        // grab() runs paintEvent offscreen. (20,40) lands in the GIF's clear left half and (60,40)
        // in its green right half.
        const QImage shot = w.grab().toImage();
        QVERIFY(near(shot.pixelColor(20, 40), Qt::white, 12));
        QVERIFY(near(shot.pixelColor(60, 40), QColor(0, 255, 0), 12));
    }

    void onAPdfPage()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // The slot is skipped rather than failed when the converter is absent.
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        stdPicEx2 loader;
        const PicturePtr gif = loader.LoadPictureEx(fixtures::transparentGif());
        const PicturePtr png = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // A 2x1-inch page with no margins, rasterised at 80 dpi, becomes 160x80 pixels. Each
            // one-inch picture then covers 80x80, the GIF in x 0..79 and the PNG in x 80..159.
            printer.setPageSize(QPageSize(QSizeF(2, 1), QPageSize::Inch));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&printer);
            // One inch per picture, in the printer's own units.
            const double inch = printer.resolution();
            QVERIFY(gif->render(p, QRectF(0, 0, inch, inch)));
            QVERIFY(png->render(p, QRectF(inch, 0, inch, inch)));
        }
        QProcess proc;
        // With -singlefile the output is page.png, with no page number added.
        proc.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(proc.waitForFinished(-1)); // ctest's limit catches a hang
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QCOMPARE(page.size(), QSize(160, 80));
        QVERIFY(near(page.pixelColor(20, 40), Qt::white, 12));              // gif, transparent half
        QVERIFY(near(page.pixelColor(60, 40), QColor(0, 255, 0), 12));      // gif, opaque half
        QVERIFY(near(page.pixelColor(100, 20), Qt::white, 12));             // png, transparent half
        QVERIFY(near(page.pixelColor(140, 20), QColor(255, 0, 0), 12));     // png, opaque red
        QVERIFY(near(page.pixelColor(140, 60), QColor(127, 127, 255), 16)); // png, half blue
    }

    void answers()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        QImage canvas = whiteCanvas(8, 8);
        QPainter p(&canvas);
        // The arguments are the destination x, y, cx and cy, then the source x, y, cx and cy in
        // picture units. A source height of 0 or a destination width of 0 returns
        // CtlE_InvalidPropertyValue and draws nothing, as the white pixel at (6,1) shows.
        QCOMPARE(pic->Render(&p, 0, 0, 8, 8, 0, pic->height(), pic->width(), 0), StdPicture::CtlE_InvalidPropertyValue);
        QCOMPARE(pic->Render(&p, 0, 0, 0, 8, 0, pic->height(), pic->width(), -pic->height()),
                 StdPicture::CtlE_InvalidPropertyValue);
        p.end();
        QCOMPARE(canvas.pixelColor(6, 1), QColor(Qt::white));
        // A null painter gives E_Fail. The source rectangle here starts at y = height with cy =
        // -height, the form that succeeds elsewhere.
        QCOMPARE(pic->Render(nullptr, 0, 0, 8, 8, 0, pic->height(), pic->width(), -pic->height()), StdPicture::E_Fail);

        // Preset to 99 so the comparison proves that getAttributes wrote the value. The alpha PNG
        // reports Transparent, the JPEG reports 0, and a null pointer gives E_InvalidArg.
        quint32 attributes = 99;
        QCOMPARE(pic->getAttributes(&attributes), StdPicture::S_Ok);
        QCOMPARE(attributes, quint32(StdPicture::Transparent));
        QCOMPARE(pic->getAttributes(nullptr), StdPicture::E_InvalidArg);
        const PicturePtr jpeg =
            loader.LoadPictureEx(fixtures::jpegWithOrientation(fixtures::solid(4, 4, 0xFF808080), 0));
        QCOMPARE(jpeg->getAttributes(&attributes), StdPicture::S_Ok);
        QCOMPARE(attributes, 0u);
    }

    void ownerDrawn()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha(), 3);
        QImage canvas = whiteCanvas(8, 8);
        QPainter p(&canvas);
        // Style 3 still returns true but paints nothing itself.
        QVERIFY(pic->render(p, QRectF(0, 0, 8, 8)));
        QCOMPARE(canvas.pixelColor(6, 1), QColor(Qt::white)); // draws nothing itself

        QList<QRect> drawn;
        connect(&loader, &stdPicEx2::OwnerDrawn, this, [&](RenderEvent &e) {
            drawn.append(QRect(e.dstX, e.dstY, e.dstCx, e.dstCy));
            QCOMPARE(e.key, QStringLiteral("logo"));
            QCOMPARE(e.picture, pic);
        });
        // OwnerDrawn comes only after a record with PreRender is attached. The single render then
        // reports the destination exactly as given, together with key "logo" and the same picture.
        attachCallbacks(loader, pic, ImageFlag::PreRender, QStringLiteral("logo"));
        QVERIFY(pic->render(p, QRectF(1, 2, 5, 6)));
        p.end();
        QCOMPARE(drawn, QList<QRect>{QRect(1, 2, 5, 6)});
    }

    void clippedToTheDestination()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::encode(fixtures::solid(8, 8, 0xFFFF0000), "png"));
        // Forcing GDI+ plus a record with no event flags is enough for SetHGraphics to be emitted
        // during the draw.
        loader.SetForceGDIplusUsage(pic, true);
        attachCallbacks(loader, pic, 0);
        // The handler widens the drawing; the draw stays inside the rectangle given to Render.
        connect(&loader, &stdPicEx2::SetHGraphics, this, [](GraphicsEvent &e) {
            e.dstX -= 10;
            e.dstY -= 10;
            e.dstCx += 20;
            e.dstCy += 20;
        });
        QImage canvas = whiteCanvas(40, 40);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(10, 10, 20, 20)));
        p.end();
        QCOMPARE(canvas.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(20, 20), QColor(255, 0, 0));
        QCOMPARE(canvas.pixelColor(35, 35), QColor(Qt::white));
    }

    void interpolationFollowsTheQuality()
    {
        // A 2x1 black and white strip stretched to 40 wide puts x = 17 in the black half, which
        // spans 0..19.
        QImage stripes(2, 1, QImage::Format_RGB32);
        stripes.setPixel(0, 0, qRgb(0, 0, 0));
        stripes.setPixel(1, 0, qRgb(255, 255, 255));
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::encode(stripes, "png"));
        auto drawAt = [&](int quality) {
            // Quality is set on the same picture before each draw, so each call sees only its own
            // setting.
            loader.SetScalingQuality(pic, quality);
            QImage canvas = whiteCanvas(40, 4);
            QPainter p(&canvas);
            pic->render(p, QRectF(0, 0, 40, 4));
            p.end();
            return canvas.pixelColor(17, 2);
        };
        // At quality 3 the pixel near the black and white boundary blends, giving a red value
        // strictly between 10 and 245.
        QCOMPARE(drawAt(1), QColor(0, 0, 0)); // nearest neighbour: still the black pixel
        const QColor smooth = drawAt(3);
        QVERIFY(smooth.red() > 10 && smooth.red() < 245);
    }

    // Shrinking at the high qualities averages: a fine checkerboard becomes flat grey, also
    // when the painter itself scales (a printer page) and when the picture is mirrored.
    void highQualityShrinkAverages_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<qreal>("painterScale");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("quality 3") << 3 << 1.0 << false;
        QTest::newRow("quality 2") << 2 << 1.0 << false;
        QTest::newRow("quality 3, painter scaled") << 3 << 0.5 << false;
        QTest::newRow("quality 3, mirrored") << 3 << 1.0 << true;
    }
    void highQualityShrinkAverages()
    {
        QFETCH(int, quality);
        QFETCH(qreal, painterScale);
        QFETCH(bool, mirrored);
        // A checker of 2x2 squares, where (x/2 + y/2) & 1 picks white; for example (0,0) is black
        // and (2,0) is white. Shrunk to 37 pixels, each output pixel covers about 10.8 source
        // pixels, so averaging lands near 128.
        QImage checker(400, 400, QImage::Format_RGB32);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                checker.setPixel(x, y, ((x / 2 + y / 2) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::encode(checker, "png"));
        QVERIFY(pic);
        QVERIFY(loader.SetScalingQuality(pic, quality));
        for (int pass = 0; pass < 2; ++pass) { // the second pass draws from the kept shrunk pixels
            QImage canvas = whiteCanvas(40, 40);
            QPainter p(&canvas);
            p.scale(painterScale, painterScale);
            // Divides by the painter scale so the drawn square is 37 device pixels either way. At
            // 0.5 the side is 74 logical units, times 0.5 gives 37.
            const int side = qRound(37 / painterScale);
            const int hm = pic->height(), wm = pic->width();
            // Mirrored draws start at x = side with width -side, flipping horizontally within the
            // same 0..37 square. The source starts at y = hm with cy = -hm, as in answers.
            if (mirrored)
                QCOMPARE(pic->Render(&p, side, 0, -side, side, 0, hm, wm, -hm), StdPicture::S_Ok);
            else
                QCOMPARE(pic->Render(&p, 0, 0, side, side, 0, hm, wm, -hm), StdPicture::S_Ok);
            p.end();
            // All four sample points lie inside the 37-pixel square, and the allowed band is
            // 104..152 on red and green.
            for (const QPoint at : {QPoint(5, 5), QPoint(18, 18), QPoint(30, 9), QPoint(9, 30)}) {
                const QColor c = canvas.pixelColor(at);
                QVERIFY2(qAbs(c.red() - 128) <= 24 && qAbs(c.green() - 128) <= 24,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(at.x()).arg(at.y())));
            }
        }
    }

    void renderEvents()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        // One record enables all three events at once, and PixelSource is set beside the two
        // render events.
        attachCallbacks(loader, pic, ImageFlag::PreRender | ImageFlag::PostRender | ImageFlag::PixelSource);
        QImage canvas = whiteCanvas(20, 20);
        QImage buffer = whiteCanvas(20, 20);
        QPainter p(&canvas);
        QPainter bufferPainter(&buffer);

        bool useBuffer = false;
        int nested = 0;
        QRect post;
        QRect preSource;
        connect(&loader, &stdPicEx2::PreRender, this, [&](RenderEvent &e) {
            ++nested;
            // The handler sees the source as 0,0,8,8, then shifts dstX by 2. PostRender later
            // reports that shift as (3,1,8,8).
            preSource = QRect(e.srcX, e.srcY, e.srcCx, e.srcCy);
            e.dstX += 2;
            if (useBuffer)
                e.bufferHdc = &bufferPainter;
            // A flag change by the handler does not survive the event.
            SharedState::existing()->setFlags(pic.get(), 0);
            // Drawing the same picture again inside raises no nested events.
            QImage other = whiteCanvas(8, 8);
            QPainter op(&other);
            // nested stays at 1, which shows that the inner render raises no second PreRender.
            e.picture->render(op, QRectF(0, 0, 8, 8));
        });
        connect(&loader, &stdPicEx2::PostRender, this,
                [&](RenderEvent &e) { post = QRect(e.dstX, e.dstY, e.dstCx, e.dstCy); });

        QVERIFY(pic->render(p, QRectF(1, 1, 8, 8)));
        QCOMPARE(nested, 1);
        QCOMPARE(preSource, QRect(0, 0, 8, 8));
        QCOMPARE(post, QRect(3, 1, 8, 8)); // as the handler changed it
        // The flags read after the draw are not the 0 set inside the handler.
        QCOMPARE(SharedState::existing()->flags(pic.get()), 0x21001372u);

        // With a buffer painter handed back, drawing goes into buffer at the shifted position.
        // Buffer pixel (9,2) is red: dst 1 + shift 2 = 3, plus source column 6. PostRender then
        // reports the destination as given, (1,1,8,8).
        useBuffer = true;
        QVERIFY(pic->render(p, QRectF(1, 1, 8, 8)));
        QCOMPARE(post, QRect(1, 1, 8, 8)); // a buffer of its own: the destination as given
        p.end();
        // Both painters are ended before their images are read.
        bufferPainter.end();
        QVERIFY(near(buffer.pixelColor(3 + 6, 1 + 1), QColor(255, 0, 0), 12)); // drawn into the buffer
    }

    void picturesOutliveTheirLoader()
    {
        // The picture is declared outside the scope so it lives on after the loader that made it.
        PicturePtr pic;
        {
            stdPicEx2 loader;
            pic = loader.LoadPictureEx(fixtures::transparentGif());
            attachCallbacks(loader, pic, ImageFlag::PreRender);
        }
        // The callbacks of the gone loader are detached; the picture still draws with alpha.
        QCOMPARE(SharedState::existing()->flags(pic.get()) & ImageFlag::CallbackMask, 0u);
        QImage canvas = whiteCanvas(8, 8);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(0, 0, 8, 8)));
        p.end();
        // With the callbacks gone, rendering still returns true; the transparent (1,1) stays white
        // and (6,1) shows the GIF's green.
        QCOMPARE(canvas.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(6, 1), QColor(0, 255, 0));
    }
};

// Supplies main for this class. The .moc include provides the Q_OBJECT code for classes defined in
// a .cpp file.
ZELVANO_TEST_MAIN(TestRender)
#include "tst_imaging_render.moc"
