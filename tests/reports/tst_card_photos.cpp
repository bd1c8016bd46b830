#include "CardFixtures.h"
#include "JpegRows.h"
#include "ReportFixtures.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "reports/CardPhotos.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "students/DaftarMhs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

using namespace reports;

namespace {

using cardfixtures::photoLike;

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Largest and mean difference of the channels of two pictures of one size.
std::pair<int, double> channelDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (int d :
                 {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col])}) {
                largest = std::max(largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    }
    return {largest, sum / (3.0 * x.width() * x.height())};
}

// A photo-like picture's JPEG, made once for the whole run: rows and files of one size
// and seed share it.
const QByteArray &photoJpeg(QSize size, int seed)
{
    static QHash<std::pair<int, int>, QHash<int, QByteArray>> made;
    QByteArray &bytes = made[{size.width(), size.height()}][seed];
    if (bytes.isEmpty())
        bytes = jpeg(photoLike(size, seed));
    return bytes;
}

// A photo's JPEG and the whole picture decoded from it (the plain way), made once for the
// whole run. The decode goes into the drawn picture's own buffer: a phone photo's 48 MB
// are not asked of the system twice.
struct PhotoFile
{
    QByteArray bytes;
    QImage whole;
};
const PhotoFile &photoFile(QSize size, int seed)
{
    static QHash<std::pair<int, int>, QHash<int, PhotoFile>> made;
    PhotoFile &file = made[{size.width(), size.height()}][seed];
    if (file.bytes.isEmpty()) {
        file.whole = photoLike(size, seed);
        file.bytes = jpeg(file.whole);
        QBuffer buffer(&file.bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!QImageReader(&buffer).read(&file.whole))
            file.whole = QImage();
    }
    return file;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::shared_ptr<DaftarMhs> students(int count)
{
    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= count; ++k) {
        auto s = std::make_shared<mahasiswa>();
        s->setNis(QStringLiteral("2024/%1").arg(k));
        s->setNama(QStringLiteral("Siswa %1").arg(k));
        list->Add(QString::number(k), s);
    }
    return list;
}

} // namespace

class tst_card_photos : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void decodedAtPrintSize_data();
    void decodedAtPrintSize();
    void decodedOncePerContent_data();
    void decodedOncePerContent();
    void photoOverTheCapsIsNoPicture();
    void runHoldsWhatItDraws();
};

// Against the plain way: the whole picture decoded, then shrunk smoothly to the same size.
void tst_card_photos::decodedAtPrintSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QSize>("expected");

    // The shipped photo frame, 1050 x 1400 twips: 219 x 292 pixels at 300 dpi.
    QTest::newRow("phone photo, zoom") << QSize(3000, 4000) << int(Image::Zoom) << QSize(219, 292);
    QTest::newRow("phone photo sideways, zoom") << QSize(4000, 3000) << int(Image::Zoom) << QSize(219, 164);
    QTest::newRow("phone photo sideways, stretch") << QSize(4000, 3000) << int(Image::Stretch) << QSize(219, 292);
    QTest::newRow("600x800, zoom") << QSize(600, 800) << int(Image::Zoom) << QSize(219, 292);
    QTest::newRow("just above the frame") << QSize(230, 300) << int(Image::Zoom) << QSize(219, 286);
    QTest::newRow("smaller than the frame stays") << QSize(150, 200) << int(Image::Zoom) << QSize(150, 200);
}

void tst_card_photos::decodedAtPrintSize()
{
    QFETCH(QSize, source);
    QFETCH(int, fit);
    QFETCH(QSize, expected);
    const PhotoFile &photo = photoFile(source, 3);
    const QByteArray &bytes = photo.bytes;
    const QImage picture = CardPhotos::decode(bytes, QSizeF(1050, 1400), fit);
    QCOMPARE(picture.size(), expected);

    // The whole picture decoded, kept for the next row of the same photo.
    QVERIFY(!photo.whole.isNull());
    QImage plain = photo.whole;
    if (plain.size() != expected)
        plain = plain.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto [largest, mean] = channelDifference(picture, plain);
    QVERIFY2(mean < 1.5 && largest < 64, qPrintable(QString("mean %1, largest %2").arg(mean).arg(largest)));

    QVERIFY(CardPhotos::decode(QByteArray("not a picture"), QSizeF(1050, 1400), fit).isNull());
}

// A photo file whose header asks for more than the caps gives no picture (the card shows the
// placeholder) before anything is decoded, whatever Qt's process-wide reader limit (raised
// here as the picture loader once raised it).
void tst_card_photos::photoOverTheCapsIsNoPicture()
{
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(512);
    for (const QSize &screen : {QSize(4096, 4096), QSize(8190, 8190)}) {
        const QByteArray gif = TestFiles::gifWithScreen(screen.width(), screen.height());
        QVERIFY(CardPhotos::decode(gif, QSizeF(1050, 1400), int(Image::Zoom)).isNull());
    }
}

// Each student's photo file by letter: files of one letter hold the same bytes; "-" no
// file, "?" a file that is no picture (both show the placeholder).
void tst_card_photos::decodedOncePerContent_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("decodes");
    QTest::addColumn<int>("pictures"); // distinct pictures on the cards

    QTest::newRow("one photo under four NIS") << "AAAA" << 1 << 1;
    QTest::newRow("two photos, alternating") << "ABAB" << 2 << 2;
    QTest::newRow("each its own") << "ABC" << 3 << 3;
    QTest::newRow("no files: the placeholder once") << "--" << 1 << 1;
    QTest::newRow("unreadable, then the placeholder") << "?-A?" << 3 << 2;
}

void tst_card_photos::decodedOncePerContent()
{
    QFETCH(QString, files);
    QFETCH(int, decodes);
    QFETCH(int, pictures);

    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    for (int k = 1; k <= files.size(); ++k) {
        const QChar letter = files[k - 1];
        const QString path = m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k));
        if (letter == '?')
            QVERIFY(writeFile(path, "GIF89a but not really"));
        else if (letter != '-')
            QVERIFY(writeFile(path, photoJpeg(QSize(1200, 1600), letter.unicode())));
    }

    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(students(int(files.size())));
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), files.size());
    QCOMPARE(report->photoDecodeCount(), decodes);

    // Cards of one content show the very same picture, at its print size (the shipped
    // photo frame, 900 x 1200 twips: 188 x 250 pixels at 300 dpi).
    auto shown = [](QChar c) { return c == '?' || c == '-' ? QChar('P') : c; };
    for (int i = 0; i < files.size(); ++i) {
        const QImage a = doc.instance(i).picture("photo");
        QCOMPARE(a.size(), QSize(188, 250));
        for (int j = i + 1; j < files.size(); ++j)
            QCOMPARE(a.cacheKey() == doc.instance(j).picture("photo").cacheKey(), shown(files[i]) == shown(files[j]));
    }

    // ... which a PDF embeds once: as many pictures as a one-card run, plus one per further photo.
    const QString pdf = m_folder->file("cards.pdf");
    QVERIFY(doc.writePdf(pdf));
    auto single = std::make_unique<aclapTemp>();
    single->setDaftarMhs(students(1));
    const QString onePdf = m_folder->file("one.pdf");
    QVERIFY(single->run().writePdf(onePdf));
    QCOMPARE(fixtures::countInFile(pdf, "/Subtype /Image"),
             fixtures::countInFile(onePdf, "/Subtype /Image") + pictures - 1);
}

// Fifty cards, each with its own 16 MP progressive photo, all asked for at once: the run holds
// the decodes its budget allows together (a progressive decode keeps every coefficient of
// the photo until its last scan) and the pictures at their print size, never all fifty
// photos' buffers at once.
void tst_card_photos::runHoldsWhatItDraws()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    // A 16 MP photo of one colour in the fewest scans a progressive colour file can have
    // (the DC scan, then each component's AC coefficients): its decode holds every
    // coefficient until the last scan like any progressive photo's, without the work of
    // a real photo's detail and scans.
    static const jpeg_scan_info script[4] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
                                             {1, {0, 0, 0, 0}, 1, 63, 0, 0},
                                             {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                                             {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    const QSize size(4608, 3456);
    const QByteArray progressive = fixtures::jpegOfRows(
        size, 3, JCS_RGB, 85,
        [&size](int, JSAMPLE *row) {
            for (int x = 0; x < size.width(); ++x) {
                row[3 * x] = 180;
                row[3 * x + 1] = 120;
                row[3 * x + 2] = 230;
            }
        },
        JDCT_ISLOW, script, 4);
    QVERIFY(!progressive.isEmpty());
    constexpr int cards = 50;
    for (int k = 1; k <= cards; ++k) {
        // The same photo, its bytes made distinct by a comment: fifty decodes.
        const QByteArray comment = QByteArray("card ") + QByteArray::number(k);
        QByteArray segment("\xFF\xFE", 2);
        segment += char(0);
        segment += char(comment.size() + 2);
        const QByteArray bytes = progressive.left(2) + segment + comment + progressive.mid(2);
        QVERIFY(writeFile(m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k)), bytes));
    }
    CardPhotos photos(QSizeF(1050, 1400), int(Image::Zoom), m_folder->file("images/temp.jpg"));
    for (int k = 1; k <= cards; ++k)
        photos.request(k, QStringLiteral("2024/%1").arg(k));
    for (int k = 1; k <= cards; ++k) {
        const CardPhotos::Photo photo = photos.take(k, QStringLiteral("2024/%1").arg(k));
        QCOMPARE(photo.source, CardPhotos::Photo::Own);
        QCOMPARE(photo.picture.size(), QSize(219, 164));
    }
    QCOMPARE(photos.decodeCount(), cards);
    const qint64 mib = 1024 * 1024;
    QVERIFY2(photos.peakHeldBytes() <= 150 * mib, qPrintable(QString::number(photos.peakHeldBytes() / mib)));
    // The decodes' own buffers were counted: a progressive 16 MP photo holds some 48 MB.
    QVERIFY2(photos.peakHeldBytes() >= 40 * mib, qPrintable(QString::number(photos.peakHeldBytes() / mib)));
}

ZELVANO_TEST_MAIN(tst_card_photos)
#include "tst_card_photos.moc"
