#include "imaging/GifDecoder.h"

#include "imaging/PictureCaps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <gif_lib.h>

namespace imaging {

namespace {

// The file's blocks, walked a window at a time; -1 past the end.
class Blocks
{
public:
    explicit Blocks(const PictureBytes &bytes) : m_window(bytes) {}
    int u8(qint64 at)
    {
        qint64 available = 0;
        const uchar *p = m_window.at(at, 1, &available);
        return p ? *p : -1;
    }
    int u16(qint64 at)
    {
        const int low = u8(at), high = u8(at + 1);
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }
    // Past a chain of sub-blocks from `at`: false when the file ends inside it.
    bool skip(qint64 &at)
    {
        for (int n = u8(at); n >= 0; n = u8(at)) {
            at += 1 + n;
            if (n == 0)
                return true;
        }
        return false;
    }

private:
    ByteWindow m_window;
};

// The bytes giflib reads, in order.
struct Source
{
    const PictureBytes *bytes;
    qint64 position = 0;
};

int readSource(GifFileType *gif, GifByteType *out, int length)
{
    auto *source = static_cast<Source *>(gif->UserData);
    const qint64 n = source->bytes->readAt(source->position, out, length);
    if (n <= 0)
        return 0;
    source->position += n;
    return int(n);
}

PictureReason failureOf(int error)
{
    return error == D_GIF_ERR_NOT_ENOUGH_MEM ? PictureReason::OutOfMemory : PictureReason::Damaged;
}

// The colours of a table, black past its end; the transparent one keeps its colour unseen.
struct Colours
{
    QRgb of[256];
    Colours(const ColorMapObject *map, int transparent)
    {
        std::fill(std::begin(of), std::end(of), qRgb(0, 0, 0));
        const int count = map ? std::min(map->ColorCount, 256) : 0;
        for (int i = 0; i < count; ++i)
            of[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        if (transparent >= 0)
            of[transparent] &= 0x00FFFFFF;
    }
};

// Reads up to the first image's rows: false at damage, with the error giflib gave.
bool toFirstImage(GifFileType *gif, int *error)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            *error = gif->Error;
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            return false;
        int code = 0;
        GifByteType *extension = nullptr;
        if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) {
            *error = gif->Error;
            return false;
        }
        while (extension)
            if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) {
                *error = gif->Error;
                return false;
            }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        *error = gif->Error;
        return false;
    }
    return true;
}

} // namespace

GifDecoder::Header GifDecoder::readHeader(const PictureBytes &bytes)
{
    Header h;
    char signature[6] = {};
    if (bytes.readAt(0, signature, 6) != 6 ||
        (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0))
        return h;
    h.refused.reason = PictureReason::Damaged;
    Blocks b(bytes);
    const int screenWidth = b.u16(6), screenHeight = b.u16(8), flags = b.u8(10), background = b.u8(11);
    if (screenWidth < 0 || screenHeight < 0 || flags < 0 || background < 0)
        return h;
    qint64 at = 13;
    if (flags & 0x80) {
        at += 3 * (qint64(2) << (flags & 7));
        h.background = background;
    }
    int pendingTransparent = -1; // of the control block before an image
    // Every image drawn on the screen, and the pixels they hold together.
    QRect canvas(0, 0, screenWidth, screenHeight);
    qint64 imagePixels = 0;
    for (int kind = b.u8(at); kind >= 0 && kind != 0x3B; kind = b.u8(at)) {
        if (kind == 0x21) {
            qint64 p = at + 2;
            if (b.u8(at + 1) == 0xF9 && b.u8(p) >= 4) {
                const int packed = b.u8(p + 1), index = b.u8(p + 4);
                pendingTransparent = packed >= 0 && (packed & 1) ? index : -1;
            }
            if (!b.skip(p))
                break;
            at = p;
        } else if (kind == 0x2C) {
            const int left = b.u16(at + 1), top = b.u16(at + 3), width = b.u16(at + 5), height = b.u16(at + 7);
            const int imageFlags = b.u8(at + 9);
            if (imageFlags < 0)
                break;
            qint64 p = at + 10 + ((imageFlags & 0x80) ? 3 * (qint64(2) << (imageFlags & 7)) : 0) + 1;
            if (!b.skip(p))
                break;
            canvas |= QRect(left, top, width, height);
            imagePixels += qint64(width) * height;
            if (h.frames == 0) {
                h.first = QRect(left, top, width, height);
                h.interlaced = imageFlags & 0x40;
                h.transparent = pendingTransparent;
            }
            if (++h.frames > PictureCaps::MaxGifFrames) {
                const QString why =
                    QStringLiteral("berkas GIF ini terdiri atas lebih dari %1 gambar").arg(PictureCaps::MaxGifFrames);
                h.refused = {PictureReason::TooMuchWork, why};
                return h;
            }
            pendingTransparent = -1;
            at = p;
        } else {
            break;
        }
    }
    if (h.frames == 0 || h.first.isEmpty())
        return h;
    // A screen of no size is the first image's reach, as Qt's reader takes it.
    h.size = QSize(screenWidth > 0 ? screenWidth : h.first.right() + 1,
                   screenHeight > 0 ? screenHeight : h.first.bottom() + 1);
    // A canvas past the cap that the images leave mostly empty: a screen far larger than its
    // images, or an image far off the screen.
    canvas |= QRect(QPoint(0, 0), h.size);
    const qint64 canvasPixels = qint64(canvas.width()) * canvas.height();
    if (canvasPixels > PictureCaps::MaxGifCanvasPixels && imagePixels * 2 < canvasPixels) {
        h.size = canvas.size();
        h.refused = {PictureReason::TooLarge, {}};
        return h;
    }
    if (!RowPicture::withinSize(h.size.width(), h.size.height())) {
        h.refused = {PictureReason::TooLarge, {}};
        return h;
    }
    if (!RowPicture::withinSize(h.first.width(), h.first.height())) {
        h.size = h.first.size();
        h.refused = {PictureReason::TooLarge, {}};
        return h;
    }
    h.pixels = h.transparent >= 0 ? RowPicture::Pixels::Alpha : RowPicture::Pixels::Opaque;
    h.refused = {};
    return h;
}

qint64 GifDecoder::workingBytes(const Header &header, int scale, int)
{
    // giflib's own: its tables of codes and a sub-block, some 30 KB.
    constexpr qint64 Giflib = 32 * 1024;
    const qint64 image = header.interlaced ? qint64(header.first.width()) * header.first.height() : 0;
    return RowPicture::workingBytes(header.size, scale, header.pixels) + header.first.width() + image + Giflib;
}

GifDecoder::Result GifDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int)
{
    Result result;
    result.refused = header.refused;
    if (header.refused.refused())
        return result;
    result.refused.reason = PictureReason::Damaged;
    Source source{&bytes, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&source, readSource, &error);
    if (!gif) {
        result.refused.reason = failureOf(error);
        return result;
    }
    struct Closer // giflib's structures are let go however the decode ends
    {
        GifFileType *gif;
        ~Closer()
        {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
        }
    } closer{gif};
    if (!toFirstImage(gif, &error)) {
        result.refused.reason = failureOf(error);
        return result;
    }
    const GifImageDesc &desc = gif->Image;
    if (QRect(desc.Left, desc.Top, desc.Width, desc.Height) != header.first)
        return result;
    const Colours colours(desc.ColorMap ? desc.ColorMap : gif->SColorMap, header.transparent);
    QRgb fill = qRgb(0, 0, 0);
    if (header.transparent >= 0)
        fill = colours.of[header.transparent];
    else if (const ColorMapObject *global = gif->SColorMap; global && header.background < global->ColorCount)
        fill = qRgb(global->Colors[header.background].Red, global->Colors[header.background].Green,
                    global->Colors[header.background].Blue);
    const int width = desc.Width, height = desc.Height, left = desc.Left, top = desc.Top;
    RowPicture picture(header.size, scale, header.pixels);
    // An interlaced image's rows come in four passes: its indices are put together whole first.
    const std::unique_ptr<GifPixelType[]> indices(
        new (std::nothrow) GifPixelType[size_t(width) * size_t(header.interlaced ? height : 1)]);
    if (!picture.ready() || !indices) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    // An image whose data ends before its last pixel (an encoder's, not a file cut short) is
    // drawn as far as it goes, as viewers draw it: the screen shows through the rest.
    bool ended = false;
    const auto readLine = [&](GifPixelType *line) {
        if (ended)
            return false;
        if (DGifGetLine(gif, line, width) != GIF_ERROR)
            return true;
        ended = gif->Error == D_GIF_ERR_EOF_TOO_SOON;
        result.refused.reason = ended ? PictureReason::None : failureOf(gif->Error);
        return false;
    };
    std::vector<bool> drawn(size_t(header.interlaced ? height : 0));
    if (header.interlaced) {
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < height; row += step[pass]) {
                if (!readLine(indices.get() + qsizetype(row) * width) && !ended)
                    return result;
                drawn[size_t(row)] = !ended;
            }
    }
    const int screenWidth = header.size.width();
    const int from = std::clamp(left, 0, screenWidth), to = std::clamp(left + width, 0, screenWidth);
    for (int y = 0; y < header.size.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(picture.row(y));
        std::fill(out, out + screenWidth, fill);
        if (y >= top && y < top + height) {
            const GifPixelType *row = indices.get();
            bool shows = true;
            if (header.interlaced) {
                row += qsizetype(y - top) * width;
                shows = drawn[size_t(y - top)];
            } else if (!readLine(indices.get())) {
                if (!ended)
                    return result;
                shows = false;
            }
            for (int x = from; shows && x < to; ++x)
                out[x] = colours.of[row[x - left]];
        }
        picture.put(y);
    }
    result.image = picture.picture();
    result.refused = {};
    return result;
}

} // namespace imaging
