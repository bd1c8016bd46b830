/*
 * Data-driven Qt tests for the Value conversions under test: truth values, 64-bit integers, text,
 * leading-number parsing with val, and cleaning of stored text. Each `_data` slot lists an input,
 * whether the conversion should succeed, and the expected result. The matching slot fetches the
 * row, calls the conversion, and checks success first. It compares the value only when success is
 * expected, because a failed Result has no value to dereference.
 */
#include "TestMain.h"
#include "data/Vb.h"

#include <QtTest>

class tst_Conversions : public QObject
{
    Q_OBJECT

private slots:
    void toBool_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("expected");
        // A null Value is expected to fail, not to read as false. The expected column is ignored
        // on rows where ok is false.
        QTest::newRow("null fails") << Value() << false << false;
        QTest::newRow("true") << Value(true) << true << true;
        // Any nonzero number counts as true, and -1 is the usual true value here.
        QTest::newRow("minus one") << Value(-1) << true << true;
        QTest::newRow("zero") << Value(0) << true << false;
        // Text is read by what it says: "True" and "0" convert, while a word that is neither a
        // truth name nor a number fails.
        QTest::newRow("text True") << Value("True") << true << true;
        QTest::newRow("text 0") << Value("0") << true << false;
        QTest::newRow("text word fails") << Value("ya") << false << false;
    }
    void toBool()
    {
        QFETCH(Value, value);
        QFETCH(bool, ok);
        QFETCH(bool, expected);
        const Result<bool> r = Vb::toBool(value);
        QCOMPARE(r.ok(), ok);
        // The value is compared only on success, so failing rows may carry any placeholder in the
        // expected column.
        if (ok)
            QCOMPARE(*r, expected);
    }

    void toLong_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null fails") << Value() << false << qint64(0);
        // The Boolean true converts to -1, not 1.
        QTest::newRow("true is -1") << Value(true) << true << qint64(-1);
        // Ties round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, not 3 and 4.
        QTest::newRow("half to even down") << Value(2.5) << true << qint64(2);
        QTest::newRow("half to even up") << Value(3.5) << true << qint64(4);
        // Blanks around the digits are accepted, but trailing letters such as "cm" make the whole
        // conversion fail.
        QTest::newRow("numeric text") << Value(" 1440 ") << true << qint64(1440);
        QTest::newRow("non-numeric text fails") << Value("12cm") << false << qint64(0);
        // 1e12 would fit in qint64, yet it is expected to fail, so the accepted range is narrower
        // than qint64.
        QTest::newRow("overflow fails") << Value(1e12) << false << qint64(0);
    }
    void toLong()
    {
        QFETCH(Value, value);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        const Result<qint64> r = Vb::toLong(value);
        QCOMPARE(r.ok(), ok);
        if (ok)
            QCOMPARE(*r, expected);
    }

    void toText()
    {
        // A null Value has no text, so the conversion fails rather than giving an empty string.
        QVERIFY(!Vb::toText(Value()));
        QCOMPARE(*Vb::toText(Value(true)), QStringLiteral("True"));
        QCOMPARE(*Vb::toText(Value(12.5)), QStringLiteral("12.5"));
        // A whole double prints with no fraction: 7.0 gives "7", while 12.5 keeps its decimals.
        QCOMPARE(*Vb::toText(Value(7.0)), QStringLiteral("7"));
        // displayText, unlike toText, turns null into an empty string instead of failing.
        QCOMPARE(Value().displayText(), QString());
        QCOMPARE(Value(qint64(42)).displayText(), QStringLiteral("42"));
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "1.5" << 1.5;
        // val reads the number at the start and stops at the first character that cannot continue
        // it, so trailing units are dropped.
        QTest::newRow("leading number") << "12.5cm" << 12.5;
        // Blanks inside the number are skipped: " 1 2 " reads as 12.
        QTest::newRow("blanks inside") << " 1 2 " << 12.0;
        QTest::newRow("negative") << "-0.25" << -0.25;
        // Text with no leading number, and empty text, both give 0 rather than a failure.
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // A comma is not a decimal separator here, so "1,5" stops after the 1.
        QTest::newRow("comma ends") << "1,5" << 1.0;
        // An exponent is accepted before the stop: "2e3x" gives 2000.
        QTest::newRow("exponent") << "2e3x" << 2000.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Vb::val(text), expected);
    }

    void cleanText()
    {
        // The CR LF pair is removed outright, and the apostrophe becomes a backquote.
        QCOMPARE(Vb::cleanText(QStringLiteral("Jl. O'Neil\r\nNo. 5")), QStringLiteral("Jl. O`NeilNo. 5"));
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in this source
// file.
ZELVANO_TEST_GUILESS_MAIN(tst_Conversions)
#include "tst_conversions.moc"
