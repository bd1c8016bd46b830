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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zbar.h>

#include <cmath>
#include <memory>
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

// The pages of a PDF or PostScript file in pixels at `dpi`, grey, as a printer's
// interpreter makes them (Ghostscript; for PostScript it inks every dot a shape
// touches), the paper `shift` points to the right of where the file puts it; empty,
// with why in `error`, when it failed.
QList<QImage> rasterised(const QString &file, int dpi, const QString &folder, QString *error, double shift = 0)
{
    const QString stem = QDir(folder).filePath(QFileInfo(file).completeBaseName());
    QStringList arguments{"-q",
                          "-dNOPAUSE",
                          "-dBATCH",
                          "-dSAFER",
                          "-sDEVICE=pgmraw",
                          QStringLiteral("-r%1").arg(dpi),
                          "-o",
                          stem + QStringLiteral("-%03d.pgm")};
    if (shift != 0)
        arguments << "-c" << QStringLiteral("<< /BeginPage { pop %1 0 translate } >> setpagedevice").arg(shift) << "-f";
    if (!ran(QStringLiteral("gs"), arguments << file, error))
        return {};
    QList<QImage> pages;
    for (int n = 1;; ++n) {
        const QString page = stem + QStringLiteral("-%1.pgm").arg(n, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(page))
            break;
        pages << QImage(page);
        QFile::remove(page);
    }
    return pages;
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
    QTest::newRow("NISN, CR80") << "ID Card CR80i"
                                << "Code 128"
                                << "NISN" << false << nisns << 0;
    QTest::newRow("NISN, A4") << "A4 HVS"
                              << "Code 128"
                              << "NISN" << false << nisns << 0;
    QTest::newRow("NISN, tray, busy background") << "Tray ID Card"
                                                 << "Code 128"
                                                 << "NISN" << true << nisns.mid(0, 4) << 0;
    QTest::newRow("1 to 20 digits, A4") << "A4 HVS"
                                        << "Code 128"
                                        << "NIS" << false << cardfixtures::everyLength("00812345679024681357") << 7;
    QTest::newRow("1 to 20 letters and digits, CR80, busy background")
        << "ID Card CR80i"
        << "Code 128"
        << "NIS" << true << cardfixtures::everyLength("A7B2C9D4E1F6G3H8J5K0") << 13;
    QTest::newRow("QR, 1 to 20 letters and digits, A4")
        << "A4 HVS"
        << "QR Code"
        << "NIS" << false << cardfixtures::everyLength("A7B2C9D4E1F6G3H8J5K0") << 0;
}

// Both readers read every code the preview does not name, with its value, from the job
// the printer receives and from the program's own PDF alike.
void tst_printed_codes::codesReadFromThePrintersJob()
{
    QFETCH(QString, paper);
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(bool, busy);
    QFETCH(QStringList, values);
    QFETCH(int, named);
    const QString queue = qEnvironmentVariable("ZELVANO_CUPS_KEPT_QUEUE");
    const QString job = qEnvironmentVariable("ZELVANO_CUPS_KEPT_JOB");
    if (queue.isEmpty() || job.isEmpty())
        QSKIP("no CUPS queue that keeps its jobs named in ZELVANO_CUPS_KEPT_QUEUE and ZELVANO_CUPS_KEPT_JOB "
              "(scripts/print-queues.sh makes it)");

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

    PrintChoice choice;
    choice.queue = queue;
    choice.title = QStringLiteral("Kartu");
    const int dpi = PrintJob::resolution(choice);
    QCOMPARE(dpi, 300); // the driver's, as `lpoptions -l` lists it
    QList<bool> readable(values.size(), true);
    for (const Document::NarrowCode &code : doc.narrowCodes(dpi))
        readable[code.instance] = false;
    QCOMPARE(int(readable.count(false)), named);

    // The job as the printer receives it.
    if (QFile::exists(job))
        QVERIFY2(QFile::remove(job), qPrintable("the last job " + job + " cannot be removed"));
    const PrintOutcome outcome = PrintJob::print(choice, doc);
    QVERIFY2(outcome.status == PrintOutcome::Printed, qPrintable(outcome.message));
    ZWAIT_VERIFY2(wholeJob(job), qPrintable("no whole job in " + job));
    QTemporaryDir scratch;
    QString error;
    std::vector<Reads> pictures;
    auto picture = [&pictures](const QString &of, QList<QImage> pages) {
        pictures.emplace_back();
        pictures.back().of = of;
        pictures.back().pages = std::move(pages);
    };
    picture(QStringLiteral("the printer's job"), rasterised(job, dpi, scratch.path(), &error));
    QVERIFY2(!pictures[0].pages.isEmpty(), qPrintable(error));
    QCOMPARE(pictures[0].pages.size(), doc.pageCount());
    // The program's own PDF, as a PDF file is printed later: on a printer that reads
    // PDF, and made PostScript (as another print system's filter makes it, here
    // poppler's) on one whose paper sits a fifth of a dot off, to either side.
    PrintChoice file;
    file.file = scratch.filePath("kartu.pdf");
    QCOMPARE(PrintJob::print(file, doc).status, PrintOutcome::Printed);
    const QString postScript = scratch.filePath("kartu.ps");
    QVERIFY2(ran(QStringLiteral("pdftops"), {file.file, postScript}, &error), qPrintable(error));
    const double fifth = 72.0 / dpi / 5;
    picture(QStringLiteral("our PDF"), rasterised(file.file, dpi, scratch.path(), &error));
    picture(QStringLiteral("our PDF as PostScript, a fifth of a dot to the right"),
            rasterised(postScript, dpi, scratch.path(), &error, fifth));
    picture(QStringLiteral("our PDF as PostScript, a fifth of a dot to the left"),
            rasterised(postScript, dpi, scratch.path(), &error, -fifth));
    for (const Reads &made : pictures)
        QVERIFY2(made.pages.size() == doc.pageCount(), qPrintable(made.of + ": " + error));

    const bool qr = kind == "QR Code";
    const char *format = qr ? "QRCode" : "Code128";
    const double px = dpi / 1440.0;
    bool allRead = true;
    QStringList counts;
    for (Reads &made : pictures) {
        for (int k = 0; k < doc.instanceCount(); ++k) {
            if (!readable[k])
                continue;
            // The code's box with some of the card around it, from the paper's top left corner.
            const Instance card = doc.instance(k);
            const QRectF box = fixtures::rect(card, "ImageBack").translated(card.origin);
            const QImage &page = made.pages[card.page];
            const QRect area =
                QRectF(box.left() * px - 40, box.top() * px - 40, box.width() * px + 80, box.height() * px + 80)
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
    QVERIFY2(allRead, qPrintable(QString("of %1 codes, %2").arg(readable.count(true)).arg(counts.join("; "))));
}

ZELVANO_TEST_MAIN(tst_printed_codes)
#include "tst_printed_codes.moc"
