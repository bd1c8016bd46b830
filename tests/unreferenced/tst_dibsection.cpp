/*
 * Tests cDIBSection, a 24-bit pixel section with a 40-byte header and rows stored bottom first.
 * The tests cover row strides, byte and row order, resampling, random fill, copying to the
 * clipboard, raster operations onto and from a picture, behaviour once emptied, and refusal of
 * oversize sizes. init installs ScriptedDialogs before each test and cleanup removes the dialog
 * handler after it, so any message box the section raises is recorded instead of shown; the
 * clipboard test reads that record back. solid builds a uniform section from a picture, and byteAt
 * reads one raw byte by byte column and row.
 */
#include "TestMain.h"
#include "platform/ScriptedDialogs.h"
#include "unreferenced/cDIBSection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include <stdexcept>

namespace {
// A section whose every pixel is the colour given.
std::unique_ptr<cDIBSection> solid(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    auto dib = std::make_unique<cDIBSection>();
    dib->CreateFromPicture(img);
    return dib;
}

// x is a byte offset within the row, not a pixel: pixel p's blue, green and red bytes sit at 3p,
// 3p+1 and 3p+2.
std::uint8_t byteAt(const cDIBSection &dib, int x, int row)
{
    return dib.DIBSectionBitsPtr()[row * dib.BytesPerScanLine() + x];
}
} // namespace

class tst_DIBSection : public QObject
{
    Q_OBJECT

private slots:
    void init() { ScriptedDialogs::install(); }
    void cleanup() { Dialogs::install(nullptr); }

    // Each row takes three bytes per pixel, rounded up to a multiple of four: width 4 needs
    // exactly 12 bytes, while width 5 needs 15 and is padded to 16.
    void strides_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stride");
        QTest::newRow("1") << 1 << 4;
        QTest::newRow("2") << 2 << 8;
        QTest::newRow("3") << 3 << 12;
        QTest::newRow("4") << 4 << 12;
        QTest::newRow("5") << 5 << 16;
    }

    void strides()
    {
        QFETCH(int, width);
        QFETCH(int, stride);
        cDIBSection dib;
        // A fresh section has no size and no device context until Create is called.
        QCOMPARE(dib.Width(), 0);
        QCOMPARE(dib.Height(), 0);
        QCOMPARE(dib.hDC(), quintptr(0));
        QVERIFY(dib.Create(width, 3));
        QCOMPARE(dib.BytesPerScanLine(), stride);
        const auto &h = dib.header();
        QCOMPARE(h.biSize, 40);
        QCOMPARE(h.biBitCount, qint16(24));
        QCOMPARE(h.biPlanes, qint16(1));
        // biSizeImage covers the padded rows: for width 5 and 3 rows it is 16 × 3 = 48.
        QCOMPARE(h.biSizeImage, stride * 3);
        QVERIFY(dib.hDC() != 0 && dib.hDib() != 0 && dib.DIBSectionBitsPtr());
    }

    void rowZeroIsTheBottomLine()
    {
        QImage img(3, 2, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(255, 0, 0));
        img.setPixel(2, 0, qRgb(255, 0, 0));
        img.setPixel(0, 1, qRgb(0, 0, 255));
        img.setPixel(1, 1, qRgb(0, 0, 255));
        img.setPixel(2, 1, qRgb(0, 0, 255));
        cDIBSection dib;
        dib.CreateFromPicture(img);
        QCOMPARE(dib.Width(), 3);
        QCOMPARE(dib.Height(), 2);
        // Blue, green, red order; row 0 holds the picture's bottom (blue) line.
        QCOMPARE(byteAt(dib, 0, 0), std::uint8_t(255));
        QCOMPARE(byteAt(dib, 2, 0), std::uint8_t(0));
        QCOMPARE(byteAt(dib, 0, 1), std::uint8_t(0));
        QCOMPARE(byteAt(dib, 2, 1), std::uint8_t(255));
        // toImage turns the rows back, so the picture's top red line is at row 0 again.
        QCOMPARE(dib.toImage().pixel(0, 0), qRgb(255, 0, 0));
    }

    void resampleHalfToEven()
    {
        QImage img(2, 2, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(0, 0, 0));
        img.setPixel(0, 1, qRgb(0, 0, 0));
        img.setPixel(1, 0, qRgb(255, 255, 255));
        img.setPixel(1, 1, qRgb(255, 255, 255));
        cDIBSection dib;
        dib.CreateFromPicture(img);
        // Resample takes the height first and then the width, so this widens the picture to 4
        // pixels while keeping its 2 rows.
        const auto wide = dib.Resample(2, 4);
        QVERIFY(wide);
        QCOMPARE(wide->Width(), 4);
        QCOMPARE(wide->Height(), 2);
        for (int row = 0; row < 2; ++row) {
            QList<int> values;
            for (int x = 0; x < 4; ++x)
                values.append(byteAt(*wide, 3 * x + 1, row));
            // The green bytes equal 255 times 0, ¼, ½ and ¾, rounded: 63.75 gives 64, 127.5 gives
            // the even 128, and 191.25 gives 191. The right column never reaches full white.
            QCOMPARE(values, (QList<int>{0, 64, 128, 191}));
        }
    }

    void resampleSizes()
    {
        const auto src = solid(7, 5, QColor(10, 20, 30));
        // Random content makes the exact byte comparisons below meaningful, since a flat colour
        // would match after almost any resampling.
        src->RandomiseBits(false);
        const std::vector<std::uint8_t> before(src->DIBSectionBitsPtr(),
                                               src->DIBSectionBitsPtr() + src->header().biSizeImage);
        const auto bigger = src->Resample(100, 200); // height first
        QVERIFY(bigger);
        QCOMPARE(bigger->Width(), 200);
        QCOMPARE(bigger->Height(), 100);
        // This keeps the source's height and width, so the result must be a byte-for-byte copy,
        // and the source must be unchanged as well.
        const auto same = src->Resample(5, 7);
        QVERIFY(same);
        QCOMPARE(std::vector<std::uint8_t>(same->DIBSectionBitsPtr(),
                                           same->DIBSectionBitsPtr() + same->header().biSizeImage),
                 before);
        QCOMPARE(
            std::vector<std::uint8_t>(src->DIBSectionBitsPtr(), src->DIBSectionBitsPtr() + src->header().biSizeImage),
            before);
    }

    void onePixelSourceCannotResample_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one wide") << QSize(1, 4);
        QTest::newRow("one high") << QSize(4, 1);
    }

    void onePixelSourceCannotResample()
    {
        QFETCH(QSize, size);
        const auto src = solid(size.width(), size.height(), Qt::gray);
        // A source one pixel wide or one pixel high cannot be resized. The next line passes height
        // and width back in Resample's order, giving the source's own size, which is still
        // allowed.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, src->Resample(8, 8));
        QVERIFY(src->Resample(size.height(), size.width())); // same size: a copy
    }

    void randomBitsLeavePadding_data()
    {
        QTest::addColumn<bool>("gray");
        QTest::newRow("grey") << true;
        QTest::newRow("colour") << false;
    }

    void randomBitsLeavePadding()
    {
        QFETCH(bool, gray);
        cDIBSection dib;
        QVERIFY(dib.Create(5, 6)); // 15 pixel bytes and 1 padding byte per row
        std::uint8_t *bits = dib.DIBSectionBitsPtr();
        // Marks each row's padding byte so that the check below can tell it was not written.
        for (int row = 0; row < 6; ++row)
            bits[row * 16 + 15] = 0xAB;
        dib.RandomiseBits(gray);
        int distinct = 0;
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(bits[row * 16 + 15], std::uint8_t(0xAB));
            for (int x = 0; x < 15; x += 3) {
                const std::uint8_t b = bits[row * 16 + x], g = bits[row * 16 + x + 1], r = bits[row * 16 + x + 2];
                if (gray) {
                    QCOMPARE(g, b);
                    QCOMPARE(r, b);
                } else {
                    // In colour mode the checks require every blue byte to be 0.
                    QCOMPARE(b, std::uint8_t(0));
                }
                // Counts the green bytes that differ from the first pixel's green.
                distinct += (g != bits[1]) ? 1 : 0;
            }
        }
        QVERIFY(distinct > 0); // noise, not one flat value
    }

    void clipboard()
    {
        auto &dialogs = ScriptedDialogs::install();
        const auto dib = solid(4, 3, QColor(200, 100, 50));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

        // Asking for a DIB copy fails with one OK-only box and leaves the text already on the
        // clipboard in place.
        QVERIFY(!dib->CopyToClipboard(true));
        QCOMPARE(dialogs.messages().size(), 1);
        const MessageBoxRequest box = dialogs.messages().first();
        QCOMPARE(box.text, QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"));
        QVERIFY(box.title.isEmpty()); // the program's title
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

        // The bitmap copy puts an image with the section's size and colours on the clipboard.
        QVERIFY(dib->CopyToClipboard(false));
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(4, 3));
        QCOMPARE(copied.pixel(2, 1), qRgb(200, 100, 50));
    }

    void rasterOps_data()
    {
        QTest::addColumn<quint32>("rop");
        QTest::addColumn<int>("result");
        // Destination 0x0F in every channel, source 0x3C.
        QTest::newRow("copy") << quint32(cDIBSection::SRCCOPY) << 0x3C;
        // 0x0F OR 0x3C is 0x3F, AND gives 0x0C, XOR gives 0x33, and the 8-bit inverse of 0x3C is
        // 0xC3.
        QTest::newRow("or") << quint32(cDIBSection::SRCPAINT) << 0x3F;
        QTest::newRow("and") << quint32(cDIBSection::SRCAND) << 0x0C;
        QTest::newRow("xor") << quint32(cDIBSection::SRCINVERT) << 0x33;
        QTest::newRow("not source") << quint32(cDIBSection::NOTSRCCOPY) << 0xC3;
        QTest::newRow("blackness") << quint32(cDIBSection::BLACKNESS) << 0x00;
        QTest::newRow("whiteness") << quint32(cDIBSection::WHITENESS) << 0xFF;
    }

    void rasterOps()
    {
        QFETCH(quint32, rop);
        QFETCH(int, result);
        const auto dib = solid(4, 4, QColor(0x0F, 0x0F, 0x0F));
        QImage src(6, 6, QImage::Format_RGB32);
        src.fill(QColor(0x3C, 0x3C, 0x3C));
        // Only (0,0) and (1,1) must take the result, while (2,2) keeps the destination colour.
        dib->LoadPictureBlt(src, 1, 1, 2, 2, rop); // into the top-left 2 x 2
        const QImage out = dib->toImage();
        QCOMPARE(qRed(out.pixel(0, 0)), result);
        QCOMPARE(qRed(out.pixel(1, 1)), result);
        QCOMPARE(qRed(out.pixel(2, 2)), 0x0F);

        QImage dst(5, 5, QImage::Format_RGB32);
        dst.fill(QColor(0x0F, 0x0F, 0x0F));
        const auto light = solid(2, 2, QColor(0x3C, 0x3C, 0x3C));
        // This is the other direction: the 2 by 2 section is painted into a 5 by 5 picture at
        // (3,3). With -1 sizes, the checks expect (4,4) to take the result and (2,2) to stay
        // untouched.
        light->PaintPicture(dst, 3, 3, -1, -1, 0, 0, rop);
        QCOMPARE(qRed(dst.pixel(4, 4)), result);
        QCOMPARE(qRed(dst.pixel(2, 2)), 0x0F);
    }

    void emptyObjectDoesNothing()
    {
        cDIBSection dib;
        QVERIFY(dib.Create(3, 2));
        // ClearUp frees the bits and the device context but leaves the header, so Width still
        // reports 3 while every call below finds nothing to work on.
        dib.ClearUp();
        QCOMPARE(dib.Width(), 3); // the header keeps the last size
        QVERIFY(!dib.DIBSectionBitsPtr());
        QCOMPARE(dib.hDC(), quintptr(0));
        // Each call must return quietly: no fill, no resample, a target picture that stays green,
        // and no clipboard copy.
        dib.RandomiseBits(true);
        QVERIFY(!dib.Resample(4, 4));
        QImage dst(2, 2, QImage::Format_RGB32);
        dst.fill(Qt::green);
        dib.PaintPicture(dst);
        QCOMPARE(dst.pixel(0, 0), QColor(Qt::green).rgb());
        QVERIFY(!dib.CopyToClipboard(false));
        // A zero width is refused with false rather than with an exception.
        QVERIFY(!dib.Create(0, 5));
    }

    void oversizeIsRefusedUntouched()
    {
        const auto dib = solid(2, 2, Qt::red);
        // 100000 × 100000 pixels need 3 × 10^10 bytes, and 0x7FFFFFFF pixels need over 6 × 10^9;
        // both are beyond 32 bits. The throw must come before the held 2 by 2 section is touched.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dib->Create(100000, 100000));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dib->Create(0x7FFFFFFF, 1));
        QCOMPARE(dib->Width(), 2);
        QVERIFY(dib->DIBSectionBitsPtr());
        QCOMPARE(dib->toImage().pixel(1, 1), qRgb(255, 0, 0));
    }

    void createReplacesHeldSection()
    {
        const auto dib = solid(2, 2, Qt::red);
        QVERIFY(dib->Create(3, 1));
        QCOMPARE(dib->Width(), 3);
        // Three pixels make 9 bytes, padded to 12 for the single row.
        QCOMPARE(dib->header().biSizeImage, 12);
        QCOMPARE(dib->toImage().pixel(0, 0), qRgb(0, 0, 0)); // fresh memory, nothing of the old picture
    }
};

ZELVANO_TEST_MAIN(tst_DIBSection)
#include "tst_dibsection.moc"
