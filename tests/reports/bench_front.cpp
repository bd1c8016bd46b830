// bench_front N [--side SIDE] [--pdf FILE]: prints N cards through the real card templates
// ("A4 HVS", the shipped layout rows of the schema) into a PDF and prints:
//   cards=1000 seconds=2.41 bytes_per_card=18342 peak_rss_mb=142
// SIDE "Depan" (default) prints fronts (aclapTemp), "Belakang" backs (card_belakangTemp),
// "Depan Belakang" each front beside its back (aclapTempGanda).
// Each student has a 600x800 JPEG photo, cycling over 50 of them; the card pictures
// (background, logos) are drawn here. Making the files is not timed. --pdf keeps the PDF.
#include "CardFixtures.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempGanda.h"
#include "reports/card_belakangTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Draws a 600x800 portrait whose hues are seed times a constant mod 360: seed 2 gives a top hue of
// 74, a bottom hue of 106 and a shirt hue of 194. Each of the 50 seeds saved below therefore makes
// a different JPEG.
QImage photoPicture(int seed)
{
    QImage image(600, 800, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 600, 800);
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 40, 235));
    sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 90, 150));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 185, 150));
    p.drawEllipse(QRectF(170, 150, 260, 330));
    p.setBrush(QColor::fromHsv(seed * 97 % 360, 150, 90));
    p.drawRoundedRect(QRectF(80, 480, 440, 400), 120, 120);
    return image;
}

// Draws a 1500x940 card background: a 14 px gradient band along the top and bottom edges and six
// faint rings around (1350, 800), with radii from 120 to 420. main saves it as is for the front
// and mirrored left to right for the back.
QImage backgroundPicture()
{
    QImage image(1500, 940, QImage::Format_RGB32);
    image.fill(QColor(250, 252, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 1500, 0);
    band.setColorAt(0, QColor(20, 90, 160));
    band.setColorAt(1, QColor(90, 160, 220));
    p.fillRect(QRectF(0, 0, 1500, 14), band);
    p.fillRect(QRectF(0, 926, 1500, 14), band);
    p.setPen(QPen(QColor(20, 90, 160, 40), 3));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(1350, 800), 120.0 + i * 60, 120.0 + i * 60);
    return image;
}

// Draws a 240x240 round emblem in the given colour on a transparent ground. main writes it as PNG
// data, so the transparency is kept in the file.
QImage logoPicture(QColor colour)
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(QColor(250, 200, 0), 10));
    p.drawEllipse(QRectF(12, 12, 216, 216));
    p.setPen(QPen(Qt::white, 8));
    p.drawLine(QPointF(120, 50), QPointF(120, 190));
    p.drawLine(QPointF(60, 110), QPointF(180, 110));
    return image;
}

// Ten names, five birth places and five streets, picked by k % 10 and k % 5, so the texts repeat
// every ten students.
const char *const names[] = {"Muhammad Rizky Pratama", "Siti Nurhaliza Putri", "Dewi Kartika Sari",
                             "Ahmad Fauzan Hidayatullah", "Ni Luh Putu Ayu Lestari", "Yohanes Kristianto",
                             "Rahmawati Dwi Anggraini", "I Gede Made Suryawan", "Fransiska Maria Tampubolon",
                             "Bagus Setiawan"};
const char *const places[] = {"Tasikmalaya, 17 Agustus 2008", "Yogyakarta, 2 Januari 2009",
                              "Pematangsiantar, 30 September 2008", "Bandung, 12 Maret 2008",
                              "Denpasar, 5 Mei 2009"};
const char *const streets[] = {"Jl. Kaliurang Km 5 No. 12, Sleman", "Jl. Merdeka No. 45 RT 03/RW 05",
                               "Perum Griya Asri Blok C-7 No. 21", "Jl. Sisingamangaraja Gg. Mawar No. 8",
                               "Jl. Teuku Umar Barat No. 117"};

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform chosen in the environment and otherwise uses offscreen, so the bench runs
    // without a display. It must be set before QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // toInt gives 0 for a non-number, which the check below turns into the usage message.
    const int cards = args.size() > 1 ? args[1].toInt() : 1000;
    // indexOf gives -1 when a flag is absent, and index 0 is the program itself, so the tests
    // below ask for > 0.
    const int pdfAt = int(args.indexOf("--pdf"));
    const int sideAt = int(args.indexOf("--side"));
    // The side is the single argument after --side, so "Depan Belakang" must be passed quoted as
    // one argument.
    const QString side = sideAt > 0 && sideAt + 1 < args.size() ? args[sideAt + 1] : QString("Depan");
    const bool knownSide = side == "Depan" || side == "Belakang" || side == "Depan Belakang";
    // Rejects a count of zero or less, a flag given last with no value after it, and any side
    // other than the three the reports are chosen by.
    if (cards <= 0 || (pdfAt > 0 && pdfAt + 1 >= args.size()) || (sideAt > 0 && sideAt + 1 >= args.size())
        || !knownSide) {
        std::fprintf(stderr, "usage: bench_front N [--side Depan|Belakang|\"Depan Belakang\"] [--pdf FILE]\n");
        return 2;
    }

    TestFolder folder;
    if (!cardfixtures::prepareFolder(folder)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    // The picture files are made here, before the timer starts. depan and belakang are the front
    // and back backgrounds.
    QDir(folder.path()).mkpath("images");
    QDir(folder.path()).mkpath("photos");
    backgroundPicture().save(folder.file("images/depan.jpg"), "JPEG", 92);
    backgroundPicture().mirrored(true, false).save(folder.file("images/belakang.jpg"), "JPEG", 92);
    logoPicture(QColor(40, 60, 150)).save(folder.file("images/lain.gif"), "PNG");
    logoPicture(QColor(30, 110, 60)).save(folder.file("images/logo.gif"), "PNG");
    logoPicture(QColor(160, 30, 40)).save(folder.file("images/logo2.gif"), "PNG");
    photoPicture(0).save(folder.file("images/temp.jpg"), "JPEG", 90);

    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= cards; ++k) {
        auto s = std::make_shared<mahasiswa>();
        // The NIS is 2024 followed by k padded to five digits: k = 7 gives 202400007. The photo
        // file is named after it.
        const QString nis = QString("2024%1").arg(k, 5, 10, QChar('0'));
        // Only the first 50 photos are drawn and encoded; every later student gets a file copy.
        // For k = 51, (51 - 1) % 50 + 1 = 1, so it copies the photo of 202400001.
        if (k <= 50)
            photoPicture(k).save(folder.file("photos/" + nis + ".jpg"), "JPEG", 90);
        else
            QFile::copy(folder.file(QString("photos/2024%1.jpg").arg((k - 1) % 50 + 1, 5, 10, QChar('0'))),
                        folder.file("photos/" + nis + ".jpg"));
        s->setNis(nis);
        // k = 1 gives NISN 0081234568.
        s->setNisn(QString("00%1").arg(81234567 + k));
        s->setNama(names[k % 10]);
        s->setTtl(places[k % 5]);
        // k % 3 picks the first religion for two students in three, and k % 2 alternates the sex,
        // so the text lengths vary from card to card.
        s->setAgama(k % 3 ? "Islam" : "Kristen Protestan");
        s->setKelamin(k % 2 ? "Laki-laki" : "Perempuan");
        s->setAlamat(streets[k % 5]);
        s->setKelas("XI IPA 2");
        s->setData1("O");
        // Keyed by k as text, one entry per student.
        list->Add(QString::number(k), s);
    }

    // Without --pdf the PDF is written into the test folder and goes away with it.
    const QString pdf = pdfAt > 0 ? args[pdfAt + 1] : folder.file("cards.pdf");
    QElapsedTimer timer;
    // Timing starts once all files and students exist. It covers building the report, running it,
    // writing the PDF and destroying the report when the block closes.
    timer.start();
    {
        // The side picks the report class. After the first two tests only Depan is left, so it
        // falls to the fronts.
        std::unique_ptr<reports::CardReport> report;
        if (side == "Belakang")
            report = std::make_unique<reports::card_belakangTemp>();
        else if (side == "Depan Belakang")
            report = std::make_unique<reports::aclapTempGanda>();
        else
            report = std::make_unique<reports::aclapTemp>();
        report->setSide(side);
        report->setDaftarMhs(list);
        // The document belongs to the report and is used only inside this block.
        const reports::Document &document = report->run();
        if (!document.writePdf(pdf)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux, so / 1024 gives MiB. It is the peak of the whole process, with
    // the picture making included. bytes_per_card is the PDF size divided by the count, rounded
    // down.
    std::printf("cards=%d seconds=%.2f bytes_per_card=%lld peak_rss_mb=%ld\n", cards, seconds,
                QFileInfo(pdf).size() / cards, long(usage.ru_maxrss / 1024));
    // Closed after the report is gone and before the test folder goes out of scope.
    BukaData::closeDatabase();
    return 0;
}
