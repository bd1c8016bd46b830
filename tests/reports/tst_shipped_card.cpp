#include "CardFixtures.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace reports;

namespace {
std::shared_ptr<mahasiswa> cardStudent(const QString &nama, const QString &alamat = QStringLiteral("Jl. Merdeka No. 5"))
{
    auto s = std::make_shared<mahasiswa>();
    s->setNis(QStringLiteral("2025000123"));
    s->setNisn(QStringLiteral("0098765432"));
    s->setNama(nama);
    s->setTtl(QStringLiteral("Pematangsiantar, 30 September 2008"));
    s->setAgama(QStringLiteral("Islam"));
    s->setKelamin(QStringLiteral("Perempuan"));
    s->setAlamat(alamat);
    s->setKelas(QStringLiteral("X IPA 1"));
    s->setData1(QStringLiteral("O"));
    return s;
}

using cardfixtures::listOf;

const QString longName = QStringLiteral("Raden Ajeng Siti Nurhaliza Kusumawardhani Puspitasari Wulandari "
                                        "Cahyaningrum Setyowati Larasati");
} // namespace

// The first card of a new school, from the shipped layout, as the printer gets it.
class tst_shipped_card : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void codesScan_data();
    void codesScan();
    void longValueStopsAtItsRow_data();
    void longValueStopsAtItsRow();
};

// Widths of the dark runs along a row of a picture.
QList<int> darkRuns(const QImage &image, int y, int from, int to)
{
    QList<int> runs;
    int run = 0;
    for (int x = from; x < to; ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    if (run > 0)
        runs << run;
    return runs;
}

void tst_shipped_card::codesScan_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("expected"); // the value of the first card's code
    const QString alamat = QStringLiteral("Jl. Kompleks Perumahan Griya Asri Permai Blok C-17 No. 23, RT 004 / RW 011, "
                                          "Kelurahan Sukamaju Baru, Kecamatan Cibeunying Kidul, Kota Bandung, "
                                          "Provinsi Jawa Barat 40121, dekat Masjid Al-Ikhlas dan SD Negeri 5 ")
                               .leftJustified(255, QLatin1Char('x'));
    QTest::newRow("Code 128 NIS, A4") << "A4 HVS"
                                      << "Code 128"
                                      << "NIS" << 300.0 << "2025000123";
    QTest::newRow("Code 128 NIS, CR80") << "ID Card CR80i"
                                        << "Code 128"
                                        << "NIS" << 300.0 << "2025000123";
    QTest::newRow("QR NIS") << "A4 HVS"
                            << "QR Code"
                            << "NIS" << 300.0 << "2025000123";
    QTest::newRow("QR 97-character name") << "ID Card CR80i"
                                          << "QR Code"
                                          << "Nama" << 300.0 << longName;
    QTest::newRow("QR 100-character name") << "A4 HVS"
                                           << "QR Code"
                                           << "Nama" << 300.0 << longName.leftJustified(100, 'a');
    QTest::newRow("QR 255-character address") << "A4 HVS"
                                              << "QR Code"
                                              << "Alamat" << 300.0 << alamat;
    QTest::newRow("QR all data, A4 at 600 dpi")
        << "A4 HVS"
        << "QR Code"
        << "All Data" << 600.0
        << QStringList{"2025000123", "0098765432",        longName, "Pematangsiantar, 30 September 2008", "Islam",
                       "Perempuan",  "Jl. Merdeka No. 5", "X IPA 1"}
               .join("\r\n");
}

// With the shipped code box a 300 dpi printer gets whole dots per module, at least 3
// for a 10-digit NIS in Code 128; a QR of any single field and of all data scans.
void tst_shipped_card::codesScan()
{
    QFETCH(QString, paper);
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(double, dpi);
    QFETCH(QString, expected);
    WriteSetting("Form12", "cmbkertas", paper);
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='%2'").arg(kind, source)));
    auto first =
        cardStudent(source == "Nama" ? expected : longName, source == "Alamat" ? expected : "Jl. Merdeka No. 5");
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({first, cardStudent("Budi")}));
    const Document &doc = report->run();
    const bool qr = kind == "QR Code";
    const Instance card = doc.instance(0);
    const QRectF code = card.rect(qr ? "ImageBarcode" : "Barcode1").translated(card.origin);
    auto area = [&code](double at) {
        const double px = at / 1440;
        return QRectF(code.left() * px - 40, code.top() * px - 40, code.width() * px + 80, code.height() * px + 80)
            .toRect();
    };
    // Only the code's part of the page is drawn, with the same pixels as the whole page.
    QCOMPARE(fixtures::decode(fixtures::renderArea(doc, 0, dpi, area(dpi)), qr ? "QRCode" : "Code128"), expected);
    if (qr)
        return;
    // Bars on whole dots of a 300 dpi printer: the narrowest bar 3 dots, and in the
    // 1200 dpi picture of the PDF every bar whole modules of 12 pixels.
    const QRect bars = area(300).adjusted(40, 40, -40, -40);
    const QImage page = fixtures::renderArea(doc, 0, 300, bars);
    const QList<int> at300 = darkRuns(page, page.height() / 2, 0, page.width() - 1);
    QCOMPARE(at300.size(), 7 * 3 + 4); // start, 5 pairs of digits, check: 3 bars each; the stop 4
    QCOMPARE(*std::min_element(at300.begin(), at300.end()), 3);
    // Only the code's box of the page, drawn at 1200 dpi.
    const QImage fine = fixtures::renderArea(doc, 0, 1200, area(1200).adjusted(40, 40, -40, -40));
    for (int run : darkRuns(fine, fine.height() / 2, 0, fine.width() - 1))
        QCOMPARE(run % 12, 0);
}

void tst_shipped_card::longValueStopsAtItsRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("name over TTL") << "Nama";
    QTest::newRow("TTL over Agama") << "TTL";
}

// A value too long for its row is cut where the next row starts; the rows below look
// exactly as with a short value.
void tst_shipped_card::longValueStopsAtItsRow()
{
    QFETCH(QString, field);
    auto longOne = cardStudent("Budi");
    auto shortOne = cardStudent("Budi");
    if (field == "Nama") {
        longOne->setNama(longName);
    } else {
        longOne->setTtl(longName);
        shortOne->setTtl("Bandung");
    }
    // One card a page: both cards stand on the same pixels.
    WriteSetting("Form12", "cmbkertas", "ID Card CR80i");
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({longOne, shortOne}));
    const Document &doc = report->run();
    const double dpi = 300;
    const double px = dpi / 1440;
    const QImage page = doc.renderPage(0, dpi);
    const QImage other = doc.renderPage(1, dpi);
    const Instance a = doc.instance(0);
    const Instance b = doc.instance(1);
    QCOMPARE(a.origin, b.origin);
    const QString value = field == "Nama" ? "Label14" : "Label15";
    const QString next = field == "Nama" ? "Label15" : "Label16";
    // From the next row down to the card's bottom, right of the captions.
    const QRectF below(a.rect(next).left(), a.rect(next).top(), a.clip.width() - a.rect(next).left(),
                       a.clip.height() - a.rect(next).top());
    const QRect inA = QRectF((below.translated(a.origin)).topLeft() * px, below.size() * px).toRect();
    const QRect inB = QRectF((below.translated(b.origin)).topLeft() * px, below.size() * px).toRect();
    QCOMPARE(page.copy(inA), other.copy(inB));
    // The long value's first line is printed.
    const QRectF row = a.rect(value).translated(a.origin);
    bool ink = false;
    for (int x = int(row.left() * px); x < int((row.left() + 1500) * px); ++x)
        for (int y = int(row.top() * px); y < int((row.top() + 150) * px); ++y)
            ink = ink || qGray(page.pixel(x, y)) < 128;
    QVERIFY(ink);
}

ZELVANO_TEST_MAIN(tst_shipped_card)
#include "tst_shipped_card.moc"
