// bench_print N [--distinct]: lays out N cards (photo, background, logo, nine texts and
// a Code 128) on A4, ten a page, writes them to a PDF, then draws every page as the
// preview does at real size (96 dpi), and prints one line:
//   cards=1000 seconds=2.41 bytes_per_card=18342 peak_rss_mb=142 first_page_s=2.1 preview_ms_per_page=35
// seconds covers the run and the PDF; first_page_s the run and the first preview page
// (what the user waits for before the preview shows). Photos are 600x800 JPEG files,
// cycling over 50 of them, or one per card with --distinct. Making the picture files is
// not timed. BENCH_PHASES=1 adds the time and peak memory of the run alone on stderr;
// BENCH_KEEP_PDF=<path> keeps the PDF.
#include "ReportFixtures.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/Report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace reports;

namespace {

// Draws a 600x800 portrait whose hues come from seed mod 360 (seed 3 gives 111, 159 and 291) and
// whose top line reads Foto and the seed, so every photo file differs.
QImage photoPicture(int seed)
{
    QImage image(600, 800, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 600, 800);
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 60, 230));
    sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 120, 120));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 190, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(170, 140, 260, 330)); // a face
    p.setBrush(QColor::fromHsv(seed * 97 % 360, 150, 90));
    p.drawRoundedRect(QRectF(80, 480, 440, 400), 120, 120); // shoulders
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(0, 20, 600, 40), Qt::AlignCenter, QString("Foto %1").arg(seed));
    return image;
}

// Draws a 1500x970 background: a diagonal gradient over the whole image, crossed by twelve
// translucent white stripes 140 px apart.
QImage backgroundPicture()
{
    QImage image(1500, 970, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient band(0, 0, 1500, 970);
    band.setColorAt(0, QColor(20, 90, 160));
    band.setColorAt(1, QColor(220, 235, 250));
    p.fillRect(image.rect(), band);
    p.setPen(QPen(QColor(255, 255, 255, 90), 18));
    for (int i = 0; i < 12; ++i)
        p.drawLine(i * 140, 0, i * 140 + 500, 970);
    return image;
}

// Draws a 300x300 red disc with a yellow rim on a transparent ground.
QImage logoPicture()
{
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 30, 30));
    p.setPen(QPen(QColor(250, 200, 0), 12));
    p.drawEllipse(QRectF(20, 20, 260, 260));
    return image;
}

// A front card as the templates lay it out, filled from generated students.
class CardReport : public Report
{
public:
    // Lays out one card in the detail section in twips: the background stretched to 4950x3199, a
    // zoomed logo, a stretched photo, a barcode and two columns of labels. Label5 to Label8 hold
    // fixed field names, and Label12 to Label16 are filled per card. Rows sit 330 apart from 300,
    // so the fifth value row is at 1620.
    CardReport(int cards, QStringList photos) : m_cards(cards), m_photos(std::move(photos))
    {
        setTitle("Zelvano");
        Section &d = detail();
        d.addImage("front", 0, 0, 4950, 3199).setPictureFit(Image::Stretch);
        d.addImage("logo", 90, 360, 720, 720).setPictureFit(Image::Zoom);
        d.addImage("photo", 90, 1170, 1100, 1400).setPictureFit(Image::Stretch);
        d.addBarcode("Barcode1", 1500, 2600, 2600, 400);
        const char *captions[] = {"NIS", "NISN", "Nama", "Tempat, Tgl Lahir"};
        for (int i = 0; i < 4; ++i)
            d.addLabel(QString("Label%1").arg(5 + i), 1350, 300 + i * 330, 1300, 300).setCaption(captions[i]);
        for (int i = 0; i < 5; ++i)
            d.addLabel(QString("Label%1").arg(12 + i), 2650, 300 + i * 330, 2200, 300);
    }

protected:
    // Runs once per report. The A4 page set-up comes from the shared fixture, and the background
    // and logo are set once here rather than per card.
    void reportStart() override
    {
        fixtures::setA4Cards(*this);
        detail().image("front").setPicture(backgroundPicture());
        detail().image("logo").setPicture(logoPicture());
    }
    // Makes the engine take its records from fetchData.
    bool hasFetchData() const override { return true; }
    // Each call that clears eof yields one card from the section's current contents. The call
    // after the last card returns with eof as it came in, which ends the records, so m_counter
    // ends at m_cards + 1.
    void fetchData(bool &eof) override
    {
        if (++m_counter > m_cards)
            return;
        eof = false;
        const int k = m_counter;
        const QString nis = QString("2024%1").arg(k, 5, 10, QChar('0'));
        Section &d = detail();
        d.label("Label12").setCaption(": " + nis);
        d.label("Label13").setCaption(QString(": 00%1").arg(81234567 + k));
        d.label("Label14").setCaption(QString(": Siti Nurhaliza Putri %1").arg(k));
        d.label("Label15").setCaption(": Yogyakarta, 17 Agustus 2010");
        d.label("Label16").setCaption(": Jl. Kaliurang Km 5 No. 12");
        d.barcode("Barcode1").setCaption(nis);
        // The photo is read from disk for every card. With 50 photos, k = 51 reuses file 0; with
        // --distinct each card has its own file.
        QImageReader reader(m_photos[(k - 1) % m_photos.size()]);
        d.image("photo").setPicture(reader.read());
    }

private:
    // The number of cards to make.
    int m_cards;
    // The photo files, used in turn.
    QStringList m_photos;
    // Cards handed out so far; it is advanced before the end test.
    int m_counter = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cards = args.size() > 1 ? args[1].toInt() : 1000;
    // --distinct may stand anywhere after the count.
    const bool distinct = args.contains("--distinct");
    if (cards <= 0) {
        std::fprintf(stderr, "usage: bench_print N [--distinct]\n");
        return 2;
    }

    // Holds the photos and the PDF, and is removed with everything in it when main returns.
    QTemporaryDir dir;
    QStringList photos;
    // Makes at most 50 photos, or one per card with --distinct. With fewer than 50 cards there is
    // one photo per card either way.
    for (int i = 0; i < (distinct ? cards : std::min(cards, 50)); ++i) {
        const QString path = dir.filePath(QString("%1.jpg").arg(i));
        photoPicture(i).save(path, "JPEG", 90);
        photos << path;
    }

    const QString pdf = dir.filePath("cards.pdf");
    constexpr double previewDpi = 96;
    // The timer starts after the photos are written, so drawing and encoding them is not timed.
    QElapsedTimer timer;
    timer.start();
    double firstPage = 0;
    double seconds = 0;
    double perPreviewPage = 0;
    {
        CardReport report(cards, photos);
        const Document &document = report.run();
        // The run time is shared by both totals below. firstPage adds the first preview page to it
        // and seconds adds the PDF; neither includes the other's extra step.
        const qint64 runNs = timer.nsecsElapsed();
        // Reports the run alone, with its peak memory taken before any page is drawn or written.
        if (qEnvironmentVariableIsSet("BENCH_PHASES"))
        {
            rusage phase{};
            getrusage(RUSAGE_SELF, &phase);
            std::fprintf(stderr, "run %.2f s, peak %ld MB\n", runNs / 1e9, long(phase.ru_maxrss / 1024));
        }
        QElapsedTimer pageTimer;
        pageTimer.start();
        // The drawn page is dropped; only the time it took counts.
        document.renderPage(0, previewDpi);
        firstPage = (runNs + pageTimer.nsecsElapsed()) / 1e9;

        QElapsedTimer pdfTimer;
        pdfTimer.start();
        if (!document.writePdf(pdf)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        seconds = (runNs + pdfTimer.nsecsElapsed()) / 1e9;

        QElapsedTimer previewTimer;
        previewTimer.start();
        // Every page is drawn again, page 0 included, and the mean per page is given in
        // milliseconds. For example, 1000 cards at ten a page make 100 pages.
        for (int page = 0; page < document.pageCount(); ++page)
            document.renderPage(page, previewDpi);
        perPreviewPage = previewTimer.nsecsElapsed() / 1e6 / document.pageCount();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // peak_rss_mb is the whole process's peak in MiB, since ru_maxrss is in KiB on Linux.
    // bytes_per_card is rounded down.
    std::printf("cards=%d seconds=%.2f bytes_per_card=%lld peak_rss_mb=%ld first_page_s=%.2f preview_ms_per_page=%.1f\n",
                cards, seconds, QFileInfo(pdf).size() / cards, long(usage.ru_maxrss / 1024), firstPage,
                perPreviewPage);
    // The PDF is copied out before the temporary folder is removed.
    if (qEnvironmentVariableIsSet("BENCH_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("BENCH_KEEP_PDF"));
    return 0;
}
