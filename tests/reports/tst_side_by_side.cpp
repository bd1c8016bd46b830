/*
 * Checks the side-by-side card report, which places each student's front card and back card next
 * to each other in one row of a single-column detail band. Each test builds a student list with
 * namedList, runs the report and reads the Document's placed instances. cardsOf splits those
 * instances by sub-report so they can be checked for position, page breaks and captions. The
 * margin cases write settings before the report is created. The last case writes a PDF, rasterises
 * it with pdftoppm and samples colours and barcodes from the pages.
 */
#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempGanda.h"
#include "reports/card_belakangTemp.h"
#include "reports/engine/Document.h"
#include "reports/engine/SubReport.h"
#include "students/DaftarMhs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace reports;

namespace {

// Builds a list of count students keyed "1" to "count". The NIS is 2024 followed by the number
// padded to three digits, so student 7 gets 2024007. A count of zero gives an empty list, which
// emptyListGivesOneBlankPage relies on.
std::shared_ptr<DaftarMhs> namedList(int count)
{
    auto list = std::make_shared<DaftarMhs>();
    for (int i = 1; i <= count; ++i) {
        auto s = std::make_shared<mahasiswa>();
        s->setNis(QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0')));
        s->setNama(QStringLiteral("Siswa %1").arg(i));
        list->Add(QString::number(i), s);
    }
    return list;
}

// The cards of one sub-report, in placing order.
std::vector<Instance> cardsOf(const Document &doc, const QString &subReport)
{
    std::vector<Instance> cards;
    // Scans every instance in document order and keeps those of one sub-report, so fronts and
    // backs line up by index: the nth of each belongs to the same student.
    for (int i = 0; i < doc.instanceCount(); ++i) {
        Instance instance = doc.instance(i);
        if (instance.subReport == subReport)
            cards.push_back(std::move(instance));
    }
    return cards;
}

void savePng(const QString &path, QColor colour)
{
    // Fills a 300 by 200 PNG with one colour, used as a card background in endToEndPdf.
    cardfixtures::savePicture(path, colour, QSize(300, 200), "PNG");
}

using cardfixtures::near;

// Both colours sit apart from each other and from white, so a pixel sampled in endToEndPdf shows
// which area it fell in, within the tolerance of 16.
const QColor frontColour(200, 240, 200);
const QColor backColour(190, 200, 250);

} // namespace

class tst_side_by_side : public cardfixtures::CardReportTest
{
    Q_OBJECT

private slots:
    void templateAndParts();
    void margins_data();
    void margins();
    void threeStudents();
    void twelveStudentsAcrossPageBreaks();
    void emptyListGivesOneBlankPage();
    void closingReleasesBothParts();
    void endToEndPdf();
};

void tst_side_by_side::templateAndParts()
{
    aclapTempGanda report;
    QCOMPARE(report.title(), QStringLiteral("Zelvano"));
    QCOMPARE(report.previewCaption(), QStringLiteral("Cetak Kartu samping"));
    QCOMPARE(report.previewClientSize(), QSizeF(12840, 6555));
    QCOMPARE(report.printWidth(), 11430.0f);
    QCOMPARE(report.pageSettings().paperSize(), 9);
    QCOMPARE(QSizeF(report.pageSettings().pageWidth(), report.pageSettings().pageHeight()), QSizeF(11904, 16836));
    QCOMPARE(report.pageSettings().orientation(), 1);
    QCOMPARE(report.detail().height(), 4410.0f);
    QCOMPARE(report.detail().columnCount(), 1);
    QCOMPARE(report.side(), QStringLiteral("Depan Belakang"));
    const auto &controls = report.detail().controls();
    QCOMPARE(int(controls.size()), 2);
    const SubReport &front = report.frontPart();
    const SubReport &back = report.backPart();
    QCOMPARE(front.name(), QStringLiteral("SubReport1"));
    // The back part starts at 5670, leaving 540 between the front's right edge at 5130 and the
    // back; endToEndPdf samples that gap for white paper.
    QCOMPARE(QRectF(front.left(), front.top(), front.width(), front.height()), QRectF(0, 0, 5130, 1710));
    QCOMPARE(QRectF(back.left(), back.top(), back.width(), back.height()), QRectF(5670, 0, 5130, 1710));
    QVERIFY(dynamic_cast<aclapTemp *>(front.report()));
    QVERIFY(dynamic_cast<card_belakangTemp *>(back.report()));
}

void tst_side_by_side::margins_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<float>("leftMargin");
    QTest::addColumn<float>("rightMargin");
    QTest::addColumn<float>("printWidth");

    // A margin is the setting times 567: "1.2" gives 680.4 on the left. The print width is the
    // page width less both margins, 11904 − 680.4 − 0 = 11223.6.
    QTest::newRow("A4 HVS") << "A4 HVS"
                            << "1.2"
                            << "0" << 680.4f << 0.0f << 11223.6f;
    QTest::newRow("A4 PVC") << "A4 PVC"
                            << "1.2"
                            << "0" << 680.4f << 0.0f << 11223.6f;
    // Only the part before the comma counts: "1,5" gives 1 × 567 = 567, not 850.5.
    QTest::newRow("comma") << "A4 HVS"
                           << "1,5"
                           << "0" << 567.0f << 0.0f << 11337.0f;
    // With no margin keys the default of 237 on each side stays, leaving 11904 − 474 = 11430.
    QTest::newRow("missing keys") << "A4 HVS" << QString() << QString() << 237.0f << 237.0f << 11430.0f;
    // Keys that are present but empty read as zero, so the print width is the full page width.
    QTest::newRow("empty keys") << "A4 HVS"
                                << ""
                                << "" << 0.0f << 0.0f << 11904.0f;
    // Only the exact paper names "A4 HVS" and "A4 PVC" take the settings. Any other name, even one
    // differing only in letter case, keeps the 237 defaults.
    QTest::newRow("other letter case") << "a4 hvs"
                                       << "1.2"
                                       << "0" << 237.0f << 237.0f << 11430.0f;
    QTest::newRow("tray") << "Tray ID Card"
                          << "1.2"
                          << "0" << 237.0f << 237.0f << 11430.0f;
    QTest::newRow("CR80") << "ID Card CR80i"
                          << "1.2"
                          << "0" << 237.0f << 237.0f << 11430.0f;
}

void tst_side_by_side::margins()
{
    QFETCH(QString, paper);
    QFETCH(QString, left);
    QFETCH(QString, right);
    // Removes the settings file so keys written by an earlier row cannot leak into this one.
    QFile::remove(SettingsPath());
    WriteSetting("Form12", "cmbkertas", paper);
    // A null string leaves the key out entirely. This differs from the empty-string row, where the
    // key is written blank.
    if (!left.isNull())
        WriteSetting("Form12", "textleft", left);
    if (!right.isNull())
        WriteSetting("Form12", "textright", right);
    WriteSetting("Form12", "texttop", "3");
    WriteSetting("Form12", "textspasi", "1");
    aclapTempGanda report;
    report.setDaftarMhs(namedList(1));
    report.run();
    const PageSettings &page = report.pageSettings();
    QFETCH(float, leftMargin);
    QFETCH(float, rightMargin);
    QFETCH(float, printWidth);
    // Values from multiplied decimals, such as 680.4, are compared within 0.01 rather than
    // exactly.
    QVERIFY(qAbs(page.leftMargin() - leftMargin) < 0.01);
    QVERIFY(qAbs(page.rightMargin() - rightMargin) < 0.01);
    QVERIFY(qAbs(report.printWidth() - printWidth) < 0.01);
    // Top, bottom and the page are never set here.
    QCOMPARE(page.topMargin(), 200.0f);
    QCOMPARE(page.bottomMargin(), 0.0f);
    QCOMPARE(QSizeF(page.pageWidth(), page.pageHeight()), QSizeF(11904, 16836));
}

void tst_side_by_side::threeStudents()
{
    auto list = namedList(3);
    aclapTempGanda report;
    report.setDaftarMhs(list);
    const Document &doc = report.run();
    // Both parts got the list itself and the side, and laid their cards in one column.
    auto *front = static_cast<CardReport *>(report.frontPart().report());
    auto *back = static_cast<CardReport *>(report.backPart().report());
    // Compared as shared pointers, so both parts must hold the very same list object.
    QCOMPARE(front->daftarMhs(), std::shared_ptr<const DaftarMhs>(list));
    QCOMPARE(back->daftarMhs(), std::shared_ptr<const DaftarMhs>(list));
    QCOMPARE(front->detail().columnCount(), 1);
    QCOMPARE(back->detail().columnCount(), 1);

    const auto fronts = cardsOf(doc, QStringLiteral("SubReport1"));
    const auto backs = cardsOf(doc, QStringLiteral("SubReport2"));
    QCOMPARE(int(fronts.size()), 3);
    QCOMPARE(int(backs.size()), 3);
    QCOMPARE(doc.pageCount(), 1);
    for (int n = 0; n < 3; ++n) {
        // Both columns share the left margin of 680.4, with the back shifted right by its part's
        // 5670.
        QVERIFY(qAbs(fronts[n].origin.x() - 680.4) < 0.01);
        QVERIFY(qAbs(backs[n].origin.x() - (680.4 + 5670)) < 0.01);
        // Rows are 3270 apart, starting at the top margin of 200, so the third pair (n = 2) stands
        // at 6740.
        QCOMPARE(fronts[n].origin.y(), 200.0 + 3270 * n);
        QCOMPARE(backs[n].origin.y(), fronts[n].origin.y());
        QCOMPARE(fixtures::caption(fronts[n], "Label12"), list->Item(QString::number(n + 1))->nis());
        // The back shows fixed text rather than student data, so only the front's NIS label ties a
        // row to its student.
        QCOMPARE(fixtures::caption(backs[n], "Label1"), QStringLiteral("KETENTUAN"));
        // Each part is cut at its own band: the front never reaches into the back.
        QVERIFY(fronts[n].clip.right() <= backs[n].clip.left() + 0.01);
    }
}

void tst_side_by_side::twelveStudentsAcrossPageBreaks()
{
    aclapTempGanda report;
    report.setDaftarMhs(namedList(12));
    const Document &doc = report.run();
    QCOMPARE(doc.pageCount(), 3);
    const auto fronts = cardsOf(doc, QStringLiteral("SubReport1"));
    const auto backs = cardsOf(doc, QStringLiteral("SubReport2"));
    QCOMPARE(int(fronts.size()), 12);
    QCOMPARE(int(backs.size()), 12);
    QList<int> pairsPerPage(3, 0);
    for (int n = 0; n < 12; ++n) {
        // Five pairs fit on a page: student n goes to page n / 5 and row n % 5. So n = 10, the
        // eleventh student, opens the third page at y 200.
        QCOMPARE(fronts[n].page, n / 5);
        // Front and back of one student never split across a page break.
        QCOMPARE(backs[n].page, fronts[n].page);
        QCOMPARE(fronts[n].origin.y(), 200.0 + 3270 * (n % 5));
        QCOMPARE(backs[n].origin.y(), fronts[n].origin.y());
        ++pairsPerPage[fronts[n].page];
    }
    // Twelve pairs give 5, 5 and 2 per page.
    QCOMPARE(pairsPerPage, QList<int>({5, 5, 2}));
}

void tst_side_by_side::emptyListGivesOneBlankPage()
{
    // Runs once with an empty list and once with no list set; both must give a single page.
    for (bool withList : {true, false}) {
        aclapTempGanda report;
        if (withList)
            report.setDaftarMhs(namedList(0));
        const Document &doc = report.run();
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(cardsOf(doc, QStringLiteral("SubReport1")).empty());
        QVERIFY(cardsOf(doc, QStringLiteral("SubReport2")).empty());
        const QImage page = doc.renderPage(0, 30);
        // The page's centre is sampled to show that nothing was drawn there.
        QCOMPARE(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::white));
    }
}

void tst_side_by_side::closingReleasesBothParts()
{
    aclapTempGanda report;
    report.setDaftarMhs(namedList(2));
    const Document &doc = report.run();
    QVERIFY(report.frontPart().report());
    QVERIFY(report.backPart().report());
    // requestClose returns true to let the window close, and it drops both parts' reports.
    QVERIFY(report.requestClose(0)); // the window may close
    QVERIFY(!report.frontPart().report());
    QVERIFY(!report.backPart().report());
    // The pages stay drawable after the parts are gone.
    QCOMPARE(cardsOf(doc, QStringLiteral("SubReport2")).size(), size_t(2));
    QVERIFY(!doc.renderPage(0, 30).isNull());
    QVERIFY(report.requestClose(1)); // closing twice is harmless
}

void tst_side_by_side::endToEndPdf()
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    savePng(m_folder->file("images/depan.png"), frontColour);
    savePng(m_folder->file("images/belakang.png"), backColour);
    // Points the two background settings at the pictures saved above, whose colours the samples
    // below look for.
    QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1='depan.png', latar2='belakang.png'"));

    auto list = namedList(12);
    aclapTempGanda report;
    report.setDaftarMhs(list);
    const Document &doc = report.run();
    QCOMPARE(doc.pageCount(), 3);
    const QString pdf = m_folder->file("samping.pdf");
    QVERIFY(doc.writePdf(pdf));

    // Enough for the colours sampled well inside their areas.
    const int dpi = 200;
    // Pixels per twip: 200 / 1440 ≈ 0.1389, so the 11904-wide page is about 1653 pixels across.
    const double px = dpi / 1440.0;
    const QString keep = qEnvironmentVariable("ZELVANO_KEEP_PNG"); // a folder to look at the pages in
    const auto fronts = cardsOf(doc, QStringLiteral("SubReport1"));
    const auto backs = cardsOf(doc, QStringLiteral("SubReport2"));
    // The codes as a 300 dpi printer prints them (a module of two dots, and more): only
    // the strip of the pages they stand in, from the top to the bottom of each page.
    const int codeDpi = 300;
    const double codePx = codeDpi / 1440.0;
    const QRectF firstCode = fixtures::rect(fronts.front(), "Barcode1").translated(fronts.front().origin);
    // Takes the first front's barcode column for every page, widened by 40 pixels on each side,
    // over the full page height: 16836 × 300 / 1440 ≈ 3507 pixels. Every front shares that x.
    const QRect strip(int(firstCode.left() * codePx) - 40, 0, int(firstCode.width() * codePx) + 80,
                      int(doc.pageSizeTwips().height() * codePx));
    // The three pages in one run each: page-1.ppm, page-2.ppm, page-3.ppm; code-1.ppm ...
    const QString stem = m_folder->file(QStringLiteral("page"));
    const QString codeStem = m_folder->file(QStringLiteral("code"));
    // The first run renders whole pages at 200 dpi. The second crops each page to the strip at 300
    // dpi with -x, -y, -W and -H. Each run writes one PPM per page, with the page number as
    // suffix.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("-r"), QString::number(dpi), pdf, stem},
          QStringList{QStringLiteral("-r"), QString::number(codeDpi), QStringLiteral("-x"), QString::number(strip.x()),
                      QStringLiteral("-y"), QString::number(strip.y()), QStringLiteral("-W"),
                      QString::number(strip.width()), QStringLiteral("-H"), QString::number(strip.height()), pdf,
                      codeStem}}) {
        QProcess proc;
        proc.start(pdftoppm, arguments);
        QVERIFY(proc.waitForFinished(-1)); // ctest's limit catches a hang
        QCOMPARE(proc.exitCode(), 0);
    }
    for (int page = 0; page < 3; ++page) {
        const QImage image(stem + QStringLiteral("-%1.ppm").arg(page + 1));
        QVERIFY(!image.isNull());
        const QImage codes(codeStem + QStringLiteral("-%1.ppm").arg(page + 1));
        // The crop must come back exactly the strip's size, or the barcode offsets computed below
        // would miss.
        QCOMPARE(codes.size(), strip.size());
        // The width must be within 2 pixels of the page's 11904 twips at 200 dpi.
        QVERIFY(qAbs(image.width() - 11904 * px) < 2);
        if (!keep.isEmpty())
            image.save(keep + QStringLiteral("/samping-%1.png").arg(page + 1));

        int rows = 0;
        for (size_t n = 0; n < fronts.size(); ++n) {
            if (fronts[n].page != page)
                continue;
            ++rows;
            const Instance &f = fronts[n];
            const Instance &b = backs[n];
            QCOMPARE(b.page, page);
            // One row: the front's lower right corner and the back's stand at the same height.
            const double y = f.origin.y() + 3100;
            // Samples near each card's lower right, inside its background picture, allowing 16 per
            // channel.
            QVERIFY(near(image.pixelColor(QPointF((f.origin.x() + 4850) * px, y * px).toPoint()), frontColour, 16));
            QVERIFY(near(image.pixelColor(QPointF((b.origin.x() + 4850) * px, y * px).toPoint()), backColour, 16));
            // Between them the paper shows.
            QVERIFY(near(image.pixelColor(QPointF((f.origin.x() + 5300) * px, y * px).toPoint()), Qt::white, 16));
            // The front on this row is this student's: its barcode carries the NIS.
            const QRectF code = fixtures::rect(f, "Barcode1").translated(f.origin);
            // Cuts this card's barcode, padded by 40 pixels, out of the strip image by shifting
            // page coordinates by the strip's origin.
            const QRect crop = QRectF(code.left() * codePx - 40, code.top() * codePx - 40, code.width() * codePx + 80,
                                      code.height() * codePx + 80)
                                   .toRect()
                                   .translated(-strip.topLeft());
            // The decoded Code128 symbol must give the NIS of student n + 1, tying each printed
            // row to its list entry.
            QCOMPARE(fixtures::decode(codes.copy(crop), "Code128"), list->Item(QString::number(int(n) + 1))->nis());
        }
        QCOMPARE(rows, page < 2 ? 5 : 2);
        if (page == 2) { // below the last pair the page is blank
            // 200 + 2 × 3270 + 1500 = 8240 lies in the unused third row slot. x 3000 falls in the
            // front column and 9000 in the back column.
            const double y = 200 + 2 * 3270 + 1500;
            QVERIFY(near(image.pixelColor(QPointF(3000 * px, y * px).toPoint()), Qt::white, 16));
            QVERIFY(near(image.pixelColor(QPointF(9000 * px, y * px).toPoint()), Qt::white, 16));
        }
    }
}

ZELVANO_TEST_MAIN(tst_side_by_side)
#include "tst_side_by_side.moc"
