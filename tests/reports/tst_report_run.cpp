/*
 * Tests a list-report engine through full runs. Each test builds a ListReport, sets its page,
 * Detail and controls (often inside onStart), calls run() and checks the Document: page count, and
 * each Detail instance's page, origin and clip in twips plus its copied controls. The fetches and
 * records fields, with the onStart, fill(k) and onEnd handlers, drive the data loop, and
 * fetchCalls counts the fetches. Refused setter values throw ValueRefused and keep the old value,
 * and name lookups of the wrong kind throw NoSuchControl. A report runs once: a second run() gives
 * back the same Document.
 */
#include "InstanceFields.h"
#include "PdfReason.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "platform/OleColor.h"
#include "reports/engine/Barcode.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/ReportErrors.h"
#include "reports/engine/SubReport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <cmath>

using namespace reports;

// Each private slot is one data-driven or plain QTest case, and each case makes its own report, so
// no state passes between them.
class tst_report_run : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void eofProtocol_data();
    void eofProtocol();
    void handlerExceptionsAreContained();
    void twelveCardsGiveTwoA4Pages();
    void emptyRunHasOnePage();
    void detailIsCopiedWhenTaken();
    void refusedValuesLeaveThePropertyUnchanged_data();
    void refusedValuesLeaveThePropertyUnchanged();
    void negativeSizesAndMarginsAreKept();
    void controlsByNameAndInOrder();
    void oleColours_data();
    void oleColours();
    void singlePrecisionTwips();
    void orientationAtEndNeverTurnsThePage();
    void subReportsGrowSideBySide();
    void emptySubReportsLeaveOnePage();
};

// Columns, print width, margins, Detail height and page against the origins of the Details.
void tst_report_run::placement_data()
{
    // All lengths are twips. The print width is split evenly between the columns, so the second
    // column starts at 680.4 + 11223.6 / 2 = 6292.2.
    QTest::addColumn<QList<double>>("page"); // width, height, left, top, bottom, print width, Detail height
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rowsPerPage");
    // Each cell is the expected placement of one instance, picked out by its index in the
    // Document.
    QTest::addColumn<QList<QList<double>>>("cells"); // index, page, x, y

    // Rows stack from the top margin at 3270 each: 200, 3470, ..., 13280 for the fifth row. A
    // sixth row would end at 19820, past 16833, so a page holds 10. Index 10 opens page 1, and
    // index 21 is page 2, column 1.
    QTest::newRow("A4 two columns, 10 a page")
        << QList<double>{11904, 16833, 680.4, 200, 0, 11223.6, 3270} << 2 << 5
        << QList<QList<double>>{{0, 0, 680.4, 200},    {1, 0, 6292.2, 200}, {2, 0, 680.4, 3470},
                                {9, 0, 6292.2, 13280}, {10, 1, 680.4, 200}, {21, 2, 6292.2, 200}};
    // With one column the fifth record (index 4) takes the last row at 13280, and the sixth starts
    // page 1.
    QTest::newRow("A4 side by side, one column") << QList<double>{11904, 16833, 680.4, 200, 0, 11223.6, 3270} << 1 << 5
                                                 << QList<QList<double>>{{4, 0, 680.4, 13280}, {5, 1, 680.4, 200}};
    // The second row starts at 567 + 3276.8 = 3843.8 and ends at 7120.6. A third row would pass
    // 7687.6, so two records fit on a page.
    QTest::newRow("tray, 2 a page") << QList<double>{11907, 7687.6, 0, 567, 0, 11907, 3276.8} << 1 << 2
                                    << QList<QList<double>>{{0, 0, 0, 567}, {1, 0, 0, 3843.8}, {2, 1, 0, 567}};
    // The Detail fills the whole card, so every record gets its own page at the origin.
    QTest::newRow("CR80, one a page") << QList<double>{4870, 3060, 0, 0, 0, 4870, 3060} << 1 << 1
                                      << QList<QList<double>>{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}};
    // A Detail taller than its page is still placed, one a page, and keeps its full height as its
    // clip (see the clip check below).
    QTest::newRow("Detail taller than the page")
        << QList<double>{4870, 3060, 0, 0, 0, 4870, 5000} << 1 << 1 << QList<QList<double>>{{0, 0, 0, 0}, {1, 1, 0, 0}};
}

void tst_report_run::placement()
{
    QFETCH(QList<double>, page);
    QFETCH(int, columns);
    QFETCH(int, rowsPerPage);
    QFETCH(QList<QList<double>>, cells);

    // The test relies on page and Detail settings made in onStart taking effect for placement.
    ListReport report;
    report.onStart = [&] {
        auto &p = report.pageSettings();
        p.setPaperSize(PageSettings::Custom);
        p.setPageWidth(float(page[0]));
        p.setPageHeight(float(page[1]));
        p.setLeftMargin(float(page[2]));
        p.setTopMargin(float(page[3]));
        p.setBottomMargin(float(page[4]));
        report.setPrintWidth(float(page[5]));
        report.detail().setHeight(float(page[6]));
        report.detail().setColumnCount(columns);
    };
    // 25 records give partly filled last pages, for example 10 a page makes 3 pages.
    report.records = 25;
    const Document &doc = report.run();
    const int perPage = rowsPerPage * columns;
    // The first page must be full, as every case has at least perPage records.
    QCOMPARE(int(fixtures::instancesOnPage(doc, 0).size()), perPage); // every row a page holds, filled
    // Ceiling division: 25 records at 10 a page gives (25 + 9) / 10 = 3.
    QCOMPARE(doc.pageCount(), (25 + perPage - 1) / perPage);
    for (const QList<double> &cell : cells) {
        const Instance instance = doc.instance(int(cell[0]));
        QCOMPARE(instance.page, int(cell[1]));
        // Twips are single precision, so 680.4 and the sums built from it are compared within
        // 0.01, not exactly.
        QVERIFY2(std::abs(instance.origin.x() - cell[2]) < 0.01, qPrintable(QString::number(instance.origin.x())));
        QVERIFY2(std::abs(instance.origin.y() - cell[3]) < 0.01, qPrintable(QString::number(instance.origin.y())));
        // The clip height is the Detail height even where it exceeds the page, as 5000 against
        // 3060.
        QVERIFY(std::abs(instance.clip.height() - page[6]) < 0.01);
    }
}

void tst_report_run::eofProtocol_data()
{
    // fetches turns the data loop on. records is how many fetches yield a record before EOF.
    // neverSetsEof picks SilentFetch.
    QTest::addColumn<bool>("fetches");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("neverSetsEof");
    QTest::addColumn<int>("details");
    QTest::addColumn<int>("fetchCalls");

    // A fetch that never sets the flag yields one call and no Detail: the run does not keep
    // fetching.
    QTest::newRow("handler never sets EOF") << true << 5 << true << 0 << 1;
    // Two records take three calls: two that deliver a record and one that reports EOF.
    QTest::newRow("two records") << true << 2 << false << 2 << 3;
    QTest::newRow("no records") << true << 0 << false << 0 << 1;
    // Without fetching, fetchData is never called and the Detail is placed exactly once.
    QTest::newRow("no fetch handler: Detail once") << false << 0 << false << 1 << 0;
}

// Counts its calls but leaves the EOF flag as the engine passed it.
class SilentFetch : public ListReport
{
protected:
    void fetchData(bool &) override { ++fetchCalls; }
};

void tst_report_run::eofProtocol()
{
    QFETCH(bool, fetches);
    QFETCH(int, records);
    QFETCH(bool, neverSetsEof);
    QFETCH(int, details);
    QFETCH(int, fetchCalls);

    std::unique_ptr<ListReport> report =
        neverSetsEof ? std::make_unique<SilentFetch>() : std::make_unique<ListReport>();
    report->fetches = fetches;
    report->records = records;
    QStringList events;
    report->onStart = [&] { events << "start"; };
    report->onEnd = [&] { events << "end"; };
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), details);
    QCOMPARE(report->fetchCalls, fetchCalls);
    // onStart and onEnd each fire once, in that order, whatever the data yields, including no
    // records.
    QCOMPARE(events, QStringList({"start", "end"}));
    QVERIFY(report->hasRun());
    // A second run() hands back the same Document and fetches nothing more (checked on the next
    // line).
    QCOMPARE(&report->run(), &doc); // one run per report
    QCOMPARE(report->fetchCalls, fetchCalls);
}

void tst_report_run::handlerExceptionsAreContained()
{
    // onStart, the fill of record 3 and onEnd all throw, and onEnd throws a non-exception type, an
    // int.
    ListReport report;
    report.records = 5;
    report.detail().setHeight(1000);
    bool ended = false;
    report.onStart = [] { throw std::runtime_error("start fails"); };
    report.fill = [](int k) {
        if (k == 3)
            throw std::runtime_error("third record fails");
    };
    report.onEnd = [&] {
        ended = true;
        throw 42;
    };
    const Document &doc = report.run();
    // Records 1 and 2 are placed. The throw in fill for record 3 ends the data like EOF, and the
    // throw in onStart did not stop the run.
    QCOMPARE(doc.instanceCount(), 2); // the failing fetch ends the data
    QVERIFY(ended);
    QCOMPARE(doc.pageCount(), 1);
    // ... and the document says that it is short of the cards from the third on: it is
    // written and printed nowhere.
    QCOMPARE(doc.failures().size(), size_t(1));
    // The failure text names the card by its ordinal and carries the exception's message.
    QVERIFY2(doc.failuresText().contains("kartu ke-3") && doc.failuresText().contains("third record fails"),
             qPrintable(doc.failuresText()));
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QString error;
    // writePdf refuses a document with failures: it returns false, reports the failures text and
    // writes no bytes.
    QVERIFY(!writePdf(doc, pdf, &error));
    QCOMPARE(error, doc.failuresText());
    QCOMPARE(pdf.size(), 0);
}

void tst_report_run::twelveCardsGiveTwoA4Pages()
{
    ListReport report;
    report.detail().addLabel("Label14", 100, 100, 3000, 300);
    // The fixture's A4 card layout puts 10 cards on a page, so 12 records give 10 and then 2.
    report.onStart = [&] { fixtures::setA4Cards(report); };
    // fill is numbered from 1, so instance 11, the twelfth card, carries "Siswa 12".
    report.fill = [&](int k) { report.detail().label("Label14").setCaption(QString("Siswa %1").arg(k)); };
    report.records = 12;
    const Document &doc = report.run();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(fixtures::instancesOnPage(doc, 0).size(), size_t(10));
    QCOMPARE(fixtures::instancesOnPage(doc, 1).size(), size_t(2));
    QCOMPARE(fixtures::caption(doc.instance(11), "Label14"), QString("Siswa 12"));
    QCOMPARE(doc.instance(11).page, 1);
}

void tst_report_run::emptyRunHasOnePage()
{
    ListReport report;
    report.records = 0;
    // Zero records still yield one page, and it renders at 72 dpi to a non-null image.
    const Document &doc = report.run();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.instanceCount(), 0);
    QVERIFY(!doc.renderPage(0, 72).isNull());
}

void tst_report_run::detailIsCopiedWhenTaken()
{
    ListReport report;
    // The Label and Image references stay valid and are changed in fill. Each instance must hold a
    // copy of the controls taken when it was placed.
    Label &name = report.detail().addLabel("Label14", 0, 0, 2000, 300);
    // The frame is 720 twips, and 720 / 1440 × 300 gives 150 pixels at 300 dpi.
    Image &photo = report.detail().addImage("photo", 0, 300, 720, 720); // 150 pixels at 300 dpi
    photo.setPictureFit(Image::Zoom);
    QImage big(2000, 1000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    report.records = 2;
    report.fill = [&](int k) {
        name.setCaption(QString::number(k));
        name.setVisible(k == 1);
        name.setLeft(100.0f * k);
        // Record 1 gets the big picture and record 2 an empty one, so a copy shared between
        // instances would show up.
        photo.setPicture(k == 1 ? big : QImage());
    };
    const Document &doc = report.run();
    // Changing the Section after the run must not reach instances already in the Document.
    name.setCaption("afterwards");
    const Instance first = doc.instance(0);
    const Instance second = doc.instance(1);
    QCOMPARE(fixtures::caption(first, "Label14"), QString("1"));
    QVERIFY(fixtures::visible(first, "Label14"));
    QCOMPARE(fixtures::rect(first, "Label14").left(), 100.0);
    QCOMPARE(fixtures::caption(second, "Label14"), QString("2"));
    QVERIFY(!fixtures::visible(second, "Label14"));
    QCOMPARE(fixtures::rect(second, "Label14").left(), 200.0);
    // A 2000 × 1000 picture zoomed into the 150-pixel frame keeps its 2:1 aspect, giving 150 × 75.
    // It is stored scaled once, not at full size.
    QCOMPARE(fixtures::picture(first, "photo").size(), QSize(150, 75)); // scaled down to the frame once, aspect kept
    QVERIFY(fixtures::picture(second, "photo").isNull());
    // control() returns null for an unknown name, where the typed lookups throw NoSuchControl.
    QVERIFY(!fixtures::control(first, QStringLiteral("Label99"))); // a name the Detail does not hold
}

void tst_report_run::refusedValuesLeaveThePropertyUnchanged_data()
{
    QTest::addColumn<QString>("what");
    // Each row names one setter call with a value outside its accepted range; the names must match
    // the setters map keys exactly.
    for (const char *what : {"alignment 3", "alignment -1", "column count 0", "Detail height -1", "font size 0",
                             "page width 0", "page height NaN", "orientation 3", "printer orientation 0",
                             "picture fit 3", "left NaN", "print width -1", "outline weight -1", "back style 2"})
        QTest::newRow(what) << QString(what);
}

void tst_report_run::refusedValuesLeaveThePropertyUnchanged()
{
    QFETCH(QString, what);
    ListReport report;
    Label &label = report.detail().addLabel("Label5", 10, 20, 30, 40);
    Image &image = report.detail().addImage("logo", 0, 0, 100, 100);
    // These start values differ from the defaults, so a refused call is seen to keep them and not
    // reset them.
    label.setAlignment(2);
    report.detail().setColumnCount(2);
    report.detail().setHeight(3270);
    const float nan = std::nanf("");
    // Snapshots every property any row touches, so a refused call that still changed any of them
    // fails the comparison.
    auto state = [&] {
        return QList<double>{double(label.alignment()),
                             double(report.detail().columnCount()),
                             report.detail().height(),
                             label.font().size(),
                             report.pageSettings().pageWidth(),
                             report.pageSettings().pageHeight(),
                             double(report.pageSettings().orientation()),
                             double(report.printer().orientation()),
                             double(image.pictureFit()),
                             label.left(),
                             report.printWidth(),
                             image.outlineWeight(),
                             double(image.backStyle())};
    };
    const QList<double> before = state();
    const QMap<QString, std::function<void()>> setters{
        {"alignment 3", [&] { label.setAlignment(3); }},
        {"alignment -1", [&] { label.setAlignment(-1); }},
        {"column count 0", [&] { report.detail().setColumnCount(0); }},
        {"Detail height -1", [&] { report.detail().setHeight(-1); }},
        {"font size 0", [&] { label.font().setSize(0); }},
        {"page width 0", [&] { report.pageSettings().setPageWidth(0); }},
        {"page height NaN", [&] { report.pageSettings().setPageHeight(nan); }},
        {"orientation 3", [&] { report.pageSettings().setOrientation(3); }},
        {"printer orientation 0", [&] { report.printer().setOrientation(0); }},
        {"picture fit 3", [&] { image.setPictureFit(3); }},
        {"left NaN", [&] { label.setLeft(nan); }},
        {"print width -1", [&] { report.setPrintWidth(-1); }},
        {"outline weight -1", [&] { image.setOutlineWeight(-1); }},
        {"back style 2", [&] { image.setBackStyle(2); }},
    };
    // value() returns an empty std::function for a name that is not a key, and calling that throws
    // std::bad_function_call instead of ValueRefused.
    QVERIFY_THROWS_EXCEPTION(ValueRefused, setters.value(what)());
    QCOMPARE(state(), before);
}

void tst_report_run::negativeSizesAndMarginsAreKept()
{
    ListReport report;
    Label &label = report.detail().addLabel("Label12", 3690, 270, 900, 270);
    // Unlike Detail height and print width, control sizes and page margins accept negative values
    // and keep them exactly.
    label.setWidth(-250.5f);
    label.setHeight(-1);
    report.pageSettings().setLeftMargin(-10);
    QCOMPARE(label.width(), -250.5f);
    QCOMPARE(label.height(), -1.0f);
    QCOMPARE(report.pageSettings().leftMargin(), -10.0f);
}

void tst_report_run::controlsByNameAndInOrder()
{
    ListReport report;
    Section &detail = report.detail();
    detail.addImage("front", 0, 0, 5220, 3150);
    detail.addLabel("Label1", 270, 180, 1170, 270);
    detail.addBarcode("Barcode1", 1080, 2520, 1980, 360);
    detail.addSubReport("SubReport1", 0, 0, 10, 10);
    // Lookups ignore case ("label1", "BARCODE1"). A new label's caption is its own name.
    QCOMPARE(detail.label("label1").caption(), QString("Label1")); // a new label shows its own name
    // A new barcode starts with style 9.
    QCOMPARE(detail.barcode("BARCODE1").style(), 9);
    // controls() keeps insertion order: image, label, barcode, sub-report.
    QCOMPARE(detail.controls().at(2)->name(), QString("Barcode1"));
    // A sub-report control holds no report until setReport is called.
    QVERIFY(detail.subReport("SubReport1").report() == nullptr);
    // A name held by a control of another kind is not found by the typed lookup.
    QVERIFY_THROWS_EXCEPTION(NoSuchControl, detail.label("front")); // another kind
    QVERIFY_THROWS_EXCEPTION(NoSuchControl, detail.image("nothing"));
    // Names must be unique regardless of case, so "FRONT" clashes with "front". The refused add
    // leaves four controls.
    QVERIFY_THROWS_EXCEPTION(ValueRefused, detail.addLabel("FRONT", 0, 0, 1, 1));
    QCOMPARE(detail.controls().size(), size_t(4));
    QCOMPARE(detail.label("Label1").font(), Font("Arial", 10.0f));
}

void tst_report_run::oleColours_data()
{
    QTest::addColumn<quint32>("ole");
    QTest::addColumn<QColor>("colour");
    // OLE colours store red in the low byte (0x00BBGGRR), so 255 is pure red and 0x00C00000 has a
    // blue byte of 192.
    QTest::newRow("255 is red") << quint32(255) << QColor(255, 0, 0);
    QTest::newRow("&H00C00000 is dark blue") << quint32(0x00C00000) << QColor(0, 0, 192);
    // With the high bit set, the low bits pick a system colour; index 8 is window text, resolved
    // through the application palette.
    QTest::newRow("&H80000008 is window text")
        << quint32(0x80000008) << QGuiApplication::palette().color(QPalette::Text);
}

void tst_report_run::oleColours()
{
    QFETCH(quint32, ole);
    QFETCH(QColor, colour);
    ListReport report;
    report.fetches = false;
    Label &label = report.detail().addLabel("Label1", 0, 0, 3000, 600);
    // The blocks leave no gaps, so the sampled pixel relies only on the label's ink colour.
    label.setCaption(QStringLiteral("\u2588\u2588\u2588\u2588")); // full blocks: solid ink
    label.font().setSize(20);
    label.setForeColor(ole);
    report.detail().setHeight(600);
    // foreColor() returns the OLE value as set; it is resolved to a QColor only when drawing.
    QCOMPARE(label.foreColor(), ole);
    const QImage page = report.run().renderPage(0, 96);
    QCOMPARE(page.pixelColor(15, 15), colour);
}

void tst_report_run::singlePrecisionTwips()
{
    ListReport report;
    Label &label = report.detail().addLabel("Label1", 0, 0, 10, 10);
    // Setters store single-precision twips without rounding: 1.2f × 567 equals the float 680.4f.
    label.setLeft(1.2f * 567.0f);
    QCOMPARE(label.left(), 680.4f);
    // 3050 + 0.4 × 567 = 3050 + 226.8, which lands on the float 3276.8f used for the tray row
    // above.
    label.setTop(3050.0f + 0.4f * 567.0f);
    QCOMPARE(label.top(), 3276.8f);
}

void tst_report_run::orientationAtEndNeverTurnsThePage()
{
    ListReport report;
    report.onStart = [&] {
        auto &p = report.pageSettings();
        p.setPaperSize(PageSettings::Custom);
        p.setOrientation(1);
        p.setPageWidth(4870);
        p.setPageHeight(3060);
        report.printer().setOrientation(1);
        report.detail().setHeight(3060);
        report.setPrintWidth(4870);
    };
    // Changing the orientation in onEnd updates both settings (checked below) but not the Document
    // already laid out.
    report.onEnd = [&] {
        report.pageSettings().setOrientation(2);
        report.printer().setOrientation(2);
    };
    report.records = 2;
    const Document &doc = report.run();
    QCOMPARE(report.pageSettings().orientation(), 2);
    QCOMPARE(report.printer().orientation(), 2);
    QCOMPARE(doc.pageCount(), 2);
    const QPageLayout layout = doc.pageLayout();
    // The layout keeps the orientation and size from the start of the run.
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    // 4870 twips is 4870 / 1440 × 25.4 ≈ 85.90 mm and 3060 twips ≈ 53.98 mm, both within 0.05 of
    // the card size.
    QVERIFY2(std::abs(mm.width() - 85.9) < 0.05 && std::abs(mm.height() - 54.0) < 0.05,
             qPrintable(QString("%1 x %2").arg(mm.width()).arg(mm.height())));
}

namespace {
// A side-by-side report: its one Detail holds a front and a back sub-report over the same list.
struct SideBySide
{
    // The parent owns the children through its sub-report controls after setReport. front and back
    // are non-owning pointers into them.
    ListReport parent;
    ListReport *front;
    ListReport *back;

    explicit SideBySide(int students)
    {
        // The parent does not fetch, so its Detail is placed once and the two children supply the
        // instances.
        parent.fetches = false;
        fixtures::setA4Cards(parent, 680.4f, 0.0f, 1);
        parent.pageSettings().setPageHeight(16836);
        parent.detail().setHeight(4410);
        for (const char *name : {"SubReport1", "SubReport2"}) {
            auto child = std::make_unique<ListReport>();
            child->records = students;
            child->detail().addLabel("Label1", 0, 0, 4950, 300);
            ListReport *raw = child.get();
            // The unique_ptr is moved into the control below, so the handlers capture the raw
            // pointer instead.
            child->onStart = [raw] {
                fixtures::setA4Cards(*raw, 0, 0, 1); // the sub-report's page is not used
            };
            child->fill = [raw, name](int k) {
                raw->detail().label("Label1").setCaption(QString("%1 %2").arg(name).arg(k));
            };
            // The back sits 5670 twips to the right of the front, which puts its instances at
            // 680.4 + 5670 = 6350.4.
            const float left = QString(name) == "SubReport1" ? 0 : 5670;
            parent.detail().addSubReport(name, left, 0, 5130, 1710).setReport(std::move(child));
            (QString(name) == "SubReport1" ? front : back) = raw;
        }
    }
};
} // namespace

void tst_report_run::subReportsGrowSideBySide()
{
    SideBySide report(12);
    const Document &doc = report.parent.run();
    // Twelve students, five rows a page, give pages of 5, 5 and 2 (checked below).
    QCOMPARE(doc.pageCount(), 3);
    QList<Instance> fronts, backs;
    for (int i = 0; i < doc.instanceCount(); ++i) {
        const Instance instance = doc.instance(i);
        // Instances from a child carry the sub-report control's name; the parent's own Detail
        // matches neither name.
        if (instance.subReport == "SubReport1")
            fronts << instance;
        else if (instance.subReport == "SubReport2")
            backs << instance;
    }
    QCOMPARE(fronts.size(), 12);
    QCOMPARE(backs.size(), 12);
    QList<int> perPage{0, 0, 0};
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(fixtures::caption(fronts[n], "Label1"), QString("SubReport1 %1").arg(n + 1));
        QCOMPARE(fixtures::caption(backs[n], "Label1"), QString("SubReport2 %1").arg(n + 1));
        // Front and back of the same student share a page and a row, so the two children grow in
        // step.
        QCOMPARE(fronts[n].page, backs[n].page);
        QCOMPARE(fronts[n].origin.y(), backs[n].origin.y());
        QVERIFY(std::abs(fronts[n].origin.x() - 680.4) < 0.01);
        QVERIFY(std::abs(backs[n].origin.x() - 6350.4) < 0.01);
        // A child instance is clipped to its control's 5130-twip width, measured from the parent's
        // left edge at 680.4.
        QVERIFY(fronts[n].clip.right() <= 680.4 + 5130 + 0.01); // clipped to the sub-report's width
        ++perPage[fronts[n].page];
    }
    QCOMPARE(perPage, QList<int>({5, 5, 2}));
    // The sixth student (index 5) restarts at the top of page 1, at y 200.
    QVERIFY(std::abs(fronts[5].origin.y() - 200) < 0.01); // continues at the top of the next page
    // Detaching the children destroys them, yet page 2 still renders, so the Document keeps its
    // own copies of what it draws.
    report.parent.detail().subReport("SubReport1").setReport(nullptr);
    report.parent.detail().subReport("SubReport2").setReport(nullptr);
    QVERIFY(!doc.renderPage(2, 50).isNull()); // the document outlives the embedded reports
}

void tst_report_run::emptySubReportsLeaveOnePage()
{
    SideBySide report(0);
    const Document &doc = report.parent.run();
    // With no students, neither child places an instance. Only the parent's Detail remains, on one
    // page.
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.instanceCount(), 1); // the Detail itself, printed once
    // Each child is still fetched once, and that fetch reports EOF.
    QCOMPARE(report.front->fetchCalls, 1);
    QCOMPARE(report.back->fetchCalls, 1);
}

ZELVANO_TEST_MAIN(tst_report_run)
#include "tst_report_run.moc"
