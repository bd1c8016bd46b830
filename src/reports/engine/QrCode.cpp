/*
 * Encodes text with libqrencode and turns the result into a one-bit picture with a white quiet
 * zone. A text key on the picture lets isSymbol recognise it. The sized overload starts from the
 * 8-bit, level M encoding. It then tries more compact encodings and keeps whichever gives the most
 * 300 dpi dots per module.
 */
#include "reports/engine/QrCode.h"

#include "reports/engine/CodeGrid.h"

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace reports::QrCode {

namespace {
const QString markKey = QStringLiteral("Zelvano-Symbol");
const QString markValue = QStringLiteral("QR");

struct CodeDelete
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

// One pixel a module with the quiet zone, marked as a symbol; takes the code.
QImage symbolPicture(QRcode *encoded)
{
    // The unique_ptr frees the code on every return; a null result from the encoder yields a null
    // image.
    std::unique_ptr<QRcode, CodeDelete> code(encoded);
    if (!code)
        return {};
    const int modules = code->width;
    // A 21-module symbol becomes 21 + 8 = 29 pixels a side.
    const int side = modules + 2 * quietModules;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so the quiet zone and light modules need no further drawing.
    image.fill(0);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + quietModules, y + quietModules, 1);
    image.setText(markKey, markValue);
    return image;
}
} // namespace

QImage picture(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    return symbolPicture(QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                           0, QR_ECLEVEL_M));
}

QImage picture(const QString &text, double spanTwips)
{
    QImage best = picture(text);
    int bestDots = dotsAt300(best, spanTwips);
    // A default symbol that already reaches qrDots, or a null one, is returned without
    // re-encoding.
    if (best.isNull() || bestDots >= CodeGrid::qrDots)
        return best;
    const QByteArray utf8 = text.toUtf8();
    auto tryCode = [&](QRcode *code) {
        QImage candidate = symbolPicture(code);
        const int dots = dotsAt300(candidate, spanTwips);
        // Only a strictly larger dot count replaces the best, so ties keep the earlier, level M
        // symbol.
        if (dots > bestDots) {
            best = std::move(candidate);
            bestDots = dots;
        }
    };
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.constData());
    // Mixed modes read the text as a C string: not for one that holds a NUL.
    const bool plain = !utf8.contains('\0');
    // Tries M with mixed modes, then L with mixed modes, then L in 8-bit; the M 8-bit symbol is
    // already the starting best. Stops once the target is met.
    for (QRecLevel level : {QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        if (plain)
            tryCode(QRcode_encodeString(utf8.constData(), 0, level, QR_MODE_8, 1));
        if (level != QR_ECLEVEL_M)
            tryCode(QRcode_encodeData(int(utf8.size()), bytes, 0, level));
        if (bestDots >= CodeGrid::qrDots)
            break;
    }
    return best;
}

int dotsAt300(const QImage &symbol, double spanTwips)
{
    if (symbol.isNull() || symbol.width() <= 0 || spanTwips <= 0)
        return 0;
    // A 1440-twip span with a 29-pixel symbol gives 300 / 29 = 10.34, so 10 dots. The small
    // epsilon stops a result such as 9.9999999 from flooring to 9.
    return int(std::floor(spanTwips / 1440.0 * 300.0 / symbol.width() + 1e-9));
}

bool isSymbol(const QImage &image)
{
    return !image.isNull() && image.width() == image.height() && image.text(markKey) == markValue;
}

} // namespace reports::QrCode
