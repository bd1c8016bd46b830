/*
 * Test helpers for the report engine, built on Qt painting, the POSIX file-size limit and zxing.
 * They lower and restore the process file-size limit, look for ink in page pictures, set up A4
 * card pages, read barcodes, draw part of a page and count bytes in files.
 */
#include "ReportFixtures.h"

#include "reports/engine/Document.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>

// Set before the zxing header so that result.text() is a UTF-8 std::string, which
// QString::fromStdString below reads.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace fixtures {

DiskFullAfter::DiskFullAfter(long long bytes)
{
    // Ignored so that a write past the limit fails with an error rather than ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the old one is kept for the destructor to put back.
    m_previous = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFullAfter::~DiskFullAfter()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
}

int textRows(const QImage &picture, const QRectF &label, double dpi, QPoint offset)
{
    // A first row of text up to 8 points ends within 200 twips; a second one has ink below 230.
    const auto px = [dpi](double twips) { return int(std::lround(twips * dpi / 1440)); };
    // The area starts 230 twips below the label's top; at 300 dpi px(1440) is 300. A label 230
    // twips high or less gives an empty area, so the answer is 1.
    const QRect below = QRect(offset.x() + px(label.left()), offset.y() + px(label.top() + 230), px(label.width()),
                              px(label.height() - 230))
                            .intersected(picture.rect());
    for (int y = below.top(); y <= below.bottom(); ++y)
        for (int x = below.left(); x <= below.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 160)
                return 2;
    return 1;
}

QImage gradient(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    return image;
}

void setA4Cards(reports::Report &report, float left, float right, int columns)
{
    auto &page = report.pageSettings();
    page.setPaperSize(reports::PageSettings::A4);
    page.setPageWidth(11904);
    page.setPageHeight(16833);
    page.setTopMargin(200);
    page.setBottomMargin(0);
    page.setLeftMargin(left);
    page.setRightMargin(right);
    // With the defaults: 11904 - (680.4 + 0), about 11224 twips.
    report.setPrintWidth(page.pageWidth() - (page.leftMargin() + page.rightMargin()));
    report.detail().setHeight(3270);
    report.detail().setColumnCount(columns);
}

QString decode(const QImage &image, const char *format)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryHarder(true);
    // One symbol per call: this zxing's multi-symbol reader trips over several linear codes.
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

QImage renderArea(const reports::Document &doc, int page, double dpi, const QRect &pixels)
{
    QImage image(pixels.size(), QImage::Format_RGB32);
    // For example, 300 dpi gives about 11811 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the page so that the top left of `pixels` lands at the picture's origin; anything
    // outside the picture is not kept.
    painter.translate(-pixels.topLeft());
    doc.render(painter, page);
    return image;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int countInFile(const QString &path, const QByteArray &needle)
{
    const QByteArray bytes = readFile(path);
    int count = 0;
    // Each search restarts one byte after the last hit, so overlapping hits count: "aa" is found
    // twice in "aaa". A file that cannot be read gives 0.
    for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1))
        ++count;
    return count;
}

} // namespace fixtures
