#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "data/Settings.h"
#include "platform/ScriptedDialogs.h"
#include "reports/CardPhotos.h"
#include "reports/CardSideReport.h"
#include "reports/aclapTemp.h"
#include "reports/engine/CodeGrid.h"
#include "reports/engine/Document.h"
#include "reports/engine/QrCode.h"
#include "reports/preview/PreviewWindow.h"
#include "reports/preview/PrintJob.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace reports;
using cardfixtures::listOf;
using cardfixtures::sampleStudent;

// What a card job tells before it prints: codes no printer reads, photos that are not
// there, and the cards' values kept inside the card's printable area.
namespace {

const QString tenDigits = QStringLiteral("2025000123");
const QString twentyDigits = QStringLiteral("20250001230000456789");
const QString twentyCharacters = QStringLiteral("XII/IPA-2/2025/00123");
const QString ninetySevenName = QStringLiteral("Raden Ajeng Siti Nurhaliza Kusumawardhani Puspitasari Wulandari "
                                               "Cahyaningrum Setyowati Larasati");
const QString fullAddress =
    QStringLiteral("Jl. Kompleks Perumahan Griya Asri Permai Blok C-17 No. 23, RT 004 / RW 011, "
                   "Kelurahan Sukamaju Baru, Kecamatan Cibeunying Kidul, Kota Bandung, "
                   "Provinsi Jawa Barat 40121, dekat Masjid Al-Ikhlas dan SD Negeri 5 ")
        .leftJustified(255, QLatin1Char('x'));
// Every line it wraps into reaches as high and as low as the others (J, l, g, j).
const QString wrappingAddress = QStringLiteral("Jl. Gajah Mada Blok Q-17, Kelurahan Sukajadi, ").repeated(6).left(255);

// Takes every job and keeps it; its queue prints at `dpi` (0: unknown).
class NotingSpooler : public Spooler
{
public:
    int dpi = 0;
    QList<SpoolRequest> requests;
    SpoolAnswer submit(const SpoolRequest &request) override
    {
        requests << request;
        return {true, QStringLiteral("queue-1"), QString()};
    }
    int resolution(const QString &) override { return dpi; }
};

NotingSpooler &installNotingSpooler()
{
    auto spooler = std::make_unique<NotingSpooler>();
    NotingSpooler &raw = *spooler;
    Spooler::install(std::move(spooler));
    return raw;
}

// The CUPS queue that writes PDFs (the CI script makes it), or "" when there is none.
QString cupsQueue()
{
    const QString queue = qEnvironmentVariable("ZELVANO_CUPS_QUEUE");
    if (queue.isEmpty() || QStandardPaths::findExecutable("lpstat").isEmpty())
        return QString();
    QProcess lpstat;
    lpstat.start("lpstat", {"-a", queue});
    if (!lpstat.waitForFinished(-1) || lpstat.exitCode() != 0 ||
        !lpstat.readAllStandardOutput().contains("accepting requests"))
        return QString();
    return queue;
}

QStringList subjects(const std::vector<Document::NarrowCode> &codes)
{
    QStringList names;
    for (const Document::NarrowCode &code : codes)
        names << code.subject;
    return names;
}

// What Spooler::instance().resolution(queue) says with CUPS_SERVER and HOME set as given
// ("" leaves one as it is). The print system's library reads both once in each thread, so
// it is asked from a thread of its own.
int resolutionAsked(const QString &queue, const QString &server, const QString &home)
{
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    const QByteArray oldHome = qgetenv("HOME");
    if (!server.isEmpty())
        qputenv("CUPS_SERVER", QFile::encodeName(server));
    if (!home.isEmpty())
        qputenv("HOME", QFile::encodeName(home));
    int dpi = -1;
    std::thread asking([&] { dpi = Spooler::instance().resolution(queue); });
    asking.join();
    qputenv("CUPS_SERVER", oldServer);
    qputenv("HOME", oldHome);
    return dpi;
}

// A JPEG photo cut after `share` of its bytes.
QByteArray photoBytes(double share = 1.0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    cardfixtures::photoLike(QSize(600, 800), 3).save(&buffer, "JPEG", 90);
    return bytes.left(qsizetype(bytes.size() * share));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Rows of a picture that hold ink darker than `grey`.
QList<int> inkRows(const QImage &image, int grey)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < grey) {
                rows << y;
                break;
            }
    return rows;
}

// The side of the top left finder pattern of a QR code in a picture, in pixels: seven modules.
int finderSide(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                int end = x;
                while (end < image.width() && qGray(image.pixel(end, y)) < 128)
                    ++end;
                return end - x;
            }
    return 0;
}
} // namespace

class tst_card_notes : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void cleanup();
    void narrowCodesAreNamed_data();
    void narrowCodesAreNamed();
    void boxWithoutRoomIsNamedInThePreview_data();
    void boxWithoutRoomIsNamedInThePreview();
    void printAsksBeforeNarrowCodes_data();
    void printAsksBeforeNarrowCodes();
    void cupsQueueSaysItsResolution();
    void resolutionFromThePrintSystem_data();
    void resolutionFromThePrintSystem();
    void unknownResolutionIsNamed_data();
    void unknownResolutionIsNamed();
    void missingPhotosAreNamedOnce();
    void damagedPhotoIsNotPrintedHalf();
    void longValueStopsAtThePrintableArea_data();
    void longValueStopsAtThePrintableArea();
    void qrGetsLargerModules_data();
    void qrGetsLargerModules();
};

void tst_card_notes::cleanup()
{
    Spooler::install(nullptr);
    PreviewWindow::setPrintHandler(nullptr);
    Dialogs::install(nullptr);
    cardfixtures::closeFolder(m_folder); // this slot takes the place of the base class's
}

// Laid out from the shipped layout (Code 128 in a 1480 x 800 box), a card names its
// student when its code's modules get fewer dots than a scanner needs at the
// printer's resolution.
void tst_card_notes::narrowCodesAreNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("dots"); // of the narrowest module; 0: not named; -1: no code printed
    QTest::newRow("10-digit NIS at 300 dpi") << "Code 128"
                                             << "NIS" << tenDigits << 300.0 << 0.0;
    QTest::newRow("20-digit NIS at 300 dpi") << "Code 128"
                                             << "NIS" << twentyDigits << 300.0 << 1.0;
    QTest::newRow("20-digit NIS at 600 dpi") << "Code 128"
                                             << "NIS" << twentyDigits << 600.0 << 0.0;
    QTest::newRow("20-character NIS at 300 dpi") << "Code 128"
                                                 << "NIS" << twentyCharacters << 300.0 << 1.0;
    QTest::newRow("16-character name at 300 dpi") << "Code 128"
                                                  << "Nama"
                                                  << "Siti Nurhaliza P" << 300.0 << 1.0;
    QTest::newRow("40-character name at 300 dpi") << "Code 128"
                                                  << "Nama" << ninetySevenName.left(40) << 300.0 << 0.5;
    QTest::newRow("100-character address at 1200 dpi") << "Code 128"
                                                       << "Alamat" << fullAddress.left(100) << 1200.0 << -1.0;
    QTest::newRow("QR 10-digit NIS at 300 dpi") << "QR Code"
                                                << "NIS" << tenDigits << 300.0 << 0.0;
    QTest::newRow("QR 97-character name at 300 dpi") << "QR Code"
                                                     << "Nama" << ninetySevenName << 300.0 << 3.0;
    QTest::newRow("QR 97-character name at 600 dpi") << "QR Code"
                                                     << "Nama" << ninetySevenName << 600.0 << 0.0;
    QTest::newRow("QR 255-character address at 300 dpi") << "QR Code"
                                                         << "Alamat" << fullAddress << 300.0 << 2.0;
}

void tst_card_notes::narrowCodesAreNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QString, value);
    QFETCH(double, dpi);
    QFETCH(double, dots);
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='%2'").arg(kind, source)));
    auto student = sampleStudent(source == "NIS" ? value : tenDigits, "Budi");
    if (source == "Nama")
        student->setNama(value);
    if (source == "Alamat")
        student->setAlamat(value);
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent("1001", "Ani"), student}));
    const Document &doc = report->run();
    const std::vector<Document::NarrowCode> narrow = doc.narrowCodes(dpi);
    if (dots == 0) {
        QVERIFY2(narrow.empty(), qPrintable(subjects(narrow).join(", ")));
        return;
    }
    QCOMPARE(narrow.size(), size_t(1));
    QCOMPARE(narrow[0].instance, 1);
    QCOMPARE(narrow[0].subject, student->nis() + " " + student->nama());
    QCOMPARE(narrow[0].needed, kind == "QR Code" ? CodeGrid::qrDots : CodeGrid::barDots);
    QCOMPARE(narrow[0].dots, std::max(0.0, dots));
}

void tst_card_notes::boxWithoutRoomIsNamedInThePreview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width"); // of the code box, twips
    QTest::addColumn<QString>("nis");
    QTest::addColumn<QString>("named"); // how the card is named; "": not named
    QTest::newRow("10 digits, the shipped box") << "Code 128" << 1480 << tenDigits << "";
    QTest::newRow("10 digits, a box of 1120") << "Code 128" << 1120 << tenDigits << "1 titik per modul, perlu 2 titik";
    QTest::newRow("1 digit, a box of 700") << "Code 128" << 700 << "7"
                                           << "1 titik per modul, perlu 2 titik";
    QTest::newRow("QR 10 digits, the designer's 500")
        << "QR Code" << 500 << tenDigits << "3 titik per modul, perlu 4 titik";
    // Less than the margins the layout takes off the stored box: the code gets no width.
    const QString noRoom = "kotak kodenya terlalu kecil untuk kode apa pun, kode tidak dicetak";
    QTest::newRow("10 digits, a stored box of 100") << "Code 128" << 100 << tenDigits << noRoom;
    QTest::newRow("QR 10 digits, a stored box of 30") << "QR Code" << 30 << tenDigits << noRoom;
}

// The preview names, before printing, a card whose code box is too small for a code
// a 300 dpi printer prints readably once the quiet zones are inside the box (a box
// that holds the bars alone at 2 dots a module is not enough).
void tst_card_notes::boxWithoutRoomIsNamedInThePreview()
{
    QFETCH(QString, kind);
    QFETCH(int, width);
    QFETCH(QString, nis);
    QFETCH(QString, named);
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='NIS', Image3_w=%2, image3_h=%3")
                                  .arg(kind)
                                  .arg(width)
                                  .arg(kind == "QR Code" ? width : 800)));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent(nis, "Budi")}));
    PreviewWindow window(*report, report->run());
    const QLabel *notes = window.findChild<QLabel *>("lblCatatan");
    QVERIFY(notes);
    // The cards without a photo are named in a paragraph of their own.
    QString codes;
    for (const QString &paragraph : notes->text().split('\n'))
        if (paragraph.startsWith("Kode pada kartu berikut"))
            codes = paragraph;
    if (named.isEmpty()) {
        QVERIFY2(codes.isEmpty(), qPrintable(codes));
        return;
    }
    QVERIFY(!notes->isHidden());
    QVERIFY2(codes.contains(": " + nis + " Budi (" + named + ")."), qPrintable(codes));
    QVERIFY2(codes.contains("300 dpi") && codes.contains("tepi putih 10 modul"), qPrintable(codes));
}

void tst_card_notes::printAsksBeforeNarrowCodes_data()
{
    QTest::addColumn<QString>("nis");
    QTest::addColumn<QString>("job"); // "cups": the CUPS PDF queue; "file": a PDF file; else a queue of that dpi
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::newRow("20 digits, CUPS queue, printed anyway") << twentyDigits << "cups" << true << true;
    QTest::newRow("20 digits, CUPS queue, not printed") << twentyDigits << "cups" << true << false;
    QTest::newRow("20 digits, PDF file, not written") << twentyDigits << "file" << true << false;
    QTest::newRow("20 digits, 600 dpi queue") << twentyDigits << "600" << false << true;
    QTest::newRow("20 digits, queue of unknown resolution") << twentyDigits << "0" << true << false;
    QTest::newRow("10 digits, CUPS queue") << tenDigits << "cups" << false << true;
    QTest::newRow("10 digits, PDF file") << tenDigits << "file" << false << true;
}

// Print in the preview names the cards whose codes the job's printer prints too
// narrow, before anything is written or spooled; printing them anyway stays possible.
void tst_card_notes::printAsksBeforeNarrowCodes()
{
    QFETCH(QString, nis);
    QFETCH(QString, job);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    PrintChoice choice;
    QTemporaryDir dir;
    NotingSpooler *noting = nullptr;
    if (job == "cups") {
        choice.queue = cupsQueue();
        if (choice.queue.isEmpty())
            QSKIP("no CUPS queue named in ZELVANO_CUPS_QUEUE (a cups-pdf queue accepting jobs)");
    } else if (job == "file") {
        choice.file = dir.filePath("kartu.pdf");
    } else {
        noting = &installNotingSpooler();
        noting->dpi = job.toInt();
        choice.queue = "kartu";
    }
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    dialogs.messageAnswers << (yes ? MsgResult::Yes : MsgResult::No);
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent("1001", "Ani"), sampleStudent(nis, "Budi")}));
    PrintOutcome outcome;
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *parent) {
        outcome = PreviewWindow::printChecked(doc, choice, parent);
        return outcome;
    });
    PreviewWindow window(*report, report->run());
    window.findChild<QToolButton *>("cmdPrint")->click();

    const QList<MessageBoxRequest> messages = dialogs.messages();
    if (!asked) {
        QVERIFY2(messages.isEmpty(), qPrintable(dialogs.messageTexts().join("\n")));
        QCOMPARE(outcome.status, PrintOutcome::Printed);
        return;
    }
    QCOMPARE(messages.size(), 1);
    const QString text = messages.first().text;
    QCOMPARE(messages.first().buttons, MsgButtons::YesNo);
    QVERIFY2(text.contains("\n- " + nis + " Budi (1 titik per modul, perlu 2 titik)\n"), qPrintable(text));
    QVERIFY2(text.contains("300 dpi") && text.contains("0.17 mm"), qPrintable(text));
    QVERIFY2(text.contains("Lebarkan kotak kode di desain kartu"), qPrintable(text));
    QVERIFY(!text.contains("1001 Ani"));
    QCOMPARE(outcome.status, yes ? PrintOutcome::Printed : PrintOutcome::Cancelled);
    if (!choice.file.isEmpty())
        QCOMPARE(QFile::exists(choice.file), yes);
    if (noting)
        QCOMPARE(noting->requests.size(), yes ? 1 : 0);
}

// The resolution of a real queue is its driver's default (the cups-pdf driver's: 300 dpi).
void tst_card_notes::cupsQueueSaysItsResolution()
{
    const QString queue = cupsQueue();
    if (queue.isEmpty())
        QSKIP("no CUPS queue named in ZELVANO_CUPS_QUEUE (a cups-pdf queue accepting jobs)");
    QCOMPARE(Spooler::instance().resolution(queue), 300);
    QCOMPARE(Spooler::instance().resolution("zelvano-no-such-queue"), 0);
    PrintChoice choice;
    choice.queue = "zelvano-no-such-queue";
    QCOMPARE(PrintJob::resolution(choice), PrintJob::assumedDpi);
}

void tst_card_notes::resolutionFromThePrintSystem_data()
{
    QTest::addColumn<QString>("queue");  // the environment variable naming it, or a name
    QTest::addColumn<QString>("server"); // "": the one CUPS_SERVER names; else the variable naming it
    QTest::addColumn<QString>("saved");  // options the user saved for the queue (lpoptions), "" for none
    QTest::addColumn<int>("dpi");
    QTest::newRow("the driver's Resolution option, over a port") << "ZELVANO_CUPS_KEPT_QUEUE"
                                                                 << ""
                                                                 << "" << 300;
    QTest::newRow("the driver's DefaultResolution alone, over a port") << "ZELVANO_CUPS_KEPT_203_QUEUE"
                                                                       << ""
                                                                       << "" << 203;
    QTest::newRow("the driver's DefaultResolution alone, on a socket alone") << "ZELVANO_CUPS_KEPT_203_QUEUE"
                                                                             << "ZELVANO_CUPS_SOCKET_SERVER"
                                                                             << "" << 203;
    QTest::newRow("the user's saved Resolution, over a port") << "ZELVANO_CUPS_KEPT_QUEUE"
                                                              << ""
                                                              << "Resolution=600dpi" << 600;
    QTest::newRow("the user's saved Resolution, on a socket alone") << "ZELVANO_CUPS_KEPT_203_QUEUE"
                                                                    << "ZELVANO_CUPS_SOCKET_SERVER"
                                                                    << "Resolution=600dpi" << 203;
    QTest::newRow("a queue the server does not have") << "zelvano-no-such-queue"
                                                      << ""
                                                      << "" << 0;
}

// A queue's resolution is what the print system says of it (scripts/print-queues.sh
// makes the queues), whatever options its driver lists and however the server is
// reached; a resolution the user saved for the queue wins where its driver offers it.
void tst_card_notes::resolutionFromThePrintSystem()
{
    QFETCH(QString, queue);
    QFETCH(QString, server);
    QFETCH(QString, saved);
    QFETCH(int, dpi);
    if (cupsQueue().isEmpty() || qEnvironmentVariableIsEmpty("ZELVANO_CUPS_KEPT_203_QUEUE") ||
        qEnvironmentVariableIsEmpty("ZELVANO_CUPS_SOCKET_SERVER"))
        QSKIP("no CUPS queues named in ZELVANO_CUPS_QUEUE, ZELVANO_CUPS_KEPT_203_QUEUE and ZELVANO_CUPS_SOCKET_SERVER "
              "(scripts/print-queues.sh makes them)");
    if (queue.startsWith("ZELVANO_"))
        queue = qEnvironmentVariable(qPrintable(queue));
    if (!server.isEmpty())
        server = qEnvironmentVariable(qPrintable(server));
    QTemporaryDir home;
    if (!saved.isEmpty()) {
        QVERIFY(QDir(home.path()).mkpath(".cups"));
        writeBytes(home.filePath(".cups/lpoptions"), QStringLiteral("Dest %1 %2\n").arg(queue, saved).toUtf8());
    }
    QCOMPARE(resolutionAsked(queue, server, home.path()), dpi);
}

void tst_card_notes::unknownResolutionIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("nis");
    QTest::addColumn<int>("dpi"); // the queue's, as the print system says; 0: it cannot be learnt
    QTest::addColumn<bool>("unknownSaid");
    QTest::addColumn<QString>("named"); // how the card is named at that resolution; "": not named
    QTest::newRow("10 digits, resolution unknown") << "Code 128" << tenDigits << 0 << true << "";
    QTest::newRow("20 digits, resolution unknown")
        << "Code 128" << twentyDigits << 0 << true << "1 titik per modul, perlu 2 titik";
    QTest::newRow("10 digits, 203 dpi queue")
        << "Code 128" << tenDigits << 203 << false << "1 titik per modul, perlu 2 titik";
    QTest::newRow("10 digits, 300 dpi queue") << "Code 128" << tenDigits << 300 << false << "";
    QTest::newRow("QR, 10 digits, resolution unknown") << "QR Code" << tenDigits << 0 << true << "";
    QTest::newRow("no code, resolution unknown") << "" << tenDigits << 0 << false << "";
}

// Print on a queue whose resolution the print system does not tell says which resolution
// the codes were judged at before anything is spooled, wherever the cards have codes;
// on a queue that tells it, the codes are judged at its own.
void tst_card_notes::unknownResolutionIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, nis);
    QFETCH(int, dpi);
    QFETCH(bool, unknownSaid);
    QFETCH(QString, named);
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='NIS'").arg(kind)));
    NotingSpooler &spooler = installNotingSpooler();
    spooler.dpi = dpi;
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    dialogs.messageAnswers << MsgResult::No;
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent(nis, "Budi")}));
    PrintOutcome outcome;
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *parent) {
        PrintChoice choice;
        choice.queue = "kartu";
        outcome = PreviewWindow::printChecked(doc, choice, parent);
        return outcome;
    });
    PreviewWindow window(*report, report->run());
    window.findChild<QToolButton *>("cmdPrint")->click();

    const QList<MessageBoxRequest> messages = dialogs.messages();
    if (!unknownSaid && named.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(dialogs.messageTexts().join("\n")));
        QCOMPARE(spooler.requests.size(), 1);
        return;
    }
    QCOMPARE(messages.size(), 1);
    const QString text = messages.first().text;
    QCOMPARE(messages.first().buttons, MsgButtons::YesNo);
    const QString unknown = "Resolusi printer \"kartu\" tidak dapat diketahui dari sistem cetak; kode pada kartu "
                            "dinilai untuk printer 300 dpi.";
    QCOMPARE(text.contains(unknown), unknownSaid);
    if (named.isEmpty())
        QVERIFY2(!text.contains(nis), qPrintable(text));
    else
        QVERIFY2(text.contains("\n- " + nis + " Budi (" + named + ")\n") &&
                     text.contains(QString("bila dicetak %1 dpi").arg(dpi > 0 ? dpi : 300)),
                 qPrintable(text));
    QVERIFY(text.endsWith("Tetap cetak kartu-kartu ini?"));
    QCOMPARE(outcome.status, PrintOutcome::Cancelled);
    QCOMPARE(spooler.requests.size(), 0);
}

// A class whose cards print without some photos says so once, in the preview before
// printing, naming each student and why; a class with all its photos says nothing.
void tst_card_notes::missingPhotosAreNamedOnce()
{
    QVERIFY(QDir(m_folder->path()).mkpath("photos") && QDir(m_folder->path()).mkpath("images"));
    cardfixtures::savePicture(m_folder->file("images/temp.jpg"), QColor(200, 200, 200));
    writeBytes(m_folder->file("photos/1001.jpg"), photoBytes());
    writeBytes(m_folder->file("photos/1003.jpg"), photoBytes(0.5));
    writeBytes(m_folder->file("photos/1004.jpg"), QByteArray());
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    NotingSpooler &spooler = installNotingSpooler();
    spooler.dpi = 300; // known: Print has nothing to say about the codes either
    PreviewWindow::setPrintHandler([&](const Document &doc, QWidget *parent) {
        PrintChoice choice;
        choice.queue = "kartu";
        return PreviewWindow::printChecked(doc, choice, parent);
    });

    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent("1001", "Ani"), sampleStudent("1002", "Budi"),
                                 sampleStudent("1003", "Citra"), sampleStudent("1004", "Dewi")}));
    const Document &doc = report->run();
    PreviewWindow window(*report, doc);
    const QLabel *notes = window.findChild<QLabel *>("lblCatatan");
    QVERIFY(notes);
    QVERIFY(!notes->isHidden());
    QCOMPARE(notes->text(), QString("Kartu berikut dicetak tanpa foto siswanya: 1002 Budi (belum ada file foto), "
                                    "1003 Citra (file foto rusak atau terpotong), "
                                    "1004 Dewi (file foto rusak atau terpotong)."));
    // Said once: Print asks nothing more.
    window.findChild<QToolButton *>("cmdPrint")->click();
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messageTexts().join("\n")));
    QCOMPARE(spooler.requests.size(), 1);

    // All photos there: no notes, nothing shown.
    writeBytes(m_folder->file("photos/1002.jpg"), photoBytes());
    writeBytes(m_folder->file("photos/1003.jpg"), photoBytes());
    writeBytes(m_folder->file("photos/1004.jpg"), photoBytes());
    auto complete = std::make_unique<aclapTemp>();
    complete->setDaftarMhs(listOf({sampleStudent("1001", "Ani"), sampleStudent("1002", "Budi"),
                                   sampleStudent("1003", "Citra"), sampleStudent("1004", "Dewi")}));
    PreviewWindow quiet(*complete, complete->run());
    QVERIFY(complete->run().notes().empty());
    QVERIFY(quiet.findChild<QLabel *>("lblCatatan")->isHidden());
}

// A photo cut short prints the placeholder, never a half grey picture.
void tst_card_notes::damagedPhotoIsNotPrintedHalf()
{
    const QByteArray whole = photoBytes();
    QVERIFY(!cardfixtures::printedPhoto(whole, QSizeF(900, 1200), 1).isNull());
    for (double share : {0.3, 0.6, 0.95})
        QVERIFY2(cardfixtures::printedPhoto(photoBytes(share), QSizeF(900, 1200), 1).isNull(),
                 qPrintable(QString::number(share)));

    QVERIFY(QDir(m_folder->path()).mkpath("photos") && QDir(m_folder->path()).mkpath("images"));
    const QColor placeholder(40, 160, 60);
    cardfixtures::savePicture(m_folder->file("images/temp.jpg"), placeholder);
    writeBytes(m_folder->file("photos/1003.jpg"), photoBytes(0.5));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({sampleStudent("1003", "Citra")}));
    const QImage photo = fixtures::picture(report->run().instance(0), "photo");
    QVERIFY(!photo.isNull());
    for (QPoint at : {QPoint(2, 2), QPoint(photo.width() / 2, photo.height() - 3)})
        QVERIFY2(cardfixtures::near(photo.pixelColor(at), placeholder), qPrintable(photo.pixelColor(at).name()));
}

void tst_card_notes::longValueStopsAtThePrintableArea_data()
{
    QTest::addColumn<QString>("paper");
    QTest::newRow("CR80") << "ID Card CR80i";
    QTest::newRow("A4") << "A4 HVS";
}

// A 255-character address, laid out from the shipped layout, keeps to the card's
// printable area: no ink below it, and its last line whole.
void tst_card_notes::longValueStopsAtThePrintableArea()
{
    QFETCH(QString, paper);
    WriteSetting("Form12", "cmbkertas", paper);
    auto student = sampleStudent(tenDigits, "Budi");
    student->setAlamat(wrappingAddress);
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({student}));
    const Document &doc = report->run();
    const float card = report->detail().image("front").height();
    const float bottom = card - CardSideReport::printableEdge;

    const Instance first = doc.instance(0);
    const QRectF address = fixtures::rect(first, "Label18").translated(first.origin);
    constexpr double dpi = 300;
    const double px = dpi / 1440;
    // From the address's top down to the card's bottom, across the address.
    const QRect area = QRectF(address.left() * px, address.top() * px, address.width() * px,
                              (first.origin.y() + card - address.top()) * px)
                           .toRect();
    const QImage picture = fixtures::renderArea(doc, 0, dpi, area);
    // Not even the faint edge of a smoothed letter below the area's end.
    const QList<int> faint = inkRows(picture, 224);
    QVERIFY(!faint.isEmpty());
    const double end = (first.origin.y() + bottom) * px - area.top();
    QVERIFY2(faint.last() < end,
             qPrintable(QString("ink down to %1, printable area ends at %2").arg(faint.last()).arg(end)));
    const QList<int> rows = inkRows(picture, 128);
    // Lines are bands of ink rows; the last is as tall as the first (a line cut by a
    // clip is shorter).
    QList<int> heights{1};
    for (int i = 1; i < rows.size(); ++i) {
        if (rows[i] == rows[i - 1] + 1)
            ++heights.last();
        else
            heights << 1;
    }
    QVERIFY2(heights.size() >= 2, qPrintable(QString::number(heights.size())));
    QVERIFY2(heights.last() >= heights.first() - 2,
             qPrintable(QString("%1 rows, the first %2").arg(heights.last()).arg(heights.first())));
}

void tst_card_notes::qrGetsLargerModules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dots"); // of a module at 300 dpi
    QTest::addColumn<bool>("named");
    QTest::newRow("10-digit NIS, as before") << "NIS" << tenDigits << 5 << false;
    QTest::newRow("50-character name") << "Nama" << ninetySevenName.left(50) << 4 << false;
    QTest::newRow("60 digits") << "Nama" << QString("1234567890").repeated(6) << 4 << false;
    QTest::newRow("97-character name") << "Nama" << ninetySevenName << 3 << true;
    QTest::newRow("255-character address") << "Alamat" << fullAddress << 2 << true;
}

// In the shipped code box a QR code gets modules of at least 4 dots at 300 dpi where
// its value allows, and is named before printing where it does not; it scans either way.
void tst_card_notes::qrGetsLargerModules()
{
    QFETCH(QString, source);
    QFETCH(QString, value);
    QFETCH(int, dots);
    QFETCH(bool, named);
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='QR Code', nilaibarcode='%1'").arg(source)));
    auto student = sampleStudent(source == "NIS" ? value : tenDigits, "Budi");
    if (source == "Nama")
        student->setNama(value);
    if (source == "Alamat")
        student->setAlamat(value);
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({student}));
    const Document &doc = report->run();
    const Instance card = doc.instance(0);
    if (source == "NIS") // a value that had 4 dots keeps its symbol
        QCOMPARE(fixtures::picture(card, "ImageBarcode"), QrCode::picture(value));
    const QRectF box = fixtures::rect(card, "ImageBarcode").translated(card.origin);
    constexpr double dpi = 300;
    const double px = dpi / 1440;
    const QRect area = QRectF(box.left() * px, box.top() * px, box.width() * px, box.height() * px).toRect();
    const QImage picture = fixtures::renderArea(doc, 0, dpi, area);
    QCOMPARE(fixtures::decode(picture, "QRCode"), value);
    QCOMPARE(finderSide(picture), 7 * dots);
    QCOMPARE(doc.narrowCodes(dpi).size(), size_t(named ? 1 : 0));
}

ZELVANO_TEST_MAIN(tst_card_notes)
#include "tst_card_notes.moc"
