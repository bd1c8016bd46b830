#include "PdfReason.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "platform/ScriptedDialogs.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/PageSettings.h"
#include "reports/preview/PreviewWindow.h"
#include "reports/preview/PrintJob.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace reports;

namespace {
// The desktop's language as the print system's tools see it: rows of a locale name.
void desktopLanguages()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("C") << QByteArray("C.UTF-8");
    QTest::newRow("German desktop") << QByteArray("de_DE.UTF-8"); // CUPS answers in German there
    QTest::newRow("Indonesian desktop") << QByteArray("id_ID.UTF-8");
}

// Puts the row's locale into the environment the program's child processes inherit.
class DesktopLanguage
{
public:
    explicit DesktopLanguage(const QByteArray &locale)
    {
        for (const char *name : {"LC_ALL", "LANG", "LANGUAGE"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, locale);
        }
    }
    ~DesktopLanguage()
    {
        for (const Saved &saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    DesktopLanguage(const DesktopLanguage &) = delete;
    DesktopLanguage &operator=(const DesktopLanguage &) = delete;

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

// A run of `count` cards on the page of a paper mode, each with a photo of its own
// so that the PDF is large enough for a full disk to meet in its middle (150 A4 cards
// make some 440 KB).
std::unique_ptr<ListReport> cards(const QString &paper, int count)
{
    auto report = std::make_unique<ListReport>();
    ListReport *raw = report.get();
    raw->setTitle("Kartu");
    Label &name = raw->detail().addLabel("Label14", 300, 300, 3000, 300);
    Image &photo = raw->detail().addImage("photo", 3300, 300, 1050, 1400);
    raw->onStart = [raw, paper] {
        auto &page = raw->pageSettings();
        if (paper == "A4") {
            fixtures::setA4Cards(*raw);
            return;
        }
        page.setPaperSize(PageSettings::Custom);
        page.setLeftMargin(0);
        page.setRightMargin(0);
        page.setTopMargin(0);
        page.setBottomMargin(0);
        if (paper == "ID Card CR80i") {
            page.setPageWidth(4870);
            page.setPageHeight(3060);
            raw->detail().setHeight(3060);
        } else { // "Tray ID Card": two cards and their spacing below a 1 cm margin, plus 1 cm
            page.setTopMargin(567);
            page.setPageWidth(11907);
            page.setPageHeight(2 * 3050 + 567 + 567);
            raw->detail().setHeight(3050);
        }
        raw->setPrintWidth(page.pageWidth());
        raw->detail().setColumnCount(1);
    };
    raw->records = count;
    raw->fill = [&name, &photo](int k) {
        name.setCaption(QString("Siswa %1").arg(k));
        photo.setPicture(fixtures::gradient(QSize(150, 200), QColor(k * 7 % 255, 40, 90), QColor(200, k % 255, 10)));
    };
    return report;
}

// The page boxes of a PDF, in points.
QList<QSizeF> pageBoxes(const QByteArray &pdf)
{
    static const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    QList<QSizeF> boxes;
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        boxes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return boxes;
}

// Ends as a PDF ends: its table, its trailer and the end mark.
bool isComplete(const QByteArray &pdf)
{
    return pdf.startsWith("%PDF-") && pdf.contains("\ntrailer") && pdf.trimmed().endsWith("%%EOF");
}

// A device that takes `room` bytes, then fails as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 taken = std::min(size, m_room - qint64(written.size()));
        if (taken <= 0) {
            setErrorString("No space left on device");
            return -1;
        }
        written.append(data, taken);
        return taken;
    }

private:
    qint64 m_room;
};

// Takes every job, or refuses them all with the print system's words, and keeps
// what it was given (with the PDF's bytes, which are gone once it returns).
class RecordingSpooler : public Spooler
{
public:
    QString refusal;
    QList<SpoolRequest> requests;
    QList<QByteArray> files;

    SpoolAnswer submit(const SpoolRequest &request) override
    {
        requests << request;
        files << fixtures::readFile(request.file);
        if (!refusal.isEmpty())
            return {false, QString(), refusal};
        return {true, QStringLiteral("queue-1"), QString()};
    }
    int resolution(const QString &) override { return 0; } // its driver does not say
};

RecordingSpooler &installSpooler()
{
    auto spooler = std::make_unique<RecordingSpooler>();
    RecordingSpooler &raw = *spooler;
    Spooler::install(std::move(spooler));
    return raw;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class tst_card_output : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void failingDeviceIsReported_data();
    void failingDeviceIsReported();
    void printerGetsTheLaidOutPage_data();
    void printerGetsTheLaidOutPage();
    void refusedJobIsTold();
    void cardThatCannotBeMadePrintsNothing();
    void previewShowsWhatFailed_data();
    void previewShowsWhatFailed();
    void lpNamesTheReason_data();
    void lpNamesTheReason();
    void cupsQueueTakesTheCardPage_data();
    void cupsQueueTakesTheCardPage();
    void cleanupTestCase() { m_a4Cards.reset(); }

private:
    // 150 A4 cards, laid out once for every row of the full-disk test.
    const Document &a4Cards()
    {
        if (!m_a4Cards)
            m_a4Cards = cards("A4", 150);
        return m_a4Cards->run(); // runs once; later calls give the same document
    }
    std::unique_ptr<ListReport> m_a4Cards;
};

void tst_card_output::cleanup()
{
    Spooler::install(nullptr);
    PreviewWindow::setPrintHandler(nullptr);
    Dialogs::install(nullptr);
}

void tst_card_output::fullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<long long>("room");
    QTest::newRow("new file, disk full at once") << false << 4096LL;
    QTest::newRow("new file, disk full in the middle") << false << 200 * 1024LL;
    QTest::newRow("old file, disk full in the middle") << true << 200 * 1024LL;
}

// 150 cards on a disk that fills up: no broken PDF, no success, the old file as it was.
void tst_card_output::fullDiskLeavesTheOldFile()
{
    QFETCH(bool, oldFile);
    QFETCH(long long, room);
    QTemporaryDir dir;
    const QString path = dir.filePath("kartu.pdf");
    const QByteArray before = "%PDF-1.4 the cards printed last week\n%%EOF\n";
    if (oldFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const Document &doc = a4Cards();
    QString error;
    bool written = true;
    {
        fixtures::DiskFullAfter full(room);
        written = writePdf(doc, path, &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(filesIn(dir.path()), oldFile ? QStringList{"kartu.pdf"} : QStringList{});
    if (oldFile)
        QCOMPARE(fixtures::readFile(path), before);

    // With room, the same document gives a whole PDF with its pages.
    QVERIFY2(writePdf(doc, path, &error), qPrintable(error));
    const QByteArray pdf = fixtures::readFile(path);
    QVERIFY(isComplete(pdf));
    QCOMPARE(pageBoxes(pdf).size(), doc.pageCount());
}

void tst_card_output::failingDeviceIsReported_data()
{
    QTest::addColumn<double>("share"); // of the complete PDF that fits
    QTest::newRow("nothing fits") << 0.0;
    QTest::newRow("the head fits") << 0.01;
    QTest::newRow("half fits") << 0.5;
    QTest::newRow("all but the end mark") << -1.0;
}

void tst_card_output::failingDeviceIsReported()
{
    QFETCH(double, share);
    auto report = cards("ID Card CR80i", 12);
    const Document &doc = report->run();
    FullDevice roomy(1LL << 40);
    QVERIFY(doc.writePdf(roomy));
    QVERIFY(isComplete(roomy.written));
    const qint64 size = roomy.written.size();

    FullDevice full(share < 0 ? size - 1 : qint64(size * share));
    PdfFailure failure;
    QVERIFY(!doc.writePdf(full, &failure));
    QCOMPARE(failure.step, PdfFailure::Step::Write);
    // A device that keeps no errno: said in the user's words, not in the device's.
    QCOMPARE(failure.error, 0);
    QCOMPARE(failure.reason(), QString("data PDF tidak dapat ditulis"));
}

void tst_card_output::printerGetsTheLaidOutPage_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("media");
    QTest::addColumn<bool>("toFile");
    // The laid-out page in whole points, as print systems size their papers.
    QTest::newRow("CR80 to a queue") << "ID Card CR80i" << QSizeF(243, 153) << "Custom.243x153" << false;
    QTest::newRow("CR80 to a file") << "ID Card CR80i" << QSizeF(243, 153) << "" << true;
    QTest::newRow("tray to a queue") << "Tray ID Card" << QSizeF(595, 362) << "Custom.595x362" << false;
    QTest::newRow("tray to a file") << "Tray ID Card" << QSizeF(595, 362) << "" << true;
    QTest::newRow("A4 to a queue") << "A4" << QSizeF(595, 842) << "A4" << false;
}

// The print dialog resets the printer to its own paper; the job still gets the card's page.
void tst_card_output::printerGetsTheLaidOutPage()
{
    QFETCH(QString, paper);
    QFETCH(QSizeF, points);
    QFETCH(QString, media);
    QFETCH(bool, toFile);
    RecordingSpooler &spooler = installSpooler();
    QTemporaryDir dir;
    auto report = cards(paper, 3);
    const Document &doc = report->run();

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    // What a dialog does: its own paper and margins, copies.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    printer.setCopyCount(2);
    PrintChoice choice = PrintChoice::of(printer);
    if (toFile)
        choice.file = dir.filePath("kartu.pdf");
    else
        choice.queue = "kartu";
    const PrintOutcome outcome = PrintJob::print(choice, doc);
    QCOMPARE(outcome.status, PrintOutcome::Printed);

    QByteArray pdf;
    if (toFile) {
        QVERIFY(spooler.requests.isEmpty());
        pdf = fixtures::readFile(choice.file);
    } else {
        QCOMPARE(spooler.requests.size(), 1);
        const SpoolRequest &request = spooler.requests.first();
        QCOMPARE(request.queue, QString("kartu"));
        QCOMPARE(request.media, media);
        QCOMPARE(request.copies, 2);
        QCOMPARE(request.title, QString("Kartu"));
        pdf = spooler.files.first();
        QVERIFY(!QFile::exists(request.file)); // the job's copy is the print system's
    }
    QVERIFY(isComplete(pdf));
    const QList<QSizeF> boxes = pageBoxes(pdf);
    QCOMPARE(boxes.size(), doc.pageCount());
    for (const QSizeF &box : boxes) {
        QVERIFY2(std::abs(box.width() - points.width()) < 0.01 && std::abs(box.height() - points.height()) < 0.01,
                 qPrintable(QString("%1 x %2 pt").arg(box.width()).arg(box.height())));
    }
}

void tst_card_output::refusedJobIsTold()
{
    RecordingSpooler &spooler = installSpooler();
    spooler.refusal = "Destination \"kartu\" is not accepting jobs.";
    auto report = cards("ID Card CR80i", 2);
    PrintChoice choice;
    choice.queue = "kartu";
    const PrintOutcome outcome = PrintJob::print(choice, report->run());
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    QCOMPARE(outcome.message, PrintJob::refusedText("kartu", {false, QString(), spooler.refusal}));
    QVERIFY(outcome.message.contains("\"kartu\" is not accepting jobs"));
}

// A run whose fifth card could not be made (memory ran out while it was filled): the preview
// names it, and neither the printer nor a PDF file gets any page.
void tst_card_output::cardThatCannotBeMadePrintsNothing()
{
    RecordingSpooler &spooler = installSpooler();
    auto report = cards("A4", 12);
    const auto fill = report->fill;
    report->fill = [fill](int k) {
        if (k == 5)
            throw std::bad_alloc();
        fill(k);
    };
    const Document &doc = report->run();
    QVERIFY(!doc.whole());
    QVERIFY2(PreviewWindow::notesText(doc).contains("kartu ke-5") &&
                 PreviewWindow::notesText(doc).contains("memori tidak cukup"),
             qPrintable(PreviewWindow::notesText(doc)));

    PrintChoice choice;
    choice.queue = "kartu";
    PrintOutcome outcome = PrintJob::print(choice, doc);
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    QCOMPARE(outcome.message, PrintJob::notWholeText(doc, choice));
    QVERIFY(outcome.message.startsWith(doc.failuresText()));
    QVERIFY(spooler.requests.isEmpty());

    QTemporaryDir folder;
    choice = PrintChoice();
    choice.file = folder.filePath("cards.pdf");
    outcome = PrintJob::print(choice, doc);
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    QVERIFY(outcome.message.contains("kartu ke-5"));
    QVERIFY(!QFile::exists(choice.file));
}

void tst_card_output::previewShowsWhatFailed_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("shown"); // a part of the box's text; empty: no box
    QTest::newRow("printed") << "" << false << "";
    QTest::newRow("refused by the queue") << "Destination \"kartu\" is not accepting jobs." << false
                                          << "Alasan dari sistem cetak: Destination \"kartu\" is not accepting jobs.";
    QTest::newRow("PDF on a full disk") << "" << true << "Berkas PDF tidak dapat disimpan";
}

// The preview's Print tells every failure in a box of the dialog layer, and only a failure.
void tst_card_output::previewShowsWhatFailed()
{
    QFETCH(QString, refusal);
    QFETCH(bool, toFile);
    QFETCH(QString, shown);
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    RecordingSpooler &spooler = installSpooler();
    spooler.refusal = refusal;
    QTemporaryDir dir;
    auto report = cards("ID Card CR80i", 20);
    std::optional<fixtures::DiskFullAfter> full;
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *) {
        PrintChoice choice;
        if (toFile) {
            choice.file = dir.filePath("kartu.pdf");
            full.emplace(8192);
        } else {
            choice.queue = "kartu";
        }
        return PrintJob::print(choice, doc);
    });
    PreviewWindow window(*report, report->run());
    window.findChild<QToolButton *>("cmdPrint")->click();
    full.reset();
    const QList<MessageBoxRequest> messages = dialogs.messages();
    if (shown.isEmpty()) {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.contains(shown), qPrintable(messages.first().text));
    QCOMPARE(messages.first().icon, MsgIcon::Critical);
    QVERIFY(!QFile::exists(dir.filePath("kartu.pdf")));
}

void tst_card_output::lpNamesTheReason_data()
{
    desktopLanguages();
}

// The print system's own words reach the user when `lp` cannot place a job.
void tst_card_output::lpNamesTheReason()
{
    QFETCH(QByteArray, locale);
    const DesktopLanguage desktop(locale);
    if (QStandardPaths::findExecutable("lp").isEmpty())
        QSKIP("no lp on this machine (package cups-client)");
    auto report = cards("ID Card CR80i", 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("kartu.pdf");
    QVERIFY(report->run().writePdf(pdf));
    SpoolRequest request;
    request.queue = "zelvano-no-such-queue";
    request.file = pdf;
    request.title = "Kartu";
    const SpoolAnswer answer = Spooler::instance().submit(request);
    QVERIFY(!answer.accepted);
    QVERIFY(!answer.reason.isEmpty());
    QVERIFY2(!answer.reason.contains("lp:"), qPrintable(answer.reason));
    QVERIFY2(!answer.reason.contains("Fehler"), qPrintable(answer.reason));
}

void tst_card_output::cupsQueueTakesTheCardPage_data()
{
    desktopLanguages();
}

// Through a real CUPS queue that writes PDFs (set up by the CI script): the job is
// placed and carries the card's page; a queue that refuses jobs says why, in its own
// words. On a desktop whose print system answers in its own language as well.
void tst_card_output::cupsQueueTakesTheCardPage()
{
    const QString queue = qEnvironmentVariable("ZELVANO_CUPS_QUEUE");
    if (queue.isEmpty() || QStandardPaths::findExecutable("lpstat").isEmpty())
        QSKIP("no CUPS queue named in ZELVANO_CUPS_QUEUE (a cups-pdf queue accepting jobs)");
    QProcess lpstat;
    lpstat.start("lpstat", {"-a", queue});
    QVERIFY(lpstat.waitForFinished(-1)); // ctest's limit catches a hang
    if (lpstat.exitCode() != 0 || !lpstat.readAllStandardOutput().contains("accepting requests"))
        QSKIP(qPrintable(QString("CUPS queue %1 is not there or not accepting jobs").arg(queue)));

    QFETCH(QByteArray, locale);
    const DesktopLanguage desktop(locale);
    auto report = cards("ID Card CR80i", 2);
    PrintChoice choice;
    choice.queue = queue;
    choice.title = "Kartu CR80";
    QCOMPARE(PrintJob::print(choice, report->run()).status, PrintOutcome::Printed);

    const QString refusing = qEnvironmentVariable("ZELVANO_CUPS_REFUSING_QUEUE");
    if (refusing.isEmpty())
        return;
    choice.queue = refusing;
    const PrintOutcome outcome = PrintJob::print(choice, report->run());
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    // The queue's own reason, in the words its administrator gave, after the Indonesian
    // sentence; not the print system's English one.
    const QString reason = qEnvironmentVariable("ZELVANO_CUPS_REFUSING_REASON");
    QVERIFY(!reason.isEmpty());
    QCOMPARE(outcome.message, QStringLiteral("Printer \"%1\" sedang menolak semua pekerjaan cetak; kartu tidak "
                                             "dicetak.\nAlasan dari printer: %2")
                                  .arg(refusing, reason));
}

ZELVANO_TEST_MAIN(tst_card_output)
#include "tst_card_output.moc"
