#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace reports;

// The first row of cards on an A4 page at 150 dpi, against reference pages
// (tests/reports/data/cards_*.png). They were made by the code that decoded every
// photo at full size for every card, and showed the faster photo path draws the
// same cards; they were made again when the shipped layout moved its photo, code
// box and top lines. A change to how cards are drawn shows here. With
// ZELVANO_CARD_REFERENCE set to a folder the test writes its pages there instead of
// comparing.
namespace {

using cardfixtures::photoLike;

constexpr double ReferenceDpi = 150;

QString referencePath(const QString &name)
{
    return qEnvironmentVariable("ZELVANO_SOURCE_DIR") + QStringLiteral("/tests/reports/data/cards_%1.png").arg(name);
}

// The picture files of the folder, encoded once for both rows: name and bytes.
const QList<std::pair<QString, QByteArray>> &pictureFiles()
{
    static const QList<std::pair<QString, QByteArray>> files = [] {
        const auto encoded = [](const QImage &image, int quality) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", quality);
            return bytes;
        };
        QImage background(1500, 940, QImage::Format_RGB32);
        background.fill(QColor(225, 238, 250));
        // A phone photo, a small one, the small one again under another NIS, and none (the placeholder).
        const QByteArray small = encoded(photoLike(QSize(600, 800), 2), 90);
        return QList<std::pair<QString, QByteArray>>{
            {QStringLiteral("images/depan.jpg"), encoded(background, 92)},
            {QStringLiteral("images/temp.jpg"), encoded(photoLike(QSize(300, 400), 9), 90)},
            {QStringLiteral("photos/1001.jpg"), encoded(photoLike(QSize(3000, 4000), 1), 90)},
            {QStringLiteral("photos/1002.jpg"), small},
            {QStringLiteral("photos/1003.jpg"), small}};
    }();
    return files;
}

} // namespace

class tst_cards_as_before : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void sameCardsAsBefore_data();
    void sameCardsAsBefore();
};

void tst_cards_as_before::sameCardsAsBefore_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("code128_zoom") << QString();
    QTest::newRow("qr_stretch") << QString("UPDATE ukuran3 SET barcode='QR Code', nilaibarcode='Nama', option_1=0");
}

void tst_cards_as_before::sameCardsAsBefore()
{
    QFETCH(QString, sql);
    if (!sql.isEmpty())
        QVERIFY(m_folder->execRaw(sql));
    QDir root(m_folder->path());
    QVERIFY(root.mkpath("images") && root.mkpath("photos"));
    for (const auto &[name, bytes] : pictureFiles()) {
        QFile file(m_folder->file(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    auto list = std::make_shared<DaftarMhs>();
    const char *const names[] = {"Siti Nurhaliza Putri", "Ahmad Fauzan", "Dewi Kartika Sari", "Bagus Setiawan"};
    for (int k = 1; k <= 4; ++k)
        list->Add(QString::number(k),
                  cardfixtures::sampleStudent(QString::number(1000 + k), QString::fromLatin1(names[k - 1])));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(list);
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), 4);
    const int width = int(std::lround(doc.pageSizeTwips().width() * ReferenceDpi / 1440));
    const QRect cards(0, 0, width, int((200 + 2 * 3270) * ReferenceDpi / 1440));
    const QImage rows = fixtures::renderArea(doc, 0, ReferenceDpi, cards);

    const QString name = QTest::currentDataTag();
    const QString out = qEnvironmentVariable("ZELVANO_CARD_REFERENCE");
    if (!out.isEmpty()) {
        QVERIFY(rows.save(out + QStringLiteral("/cards_%1.png").arg(name)));
        QSKIP("reference written");
    }
    const QImage before = QImage(referencePath(name)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(before.size(), rows.size());

    // Pixel by pixel: text, codes, backgrounds alike; photos within what a scaled decode moves.
    const QImage after = rows.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qsizetype far = 0;
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            sum += d;
            far += d > 48;
        }
    }
    const double pixels = double(after.width()) * after.height();
    QVERIFY2(sum / pixels < 0.5 && far / pixels < 0.001,
             qPrintable(QString("mean %1, far %2 of %3").arg(sum / pixels).arg(far).arg(pixels)));

    // Every card's code reads what it did: the pixels match the cards before, and at
    // print resolution each code gives its student's value (each code's pixels drawn as
    // on the whole page).
    const bool qr = !sql.isEmpty();
    for (int i = 0; i < 4; ++i) {
        const Instance card = doc.instance(i);
        const QRectF box = fixtures::rect(card, qr ? "ImageBarcode" : "Barcode1").translated(card.origin);
        const QRect pixelsOf(int(box.left() * 300 / 1440) - 16, int(box.top() * 300 / 1440) - 16,
                             int(box.width() * 300 / 1440) + 32, int(box.height() * 300 / 1440) + 32);
        const QString expected = qr ? QString::fromLatin1(names[i]) : QString::number(1001 + i);
        QCOMPARE(fixtures::decode(fixtures::renderArea(doc, 0, 300, pixelsOf), qr ? "QRCode" : "Code128"), expected);
    }
}

ZELVANO_TEST_MAIN(tst_cards_as_before)
#include "tst_cards_as_before.moc"
