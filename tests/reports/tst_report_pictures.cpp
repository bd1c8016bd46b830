/*
 * Tests for the picture pool and the spool behind it. The first test checks the pixel size a
 * picture is prepared at for its frame under each fit mode. The second checks that adding one
 * picture twice for the same frame gives one id and one shared QImage. The third checks that
 * pictures put in the spool read back close enough, whether kept raw, encoded or held in memory.
 * The last checks that a spool whose disk fills up keeps every append and reads each one back.
 */
#include "ReportFixtures.h"
#include "TestMain.h"

#include "imaging/ScaledHere.h"
#include "reports/engine/DocumentStore.h"
#include "reports/engine/Image.h"

#include <QDir>
#include <QTest>

using namespace reports;

namespace {
// Synthetic RGB32 picture with no alpha: red follows x and the seed, green follows y, and blue
// depends only on the seed, so each seed gives a different picture.
QImage photo(int seed, QSize size = QSize(600, 800))
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed) % 256, (y * 2) % 256, (seed * 40) % 256));
    return image;
}

// Mean difference per channel.
double meanDifference(const QImage &a, const QImage &b)
{
    // Sums absolute channel differences over a's size, so b must be at least as large as a and a
    // must not be empty; the result is a 0 to 255 average per channel.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}
} // namespace

// How the pictures of a run are kept: scaled once to their frame, shared ones once, the rest in the spool.
class tst_report_pictures : public QObject
{
    Q_OBJECT
private slots:
    void preparedSize_data();
    void preparedSize();
    void sharedPictureIsOneQImage();
    void spooledPicturesComeBack_data();
    void spooledPicturesComeBack();
    void spoolKeepsWhatTheDiskCannotTake();
};

void tst_report_pictures::preparedSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("frame");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QSize>("prepared");
    // 1100 x 1400 twips at 300 dpi: 229.2 x 291.7 pixels.
    QTest::newRow("photo stretched") << QSize(600, 800) << QSizeF(1100, 1400) << 1 << QSize(230, 292);
    // Zoom scales by the smaller ratio, min(229.17 / 600, 291.67 / 800) = 0.3646, so 600 becomes
    // 218.75 and rounds up to 219 while 800 becomes 292.
    QTest::newRow("photo zoomed keeps aspect") << QSize(600, 800) << QSizeF(1100, 1400) << 0 << QSize(219, 292);
    QTest::newRow("smaller than the frame") << QSize(100, 120) << QSizeF(1100, 1400) << 1 << QSize(100, 120);
    QTest::newRow("stretch shrinks only the larger side")
        << QSize(600, 100) << QSizeF(1100, 1400) << 1 << QSize(230, 100);
    QTest::newRow("clip keeps its own size") << QSize(600, 800) << QSizeF(1100, 1400) << 2 << QSize(600, 800);
    // A negative frame width counts as no frame, so the picture keeps its size.
    QTest::newRow("no frame") << QSize(600, 800) << QSizeF(-10, 1400) << 1 << QSize(600, 800);
}

void tst_report_pictures::preparedSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSizeF, frame);
    QFETCH(int, fit);
    QFETCH(QSize, prepared);
    QCOMPARE(PicturePool::preparedSize(picture, frame, fit), prepared);
}

void tst_report_pictures::sharedPictureIsOneQImage()
{
    Spool spool;
    PicturePool pool(spool);
    const QImage background = photo(1, QSize(2000, 1300));
    const int first = pool.add(background, QSizeF(4950, 3199), Image::Stretch);
    const int second = pool.add(background, QSizeF(4950, 3199), Image::Stretch);
    QCOMPARE(second, first);
    // 4950 and 3199 twips at 300 dpi are 1031.25 and 666.46 pixels, which round up to 1032 x 667.
    QCOMPARE(pool.picture(first).size(), QSize(1032, 667));
    QCOMPARE(pool.picture(first).cacheKey(), pool.picture(second).cacheKey()); // a PDF embeds it once
    QVERIFY(pool.add(background, QSizeF(720, 720), Image::Stretch) != first);  // another frame, another size
    // A null picture is refused with -1 rather than an id.
    QCOMPARE(pool.add(QImage(), QSizeF(720, 720), Image::Stretch), -1);
}

void tst_report_pictures::spooledPicturesComeBack_data()
{
    QTest::addColumn<qint64>("rawBytes");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<double>("tolerance");
    // With a 512 MiB raw limit the pixels are kept as they are, so no difference is allowed; a
    // limit of 0 forces encoding, which may change each channel by up to 4 on average.
    QTest::newRow("raw pixels") << qint64(512) * 1024 * 1024 << QDir::tempPath() << 0.0;
    QTest::newRow("encoded after the raw limit") << qint64(0) << QDir::tempPath() << 4.0;
    QTest::newRow("encoded in memory without a temporary folder")
        << qint64(512) * 1024 * 1024 << QString("/nonexistent/zelvano-tmp") << 4.0;
}

void tst_report_pictures::spooledPicturesComeBack()
{
    QFETCH(qint64, rawBytes);
    QFETCH(QString, folder);
    QFETCH(double, tolerance);
    Spool spool(folder);
    PicturePool pool(spool, rawBytes);
    QList<int> ids;
    QList<QImage> expected;
    for (int k = 0; k < 5; ++k) {
        const QImage source = photo(k);
        ids << pool.add(source, QSizeF(1100, 1400), Image::Stretch);
        // The expected picture is the source shrunk to the same 230 x 292 that the 1100 x 1400
        // frame gives under Stretch.
        expected << imaging::scaledHere(source, QSize(230, 292)); // as the pool shrinks it
    }
    QVERIFY(spool.size() > 0);
    QImage withAlpha(300, 300, QImage::Format_ARGB32_Premultiplied);
    withAlpha.fill(QColor(0, 0, 255, 128));
    const int alphaId = pool.add(withAlpha, QSizeF(1440, 1440), Image::Stretch);
    // Reading back in reverse order shows that each id finds its picture whatever was read before
    // it.
    for (int k = 4; k >= 0; --k) {
        const QImage back = pool.picture(ids[k]);
        QCOMPARE(back.size(), QSize(230, 292));
        QVERIFY2(meanDifference(back, expected[k]) <= tolerance,
                 qPrintable(QString::number(meanDifference(back, expected[k]))));
    }
    const QImage alphaBack = pool.picture(alphaId);
    QVERIFY(alphaBack.hasAlphaChannel());
    // An alpha picture added after the spooled ones keeps both its alpha channel and the value 128
    // it was filled with.
    QCOMPARE(qAlpha(alphaBack.pixel(10, 10)), 128);
}

// The disk fills up: what the file took stays there, the rest goes to memory, all reads back.
void tst_report_pictures::spoolKeepsWhatTheDiskCannotTake()
{
    Spool spool;
    QVERIFY(spool.onDisk());
    QList<qint64> offsets;
    {
        // The limit holds only inside this block; 64 KiB takes just the first few of the
        // 10000-byte appends, and later ones must go to memory.
        fixtures::DiskFullAfter full(64 * 1024);
        for (int k = 0; k < 20; ++k)
            offsets << spool.append(QByteArray(10000 + k, char('a' + k)));
    }
    QVERIFY(!spool.onDisk());
    // Lengths run from 10000 to 10019, so the total is 20 * 10000 plus 0 + 1 + ... + 19 = 190.
    QCOMPARE(spool.size(), qint64(20 * 10000 + 190));
    for (int k = 19; k >= 0; --k)
        QCOMPARE(spool.read(offsets[k], 10000 + k), QByteArray(10000 + k, char('a' + k)));
    // The last append holds 10019 bytes, so a 20000-byte read from its offset runs past the end
    // and returns nothing.
    QVERIFY(spool.read(offsets[19], 20000).isEmpty()); // past the end
}

ZELVANO_TEST_MAIN(tst_report_pictures)
#include "tst_report_pictures.moc"
