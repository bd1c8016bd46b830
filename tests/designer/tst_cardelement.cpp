/*
 * Checks CardElement's setters. Accepted values come back exactly, and out-of-range geometry, font
 * sizes, border styles and alignments are refused with the element unchanged and no changed
 * signal. With auto-size on, a text label's box grows to fit its caption and font, while a plain
 * label keeps its box.
 */
#include "TestMain.h"
#include "layout/CardElement.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

// The element model keeps what it is given exactly and refuses what no layout can hold.
class tst_CardElement : public QObject
{
    Q_OBJECT

private slots:
    void keepsStoredValuesExactly()
    {
        CardElement e(CardElement::Kind::PlainLabel, QStringLiteral("Label9(3)"));
        // The values have exact binary forms (.5, .25), so comparing the floats checks storage
        // rather than rounding. A negative top is accepted.
        QVERIFY(e.setLeft(1234.5f));
        QVERIFY(e.setTop(-20.25f));
        QVERIFY(e.setFontSize(8.25f));
        e.setFontName(QStringLiteral("MS Sans Serif"));
        // 0x80000008 has its top bit set. Read back as qint32 it is 2147483656 − 4294967296 =
        // −2147483640, so the colour's bits are kept as given.
        e.setForeColor(0x80000008);
        QCOMPARE(e.left(), 1234.5f);
        QCOMPARE(e.top(), -20.25f);
        QCOMPARE(e.fontSize(), 8.25f);
        QCOMPARE(e.fontName(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(qint32(e.foreColor()), qint32(-2147483640));
    }

    // Non-finite numbers, a negative size and font sizes of zero or below are refused. 2048.5 sits
    // just above 2048, which the end of the test accepts.
    void refusesWhatNoLayoutHolds_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<float>("value");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("left NaN") << "left" << nan;
        QTest::newRow("top infinite") << "top" << inf;
        QTest::newRow("width negative") << "width" << -1.f;
        QTest::newRow("height NaN") << "height" << nan;
        QTest::newRow("font size zero") << "fontSize" << 0.f;
        QTest::newRow("font size negative") << "fontSize" << -8.f;
        QTest::newRow("font size huge") << "fontSize" << 2048.5f;
        QTest::newRow("font size infinite") << "fontSize" << inf;
    }

    void refusesWhatNoLayoutHolds()
    {
        QFETCH(QString, property);
        QFETCH(float, value);
        CardElement e(CardElement::Kind::Picture, QStringLiteral("Photo"));
        // Known geometry and font size are set before the spy starts, so a refused call can be
        // shown to leave them untouched.
        QVERIFY(e.setGeometry(10, 20, 30, 40));
        QVERIFY(e.setFontSize(12));
        QSignalSpy changes(&e, &CardElement::changed);
        bool accepted = true;
        if (property == QLatin1String("left"))
            accepted = e.setLeft(value);
        else if (property == QLatin1String("top"))
            accepted = e.setTop(value);
        else if (property == QLatin1String("width"))
            accepted = e.setWidth(value);
        else if (property == QLatin1String("height"))
            accepted = e.setHeight(value);
        else
            accepted = e.setFontSize(value);
        QVERIFY(!accepted);
        QCOMPARE(QRectF(e.left(), e.top(), e.width(), e.height()), QRectF(10, 20, 30, 40));
        QCOMPARE(e.fontSize(), 12.f);
        // A refused setter must emit no changed signal at all.
        QCOMPARE(changes.count(), 0);
        // 2048 is accepted, which fixes the upper font bound between 2048 and 2048.5. Border style
        // 2 and alignment 3 are refused as well.
        QVERIFY(e.setFontSize(2048));
        QVERIFY(!e.setBorderStyle(2));
        QVERIFY(!e.setAlignment(3));
    }

    void autoSizeFitsTheCaption()
    {
        CardElement e(CardElement::Kind::TextLabel, QStringLiteral("label3(0)"));
        e.setGeometry(120, 240, 480, 195);
        // Turning auto-size on leaves the width at 480. Only a later caption or font change makes
        // the box grow.
        e.setAutoSize(true, false);
        QCOMPARE(e.width(), 480.f);
        e.setCaption(QStringLiteral("A much longer line of card text"));
        QVERIFY(e.width() > 480.f);
        const float wide = e.width();
        QVERIFY(e.setFontSize(16));
        // The larger font widens the box beyond its caption-fitted width and raises its height
        // above the original 195.
        QVERIFY(e.width() > wide);
        QVERIFY(e.height() > 195.f);
        // Fixed labels keep their box.
        CardElement fixed(CardElement::Kind::PlainLabel, QStringLiteral("Label9(0)"));
        fixed.setGeometry(0, 0, 480, 195);
        fixed.setCaption(QStringLiteral("A much longer line of card text"));
        // A plain label's width stays at 480 despite the longer caption.
        QCOMPARE(fixed.width(), 480.f);
    }
};

ZELVANO_TEST_MAIN(tst_CardElement)
#include "tst_cardelement.moc"
