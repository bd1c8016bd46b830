/*
 * Turns a QImage into GIF bytes in memory with giflib. It first gathers the colours of opaque
 * pixels only and quantises them to at most 255 palette entries. It then builds an index per
 * pixel, with index 255 for every transparent one. Finally it writes a GIF89a whose graphics
 * control extension marks 255 as transparent. Output goes through a write callback that appends to
 * a QByteArray.
 */
#include "GifWriter.h"

#include <QImage>

#include <gif_lib.h>

#include <vector>

namespace {

constexpr int kTransparentIndex = 255;
// One fewer than 256, so the quantiser can never assign index 255, which is reserved for
// transparency.
constexpr int kMaxOpaqueColours = 255;

// Returning length tells giflib that every byte was written.
int appendToBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<QByteArray *>(gif->UserData);
    out->append(reinterpret_cast<const char *>(data), length);
    return length;
}

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

} // namespace

QByteArray GifWriter::encode(const QImage &source, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (source.isNull())
        return fail(QStringLiteral("empty picture"));

    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();

    // Quantise only the opaque pixels, so that the hidden colour of transparent
    // pixels does not take palette entries.
    std::vector<GifByteType> red, green, blue;
    // Sized for the worst case of all pixels opaque; a 300 x 400 picture reserves 120000 entries
    // per channel.
    red.reserve(size_t(width) * height);
    green.reserve(red.capacity());
    blue.reserve(red.capacity());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Alpha 128 or more counts as opaque; anything below becomes transparent.
            if (qAlpha(line[x]) >= 128) {
                red.push_back(GifByteType(qRed(line[x])));
                green.push_back(GifByteType(qGreen(line[x])));
                blue.push_back(GifByteType(qBlue(line[x])));
            }
        }
    }

    // Entries the quantiser leaves unused stay white, and entry 255 is white too, though only its
    // transparency matters.
    std::vector<GifColorType> palette(256, GifColorType{255, 255, 255});
    std::vector<GifByteType> opaqueIndex(red.size());
    if (!red.empty()) {
        // colours is an in/out size: the quantiser reads the limit and writes back the number of
        // entries it used.
        int colours = kMaxOpaqueColours;
        if (GifQuantizeBuffer(unsigned(red.size()), 1, &colours, red.data(), green.data(), blue.data(),
                              opaqueIndex.data(), palette.data()) != GIF_OK)
            return fail(QStringLiteral("colour reduction failed"));
    }

    // Every pixel starts as transparent; the pass below overwrites only the opaque ones.
    std::vector<GifByteType> indices(size_t(width) * height, GifByteType(kTransparentIndex));
    size_t next = 0;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) >= 128)
                indices[size_t(y) * width + x] = opaqueIndex[next++];
        }
    }

    QByteArray out;
    int code = 0;
    GifFileType *gif = EGifOpen(&out, appendToBuffer, &code);
    if (!gif)
        return fail(gifError(code));
    // Requests GIF89a, the version in which the graphics control extension carrying transparency
    // is defined.
    EGifSetGifVersion(gif, true);

    ColorMapObject *map = GifMakeMapObject(256, palette.data());
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, kTransparentIndex, map) == GIF_OK;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&gcb, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indices.data() + size_t(y) * width, width) == GIF_OK;

    // Read before closing, because EGifCloseFile releases gif.
    const int lastError = gif->Error;
    GifFreeMapObject(map);
    // A close error is reported only when nothing failed before it; otherwise the earlier error is
    // returned.
    if (EGifCloseFile(gif, &code) != GIF_OK && ok)
        return fail(gifError(code));
    if (!ok)
        return fail(gifError(lastError));
    return out;
}
