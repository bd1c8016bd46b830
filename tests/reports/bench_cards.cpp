// bench_cards: prints cards through the real card reports into a PDF and ends with one line:
//   cards=1000 seconds=1.20 cpu_seconds=1.10 bytes_per_card=21980 peak_rss_mb=61 first_page_ms=180
//
//   bench_cards [--n N] [--photos DIR] [--distinct] [--side Depan|Belakang|"Depan Belakang"]
//               [--paper "A4 HVS"|"A4 PVC"|"Tray ID Card"|"ID Card CR80i"] [--out FILE.pdf]
//               [--make WxH] [--make-count K] [--progressive] [--preview]
//
// It lays out a program folder of its own (the shipped database, layout and pictures, the
// print dialog's margins for the paper) with students 1..N whose photos are
// photos/<NIS>.jpg. The photos are the JPEG files of --photos, cycled over; without it
// the bench draws K (default 50) photo-like JPEGs of WxH (default 600x800, quality 90),
// progressive with --progressive (as phones and editors save them).
// --distinct gives each card its own file: a copy of the cycled photo with a comment
// naming the card, so that no two files hold the same bytes. Making the folder is not
// timed. first_page_ms is the time until the first page is laid out and can be shown.
// A run that cannot make every card says which and exits with status 3, writing no PDF.
// --preview opens the cards in the program's preview window instead (to look at under
// a display: the first page at once, the counter growing, the progress bar and Batal);
// with --out its Print writes that PDF, showing the print progress.
#include "AssetGenerator.h"
#include "PdfReason.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempGanda.h"
#include "reports/aclapTempIdCard.h"
#include "reports/card_belakangTemp.h"
#include "reports/card_belakangTempIdCard.h"
#include "reports/engine/Document.h"
#include "reports/engine/ReportRun.h"
#include "reports/preview/PreviewWindow.h"
#include "students/DaftarMhs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

// A photo-like picture: a lit background, a face and shoulders, and sensor-like grain,
// so that it encodes to about the size a real photo does.
QImage photoPicture(int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const double w = size.width(), h = size.height();
    {
        QPainter p(&image);
        QLinearGradient sky(0, 0, w, h);
        sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 40, 235));
        sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 90, 150));
        p.fillRect(image.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(225, 185, 150));
        p.drawEllipse(QRectF(w * 0.28, h * 0.19, w * 0.44, h * 0.41));
        p.setBrush(QColor::fromHsv(seed * 97 % 360, 150, 90));
        p.drawRoundedRect(QRectF(w * 0.13, h * 0.6, w * 0.74, h * 0.5), w * 0.2, w * 0.2);
        p.setBrush(QColor(40, 30, 25));
        p.drawEllipse(QRectF(w * 0.27, h * 0.14, w * 0.46, h * 0.16));
    }
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(15u)) - 7;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

// The same JPEG with a comment segment after its start marker: other bytes, the same pixels.
QByteArray withComment(const QByteArray &jpeg, const QByteArray &comment)
{
    if (jpeg.size() < 2 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8)
        return jpeg + comment; // not a JPEG: the bytes still differ
    const int length = int(comment.size()) + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(comment);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

struct Paper
{
    const char *name;
    const char *top, *left, *right, *spacing; // the print dialog's presets, centimetres
};
constexpr Paper papers[] = {
    {"A4 HVS", nullptr, "1.2", "0", nullptr},
    {"A4 PVC", nullptr, "1.7", "0", nullptr},
    {"Tray ID Card", "1", "4", "0", "0.4"},
    {"ID Card CR80i", nullptr, "0", "0", nullptr},
};

const char *const names[] = {
    "Muhammad Rizky Pratama",     "Siti Nurhaliza Putri", "Dewi Kartika Sari",       "Ahmad Fauzan Hidayatullah",
    "Ni Luh Putu Ayu Lestari",    "Yohanes Kristianto",   "Rahmawati Dwi Anggraini", "I Gede Made Suryawan",
    "Fransiska Maria Tampubolon", "Bagus Setiawan"};
const char *const places[] = {"Tasikmalaya, 17 Agustus 2008", "Yogyakarta, 2 Januari 2009",
                              "Pematangsiantar, 30 September 2008", "Bandung, 12 Maret 2008", "Denpasar, 5 Mei 2009"};
const char *const streets[] = {"Jl. Kaliurang Km 5 No. 12, Sleman", "Jl. Merdeka No. 45 RT 03/RW 05",
                               "Perum Griya Asri Blok C-7 No. 21", "Jl. Sisingamangaraja Gg. Mawar No. 8",
                               "Jl. Teuku Umar Barat No. 117"};

std::unique_ptr<reports::CardReport> reportFor(const QString &side, bool cr80)
{
    if (side == QLatin1String("Belakang"))
        return cr80 ? std::unique_ptr<reports::CardReport>(std::make_unique<reports::card_belakangTempIdCard>())
                    : std::make_unique<reports::card_belakangTemp>();
    if (side == QLatin1String("Depan Belakang"))
        return std::make_unique<reports::aclapTempGanda>();
    return cr80 ? std::unique_ptr<reports::CardReport>(std::make_unique<reports::aclapTempIdCard>())
                : std::make_unique<reports::aclapTemp>();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_cards [--n N] [--photos DIR] [--distinct] [--side Depan|Belakang|\"Depan "
                         "Belakang\"] [--paper \"A4 HVS\"|\"A4 PVC\"|\"Tray ID Card\"|\"ID Card CR80i\"] "
                         "[--out FILE.pdf] [--make WxH] [--make-count K] [--progressive] [--preview]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The program's allocator: one malloc arena for every thread, as app/main.cpp sets it.
    mallopt(M_ARENA_MAX, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if ((args.size() == 5 || args.size() == 6) && args[1] == "--generate") {
        const QStringList wh = args[3].split('x');
        const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
        if (size.isEmpty() || !QDir().mkpath(args[2]))
            return 1;
        for (int k = 0; k < args[4].toInt(); ++k) {
            QImageWriter writer(QString("%1/photo%2.jpg").arg(args[2]).arg(k, 4, 10, QChar('0')), "jpeg");
            writer.setQuality(90);
            writer.setProgressiveScanWrite(args.size() == 6 && args[5] == "progressive");
            if (!writer.write(photoPicture(k, size)))
                return 1;
        }
        return 0;
    }

    int cards = 1000;
    int makeCount = 50;
    QSize makeSize(600, 800);
    QString photos, side = QStringLiteral("Depan"), paperName = QStringLiteral("A4 HVS"), out;
    bool distinct = false;
    bool preview = false;
    bool progressive = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--distinct") {
            distinct = true;
        } else if (a == "--preview") {
            preview = true;
        } else if (a == "--progressive") {
            progressive = true;
        } else if (!hasValue) {
            return usage();
        } else if (a == "--n") {
            cards = args[++i].toInt();
        } else if (a == "--photos") {
            photos = args[++i];
        } else if (a == "--side") {
            side = args[++i];
        } else if (a == "--paper") {
            paperName = args[++i];
        } else if (a == "--out") {
            out = args[++i];
        } else if (a == "--make") {
            const QStringList wh = args[++i].split('x');
            makeSize = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        } else if (a == "--make-count") {
            makeCount = args[++i].toInt();
        } else {
            return usage();
        }
    }
    const Paper *paper = nullptr;
    for (const Paper &p : papers)
        if (paperName == QLatin1String(p.name))
            paper = &p;
    const bool knownSide = side == "Depan" || side == "Belakang" || side == "Depan Belakang";
    if (cards <= 0 || !paper || !knownSide || makeCount <= 0 || makeSize.isEmpty())
        return usage();

    TestFolder folder;
    AssetGenerator generator({folder.path(), TestFolder::schemaFile(), QString(), folder.file("generated.txt")});
    generator.run(); // the guide is not needed; the database and the pictures are
    if (!BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    WriteSetting("Form12", "cmbkertas", paperName);
    if (paper->top)
        WriteSetting("Form12", "texttop", QString::fromLatin1(paper->top));
    WriteSetting("Form12", "textleft", QString::fromLatin1(paper->left));
    WriteSetting("Form12", "textright", QString::fromLatin1(paper->right));
    if (paper->spacing)
        WriteSetting("Form12", "textspasi", QString::fromLatin1(paper->spacing));

    // Drawn in a process of its own, so that making big photos does not count in peak_rss_mb.
    if (photos.isEmpty()) {
        photos = folder.file("made");
        const int made =
            QProcess::execute(QCoreApplication::applicationFilePath(),
                              {"--generate", photos, QString("%1x%2").arg(makeSize.width()).arg(makeSize.height()),
                               QString::number(makeCount), progressive ? "progressive" : "baseline"});
        if (made != 0) {
            std::fprintf(stderr, "cannot make the photos\n");
            return 1;
        }
    }
    const QDir photoDir(photos);
    QStringList sources;
    for (const QString &name : photoDir.entryList({"*.jpg", "*.jpeg", "*.JPG", "*.JPEG"}, QDir::Files, QDir::Name))
        sources.append(photoDir.filePath(name));
    if (sources.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(photos));
        return 1;
    }

    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= cards; ++k) {
        auto s = std::make_shared<mahasiswa>();
        const QString nis = QString("2024%1").arg(k, 5, 10, QChar('0'));
        const QString &source = sources[(k - 1) % sources.size()];
        const QString target = folder.file("photos/" + nis + ".jpg");
        bool written = false;
        if (distinct) {
            QFile in(source), file(target);
            written = in.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly) &&
                      file.write(withComment(in.readAll(), "card " + QByteArray::number(k))) > 0;
        } else {
            written = QFile::copy(source, target);
        }
        if (!written) {
            std::fprintf(stderr, "cannot write the photos (disk full?)\n");
            return 1;
        }
        s->setNis(nis);
        s->setNisn(QString("00%1").arg(81234567 + k));
        s->setNama(names[k % 10]);
        s->setTtl(places[k % 5]);
        s->setAgama(k % 3 ? "Islam" : "Kristen Protestan");
        s->setKelamin(k % 2 ? "Laki-laki" : "Perempuan");
        s->setAlamat(streets[k % 5]);
        s->setKelas("XI IPA 2");
        s->setData1("O");
        list->Add(QString::number(k), s);
    }

    if (preview) {
        std::unique_ptr<reports::CardReport> report = reportFor(side, paper == &papers[3]);
        report->setSide(side);
        report->setDaftarMhs(list);
        reports::PreviewWindow::install();
        if (!out.isEmpty()) // Print writes the PDF, with its progress
            reports::PreviewWindow::setPrintHandler([&](const reports::Document &document, QWidget *parent) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(out);
                printer.setPageLayout(document.pageLayout());
                printer.setFullPage(true);
                return reports::PreviewWindow::printWithProgress(document, reports::PrintChoice::of(printer), parent);
            });
        report->showModal();
        BukaData::closeDatabase();
        return 0;
    }

    const QString pdf = out.isEmpty() ? folder.file("cards.pdf") : out;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    qint64 firstPageMs = -1;
    {
        std::unique_ptr<reports::CardReport> report = reportFor(side, paper == &papers[3]);
        report->setSide(side);
        report->setDaftarMhs(list);
        reports::ReportRun run(*report);
        while (run.step(1))
            if (firstPageMs < 0 && run.document().pageCount() > 0)
                firstPageMs = timer.elapsed();
        if (firstPageMs < 0)
            firstPageMs = timer.elapsed();
        const double laidOutSeconds = timer.nsecsElapsed() / 1e9, laidOutCpu = cpuSeconds() - cpuStart;
        std::fprintf(stderr, "laid out: seconds=%.2f cpu_seconds=%.2f\n", laidOutSeconds, laidOutCpu);
        if (!run.document().whole()) {
            std::fprintf(stderr, "%s\n", qPrintable(run.document().failuresText()));
            return 3;
        }
        QString why;
        if (!writePdf(run.document(), pdf, &why)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(pdf), qPrintable(why));
            return 1;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("cards=%d seconds=%.2f cpu_seconds=%.2f bytes_per_card=%lld peak_rss_mb=%ld first_page_ms=%lld\n",
                cards, seconds, cpu, QFileInfo(pdf).size() / cards, long(ru.ru_maxrss / 1024), firstPageMs);
    BukaData::closeDatabase();
    return 0;
}
