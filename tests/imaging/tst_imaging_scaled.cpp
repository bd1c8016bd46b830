// Pictures brought to another size, and to other pixels, on the calling thread: what Qt's smooth
// scaling makes of them, with no thread of Qt's pool.
#include "ForkedCost.h"
#include "TestMain.h"

#include "imaging/ScaledHere.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <algorithm>

using namespace imaging;

namespace {

// Pixels of grain: every pixel its own colour and alpha, the hardest case for an average taken
// over slightly other areas.
QImage grainy(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            const quint32 v = state >> 8;
            image.setPixel(x, y,
                           qRgba(int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), int((x * 7 + y) & 255)));
        }
    if (format == QImage::Format_Indexed8)
        return image.convertToFormat(QImage::Format_RGB32).convertToFormat(format, Qt::ThresholdDither);
    return image.convertToFormat(format);
}

// The largest difference of a channel, alpha included, between the two pictures premultiplied
// (where a colour under little alpha weighs little, as it shows); -1 when their sizes differ.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage p = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto *u = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        const auto *v = reinterpret_cast<const QRgb *>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            largest = std::max({largest, qAbs(qRed(u[x]) - qRed(v[x])), qAbs(qGreen(u[x]) - qGreen(v[x])),
                                qAbs(qBlue(u[x]) - qBlue(v[x])), qAbs(qAlpha(u[x]) - qAlpha(v[x]))});
    }
    return largest;
}

} // namespace

class TestScaled : public QObject
{
    Q_OBJECT

private slots:
    // Shrunk by a fraction, by whole boxes and a fraction, by whole boxes alone, one way only,
    // and enlarged: within two levels of Qt's smooth scaling, in the picture's own format
    // (another becomes colour), and made by the calling thread alone.
    void asQtSmoothScalingMakesIt_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("made");
        const int rgb = QImage::Format_RGB32, argb = QImage::Format_ARGB32, pm = QImage::Format_ARGB32_Premultiplied;
        const int grey = QImage::Format_Grayscale8;
        QTest::newRow("photo, by a fraction") << QSize(1240, 1754) << QSize(715, 1011) << rgb << rgb;
        QTest::newRow("photo, by boxes and a fraction") << QSize(4000, 3000) << QSize(1011, 758) << rgb << rgb;
        QTest::newRow("photo, by whole boxes") << QSize(1200, 900) << QSize(400, 300) << rgb << rgb;
        QTest::newRow("grey page") << QSize(2480, 3508) << QSize(640, 905) << grey << grey;
        QTest::newRow("straight alpha") << QSize(301, 200) << QSize(43, 29) << argb << argb;
        QTest::newRow("straight alpha, by whole boxes") << QSize(600, 400) << QSize(150, 100) << argb << argb;
        QTest::newRow("premultiplied") << QSize(300, 300) << QSize(250, 250) << pm << pm;
        QTest::newRow("narrower only") << QSize(800, 200) << QSize(77, 200) << rgb << rgb;
        QTest::newRow("icon, enlarged") << QSize(16, 16) << QSize(32, 32) << argb << argb;
        QTest::newRow("wider, and lower") << QSize(100, 600) << QSize(300, 200) << rgb << rgb;
        QTest::newRow("palette") << QSize(640, 480) << QSize(200, 150) << int(QImage::Format_Indexed8) << rgb;
    }
    void asQtSmoothScalingMakesIt()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(int, format);
        QFETCH(int, made);
        const QImage picture = grainy(from, QImage::Format(format));
        // (Qt samples a palette's picture where it shrinks its colours' pictures by area.)
        const QImage qts =
            picture.convertToFormat(QImage::Format(made)).scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const ForkedCost::Cost cost = ForkedCost::runSaying([&] {
            const QImage ours = scaledHere(picture, to);
            const qsizetype threads =
                QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
            return QByteArray::number(threads) + ' ' + QByteArray::number(int(ours.format())) + ' ' +
                   QByteArray::number(largestDifference(ours, qts));
        });
        QVERIFY(cost.ran);
        const QList<QByteArray> said = cost.said.split(' ');
        QVERIFY2(said.size() == 3, cost.said.constData());
        QCOMPARE(said[0].toInt(), 1); // no thread but the caller
        QCOMPARE(said[1].toInt(), made);
        const int off = said[2].toInt();
        QVERIFY2(off >= 0 && off <= 2, qPrintable(QStringLiteral("a channel off by %1").arg(off)));
    }

    // Other pixels, a row at a time, as Qt's conversion makes them.
    void convertedAsQtConvertsIt_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("straight to premultiplied")
            << int(QImage::Format_ARGB32) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("premultiplied to straight")
            << int(QImage::Format_ARGB32_Premultiplied) << int(QImage::Format_ARGB32);
        QTest::newRow("grey to colour") << int(QImage::Format_Grayscale8) << int(QImage::Format_RGB32);
        QTest::newRow("palette to straight") << int(QImage::Format_Indexed8) << int(QImage::Format_ARGB32);
    }
    void convertedAsQtConvertsIt()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QImage picture = grainy(QSize(700, 500), QImage::Format(from));
        const QImage qts = picture.convertToFormat(QImage::Format(to));
        const ForkedCost::Cost cost = ForkedCost::runSaying([&] {
            const QImage ours = convertedHere(picture, QImage::Format(to));
            const qsizetype threads =
                QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
            return QByteArray::number(threads) + ' ' + QByteArray(ours == qts ? "same" : "other");
        });
        QVERIFY(cost.ran);
        QCOMPARE(cost.said, QByteArray("1 same"));
    }
};

ZELVANO_TEST_MAIN(TestScaled)
#include "tst_imaging_scaled.moc"
