#include "AssetGenerator.h"
#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "reports/preview/PrintJob.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zbar.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace reports;

// The codes of the cards as the printer gets them: printed through the program's own
// print road to a real 300 dpi PostScript queue that keeps each job in a file
// (scripts/print-queues.sh), the job turned into pixels as such a printer does, and
// every code read by two readers that share no code, ZXing and zbar.
namespace {

// The paper modes as the print dialog presets them (centimetres).
struct Paper
{
    const char *name;
    const char *top, *left, *right, *spacing;
};
constexpr Paper papers[] = {
    {"A4 HVS", nullptr, "1.2", "0", nullptr},
    {"Tray ID Card", "1", "4", "0", "0.4"},
    {"ID Card CR80i", nullptr, "0", "0", nullptr},
};

// Ten NISNs as a class has them: ten digits, most with leading zeros.
const QStringList nisns{"0098765432", "0012345678", "0081234567", "1234567890", "0000000007",
                        "0051122334", "0100200300", "0089898989", "3456789012", "0070000001"};

// A busy picture: the photo-like one with stripes of every width, as bars beside a code
// look to a scanner, a JPEG as the shipped background is.
QByteArray busyPicture()
{
    QImage image = cardfixtures::photoLike(QSize(750, 475), 4);
    QPainter p(&image);
    int x = 0;
    for (int i = 0; x < image.width(); ++i) {
        const int width = 1 + (i * 7) % 5;
        p.fillRect(QRect(x, 0, width, image.height()), i % 2 ? QColor(20, 24, 30) : QColor(205, 190, 170));
        x += width;
    }
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

// What zbar reads in a picture, of the symbology named as ZXing names it; "" when nothing.
QString zbarRead(const QImage &image, const char *format)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(qsizetype(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    const bool qr = qstrcmp(format, "QRCode") == 0;
    zbar::zbar_image_scanner_set_config(scanner, qr ? zbar::ZBAR_QRCODE : zbar::ZBAR_CODE128, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t *picture = zbar::zbar_image_create();
    zbar::zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(picture, unsigned(gray.width()), unsigned(gray.height()));
    zbar::zbar_image_set_data(picture, pixels.constData(), unsigned(pixels.size()), nullptr);
    QString read;
    if (zbar::zbar_scan_image(scanner, picture) > 0)
        if (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(picture))
            read =
                QString::fromUtf8(zbar::zbar_symbol_get_data(symbol), int(zbar::zbar_symbol_get_data_length(symbol)));
    zbar::zbar_image_destroy(picture);
    zbar::zbar_image_scanner_destroy(scanner);
    return read;
}

// Runs a program to its end; false, with what it said in `error`, when it failed.
bool ran(const QString &name, const QStringList &arguments, QString *error)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        *error = QStringLiteral("no %1 on this machine").arg(name);
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(name, arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

// A PDF or PostScript file to turn into pixels, its paper `shift` points to the right of
// where the file puts it.
struct Source
{
    QString file;
    double shift = 0;
};

// The pages of the files in pixels at `dpi`, grey, as a printer's interpreter makes them
// (Ghostscript, in one run; for PostScript it inks every dot a shape touches), one list
// for each file; empty, with why in `error`, when it failed or a file did not give
// `pages` pages.
QList<QList<QImage>> rasterised(const QList<Source> &sources, int dpi, int pages, const QString &folder, QString *error)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    QStringList arguments{"-q",
                          "-dNOPAUSE",
                          "-dBATCH",
                          "-dSAFER",
                          "-sDEVICE=pgmraw",
                          QStringLiteral("-r%1").arg(dpi),
                          "-o",
                          stem + QStringLiteral("-%03d.pgm")};
    for (const Source &source : sources)
        arguments << "-c" << QStringLiteral("<< /BeginPage { pop %1 0 translate } >> setpagedevice").arg(source.shift)
                  << "-f" << source.file;
    if (!ran(QStringLiteral("gs"), arguments, error))
        return {};
    QList<QImage> all;
    for (int n = 1;; ++n) {
        const QString page = stem + QStringLiteral("-%1.pgm").arg(n, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(page))
            break;
        all << QImage(page);
        QFile::remove(page);
    }
    if (all.size() != pages * sources.size()) {
        *error = QStringLiteral("%1 pages from %2 files of %3 pages").arg(all.size()).arg(sources.size()).arg(pages);
        return {};
    }
    QList<QList<QImage>> files;
    for (qsizetype i = 0; i < sources.size(); ++i)
        files << all.mid(i * pages, pages);
    return files;
}

// Whether the job file holds a whole PostScript job: it ends as one ends (a printer's
// job may end with the end-of-job character).
bool wholeJob(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    QByteArray end = file.read(16);
    while (!end.isEmpty() && (end.endsWith('\x04') || end.endsWith('\n') || end.endsWith('\r')))
        end.chop(1);
    return end.endsWith("%%EOF");
}

// The kept queue a row prints on, and the server and job file that go with it.
struct KeptQueue
{
    QString queue;
    QString server; // "": the one CUPS_SERVER names
    QString job;
    int dpi = 0; // what its driver says
};

KeptQueue keptQueue(const QString &which)
{
    if (which == QLatin1String("300"))
        return {qEnvironmentVariable("ZELVANO_CUPS_KEPT_QUEUE"), QString(),
                qEnvironmentVariable("ZELVANO_CUPS_KEPT_JOB"), 300};
    if (which == QLatin1String("203"))
        return {qEnvironmentVariable("ZELVANO_CUPS_KEPT_203_QUEUE"), QString(),
                qEnvironmentVariable("ZELVANO_CUPS_KEPT_203_JOB"), 203};
    return {qEnvironmentVariable("ZELVANO_CUPS_KEPT_203_QUEUE"), qEnvironmentVariable("ZELVANO_CUPS_SOCKET_SERVER"),
            qEnvironmentVariable("ZELVANO_CUPS_SOCKET_KEPT_JOB"), 203};
}

// The resolution the program learns for `queue`, asked as the Print box asks it, from a
// thread of its own: the print system's library reads CUPS_SERVER once in each thread.
int resolutionAsked(const PrintChoice &choice)
{
    int dpi = 0;
    std::thread asking([&] { dpi = PrintJob::resolution(choice); });
    asking.join();
    return dpi;
}

// Hands `file` to `queue` as a user prints a PDF file: at the queue's own placement.
bool printedLater(const QString &queue, const QString &media, const QString &file, QString *error)
{
    return ran(QStringLiteral("lp"), {"-d", queue, "-o", "media=" + media, "-t", "kartu.pdf", "--", file}, error);
}

// The box around what is inked on a page (darker than light grey).
QRect inked(const QImage &page)
{
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar *row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What the readers made of the codes of one picture of the cards.
struct Reads
{
    QString of; // the picture
    QList<QImage> pages;
    int zxing = 0;
    int zbar = 0;
    QStringList wrong;
};
} // namespace

class tst_printed_codes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codesReadFromThePrintersJob_data();
    void codesReadFromThePrintersJob();

private:
    std::unique_ptr<TestFolder> m_folder;
};

void tst_printed_codes::init()
{
    m_folder = std::make_unique<TestFolder>();
    // The program folder as it ships: its database, layout, card background and logos
    // (GIFs with transparency, which make the print system flatten the whole page).
    AssetGenerator generator({m_folder->path(), TestFolder::schemaFile(), QString(), m_folder->file("generated.txt")});
    generator.run(); // false without the guide, which the cards do not need
    QVERIFY2(QFile::exists(m_folder->file("images/logo.gif")), qPrintable(generator.notes().join("\n")));
    QVERIFY(BukaData::OpenDatabaseFile());
}

void tst_printed_codes::cleanup()
{
    cardfixtures::closeFolder(m_folder);
}

void tst_printed_codes::codesReadFromThePrintersJob_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("busy"); // a busy front background instead of the shipped one
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("named"); // cards the preview names: their codes are not read
    // "300": the queue whose driver's Resolution option says 300 dpi; "203": the one whose
    // driver names only its DefaultResolution, 203 dpi; "203, socket alone": that one on a
    // server reached through a socket alone.
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("box");    // the code box's width in twips; 0: the shipped one
    QTest::addColumn<bool>("later"); // our PDF printed later through the queue, and a fifth of a dot off
    QTest::newRow("NISN, CR80") << "ID Card CR80i"
                                << "Code 128"
                                << "NISN" << false << nisns << 0 << "300" << 0 << true;
    QTest::newRow("NISN, A4") << "A4 HVS"
                              << "Code 128"
                              << "NISN" << false << nisns << 0 << "300" << 0 << true;
    QTest::newRow("NISN, tray, busy background") << "Tray ID Card"
                                                 << "Code 128"
                                                 << "NISN" << true << nisns.mid(0, 4) << 0 << "300" << 0 << true;
    QTest::newRow("1 to 20 digits, A4") << "A4 HVS"
                                        << "Code 128"
                                        << "NIS" << false << cardfixtures::everyLength("00812345679024681357") << 7
                                        << "300" << 0 << false;
    QTest::newRow("1 to 20 letters and digits, CR80, busy background")
        << "ID Card CR80i"
        << "Code 128"
        << "NIS" << true << cardfixtures::everyLength("A7B2C9D4E1F6G3H8J5K0") << 13 << "300" << 0 << false;
    QTest::newRow("QR, 1 to 20 letters and digits, A4")
        << "A4 HVS"
        << "QR Code"
        << "NIS" << false << cardfixtures::everyLength("A7B2C9D4E1F6G3H8J5K0") << 0 << "300" << 0 << false;
    // The shipped box holds a ten-digit code at 1 dot a module at 203 dpi: named, all of
    // them. A wider box holds it at 3.
    QTest::newRow("NISN, A4, 203 dpi") << "A4 HVS"
                                       << "Code 128"
                                       << "NISN" << false << nisns << 10 << "203" << 0 << false;
    QTest::newRow("NISN, A4, 203 dpi, wide box") << "A4 HVS"
                                                 << "Code 128"
                                                 << "NISN" << false << nisns << 0 << "203" << 2400 << false;
    QTest::newRow("NISN, CR80, 203 dpi on a socket alone, wide box")
        << "ID Card CR80i"
        << "Code 128"
        << "NISN" << false << nisns.mid(0, 4) << 0 << "203, socket alone" << 2400 << false;
}

// Both readers read every code the Print box does not name, with its value, from the job
// the printer receives, from the program's own PDF, and from that PDF printed later
// through the queue at the queue's own placement; on the queue's CR80 page that PDF's
// card is whole.
void tst_printed_codes::codesReadFromThePrintersJob()
{
    QFETCH(QString, paper);
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(bool, busy);
    QFETCH(QStringList, values);
    QFETCH(int, named);
    QFETCH(QString, queue);
    QFETCH(int, box);
    QFETCH(bool, later);
    const KeptQueue kept = keptQueue(queue);
    if (kept.queue.isEmpty() || kept.job.isEmpty() || (queue.contains("socket") && kept.server.isEmpty()))
        QSKIP("no CUPS queues that keep their jobs named in ZELVANO_CUPS_KEPT_QUEUE, ZELVANO_CUPS_KEPT_203_QUEUE and "
              "ZELVANO_CUPS_SOCKET_SERVER with their jobs (scripts/print-queues.sh makes them)");
    const QByteArray server = qgetenv("CUPS_SERVER");
    auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    if (!kept.server.isEmpty())
        qputenv("CUPS_SERVER", QFile::encodeName(kept.server));

    for (const Paper &p : papers) {
        if (paper != QLatin1String(p.name))
            continue;
        WriteSetting("Form12", "cmbkertas", paper);
        WriteSetting("Form12", "textleft", QString::fromLatin1(p.left));
        WriteSetting("Form12", "textright", QString::fromLatin1(p.right));
        if (p.top)
            WriteSetting("Form12", "texttop", QString::fromLatin1(p.top));
        if (p.spacing)
            WriteSetting("Form12", "textspasi", QString::fromLatin1(p.spacing));
    }
    if (busy) {
        QFile background(m_folder->file("images/sibuk.jpg"));
        QVERIFY(background.open(QIODevice::WriteOnly));
        QVERIFY(background.write(busyPicture()) > 0);
        background.close();
        QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1='sibuk.jpg'"));
    }
    QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET barcode='%1', nilaibarcode='%2'").arg(kind, source)));
    if (box > 0)
        QVERIFY(m_folder->execRaw(QString("UPDATE ukuran3 SET Image3_w=%1").arg(box)));
    QList<std::shared_ptr<mahasiswa>> students;
    for (int i = 0; i < values.size(); ++i) {
        auto student = cardfixtures::sampleStudent(source == "NISN" ? QString::number(1001 + i) : values[i], "Budi");
        if (source == "NISN")
            student->setNisn(values[i]);
        students << student;
    }
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(cardfixtures::listOf(students));
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), int(values.size()));

    // The cards the Print box names, at the resolution the program learns of the queue
    // (the printer is the queue's own: its pages are made at its driver's resolution).
    PrintChoice choice;
    choice.queue = kept.queue;
    choice.title = QStringLiteral("Kartu");
    choice.dpi = resolutionAsked(choice);
    const int dpi = kept.dpi;
    QList<bool> readable(values.size(), true);
    for (const Document::NarrowCode &code : doc.narrowCodes(choice.dpi))
        readable[code.instance] = false;
    QCOMPARE(int(readable.count(false)), named);
    if (named == values.size())
        return; // nothing to read: the Print box names every card

    // The job as the printer receives it.
    if (QFile::exists(kept.job))
        QVERIFY2(QFile::remove(kept.job), qPrintable("the last job " + kept.job + " cannot be removed"));
    const PrintOutcome outcome = PrintJob::print(choice, doc);
    QVERIFY2(outcome.status == PrintOutcome::Printed, qPrintable(outcome.message));
    ZWAIT_VERIFY2(wholeJob(kept.job), qPrintable("no whole job in " + kept.job));
    QTemporaryDir scratch;
    const QString job = scratch.filePath("job.ps");
    QVERIFY(QFile::rename(kept.job, job));
    QString error;
    QList<Source> sources{{job}};
    QStringList names{QStringLiteral("the printer's job")};
    // The program's own PDF, as a PDF file is printed later: on a printer that reads PDF and,
    // for the shipped card on each paper (where the placements differ; the codes of other
    // lengths and kinds sit on the same pages), made PostScript (as another print system's
    // filter makes it, here poppler's) on one whose paper sits a fifth of a dot off, to
    // either side, and through the 300 dpi queue at its own placement on the paper it has
    // for the card's page.
    PrintChoice file;
    file.file = scratch.filePath("kartu.pdf");
    QCOMPARE(PrintJob::print(file, doc).status, PrintOutcome::Printed);
    sources << Source{file.file};
    names << QStringLiteral("our PDF");
    const bool cr80 = paper == QLatin1String("ID Card CR80i");
    if (later) {
        const QString postScript = scratch.filePath("kartu.ps");
        QVERIFY2(ran(QStringLiteral("pdftops"), {file.file, postScript}, &error), qPrintable(error));
        const double fifth = 72.0 / dpi / 5;
        sources << Source{postScript, fifth} << Source{postScript, -fifth};
        names << QStringLiteral("our PDF as PostScript, a fifth of a dot to the right")
              << QStringLiteral("our PDF as PostScript, a fifth of a dot to the left");
        // The queue's paper for the page: its A4, its CR80; the tray's sheet is a page of
        // its own size (on A4 the print system turns a page wider than high).
        const QSizeF sheet(std::ceil(doc.pageSizeTwips().width() / 20 - 0.5),
                           std::ceil(doc.pageSizeTwips().height() / 20 - 0.5));
        const QString media = cr80 ? QStringLiteral("CR80")
                              : paper == QLatin1String("Tray ID Card")
                                  ? QStringLiteral("Custom.%1x%2").arg(sheet.width()).arg(sheet.height())
                                  : QStringLiteral("A4");
        QVERIFY2(printedLater(kept.queue, media, file.file, &error), qPrintable(error));
        ZWAIT_VERIFY2(wholeJob(kept.job), qPrintable("no whole job in " + kept.job));
        const QString later = scratch.filePath("later.ps");
        QVERIFY(QFile::rename(kept.job, later));
        sources << Source{later};
        names << QStringLiteral("our PDF printed later through the queue");
    }
    const QList<QList<QImage>> pages = rasterised(sources, dpi, doc.pageCount(), scratch.path(), &error);
    QVERIFY2(!pages.isEmpty(), qPrintable(error));
    std::vector<Reads> pictures;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        pictures.emplace_back();
        pictures.back().of = names[i];
        pictures.back().pages = pages[i];
    }
    if (cr80 && later) {
        // The card whole on the queue's CR80 page: as much of it inked as in our PDF.
        const QRect ours = inked(pictures[1].pages[0]);
        const QRect later = inked(pictures.back().pages[0]);
        QVERIFY2(std::abs(later.width() - ours.width()) <= 1 && std::abs(later.height() - ours.height()) <= 1,
                 qPrintable(QString("the card inked over %1 x %2 dots of the queue's %3 x %4 page, %5 x %6 in our PDF")
                                .arg(later.width())
                                .arg(later.height())
                                .arg(pictures.back().pages[0].width())
                                .arg(pictures.back().pages[0].height())
                                .arg(ours.width())
                                .arg(ours.height())));
    }

    const bool qr = kind == "QR Code";
    const char *format = qr ? "QRCode" : "Code128";
    const double px = dpi / 1440.0;
    bool allRead = true;
    QStringList counts;
    for (Reads &made : pictures) {
        for (int k = 0; k < doc.instanceCount(); ++k) {
            if (!readable[k])
                continue;
            // The code's box with some of the card around it, from the page's top left
            // corner, the page centred on the paper as a print system places it.
            const Instance card = doc.instance(k);
            const QRectF box = fixtures::rect(card, "ImageBack").translated(card.origin);
            const QImage &page = made.pages[card.page];
            const QSizeF laid = doc.pageSizeTwips() * px;
            const QPointF corner((page.width() - laid.width()) / 2, (page.height() - laid.height()) / 2);
            const QRect area = QRectF(corner.x() + box.left() * px - 40, corner.y() + box.top() * px - 40,
                                      box.width() * px + 80, box.height() * px + 80)
                                   .toRect()
                                   .intersected(page.rect());
            const QImage code = page.copy(area);
            const QString zxing = fixtures::decode(code, format);
            const QString zbar = zbarRead(code, format);
            made.zxing += zxing == values[k];
            made.zbar += zbar == values[k];
            if (zxing != values[k] || zbar != values[k])
                made.wrong << QString("\"%1\": ZXing \"%2\", zbar \"%3\"").arg(values[k], zxing, zbar);
        }
        allRead = allRead && made.wrong.isEmpty();
        counts << QString("%1: ZXing %2, zbar %3%4")
                      .arg(made.of)
                      .arg(made.zxing)
                      .arg(made.zbar)
                      .arg(made.wrong.isEmpty() ? QString() : " (" + made.wrong.join(", ") + ")");
    }
    QVERIFY2(
        allRead,
        qPrintable(QString("at %1 dpi, of %2 codes, %3").arg(dpi).arg(readable.count(true)).arg(counts.join("; "))));
}

ZELVANO_TEST_MAIN(tst_printed_codes)
#include "tst_printed_codes.moc"
