#include "reports/engine/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace reports::QrCode {

namespace {
constexpr int quietZone = 4;
const QString markKey = QStringLiteral("Zelvano-Symbol");
const QString markValue = QStringLiteral("QR");

struct CodeDelete
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage picture(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    std::unique_ptr<QRcode, CodeDelete> code(QRcode_encodeData(
        int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0, QR_ECLEVEL_M));
    if (!code)
        return {};
    const int modules = code->width;
    const int side = modules + 2 * quietZone;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + quietZone, y + quietZone, 1);
    image.setText(markKey, markValue);
    return image;
}

bool isSymbol(const QImage &image)
{
    return !image.isNull() && image.width() == image.height() && image.text(markKey) == markValue;
}

} // namespace reports::QrCode
