/*
 * Builds small list reports in code, runs them, and checks what the resulting Document draws:
 * pages rasterised at 300 dpi, PDFs it writes, and output sent to a QPrinter. The helpers in the
 * anonymous namespace turn twips into pixels, test a pixel rectangle for dark pixels, and read raw
 * PDF bytes for the page box and the cross-reference table. Each test fills a ListReport's detail
 * section, assigns its callbacks and record count, calls run(), and then inspects the Document it
 * returns. One test shells out to pdftoppm and skips when that tool is absent. PDFs from several
 * tests share the m_dir temporary directory.
 */
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/Code128.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/QrCode.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

namespace {
// Resolution for every pixel check that does not name its own.
constexpr double RenderDpi = 300;
// Twips are 1440 per inch, and int() truncates, so 1980 twips gives 1980 * 300 / 1440 = 412.5,
// which becomes 412 pixels.
int px(double twips)
{
    return int(twips * RenderDpi / 1440);
}

// Ink means any pixel darker than mid grey (qGray below 128). An empty area never enters the loop,
// because bottom is then above top, so it yields false.
bool hasInk(const QImage &image, const QRect &area)
{
    // Read a line at a time: a page at 300 dpi is some nine million pixels. A pixel outside
    // the picture counts as ink, as QImage::pixel() gives 0 (black) for it.
    if (!area.isEmpty() && !image.rect().contains(area))
        return true;
    // Scan lines are read as QRgb arrays, which needs a 32-bit RGB layout, so other formats are
    // converted first.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(line[x]) < 128)
                return true;
    }
    return false;
}

// Returns the first /MediaBox with origin 0 0 as width and height in PDF points, or an empty
// QSizeF when there is none.
QSizeF mediaBox(const QString &pdf)
{
    const QRegularExpression box(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    const auto match = box.match(QString::fromLatin1(fixtures::readFile(pdf)));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}
// Whether every entry of the PDF's cross-reference table points at its object.
bool crossReferencesHold(const QString &pdf)
{
    // The whole file is read as bytes because offsets in the table count bytes from the file
    // start.
    const QByteArray bytes = fixtures::readFile(pdf);
    // The last startxref is taken because it is the one a reader follows. The 10 skipped below is
    // the length of "startxref\n".
    const qsizetype start = bytes.lastIndexOf("startxref\n");
    const qsizetype xref = bytes.mid(start + 10).split('\n').value(0).toLongLong();
    // The offset given on the line after startxref must land exactly on the "xref\n" keyword,
    // otherwise the table itself has moved.
    if (start < 0 || !bytes.mid(xref).startsWith("xref\n"))
        return false;
    // The subsection header such as "0 12" follows the 5-byte "xref\n". Only this first subsection
    // is read, and its second number is the entry count.
    const qsizetype headerEnd = bytes.indexOf('\n', xref + 5);
    const int count = bytes.mid(xref + 5, headerEnd - xref - 5).split(' ').value(1).toInt();
    // Entries are fixed 20-byte records. Entry 0 heads the free list and has no object, so
    // checking starts at 1.
    for (int i = 1; i < count; ++i) {
        const QByteArray entry = bytes.mid(headerEnd + 1 + 20 * i, 20);
        // In "0000000015 00000 n" the first 10 bytes are the offset (15) and byte 17 is the in-use
        // flag; an in-use entry i must point at the text "i 0 obj".
        if (entry.at(17) == 'n' && !bytes.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(i) + " 0 obj"))
            return false;
    }
    // A table holding only the free entry counts as a failure.
    return count > 1;
}
} // namespace

class tst_report_render : public QObject
{
    Q_OBJECT
private slots:
    void codesDecodeAt300Dpi_data();
    void codesDecodeAt300Dpi();
    void codeThatCannotBeMadeDrawsNothing_data();
    void codeThatCannotBeMadeDrawsNothing();
    void qrIsDrawnCrisp();
    void captionBreaksAsInPrint_data();
    void captionBreaksAsInPrint();
    void longCaptionStaysInItsCard();
    void pdfCutsWhatThePageCuts_data();
    void pdfCutsWhatThePageCuts();
    void negativeWidthDrawsNothing();
    void alphaShowsWhatIsUnder();
    void pdfPageSizes_data();
    void pdfPageSizes();
    void sameLogoIsOneImageInThePdf();
    void printerGetsEveryPage();

private:
    // Lives as long as the test object, so PDFs written by different tests sit side by side and
    // are removed together at the end.
    QTemporaryDir m_dir;
};

// The tested value goes on the middle card only. Latin-1 text is tried with Code 128, while wider
// Unicode and CR LF line breaks are tried only as QR.
void tst_report_render::codesDecodeAt300Dpi_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("qr");
    QTest::newRow("Code 128 NIS") << "2020/1/15" << false;
    QTest::newRow("Code 128 digits") << "0012345678" << false;
    QTest::newRow("Code 128 Latin-1") << QString::fromUtf8("Ahmad Fauzi é") << false;
    QTest::newRow("QR NIS") << "2020/1/15" << true;
    QTest::newRow("QR UTF-8") << QString::fromUtf8("Siti Nurhaliza – Jl. Melati № 5, 日本") << true;
    QTest::newRow("QR keeps CR LF") << "12345\r\nAhmad Fauzi\r\nJakarta, 1 Januari 2010" << true;
}

void tst_report_render::codesDecodeAt300Dpi()
{
    QFETCH(QString, value);
    QFETCH(bool, qr);
    ListReport report;
    report.detail().addImage("ImageBack", 94, 1228, 900, 900).setBackStyle(Image::Opaque);
    Barcode &barcode = report.detail().addBarcode("Barcode1", 1080, 2520, 1980, 360);
    Image &qrImage = report.detail().addImage("ImageBarcode", 1260, 1620, 720, 720);
    qrImage.setPictureFit(Image::Zoom);
    // The A4 card layout is applied inside onStart, before any card is placed.
    report.onStart = [&] { fixtures::setA4Cards(report); };
    report.records = 3;
    // Judging by the expected list, k runs from 1 to 3, so cards 1 and 3 carry "other 1" and
    // "other 3"; this proves each card gets its own code and keeps its order.
    report.fill = [&](int k) {
        const QString text = k == 2 ? value : QString("other %1").arg(k);
        barcode.setCaption(text);
        // Only one of the two controls shows per row, so the decoder sees only the symbology under
        // test.
        barcode.setVisible(!qr);
        qrImage.setPicture(QrCode::picture(text));
        qrImage.setVisible(qr);
    };
    const Document &doc = report.run();
    QStringList found;
    for (int i = 0; i < doc.instanceCount(); ++i) {
        const Instance card = doc.instance(i);
        // The control's rectangle is relative to its card, so the card origin moves it to page
        // twips.
        const QRectF code = fixtures::rect(card, qr ? "ImageBarcode" : "Barcode1").translated(card.origin);
        // A 40-pixel margin on every side leaves the decoder a quiet zone around the symbol.
        const QRect area(px(code.left()) - 40, px(code.top()) - 40, px(code.width()) + 80, px(code.height()) + 80);
        // All three cards are looked for on page 0.
        found << fixtures::decode(fixtures::renderArea(doc, 0, RenderDpi, area), qr ? "QRCode" : "Code128");
    }
    QCOMPARE(found, QStringList({"other 1", value, "other 3"}));
}

void tst_report_render::codeThatCannotBeMadeDrawsNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("outside Latin-1") << QString::fromUtf8("日本");
}

void tst_report_render::codeThatCannotBeMadeDrawsNothing()
{
    QFETCH(QString, value);
    // Zero modules means no Code 128 symbol can carry the text.
    QCOMPARE(Code128::modules(value), 0); // no code carries it
    ListReport report;
    report.fetches = false;
    report.detail().setHeight(1000);
    report.detail().addBarcode("Barcode1", 0, 0, 1980, 360).setCaption(value);
    // The code's frame, drawn as on the whole page.
    const QImage page = fixtures::renderArea(report.run(), 0, RenderDpi, QRect(0, 0, px(1980), px(360)));
    // The 1980 by 360 twip frame is 412 by 75 pixels, and none of it may be dark.
    QVERIFY(!hasInk(page, QRect(0, 0, px(1980), px(360))));
    // An empty string yields a null QR picture, so the QR path draws nothing either.
    QVERIFY(QrCode::picture(QString()).isNull());
}

void tst_report_render::qrIsDrawnCrisp()
{
    ListReport report;
    report.fetches = false;
    report.detail().setHeight(2000);
    Image &image = report.detail().addImage("ImageBarcode", 0, 0, 1000, 1000); // 208.3 pixels: no whole scale
    image.setPicture(QrCode::picture("Crisp modules"));
    // The code's frame, drawn as on the whole page.
    const QImage page = fixtures::renderArea(report.run(), 0, RenderDpi, QRect(0, 0, px(1000), px(1000)));
    // At 300 dpi the frame is 208 pixels square. Any pixel that is neither pure black nor pure
    // white comes from smoothing while the modules are scaled.
    int grey = 0;
    for (int y = 0; y < px(1000); ++y)
        for (int x = 0; x < px(1000); ++x)
            if (const int g = qGray(page.pixel(x, y)); g > 0 && g < 255)
                ++grey;
    QCOMPARE(grey, 0);
    // Zero grey pixels must not come from an empty frame, so some ink is required.
    QVERIFY(hasInk(page, QRect(0, 0, px(1000), px(1000))));
}

// The card's longest value in its label on a small page; the label is 600 high to show a second row.
void tst_report_render::captionBreaksAsInPrint_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("rows"); // 0: whatever the print shows
    QTest::newRow("card value fits on one row") << 2400.0f << 1;
    // Rows 0 means only agreement between print and screen is checked, since near the text's width
    // either row count is plausible.
    QTest::newRow("just about the text's width") << 2320.0f << 0;
    QTest::newRow("a little narrower") << 2300.0f << 0;
    QTest::newRow("wraps everywhere") << 1800.0f << 2;
}

void tst_report_render::captionBreaksAsInPrint()
{
    QFETCH(float, width);
    QFETCH(int, rows);
    ListReport report;
    report.fetches = false;
    report.onStart = [&] {
        report.pageSettings().setPageWidth(3000);
        report.pageSettings().setPageHeight(1000);
        report.setPrintWidth(3000);
        report.detail().setHeight(1000);
    };
    Label &ttl = report.detail().addLabel("Label15", 100, 100, width, 600);
    ttl.setCaption("Pematangsiantar, 30 September 2008");
    ttl.font().setName("Tahoma");
    ttl.font().setSize(7);
    const Document &doc = report.run();
    // The same twip rectangle is handed to textRows at each resolution, and textRows scales it by
    // the dpi it is given.
    const QRectF label(100, 100, width, 600);
    // The 1200 dpi rendering stands for print, and every other resolution must match its row
    // count.
    const int printed = fixtures::textRows(doc.renderPage(0, 1200), label, 1200);
    if (rows > 0)
        QCOMPARE(printed, rows);
    QCOMPARE(fixtures::textRows(doc.renderPage(0, 600), label, 600), printed);
    // Screen resolutions of the preview's zoom steps, where hinted text is widest.
    for (double screen : {57.0, 67.0, 78.0, 88.0, 96.0, 98.0, 108.0, 120.0, 150.0, 300.0}) {
        const int shown = fixtures::textRows(doc.renderPage(0, screen), label, screen);
        QVERIFY2(shown == printed,
                 qPrintable(QString("%1 rows at %2 dpi, %3 in print").arg(shown).arg(screen).arg(printed)));
    }
}

// A caption reaching past its card (labels are "full width" from their left) is cut at the card's edge.
void tst_report_render::longCaptionStaysInItsCard()
{
    ListReport report;
    Label &caption = report.detail().addLabel("Label5", 1530, 180, 4950, 600);
    caption.setCaption(QString(60, QChar(0x2588)));
    caption.font().setSize(20);
    report.onStart = [&] { fixtures::setA4Cards(report); };
    report.records = 1;
    const QImage page = report.run().renderPage(0, RenderDpi);
    // The sampled row lies 150 twips into the label, whose top is at 180, below the 200-twip card
    // offset used here: px(530) is 110.
    const int y = px(200 + 180 + 150);
    // A 3000-twip run starting at the label's left edge must carry ink.
    QVERIFY(hasInk(page, QRect(px(680.4 + 1530), y, px(3000), 1)));
    // px(6292.2) is 1310, so columns 1306 to 1308 must still show ink right up to the cell edge.
    QVERIFY(hasInk(page, QRect(px(6292.2) - 4, y, 3, 1)));               // up to the edge of its own cell
    // From column 1312 onward, 5000 twips across and 400 down, nothing of the caption may appear.
    QVERIFY(!hasInk(page, QRect(px(6292.2) + 2, y, px(5000), px(400)))); // nothing in the neighbour's
}

// A PDF is drawn with as few clips as can be (a control that stays in its frame gets
// none); what reaches past its frame, its room or its card is still cut there, as
// on the page drawn directly. Areas in twips from the card's corner.
void tst_report_render::pdfCutsWhatThePageCuts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("inked");
    QTest::addColumn<QRectF>("blank");
    // Same 60-block caption as longCaptionStaysInItsCard, so the blank area lies in the
    // neighbouring card.
    QTest::newRow("caption past its card") << "wide" << QRectF(1600, 300, 3000, 60) << QRectF(5700, 200, 2000, 300);
    // The label is 150 twips high (180 to 330), so the blank area starting at 360 lies just under
    // it.
    QTest::newRow("caption taller than its label")
        << "tall" << QRectF(1600, 190, 600, 100) << QRectF(1600, 360, 600, 300);
    QTest::newRow("caption wrapping below its room")
        << "wraps" << QRectF(1600, 200, 600, 200) << QRectF(1600, 640, 1000, 700);
    // The 400-pixel picture is 6000 twips wide while its frame is 720, so it must stop at 2250;
    // the blank area starts at 2300.
    QTest::newRow("picture past its frame") << "picture" << QRectF(1600, 250, 600, 600) << QRectF(2300, 250, 1500, 600);
    // No clip is needed here, and the area below the text must stay empty.
    QTest::newRow("caption that fits") << "fits" << QRectF(1600, 200, 300, 200) << QRectF(1600, 500, 1500, 300);
}

void tst_report_render::pdfCutsWhatThePageCuts()
{
    QFETCH(QString, kind);
    QFETCH(QRectF, inked);
    QFETCH(QRectF, blank);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Without pdftoppm the PDF cannot be rasterised, so the row is skipped instead of failing.
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QString blocks(40, QChar(0x2588));
    // A black fill guarantees ink wherever any part of the picture shows.
    QImage picture(400, 400, QImage::Format_RGB32); // 96 dpi: 6000 twips across
    picture.fill(Qt::black);
    ListReport report;
    Section &d = report.detail();
    if (kind == "wide") {
        d.addLabel("Label5", 1530, 180, 4950, 600).setCaption(QString(60, QChar(0x2588)));
        d.label("Label5").font().setSize(20);
    } else if (kind == "tall") {
        d.addLabel("Label5", 1530, 180, 3000, 150).setCaption(blocks.left(5));
        d.label("Label5").font().setSize(20);
    } else if (kind == "wraps") {
        d.addLabel("Label5", 1530, 180, 1500, 1200).setCaption(QStringList(6, blocks.left(3)).join(' '));
        d.label("Label5").font().setSize(14);
        d.addLabel("Label6", 2800, 600, 230, 300).setCaption(".");
    } else if (kind == "picture") {
        Image &frame = d.addImage("photo", 1530, 180, 720, 720);
        frame.setPictureFit(Image::Clip);
        frame.setPicture(picture);
    } else {
        d.addLabel("Label5", 1530, 180, 3000, 600).setCaption(blocks.left(4));
        d.label("Label5").font().setSize(10);
    }
    report.onStart = [&] { fixtures::setA4Cards(report); };
    report.records = 1;
    const Document &doc = report.run();
    // The card's origin turns the row's card-relative twips into page coordinates.
    const QPointF origin = doc.instance(0).origin;
    QTemporaryDir dir;
    QVERIFY(doc.writePdf(dir.filePath("cut.pdf")));
    // Converts card-relative twips into page pixels at RenderDpi, the same mapping that pdftoppm
    // and renderArea use.
    auto pixels = [&](const QRectF &twips) {
        const QRectF r = twips.translated(origin);
        return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
    };
    // Only the part of the page that is looked at, from the PDF and drawn.
    const QRect area = pixels(inked).united(pixels(blank)).adjusted(-16, -16, 16, 16);
    QProcess proc;
    // pdftoppm crops at the same dpi and offset as renderArea, so both images cover identical
    // pixels; -singlefile names the output cut.ppm with no page suffix.
    proc.start(pdftoppm, {"-r", QString::number(RenderDpi), "-x", QString::number(area.x()), "-y",
                          QString::number(area.y()), "-W", QString::number(area.width()), "-H",
                          QString::number(area.height()), "-singlefile", dir.filePath("cut.pdf"), dir.filePath("cut")});
    QVERIFY(proc.waitForFinished(-1)); // ctest's limit catches a hang
    QCOMPARE(proc.exitCode(), 0);
    const QImage printed(dir.filePath("cut.ppm"));
    // A size mismatch would mean the crop does not line up with the drawn area.
    QCOMPARE(printed.size(), area.size());
    const QImage drawn = fixtures::renderArea(doc, 0, RenderDpi, area);
    // Both images get the same two checks, with rectangles shifted into image-local coordinates.
    for (const auto &[picture, what] : {std::pair(&drawn, "page"), std::pair(&printed, "PDF")}) {
        QVERIFY2(hasInk(*picture, pixels(inked).translated(-area.topLeft())), what);
        QVERIFY2(!hasInk(*picture, pixels(blank).translated(-area.topLeft())), what);
    }
}

void tst_report_render::negativeWidthDrawsNothing()
{
    ListReport report;
    report.fetches = false;
    report.detail().setHeight(1000);
    Label &label = report.detail().addLabel("Label12", 1000, 0, -300, 600);
    label.setCaption(QString(10, QChar(0x2588)));
    const QImage page = report.run().renderPage(0, RenderDpi);
    // The whole page is checked, because a negative width could reach to the left of the label's x
    // position.
    QVERIFY(!hasInk(page, page.rect()));
}

void tst_report_render::alphaShowsWhatIsUnder()
{
    // Left half opaque blue, right half fully transparent.
    QImage logo(100, 100, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            logo.setPixel(x, y, qRgb(0, 0, 255));
    ListReport report;
    report.fetches = false;
    report.detail().setHeight(2000);
    Image &back = report.detail().addImage("ImageBack", 0, 0, 1440, 1440);
    back.setBackStyle(Image::Opaque);
    // The expected red pixel on the right half shows that 255 is read as red.
    back.setBackColor(255);
    report.detail().addImage("logo", 0, 0, 1440, 1440).setPicture(logo);
    // At 100 dpi the 1440-twip frames are 100 pixels, so the logo maps one to one: (20,50) lies in
    // its blue half and (80,50) in its transparent half, over the back.
    const QImage page = report.run().renderPage(0, 100);
    QCOMPARE(page.pixelColor(20, 50), QColor(0, 0, 255));
    QCOMPARE(page.pixelColor(80, 50), QColor(255, 0, 0));
}

void tst_report_render::pdfPageSizes_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSizeF>("twips");
    QTest::addColumn<QSizeF>("points");
    // In whole points, as print systems size their papers (printSystemPage).
    QTest::newRow("CR80") << 256 << QSizeF(4870, 3060) << QSizeF(243, 153);
    // 11907 by 7687.6 twips is 595.35 by 384.38 points, expected as 595 by 384.
    QTest::newRow("tray") << 256 << QSizeF(11907, 7687.6) << QSizeF(595, 384);
    QTest::newRow("A4") << 9 << QSizeF(11904, 16833) << QSizeF(595, 842);
}

void tst_report_render::pdfPageSizes()
{
    QFETCH(int, paper);
    QFETCH(QSizeF, twips);
    QFETCH(QSizeF, points);
    ListReport report;
    report.onStart = [&] {
        auto &p = report.pageSettings();
        p.setPaperSize(paper);
        p.setPageWidth(float(twips.width()));
        p.setPageHeight(float(twips.height()));
        report.detail().setHeight(float(twips.height()));
    };
    // This setting is changed in onEnd, yet the expected box is still the width by height set in
    // onStart.
    report.onEnd = [&] { report.pageSettings().setOrientation(2); };
    report.records = 3;
    // The data tag keeps each row's PDF apart in the shared directory.
    const QString path = m_dir.filePath(QString("size%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(report.run().writePdf(path));
    const QSizeF box = mediaBox(path);
    // Within 0.02 points, so any fraction left in the box fails.
    QVERIFY2(std::abs(box.width() - points.width()) < 0.02 && std::abs(box.height() - points.height()) < 0.02,
             qPrintable(QString("%1 x %2").arg(box.width()).arg(box.height())));
    // The detail section is as high as the page, so the three records give three pages and three
    // boxes.
    QCOMPARE(fixtures::countInFile(path, "/MediaBox"), 3);
    QVERIFY(crossReferencesHold(path)); // the exact boxes moved every object after them
}

void tst_report_render::sameLogoIsOneImageInThePdf()
{
    QImage logo(300, 300, QImage::Format_ARGB32);
    logo.fill(QColor(0, 128, 0, 200));
    QImage photo(600, 800, QImage::Format_RGB32);
    ListReport report;
    Image &logoImage = report.detail().addImage("logo", 90, 360, 720, 720);
    Image &photoImage = report.detail().addImage("photo", 1000, 360, 1200, 1500);
    report.onStart = [&] {
        fixtures::setA4Cards(report);
        logoImage.setPicture(logo);
    };
    report.records = 20;
    // This stays false for the first run, so its photo control never gets a picture and only the
    // logo set once in onStart is stored.
    bool distinctPhotos = false;
    report.fill = [&](int k) {
        if (distinctPhotos) {
            photo.fill(QColor(k * 10, 50, 100)); // a new picture for every card
            photoImage.setPicture(photo);
        }
    };
    const QString once = m_dir.filePath("logo.pdf");
    QVERIFY(report.run().writePdf(once));
    QCOMPARE(fixtures::countInFile(once, "/Subtype /Image"), 2); // the logo and its alpha mask

    // Here the photo gets a new picture for every card while the logo is still set once.
    ListReport second;
    second.detail().addImage("logo", 90, 360, 720, 720);
    second.detail().addImage("photo", 1000, 360, 1200, 1500);
    second.onStart = [&] {
        fixtures::setA4Cards(second);
        second.detail().image("logo").setPicture(logo);
    };
    second.records = 20;
    second.fill = [&](int k) {
        photo.fill(QColor(k * 10, 50, 100));
        second.detail().image("photo").setPicture(photo);
    };
    const QString perCard = m_dir.filePath("photos.pdf");
    QVERIFY(second.run().writePdf(perCard));
    // 20 photos plus the shared logo and its alpha mask give 22 images.
    QCOMPARE(fixtures::countInFile(perCard, "/Subtype /Image"), 22);
    QCOMPARE(fixtures::countInFile(perCard, "/DCTDecode"), 20); // photos stored as JPEG
}

void tst_report_render::printerGetsEveryPage()
{
    ListReport report;
    report.detail().addLabel("Label14", 0, 0, 3000, 300);
    report.onStart = [&] { fixtures::setA4Cards(report); };
    report.records = 12;
    const Document &doc = report.run();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = m_dir.filePath("printed.pdf");
    printer.setOutputFileName(path);
    // The printer takes the document's own page layout, and full page puts its origin at the paper
    // corner rather than inside the margins.
    printer.setPageLayout(doc.pageLayout());
    printer.setFullPage(true);
    QVERIFY(doc.print(printer));
    // The 12 records fill two pages. The trailing newline in the pattern keeps "/Type /Pages" from
    // being counted.
    QCOMPARE(fixtures::countInFile(path, "/Type /Page\n"), 2);
}

ZELVANO_TEST_MAIN(tst_report_render)
#include "tst_report_render.moc"
