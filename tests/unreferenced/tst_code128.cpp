// Tests the Code 128 encoder and its drawing on a BarcodeCanvas: the symbols, check value and
// symbol count chosen for a text, the 106 module patterns, the canvas size and where modules land,
// the caption under the bars, refusal of bad input before the canvas changes, and round trips
// through ZXing. The drawing tests read pixels back one module per column, starting after a
// 12-pixel white quiet zone. decode enlarges a drawing three times onto a white grayscale margin
// and asks ZXing for Code 128 only, so a passing round trip shows that the bars alone carry the
// text.
#define ZX_USE_UTF8 1
#include "TestMain.h"
#include "unreferenced/BarcodeCanvas.h"
#include "unreferenced/Code128.h"
#include "unreferenced/Code128Barcode.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>
#include <QtTest>

#include <stdexcept>

namespace {
// Only exact white counts as white; any grey pixel, such as an anti-aliased edge, reads as a bar.
bool isWhite(const QImage &img, int x, int y)
{
    return img.pixel(x, y) == qRgb(255, 255, 255);
}

// The modules read back along one row of the drawing, from column 12.
QString modulesAt(const QImage &img, int y, int count)
{
    QString s;
    // Each pixel column is one module at this size, so reading count modules takes count columns,
    // with '1' for a bar and '0' for white.
    for (int x = 12; x < 12 + count; ++x)
        s += isWhite(img, x, y) ? QLatin1Char('0') : QLatin1Char('1');
    return s;
}

QString decode(const QImage &drawing)
{
    // The drawing on a wider white field, each module three pixels wide.
    QImage field(drawing.width() * 3 + 60, drawing.height() * 3 + 60, QImage::Format_Grayscale8);
    field.fill(255);
    QPainter p(&field);
    p.drawImage(QRect(30, 30, drawing.width() * 3, drawing.height() * 3), drawing);
    p.end();
    const ZXing::ImageView view(field.constBits(), field.width(), field.height(), ZXing::ImageFormat::Lum,
                                int(field.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code128));
    // A failed read gives a marker that no test text equals, so the comparison fails with that
    // marker shown.
    return result.isValid() ? QString::fromStdString(result.text()) : QStringLiteral("<no barcode>");
}
} // namespace

class tst_Code128 : public QObject
{
    Q_OBJECT

private slots:
    void symbols_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("symbols");
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("count");
        // Symbols are the start code first (104 for set B, 105 for set C), then the data values.
        // The check is the start value plus each data value times its position, modulo 103: for
        // ABC, 104 + 33×1 + 34×2 + 35×3 = 310, and 310 mod 103 = 1.
        QTest::newRow("ABC") << "ABC" << QList<int>{104, 33, 34, 35} << 1 << 3;
        QTest::newRow("123456") << "123456" << QList<int>{105, 12, 34, 56} << 44 << 3;
        // An odd run of digits starts in set B with one digit (17), then 99 switches to set C for
        // the pairs 23 and 45.
        QTest::newRow("12345") << "12345" << QList<int>{104, 17, 99, 23, 45} << 53 << 4;
        QTest::newRow("AB1234") << "AB1234" << QList<int>{104, 33, 34, 99, 12, 34} << 102 << 5;
        QTest::newRow("AB12345 (over-counted)") << "AB12345" << QList<int>{104, 33, 34, 17, 99, 23, 45} << 7 << 7;
        QTest::newRow("1234A: digits before a letter stay in B")
            << "1234A" << QList<int>{104, 17, 18, 19, 20, 33} << 47 << 5;
        QTest::newRow("A1B2") << "A1B2" << QList<int>{104, 33, 17, 34, 18} << 36 << 4;
        QTest::newRow("123: short run in B") << "123" << QList<int>{104, 17, 18, 19} << 8 << 3;
        QTest::newRow("1234") << "1234" << QList<int>{105, 12, 34} << 82 << 2;
    }

    void symbols()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, symbols);
        QFETCH(int, check);
        QFETCH(int, count);
        const code128::Encoding e = code128::encode(text);
        QCOMPARE(e.symbols, symbols);
        QCOMPARE(e.check, check);
        QCOMPARE(code128::CountSymbols(text), count);
        // Every symbol, the check included, takes 11 modules and the stop takes 13: ABC has 4
        // symbols, so 11 × 5 + 13 = 68.
        QCOMPARE(e.modules.size(), 11 * (symbols.size() + 1) + 13);
    }

    void patternTable()
    {
        QCOMPARE(code128::pattern(0), QStringLiteral("11011001100"));
        QCOMPARE(code128::pattern(104), QStringLiteral("11010010000"));
        QSet<QString> seen;
        // Covers every value from 0 to 105; the set size of 106 checked below shows that no two
        // patterns are alike.
        for (int v = 0; v <= 105; ++v) {
            const QString p = code128::pattern(v);
            QCOMPARE(p.size(), 11);
            QVERIFY(p.startsWith(QLatin1Char('1')) && p.endsWith(QLatin1Char('0')));
            QCOMPARE(p.count(QLatin1Char('1')) % 2, 0); // an even number of bar modules
            seen.insert(p);
        }
        QCOMPARE(seen.size(), 106);
    }

    // The widths fit 53 pixels plus 12 for each symbol that CountSymbols reports: ABC counts 3 and
    // gives 89, AB12345 counts 7 and gives 137, and an empty text gives 53.
    void canvasWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("ABC") << "ABC" << 89;
        QTest::newRow("12345") << "12345" << 101;
        QTest::newRow("AB1234") << "AB1234" << 113;
        QTest::newRow("AB12345") << "AB12345" << 137;
    }

    void canvasWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        BarcodeCanvas canvas;
        Code128Barcode().code128(canvas, 2, text, false);
        QCOMPARE(canvas.picture().width(), width);
        // A canvas measures 15 twips per pixel, and bar height 2 gives a 32-pixel canvas.
        QCOMPARE(canvas.widthTwips(), width * 15);
        QCOMPARE(canvas.heightTwips(), 32 * 15);
    }

    void modulePlacement()
    {
        BarcodeCanvas canvas;
        Code128Barcode().code128(canvas, 2, QStringLiteral("ABC"), false);
        const QImage img = canvas.picture();
        QCOMPARE(img.size(), QSize(89, 32));
        // The 68 modules for ABC run from column 12 to column 79, so columns 80 to 88 form the
        // right quiet zone.
        const QString drawn = modulesAt(img, 10, 68);
        QCOMPARE(drawn, code128::encode(QStringLiteral("ABC")).modules);
        QVERIFY(drawn.startsWith(QStringLiteral("11010010000")));
        QVERIFY(drawn.endsWith(QStringLiteral("1100011101011")));
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < 12; ++x)
                QVERIFY2(isWhite(img, x, y), qPrintable(QStringLiteral("quiet zone %1,%2").arg(x).arg(y)));
            for (int x = 80; x < img.width(); ++x)
                QVERIFY(isWhite(img, x, y));
        }
        // Bars span rows 4..27; rows 0..3 and 28..31 stay white.
        QVERIFY(!isWhite(img, 12, 4) && !isWhite(img, 12, 27));
        for (int y : {0, 3, 28, 31})
            QVERIFY(isWhite(img, 12, y));
    }

    void caption()
    {
        BarcodeCanvas canvas;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(12);
        canvas.setFont(font);
        Code128Barcode().code128(canvas, 2, QStringLiteral("ABC"), true);
        const QImage img = canvas.picture();
        const int textHeight = QFontMetrics(font).height();
        // Bar height 2 makes 24 rows of bars; the caption adds its font height plus 20 more rows
        // to the canvas.
        QCOMPARE(img.height(), textHeight + 24 + 20);
        // Ink below the bars starts at row 12 * barH + 15 and is centred on (68 + 21) / 2.
        int minX = img.width(), maxX = -1, minY = img.height();
        for (int y = 28; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    minX = qMin(minX, x);
                    maxX = qMax(maxX, x);
                    minY = qMin(minY, y);
                }
        QVERIFY(maxX >= 0);
        QVERIFY(minY >= 24 + 15);
        // The middle column of the ink must lie within 2 pixels of 44.5.
        QVERIFY(qAbs((minX + maxX + 1) / 2.0 - 44.5) <= 2.0);
    }

    void refusedBeforeDrawing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("barHeight");
        // Every row must throw; a tab and é lie outside the characters 32 to 126 that
        // decodesWithZxing shows are drawn.
        QTest::newRow("tab") << "AB\tC" << 2;
        QTest::newRow("above tilde") << QStringLiteral("AB\u00e9") << 2;
        QTest::newRow("bar height too tall") << "ABC" << 2731;
        QTest::newRow("negative bar height") << "ABC" << -1;
        QTest::newRow("wider than a canvas") << QString(3000, QLatin1Char('A')) << 2;
    }

    void refusedBeforeDrawing()
    {
        QFETCH(QString, text);
        QFETCH(int, barHeight);
        BarcodeCanvas canvas;
        // The canvas first holds a valid drawing, so an unchanged picture and image after the
        // throw show that the bad call was rejected before any drawing began.
        Code128Barcode().code128(canvas, 1, QStringLiteral("OLD"), false);
        const QImage before = canvas.picture();
        bool threw = false;
        try {
            // The bar height is passed as qint16, and every value in the data, 2731 and -1
            // included, fits that type unchanged.
            Code128Barcode().code128(canvas, qint16(barHeight), text, true);
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(canvas.picture(), before);
        QCOMPARE(canvas.image(), before);
    }

    void emptyTextDrawsBlankCanvas()
    {
        BarcodeCanvas canvas;
        Code128Barcode().code128(canvas, 2, QString(), false);
        const QImage img = canvas.picture();
        // An empty text still gives a 53 by 32 canvas, with no bars drawn at all.
        QCOMPARE(img.size(), QSize(53, 32));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QVERIFY(isWhite(img, x, y));
    }

    void decodesWithZxing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ABC") << "ABC";
        QTest::newRow("123456") << "123456";
        QTest::newRow("12345") << "12345";
        QTest::newRow("AB12345") << "AB12345";
        QTest::newRow("1234A") << "1234A";
        QTest::newRow("punctuation") << "Kartu #7 {ok}~";
        QString all;
        // Adds every character from space to tilde, all of them drawable in set B.
        for (char c = 32; c <= 126; ++c)
            all += QLatin1Char(c);
        QTest::newRow("every set B character") << all;
        // The leading X keeps the start in set B, so the digits after it are reached through a
        // switch to set C, and they use every pair value from 00 to 99.
        QString pairs = QStringLiteral("X");
        for (int v = 0; v <= 99; ++v)
            pairs += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        QTest::newRow("every set C pair") << pairs;
    }

    void decodesWithZxing()
    {
        QFETCH(QString, text);
        BarcodeCanvas canvas;
        // Bar height 3 is used here; decode scales the result again before reading it.
        Code128Barcode().code128(canvas, 3, text, false);
        QCOMPARE(decode(canvas.picture()), text);
    }

    void noReferenceToEarlierTarget()
    {
        // Each call draws only into the canvas it is given.
        BarcodeCanvas first;
        {
            BarcodeCanvas gone;
            // gone is destroyed before the second call, and a new Code128Barcode then draws into
            // first, which must decode as B alone.
            Code128Barcode().code128(gone, 1, QStringLiteral("A"), false);
        }
        Code128Barcode().code128(first, 1, QStringLiteral("B"), false);
        QCOMPARE(decode(first.picture()), QStringLiteral("B"));
    }
};

ZELVANO_TEST_MAIN(tst_Code128)
#include "tst_code128.moc"
