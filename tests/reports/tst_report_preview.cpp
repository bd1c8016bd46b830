#include "ReportFixtures.h"

#include "reports/engine/Document.h"
#include "reports/engine/Label.h"
#include "reports/engine/Presenter.h"
#include "reports/preview/PreviewWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reports;

namespace {
std::unique_ptr<ListReport> cards(int count)
{
    auto report = std::make_unique<ListReport>();
    report->setPreviewCaption("Cetak Kartu Double");
    ListReport *raw = report.get();
    raw->detail().addLabel("Label14", 100, 100, 3000, 300);
    raw->onStart = [raw] { fixtures::setA4Cards(*raw); };
    raw->records = count;
    return report;
}

QToolButton *button(QWidget &window, const char *name) { return window.findChild<QToolButton *>(name); }
QString pageText(QWidget &window) { return window.findChild<QLabel *>("lblPage")->text(); }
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
    void installedWindowIsModal();
};

void tst_report_preview::presenterGetsTheFinishedRun()
{
    auto report = cards(12);
    QWidget owner;
    const Document *seen = nullptr;
    QWidget *seenOwner = nullptr;
    {
        ScopedPresenter capture([&](Report &r, const Document &doc, QWidget *o) {
            QCOMPARE(&r, report.get());
            seen = &doc;
            seenOwner = o;
        });
        report->showModal(&owner);
    }
    QVERIFY(seen);
    QCOMPARE(seen->pageCount(), 2);
    QCOMPARE(seenOwner, &owner);
    QVERIFY(!presenter()); // put back
}

void tst_report_preview::captionSizeAndNavigation()
{
    auto report = cards(25);
    PreviewWindow window(*report, report->run());
    QCOMPARE(window.windowTitle(), QString("Cetak Kartu Double"));
    QCOMPARE(window.size(), QSize(856, 437));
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button(window, "cmdFitWidth")->click();
    const double width = window.zoom();
    button(window, "cmdFitPage")->click();
    const double page = window.zoom();
    QVERIFY(page < width); // an A4 page in a wide, low window
    button(window, "cmdZoomIn")->click();
    QVERIFY(qFuzzyCompare(window.zoom(), page * 1.25));
    button(window, "cmdZoomOut")->click();
    QVERIFY(qFuzzyCompare(window.zoom(), page));
    QWidget *view = window.findChild<QWidget *>("pageView");
    QVERIFY(view->width() > 0 && view->height() > view->width());
}

void tst_report_preview::closingAsksTheReport()
{
    auto report = cards(1);
    int cancel = 1;
    QList<int> modes;
    report->onClose = [&](int &c, int mode) {
        modes << mode;
        c = cancel;
    };
    PreviewWindow window(*report, report->run());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *) {
        printedPages = doc.pageCount();
        return true;
    });
    PreviewWindow window(*report, report->run());
    button(window, "cmdPrint")->click();
    PreviewWindow::setPrintHandler(nullptr);
    QCOMPARE(printedPages, 2);
}

void tst_report_preview::installedWindowIsModal()
{
    PreviewWindow::install();
    auto report = cards(2);
    bool wasModal = false;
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

QTEST_MAIN(tst_report_preview)
#include "tst_report_preview.moc"
