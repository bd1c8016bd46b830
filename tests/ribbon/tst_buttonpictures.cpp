/*
 * Checks the 41 button pictures: each is 40 by 40, neither empty nor full, and all differ.
 * picture(n) counts from 1 and is null for 0, 42 and -1.
 */
#include <QtTest>

#include "TestMain.h"
#include "ribbon/ButtonPictures.h"

class tst_ButtonPictures : public QObject
{
    Q_OBJECT

private slots:
    void fortyOnePicturesOfFortyPixels();
    void outsideTheRangeIsNull_data();
    void outsideTheRangeIsNull();
};

void tst_ButtonPictures::fortyOnePicturesOfFortyPixels()
{
    const QList<QPixmap> all = ButtonPictures::all();
    QCOMPARE(all.size(), 41);
    QSet<QByteArray> seen;
    for (int i = 0; i < all.size(); ++i) {
        const QImage image = all.at(i).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(40, 40));
        // Counts pixels with any alpha. 1600 is the whole 40 × 40 square, so staying below it
        // means some surround remains transparent.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        // Every picture draws something, keeps a transparent surround and
        // differs from every other.
        QVERIFY2(inked > 150, qPrintable(QString("picture %1 is nearly empty").arg(i + 1)));
        QVERIFY2(inked < 1600, qPrintable(QString("picture %1 fills its square").arg(i + 1)));
        // The raw ARGB32 bytes serve as the key, so two pictures count as the same only if every
        // pixel matches.
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        QVERIFY2(!seen.contains(bytes), qPrintable(QString("picture %1 repeats another").arg(i + 1)));
        seen.insert(bytes);
    }
    // Picture numbers start at 1: number 38 is the list's index 37.
    QCOMPARE(ButtonPictures::picture(38).toImage(), all.at(37).toImage());
}

void tst_ButtonPictures::outsideTheRangeIsNull_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("0") << 0;
    QTest::newRow("42") << 42;
    QTest::newRow("negative") << -1;
}

void tst_ButtonPictures::outsideTheRangeIsNull()
{
    QFETCH(int, number);
    QVERIFY(ButtonPictures::picture(number).isNull());
}

ZELVANO_TEST_MAIN(tst_ButtonPictures)
#include "tst_buttonpictures.moc"
