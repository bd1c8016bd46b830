#include "ReportFixtures.h"

#include <QFile>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace fixtures {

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
    for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1))
        ++count;
    return count;
}

} // namespace fixtures
