#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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

using cardfixtures::everyLength;
using cardfixtures::listOf;
using cardfixtures::sampleStudent;

const QString longName = QStringLiteral("Raden Ajeng Siti Nurhaliza Kusumawardhani Puspitasari Wulandari "
                                        "Cahyaningrum Setyowati Larasati");

// A busy front background: the photo-like picture with stripes of every width
// across the card, as bars beside a code look to a scanner. No pixel of it is white.
// A PNG file's bytes, made once for every row.
const QByteArray &busyBackground()
{
    static const QByteArray bytes = [] {
        QImage image = cardfixtures::photoLike(QSize(750, 475), 4);
        QPainter p(&image);
        int x = 0;
        for (int i = 0; x < image.width(); ++i) {
            const int width = 1 + (i * 7) % 5;
            p.fillRect(QRect(x, 280, width, 195), i % 2 ? QColor(20, 24, 30) : QColor(205, 190, 170));
            x += width;
        }
        p.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG", 100); // stored, not compressed: quick to write and to read
        return png;
    }();
    return bytes;
}

// The code's ink in `area`, the control's box (its edge pixels partly covered), on a
// picture whose dark pixels reach into the box beside the code. A bar code's bars are
// the columns black from the top of the box to its bottom. A QR code's modules reach
// from its top left finder pattern to the far side of its top right one, and as far
// down: the first row with a black run of 14 pixels (7 modules of 2 or more) holds
// both, a picture's lines do not.
QRect codeInk(const QImage &image, const QRect &area, bool qr)
{
    constexpr int black = 8;
    const QRect inner = area.adjusted(1, 1, -1, -1);
    if (qr) {
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            int first = -1, last = -1, run = 0;
            for (int x = inner.left(); x <= inner.right() + 1; ++x) {
                if (x <= inner.right() && qGray(image.pixel(x, y)) < black) {
                    ++run;
                    continue;
                }
                if (run >= 14) {
                    if (first < 0)
                        first = x - run;
                    last = x - 1;
                }
                run = 0;
            }
            if (first >= 0)
                return QRect(first, y, last - first + 1, last - first + 1);
        }
        return QRect();
    }
    QRect box;
    for (int x = inner.left(); x <= inner.right(); ++x) {
        int dark = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            dark += qGray(image.pixel(x, y)) < black;
        if (dark == inner.height())
            box = box.united(QRect(x, inner.top(), 1, inner.height()));
    }
    return box;
}

// Whether every pixel of `rect` is white; false where it leaves the image.
bool allWhite(const QImage &image, const QRect &rect)
{
    if (!image.rect().contains(rect))
        return false;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Pixels of one module of the code whose ink is `ink`: a QR's finder pattern is
// seven modules wide; every Code 128 symbol has a bar of one module (its stop).
int modulePixels(const QImage &image, const QRect &ink, bool qr)
{
    if (qr) {
        int x = ink.left();
        while (x <= ink.right() && qGray(image.pixel(x, ink.top())) < 128)
            ++x;
        return (x - ink.left()) / 7;
    }
    int narrowest = ink.width();
    int run = 0;
    const int y = ink.center().y();
    for (int x = ink.left(); x <= ink.right() + 1; ++x) {
        if (x <= ink.right() && qGray(image.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            narrowest = std::min(narrowest, run);
            run = 0;
        }
    }
    return narrowest;
}

// What a clerk's class and the cards carried that printed unread.
const QStringList clerksValues{"7", "9", "98", "987", "1234567", "0024251", "0081234567"};
} // namespace

// The first card of a new school, from the shipped layout, as the printer gets it.
class tst_shipped_card : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void codesScan_data();
    void codesScan();
    void codesReadOnAPicture_data();
    void codesReadOnAPicture();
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

// With the shipped code box a 300 dpi printer gets whole dots per module, at least 2
// for a 10-digit NIS in Code 128 with its quiet zones inside the box; a QR of any
// single field and of all data scans.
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
    const QRectF code = fixtures::rect(card, qr ? "ImageBarcode" : "Barcode1").translated(card.origin);
    auto area = [&code](double at) {
        const double px = at / 1440;
        return QRectF(code.left() * px - 40, code.top() * px - 40, code.width() * px + 80, code.height() * px + 80)
            .toRect();
    };
    // Only the code's part of the page is drawn, with the same pixels as the whole page.
    QCOMPARE(fixtures::decode(fixtures::renderArea(doc, 0, dpi, area(dpi)), qr ? "QRCode" : "Code128"), expected);
    if (qr)
        return;
    // Bars on whole dots of a 300 dpi printer: the narrowest bar 2 dots, and in the
    // 1200 dpi picture of the PDF every bar whole modules of 8 pixels.
    const QRect bars = area(300).adjusted(40, 40, -40, -40);
    const QImage page = fixtures::renderArea(doc, 0, 300, bars);
    const QList<int> at300 = darkRuns(page, page.height() / 2, 0, page.width() - 1);
    QCOMPARE(at300.size(), 7 * 3 + 4); // start, 5 pairs of digits, check: 3 bars each; the stop 4
    QCOMPARE(*std::min_element(at300.begin(), at300.end()), 2);
    // Only the code's box of the page, drawn at 1200 dpi.
    const QImage fine = fixtures::renderArea(doc, 0, 1200, area(1200).adjusted(40, 40, -40, -40));
    for (int run : darkRuns(fine, fine.height() / 2, 0, fine.width() - 1))
        QCOMPARE(run % 8, 0);
}

void tst_shipped_card::codesReadOnAPicture_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QStringList>("values"); // one card each
    const QStringList digits = everyLength("00812345679024681357");
    const QStringList lettersAndDigits = everyLength("A7B2C9D4E1F6G3H8J5K0");
    QTest::newRow("digits with leading zeros, A4") << "A4 HVS"
                                                   << "Code 128"
                                                   << "NIS" << 300.0 << digits;
    QTest::newRow("letters and digits, A4") << "A4 HVS"
                                            << "Code 128"
                                            << "NIS" << 300.0 << lettersAndDigits;
    QTest::newRow("a clerk's NIS, CR80") << "ID Card CR80i"
                                         << "Code 128"
                                         << "NIS" << 300.0 << clerksValues;
    QTest::newRow("a clerk's NIS, tray at 600 dpi") << "Tray ID Card"
                                                    << "Code 128"
                                                    << "NIS" << 600.0 << clerksValues;
    QTest::newRow("NISN, A4") << "A4 HVS"
                              << "Code 128"
                              << "NISN" << 300.0
                              << QStringList{"0098765432", "0012345678", "0081234567", "1234567890", "0000000007"};
    QTest::newRow("QR, letters and digits, A4") << "A4 HVS"
                                                << "QR Code"
                                                << "NIS" << 300.0 << lettersAndDigits;
}

// On a busy picture every code of the shipped layout reads back as its value, with
// its quiet zone white inside its own box (10 modules on each side of a Code 128
// symbol, 4 around a QR symbol), whatever the picture shows beside it. The picture
// is the front background, and the code's white panel (ImageBack) shows it too, so
// that it lies directly under the code: only the code's own white band keeps it out
// of the quiet zones.
void tst_shipped_card::codesReadOnAPicture()
{
    QFETCH(QString, paper);
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(double, dpi);
    QFETCH(QStringList, values);
    QVERIFY(QDir(m_folder->path()).mkpath("images"));
    QFile background(m_folder->file("images/depan.png"));
    QVERIFY(background.open(QIODevice::WriteOnly));
    QCOMPARE(background.write(busyBackground()), busyBackground().size());
    background.close();
    QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1='depan.png'"));
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='%2'").arg(kind, source)));
    WriteSetting("Form12", "cmbkertas", paper);
    QList<std::shared_ptr<mahasiswa>> students;
    for (int i = 0; i < values.size(); ++i) {
        auto student = sampleStudent(source == "NISN" ? QString::number(1001 + i) : values[i], "Budi");
        if (source == "NISN")
            student->setNisn(values[i]);
        students << student;
    }
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf(students));
    report->detail().image("ImageBack").setPicture(QImage::fromData(busyBackground()));
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), int(values.size()));
    const bool qr = kind == "QR Code";
    const int quiet = qr ? 4 : 10;
    const double px = dpi / 1440;
    auto pixels = [px](const QRectF &twips) {
        return QRect(QPoint(int(std::floor(twips.left() * px)), int(std::floor(twips.top() * px))),
                     QPoint(int(std::ceil(twips.right() * px)) - 1, int(std::ceil(twips.bottom() * px)) - 1));
    };
    QStringList wrong;
    for (int k = 0; k < doc.instanceCount(); ++k) {
        const Instance card = doc.instance(k);
        // The code's box with the picture around it, as on the whole page.
        const QRect area = pixels(fixtures::rect(card, "ImageBack").translated(card.origin))
                               .adjusted(-40, -40, 40, 40)
                               .intersected(pixels(card.clip));
        const QImage image = fixtures::renderArea(doc, card.page, dpi, area);
        const QString read = fixtures::decode(image, qr ? "QRCode" : "Code128");
        if (read != values[k]) {
            wrong << QString("\"%1\" read as \"%2\"").arg(values[k], read);
            continue;
        }
        const QRect control = pixels(fixtures::rect(card, qr ? "ImageBarcode" : "Barcode1").translated(card.origin))
                                  .translated(-area.topLeft());
        const QRect ink = codeInk(image, control, qr);
        const int zone = quiet * modulePixels(image, ink, qr);
        const int across = qr ? zone : 0; // a linear code needs none above and below
        const QRect ring = ink.adjusted(-zone, -across, zone, across);
        const bool white = allWhite(image, QRect(ring.left(), ink.top(), zone, ink.height())) &&
                           allWhite(image, QRect(ink.right() + 1, ink.top(), zone, ink.height())) &&
                           (!qr || (allWhite(image, QRect(ring.left(), ring.top(), ring.width(), zone)) &&
                                    allWhite(image, QRect(ring.left(), ink.bottom() + 1, ring.width(), zone))));
        if (!white)
            wrong << QString("\"%1\" without %2 white modules around it").arg(values[k]).arg(quiet);
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QString("%1 of %2: %3").arg(wrong.size()).arg(values.size()).arg(wrong.join(", "))));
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
    const QRectF below(fixtures::rect(a, next).left(), fixtures::rect(a, next).top(),
                       a.clip.width() - fixtures::rect(a, next).left(),
                       a.clip.height() - fixtures::rect(a, next).top());
    const QRect inA = QRectF((below.translated(a.origin)).topLeft() * px, below.size() * px).toRect();
    const QRect inB = QRectF((below.translated(b.origin)).topLeft() * px, below.size() * px).toRect();
    QCOMPARE(page.copy(inA), other.copy(inB));
    // The long value's first line is printed.
    const QRectF row = fixtures::rect(a, value).translated(a.origin);
    bool ink = false;
    for (int x = int(row.left() * px); x < int((row.left() + 1500) * px); ++x)
        for (int y = int(row.top() * px); y < int((row.top() + 150) * px); ++y)
            ink = ink || qGray(page.pixel(x, y)) < 128;
    QVERIFY(ink);
}

ZELVANO_TEST_MAIN(tst_shipped_card)
#include "tst_shipped_card.moc"
