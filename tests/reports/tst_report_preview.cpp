/*
 * Tests for showing a finished or still running report in the preview window and for printing from
 * it. cards() builds a list report of one label per record with the A4 card layout, ten cards a
 * page; photoCards() adds a photo of a different colour to each card. The tests drive the window
 * through its named child widgets and check paging, zoom, closing, printing, accessibility,
 * caption layout, spool trouble, failures, incremental building, cancelling and focus. The print
 * handler, the installed preview, the presenter, the failure notice and the dialogs are
 * process-wide, so each test that sets one puts it back to nullptr before it ends.
 */
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "ScopedPresenter.h"
#include "TestMain.h"

#include "platform/ScriptedDialogs.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/Presenter.h"
#include "reports/engine/ReportRun.h"
#include "reports/preview/PreviewWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reports;

namespace {
std::unique_ptr<ListReport> cards(int count)
{
    // The report owns its callbacks; they capture the raw pointer, which stays valid as long as
    // the returned unique_ptr keeps the report.
    auto report = std::make_unique<ListReport>();
    report->setPreviewCaption("Cetak Kartu Double");
    ListReport *raw = report.get();
    raw->detail().addLabel("Label14", 100, 100, 3000, 300);
    // The A4 card layout is applied when a run starts, not here, so a test can replace onStart
    // with its own page settings.
    raw->onStart = [raw] { fixtures::setA4Cards(*raw); };
    raw->records = count;
    return report;
}

// Twelve cards, each with its own photo colour and name, to see that none is lost.
std::unique_ptr<ListReport> photoCards()
{
    auto report = cards(12);
    ListReport *raw = report.get();
    Image &photo = raw->detail().addImage("photo", 150, 1000, 1050, 1400);
    // fill runs for each record k and captures a reference to the image held by the detail band.
    // For k from 1 to 12, red k * 20 and green 255 - k * 20 stay within 20..240 and 15..235.
    raw->fill = [raw, &photo](int k) {
        QImage picture(600, 800, QImage::Format_RGB32);
        picture.fill(QColor(k * 20, 255 - k * 20, 100));
        photo.setPicture(picture);
        raw->detail().label("Label14").setCaption(QString("Siswa %1").arg(k));
    };
    return report;
}

QToolButton *button(QWidget &window, const char *name)
{
    // findChild returns null for an unknown name, and callers use the result directly, so every
    // name passed in must exist.
    return window.findChild<QToolButton *>(name);
}
QString pageText(QWidget &window)
{
    return window.findChild<QLabel *>("lblPage")->text();
}

// Pages first..last of a whole document as the print job prints them on what the printer
// names (its PDF file or its queue); whether every page went out.
bool printPages(const Document &document, QPrinter &printer, int first, int last, const Document::PageProgress &goOn)
{
    // The choice starts from the printer's own settings and takes its title from the document only
    // when the printer gives none; only the Printed status counts as every page going out.
    PrintChoice choice = PrintChoice::of(printer);
    choice.first = first;
    choice.last = last;
    if (choice.title.isEmpty())
        choice.title = document.title();
    return PrintJob::print(choice, document, goOn).status == PrintOutcome::Printed;
}
} // namespace

class tst_report_preview : public QObject
{
    Q_OBJECT
private slots:
    void presenterGetsTheFinishedRun();
    void captionSizeAndNavigation();
    void zoomAndFit();
    void closingAsksTheReport();
    void printGoesToTheHandler();
    void accessiblePressPrintsAfterAnswering();
    void installedWindowIsModal();
    void previewBreaksCaptionsAsPrinted_data();
    void previewBreaksCaptionsAsPrinted();
    void scratchFileTroubleLosesNoCard_data();
    void scratchFileTroubleLosesNoCard();
    void failureIsShownNotThrown();
    void opensOnTheFirstPageWhileTheRunGoesOn();
    void printWaitsForTheLastPage();
    void batalStopsTheRunAndPrintsNothing();
    void stoppedPdfLeavesNoFile_data();
    void stoppedPdfLeavesNoFile();
    void pageAreaShowsItsFocus();
};

void tst_report_preview::presenterGetsTheFinishedRun()
{
    auto report = cards(12);
    QWidget owner;
    const Document *seen = nullptr;
    QWidget *seenOwner = nullptr;
    {
        // The presenter is replaced only inside this block; when the block ends, presenter() is
        // null again.
        ScopedPresenter capture([&](Report &r, const Document &doc, QWidget *o) {
            QCOMPARE(&r, report.get());
            seen = &doc;
            seenOwner = o;
        });
        report->showModal(&owner);
    }
    QVERIFY(seen);
    // Twelve cards at ten a page make two pages.
    QCOMPARE(seen->pageCount(), 2);
    QCOMPARE(seenOwner, &owner);
    QVERIFY(!presenter()); // put back
}

void tst_report_preview::captionSizeAndNavigation()
{
    // Twenty-five cards make pages of 10, 10 and 5, so the label reads one-based while
    // currentPage() is zero-based.
    auto report = cards(25);
    PreviewWindow window(*report, report->run());
    QCOMPARE(window.windowTitle(), QString("Cetak Kartu Double"));
    // Most of the screen, inside it, and no smaller than the report's own 856 x 437.
    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(
        window.width() >= area.width() * 85 / 100 && window.height() >= area.height() * 85 / 100,
        qPrintable(
            QString("%1x%2 on %3x%4").arg(window.width()).arg(window.height()).arg(area.width()).arg(area.height())));
    QVERIFY(area.contains(window.geometry()));
    // When the screen is smaller than 856 x 437, the check allows the available area less 16 and
    // 48 pixels instead.
    QVERIFY(window.width() >= std::min(856, area.width() - 16) && window.height() >= std::min(437, area.height() - 48));
    QCOMPARE(pageText(window), QString("1 / 3"));
    QVERIFY(!button(window, "cmdFirst")->isEnabled());
    QVERIFY(!button(window, "cmdPrevious")->isEnabled());
    button(window, "cmdNext")->click();
    QCOMPARE(window.currentPage(), 1);
    QCOMPARE(pageText(window), QString("2 / 3"));
    button(window, "cmdLast")->click();
    QCOMPARE(pageText(window), QString("3 / 3"));
    QVERIFY(!button(window, "cmdNext")->isEnabled());
    button(window, "cmdPrevious")->click();
    QCOMPARE(window.currentPage(), 1);
    button(window, "cmdFirst")->click();
    QCOMPARE(window.currentPage(), 0);
}

void tst_report_preview::zoomAndFit()
{
    auto report = cards(3);
    PreviewWindow window(*report, report->run());
    window.show();
    // Fit width and fit page depend on the size of the visible page area, so the window must be
    // shown and exposed first.
    QVERIFY(testmain::waitForWindowExposed(&window));
    button(window, "cmdFitWidth")->click();
    const double width = window.zoom();
    button(window, "cmdFitPage")->click();
    const double page = window.zoom();
    QVERIFY(page < width); // an A4 page in a wide, low window
    button(window, "cmdZoomIn")->click();
    // Zooming in multiplies by 1.25 and zooming out divides back to the same value.
    QVERIFY(qFuzzyCompare(window.zoom(), page * 1.25));
    button(window, "cmdZoomOut")->click();
    QVERIFY(qFuzzyCompare(window.zoom(), page));
    QWidget *view = window.findChild<QWidget *>("pageView");
    // A portrait page in the view is taller than it is wide.
    QVERIFY(view->width() > 0 && view->height() > view->width());
}

void tst_report_preview::closingAsksTheReport()
{
    auto report = cards(1);
    int cancel = 1;
    QList<int> modes;
    // onClose gets the cancel flag by reference and a mode; any non-zero flag keeps the window
    // open. close() reports mode 0 and the Close button reports mode 1, hence 0, 1, 1.
    report->onClose = [&](int &c, int mode) {
        modes << mode;
        c = cancel;
    };
    PreviewWindow window(*report, report->run());
    window.show();
    QVERIFY(testmain::waitForWindowExposed(&window));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    button(window, "cmdClose")->click();
    QVERIFY(window.isVisible());
    cancel = 0;
    button(window, "cmdClose")->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(modes, QList<int>({0, 1, 1}));
}

void tst_report_preview::printGoesToTheHandler()
{
    auto report = cards(12);
    int printedPages = 0;
    // The handler is static, so it is cleared right after the click; the click calls it before
    // returning.
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *) {
        printedPages = doc.pageCount();
        return PrintOutcome{};
    });
    PreviewWindow window(*report, report->run());
    button(window, "cmdPrint")->click();
    PreviewWindow::setPrintHandler(nullptr);
    QCOMPARE(printedPages, 2);
}

// A screen reader's press of "Cetak" has its answer before the print dialog
// opens: the reader is not held while the dialog waits for the user.
void tst_report_preview::accessiblePressPrintsAfterAnswering()
{
    auto report = cards(12);
    int printed = 0;
    PreviewWindow::setPrintHandler([&](const Document &, QWidget *) {
        ++printed;
        return PrintOutcome{};
    });
    PreviewWindow window(*report, report->run());
    QAccessibleInterface *print = QAccessible::queryAccessibleInterface(button(window, "cmdPrint"));
    QVERIFY(print && print->actionInterface());
    QCOMPARE(print->text(QAccessible::Name), QStringLiteral("Cetak"));
    QVERIFY(print->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press returns before the handler runs; ZWAIT_COMPARE then processes events until the
    // queued print has happened once.
    print->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(printed, 0);
    ZWAIT_COMPARE(printed, 1);
    PreviewWindow::setPrintHandler(nullptr);
}

void tst_report_preview::installedWindowIsModal()
{
    // After install, showModal opens a PreviewWindow; setPresenter(nullptr) removes it again at
    // the end.
    PreviewWindow::install();
    auto report = cards(2);
    bool wasModal = false;
    // A zero-delay timer fires inside the modal dialog's own event loop, where the dialog is the
    // active modal widget, and clicking Close ends that loop.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
        wasModal = window != nullptr;
        if (window)
            window->findChild<QToolButton *>("cmdClose")->click();
    });
    report->showModal();
    setPresenter(nullptr);
    QVERIFY(wasModal);
}

// The card's longest value just fits its label in print; the preview at any zoom breaks it alike.
void tst_report_preview::previewBreaksCaptionsAsPrinted_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("real size") << 1.0;
    QTest::newRow("98 dpi") << 98 / 96.0;
    QTest::newRow("108 dpi") << 108 / 96.0;
    QTest::newRow("fit width of a small window") << 0.6;
}

void tst_report_preview::previewBreaksCaptionsAsPrinted()
{
    QFETCH(double, zoom);
    auto report = cards(1);
    ListReport *raw = report.get();
    // Replaces the A4 card layout with one card on a 4870 x 3060 twip page.
    raw->onStart = [raw] { // one card on a card-sized page
        raw->pageSettings().setPageWidth(4870);
        raw->pageSettings().setPageHeight(3060);
        raw->setPrintWidth(4870);
        raw->detail().setHeight(3060);
    };
    Label &ttl = report->detail().addLabel("Label15", 2460, 1570, 2400, 600);
    ttl.setCaption("Pematangsiantar, 30 September 2008");
    ttl.font().setName("Tahoma");
    ttl.font().setSize(7);
    const Document &doc = report->run();
    // The label's rectangle moved from card coordinates to page coordinates by the first
    // instance's origin.
    const QRectF label = QRectF(2460, 1570, 2400, 600).translated(doc.instance(0).origin);
    PreviewWindow window(*report, doc);
    window.setZoom(zoom);
    const QImage shown = window.findChild<QWidget *>("pageView")->grab().toImage();
    // At 96 dpi a pixel is 15 twips, so the page is width / 15 * zoom pixels wide, and the rest of
    // the grabbed view is split evenly as margin; the same margin is used for the top.
    const int margin = (shown.width() - int(std::lround(doc.pageSizeTwips().width() / 15 * zoom))) / 2;
    // The label's part of the page at print resolution, its pixels as on the whole page.
    const auto printPx = [](double twips) { return int(std::lround(twips * 1200 / 1440)); };
    const QRect page(0, 0, printPx(doc.pageSizeTwips().width()), printPx(doc.pageSizeTwips().height()));
    const QRect printed =
        QRect(printPx(label.left()), printPx(label.top()), printPx(label.width()), printPx(label.height()))
            .adjusted(-2, -2, 2, 2)
            .intersected(page);
    // Each side renders the label at its own resolution and offset, and both must show the caption
    // on a single row.
    QCOMPARE(fixtures::textRows(fixtures::renderArea(doc, 0, 1200, printed), label, 1200, -printed.topLeft()), 1);
    QCOMPARE(fixtures::textRows(shown, label, 96 * zoom, QPoint(margin, margin)), 1);
}

// No temporary folder, or a disk that fills up during the run: the cards stay in
// memory, every one of them reaches the preview and nothing is asked.
void tst_report_preview::scratchFileTroubleLosesNoCard_data()
{
    QTest::addColumn<QByteArray>("tmpdir");
    // Bytes, 0 for no limit.
    QTest::addColumn<long long>("diskFullAfter"); // bytes, 0 for no limit
    QTest::newRow("temporary folder missing") << QByteArray("/nonexistent/zelvano-tmp") << 0LL;
    QTest::newRow("disk full after three photos") << QByteArray() << 800LL * 1024;
}

void tst_report_preview::scratchFileTroubleLosesNoCard()
{
    QFETCH(QByteArray, tmpdir);
    QFETCH(long long, diskFullAfter);
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    PreviewWindow::install();
    // TMPDIR is saved and set back after the run so that later tests use the usual folder; an
    // empty row value leaves it as it is.
    const QByteArray previousTmp = qgetenv("TMPDIR");
    if (!tmpdir.isEmpty())
        qputenv("TMPDIR", tmpdir);
    auto report = photoCards();
    const Document *shown = nullptr;
    {
        ScopedPresenter capture([&](Report &, const Document &doc, QWidget *) { shown = &doc; });
        // The disk limit exists only while the report is shown and is gone before the checks.
        std::optional<fixtures::DiskFullAfter> full;
        if (diskFullAfter > 0)
            full.emplace(diskFullAfter);
        report->showModal();
    }
    qputenv("TMPDIR", previousTmp);
    // The scripted dialogs' texts are taken before Dialogs::install(nullptr) removes them.
    const QStringList asked = dialogs.messageTexts();
    setPresenter(nullptr);
    setFailureNotice(nullptr);
    Dialogs::install(nullptr);

    QVERIFY(shown);
    QCOMPARE(shown->instanceCount(), 12);
    for (int k = 1; k <= 12; ++k) {
        const Instance card = shown->instance(k - 1);
        QCOMPARE(fixtures::caption(card, "Label14"), QString("Siswa %1").arg(k));
        const QImage photo = fixtures::picture(card, "photo");
        QVERIFY2(!photo.isNull(), qPrintable(QString("card %1").arg(k)));
        const QColor centre = photo.pixelColor(photo.width() / 2, photo.height() / 2);
        // Three levels per channel allow for a photo that was encoded in the spool.
        QVERIFY(std::abs(centre.red() - k * 20) <= 3 && std::abs(centre.green() - (255 - k * 20)) <= 3);
    }
    // The second page must still render at 96 dpi from whatever the spool kept.
    QVERIFY(!shown->renderPage(1, 96).isNull());
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join("; ")));
}

// What cannot be prepared (memory runs out) is told in a box; nothing escapes showModal.
void tst_report_preview::failureIsShownNotThrown()
{
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    PreviewWindow::install();
    auto report = cards(12);
    report->setTitle("Zelvano");
    QWidget owner;
    {
        // A presenter that throws: showModal must catch the bad_alloc and report it in one message
        // box.
        ScopedPresenter failing([](Report &, const Document &, QWidget *) { throw std::bad_alloc(); });
        report->showModal(&owner);
    }
    const QList<MessageBoxRequest> messages = dialogs.messages();
    QWidget *messageOwner = dialogs.asked.value(0).owner;
    setPresenter(nullptr);
    setFailureNotice(nullptr);
    Dialogs::install(nullptr);
    QCOMPARE(messages.size(), 1);
    // The text comes from failureText given the exception's type name, the title from the report
    // and the owner from showModal's argument.
    QCOMPARE(messages[0].text, PreviewWindow::failureText("std::bad_alloc"));
    QVERIFY(messages[0].text.startsWith("Kartu tidak dapat disiapkan untuk dicetak"));
    QCOMPARE(messages[0].title, QString("Zelvano"));
    QCOMPARE(messages[0].icon, MsgIcon::Critical);
    QCOMPARE(messageOwner, &owner);
    QVERIFY(report->document());
    // The document built before presenting is kept by the report after the failure.
    QCOMPARE(report->document()->pageCount(), 2); // the run itself is kept
}

// 95 cards, ten a page: the window opens once page 1 is final, long before card 95.
void tst_report_preview::opensOnTheFirstPageWhileTheRunGoesOn()
{
    auto report = cards(95);
    ReportRun run(*report);
    // Building the window runs the report only until page 1 is final, so fewer than 95 records
    // have been fetched.
    PreviewWindow window(*report, run);
    QVERIFY(!run.finished());
    QVERIFY(report->fetchCalls < 95);
    QCOMPARE(run.document().pageCount(), 1);
    QCOMPARE(fixtures::instancesOnPage(run.document(), 0).size(), size_t(10));
    // The trailing ellipsis marks a page count that is not yet final, and Next stays disabled
    // while only one page exists.
    QCOMPARE(pageText(window), QString("1 / 1 \u2026"));
    QVERIFY(!button(window, "cmdNext")->isEnabled());

    // Each slice builds more of the run and returns false once there is nothing left; no event
    // loop is needed.
    while (window.buildSlice()) {
    }
    QVERIFY(run.finished() && !run.cancelled());
    // One fetch call more than the 95 records.
    QCOMPARE(report->fetchCalls, 96);
    QCOMPARE(pageText(window), QString("1 / 10"));
    button(window, "cmdLast")->click();
    QCOMPARE(pageText(window), QString("10 / 10"));
    // 95 cards at ten a page leave 5 on page 10.
    QCOMPARE(fixtures::instancesOnPage(run.document(), 9).size(), size_t(5));
}

void tst_report_preview::printWaitsForTheLastPage()
{
    auto report = cards(95);
    bool complete = false;
    int pages = 0;
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *) {
        complete = doc.complete();
        pages = doc.pageCount();
        return PrintOutcome{};
    });
    ReportRun run(*report);
    PreviewWindow window(*report, run);
    // Print finishes the run before the handler sees the document, so it gets all 10 pages, and
    // the window stays on page 1.
    button(window, "cmdPrint")->click();
    PreviewWindow::setPrintHandler(nullptr);
    QVERIFY(complete);
    QCOMPARE(pages, 10);
    QCOMPARE(pageText(window), QString("1 / 10"));
}

void tst_report_preview::batalStopsTheRunAndPrintsNothing()
{
    auto report = cards(500);
    int ended = 0;
    report->onEnd = [&] { ++ended; };
    int printed = 0;
    PreviewWindow::setPrintHandler([&](const Document &, QWidget *) {
        ++printed;
        return PrintOutcome{};
    });
    ReportRun run(*report);
    PreviewWindow window(*report, run); // no event loop runs here: the run is where the window opened
    auto *batal = window.findChild<QPushButton *>("cmdBatal");
    QVERIFY(batal);
    QCOMPARE(batal->text(), QString("Batal"));
    // The click both stops the run and closes the window as rejected, with no print and one onEnd
    // call.
    batal->click();
    PreviewWindow::setPrintHandler(nullptr);
    QVERIFY(run.finished() && run.cancelled());
    QCOMPARE(ended, 1); // the report end ran, once
    QVERIFY(report->fetchCalls < 500);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(printed, 0);
}

void tst_report_preview::stoppedPdfLeavesNoFile_data()
{
    QTest::addColumn<int>("stopAt"); // pages printed before "Batal"; -1 never
    QTest::addColumn<bool>("older"); // a file of the name is there before
    QTest::newRow("every page") << -1 << false;
    QTest::newRow("every page over an older file") << -1 << true;
    QTest::newRow("stopped before the first page") << 0 << false;
    QTest::newRow("stopped halfway") << 2 << false;
    QTest::newRow("stopped halfway, older file stays") << 2 << true;
}

void tst_report_preview::stoppedPdfLeavesNoFile()
{
    QFETCH(int, stopAt);
    QFETCH(bool, older);
    auto report = cards(35);
    const Document &doc = report->run();
    QTemporaryDir dir;
    const QString target = dir.filePath("kartu.pdf");
    if (older) {
        QFile file(target);
        // An older file holding the five bytes "older", so the test can see whether it was
        // replaced.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("older") == 5);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setPageLayout(doc.pageLayout());
    // Full page keeps the document's own page layout without the printer's margins added.
    printer.setFullPage(true);
    QList<int> asked;
    // goOn is asked with the count of pages done, once before each page and once after the last;
    // returning false stops the job. Stopping at 2 gives the calls 0, 1 and 2.
    const bool printed = printPages(doc, printer, 0, doc.pageCount() - 1, [&](int done) {
        asked << done;
        return stopAt < 0 || done < stopAt;
    });
    QCOMPARE(printed, stopAt < 0);
    QCOMPARE(printer.outputFileName(), target);
    // Hidden files are listed too, so a temporary file left behind would show up.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (stopAt >= 0) {
        QCOMPARE(asked.size(), stopAt + 1);
        // A stopped job leaves no file of its own; an older file stays as it was.
        QCOMPARE(left, older ? QStringList{"kartu.pdf"} : QStringList());
        if (older) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("older"));
        }
        return;
    }
    // 35 cards make 4 pages, so goOn is asked 0 to 4.
    QCOMPARE(asked, QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(left, QStringList{"kartu.pdf"});
    QVERIFY(QFileInfo(target).permissions() & QFile::ReadOther); // not left private as a temporary file is
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    // One "/Type /Page" object per page; the newline keeps "/Type /Pages" from matching.
    QCOMPARE(pdf.count("/Type /Page\n"), 4);
}

// The page area "Halaman" is in the Tab order, and shows it has the focus: a
// frame in the highlight colour round it.
void tst_report_preview::pageAreaShowsItsFocus()
{
    auto report = cards(1);
    PreviewWindow window(*report, report->run());
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window.
    QVERIFY(testmain::waitForWindowActive(&window));
    auto *area = window.findChild<QWidget *>("pageArea");
    QCOMPARE(area->accessibleName(), QString("Halaman"));
    QVERIFY(area->focusPolicy() & Qt::TabFocus);
    const QRgb highlight = area->palette().color(QPalette::Highlight).rgb();
    // Counts top-row and bottom-row pixels in the highlight colour; more than one width's worth
    // out of the two rows means the frame is drawn.
    auto framed = [&] {
        const QImage shown = area->grab().toImage();
        int n = 0;
        for (int x = 0; x < shown.width(); ++x)
            n += (shown.pixel(x, 0) == highlight) + (shown.pixel(x, shown.height() - 1) == highlight);
        return n > shown.width();
    };
    button(window, "cmdFitPage")->setFocus(Qt::TabFocusReason);
    QVERIFY(!framed());
    // Tabs from the current focus widget at most 20 times; if the page area is not in the Tab
    // order, it never gets focus.
    for (int i = 0; i < 20 && !area->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(area->hasFocus());
    QVERIFY(framed());
}

ZELVANO_TEST_MAIN(tst_report_preview)
#include "tst_report_preview.moc"
