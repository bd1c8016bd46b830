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

// Whether the application block's 11 bytes at `at` name the loop count's block.
bool isNetscapeLoop(Blocks &b, qint64 at)
{
    static constexpr char name[] = "NETSCAPE2.0";
    for (int i = 0; i < 11; ++i)
        if (b.u8(at + i) != uchar(name[i]))
            return false;
    return true;
}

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

// What a control block says of the image after it.
struct Control
{
    int transparent = -1;
    int disposal = 0; // 2: its place cleared to the screen afterwards; 3: the screen put back
};

// giflib's structures, let go however the decode ends.
struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using OpenedGif = std::unique_ptr<GifFileType, GifCloser>;

// The file over `source` opened for decoding; null, with giflib's `error`, when it is refused.
OpenedGif openGif(Source *source, int *error)
{
    return OpenedGif(DGifOpen(source, readSource, error));
}

// The screen as the animation leaves it when its image `header.frame` shows, drawn image after
// image on a canvas of the screen: what the first image leaves of the screen takes the fill
// its first picture is drawn on, and so does the place of an image cleared after it. Pixels of
// an image's transparent colour leave the canvas as it was. An image whose data ends early is
// drawn as far as it goes.
GifDecoder::Result laterImage(const PictureBytes &bytes, const GifDecoder::Header &header, int scale)
{
    GifDecoder::Result result;
    result.refused.reason = PictureReason::Damaged;
    Source source{&bytes, 0};
    int error = 0;
    const OpenedGif opened = openGif(&source, &error);
    if (!opened) {
        result.refused.reason = failureOf(error);
        return result;
    }
    GifFileType *gif = opened.get();
    const QSize screen = header.size;
    QRgb fill = 0;
    if (header.transparent < 0) {
        fill = qRgb(0, 0, 0);
        if (const ColorMapObject *global = gif->SColorMap; global && header.background < global->ColorCount)
            fill = qRgb(global->Colors[header.background].Red, global->Colors[header.background].Green,
                        global->Colors[header.background].Blue);
    }
    QImage canvas(screen, QImage::Format_ARGB32);
    QImage before; // the screen under an image put back after it
    if (canvas.isNull()) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    canvas.fill(fill);
    Control control;
    QRect cleared; // the place of the image before, to clear
    QRect putBack; // or to put back as it was
    for (int image = 0;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            result.refused.reason = failureOf(gif->Error);
            return result;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) {
                result.refused.reason = failureOf(gif->Error);
                return result;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) {
                control.transparent = (extension[1] & 1) ? extension[4] : -1;
                control.disposal = (extension[1] >> 2) & 7;
            }
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) {
                    result.refused.reason = failureOf(gif->Error);
                    return result;
                }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            return result; // the header counted this image: the file changed, or lies
        // The image before goes as its control block asked.
        if (!cleared.isEmpty())
            for (int y = cleared.top(); y <= cleared.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(canvas.scanLine(y)) + cleared.left(), cleared.width(), fill);
        if (!putBack.isEmpty())
            for (int y = putBack.top(); y <= putBack.bottom(); ++y)
                std::memcpy(canvas.scanLine(y) + qsizetype(putBack.left()) * 4, before.constScanLine(y - putBack.top()),
                            size_t(putBack.width()) * 4);
        cleared = putBack = QRect();
        const GifImageDesc &desc = gif->Image;
        const int width = desc.Width, height = desc.Height;
        const QRect place = QRect(desc.Left, desc.Top, width, height).intersected(QRect(QPoint(0, 0), screen));
        if (width <= 0 || height <= 0 || !RowPicture::withinSize(width, height))
            return result;
        const std::unique_ptr<GifPixelType[]> indices(new (std::nothrow) GifPixelType[size_t(width) * size_t(height)]);
        if (!indices) {
            result.refused.reason = PictureReason::OutOfMemory;
            return result;
        }
        // The rows as the file stores them (in four passes when interlaced); those past an early
        // end are not drawn.
        std::vector<bool> drawn(size_t(height), false);
        bool ended = false;
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes && !ended; ++pass)
            for (int row = desc.Interlace ? start[pass] : 0; row < height && !ended;
                 row += desc.Interlace ? step[pass] : 1) {
                if (DGifGetLine(gif, indices.get() + qsizetype(row) * width, width) == GIF_ERROR) {
                    if (gif->Error != D_GIF_ERR_EOF_TOO_SOON) {
                        result.refused.reason = failureOf(gif->Error);
                        return result;
                    }
                    ended = true;
                    break;
                }
                drawn[size_t(row)] = true;
            }
        if (control.disposal == 3 && !place.isEmpty()) {
            before = canvas.copy(place);
            if (before.isNull()) {
                result.refused.reason = PictureReason::OutOfMemory;
                return result;
            }
        }
        const Colours colours(desc.ColorMap ? desc.ColorMap : gif->SColorMap, control.transparent);
        for (int y = place.top(); y <= place.bottom(); ++y) {
            if (!drawn[size_t(y - desc.Top)])
                continue;
            const GifPixelType *row = indices.get() + qsizetype(y - desc.Top) * width;
            auto *out = reinterpret_cast<QRgb *>(canvas.scanLine(y));
            for (int x = place.left(); x <= place.right(); ++x)
                if (const int index = row[x - desc.Left]; index != control.transparent)
                    out[x] = colours.of[index];
        }
        if (image == header.frame)
            break;
        if (control.disposal == 2)
            cleared = place;
        else if (control.disposal == 3)
            putBack = place;
        control = Control();
        ++image;
    }
    RowPicture picture(screen, scale, header.pixels);
    if (!picture.ready()) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    for (int y = 0; y < screen.height(); ++y) {
        std::memcpy(picture.row(y), canvas.constScanLine(y), size_t(screen.width()) * 4);
        picture.put(y);
    }
    result.image = picture.picture();
    result.refused = {};
    return result;
}

} // namespace

GifDecoder::Header GifDecoder::readHeader(const PictureBytes &bytes, int frame)
{
    Header h;
    h.frame = frame;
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
    quint32 pendingDelay = 0;
    // Every image drawn on the screen, and the pixels they hold together.
    QRect canvas(0, 0, screenWidth, screenHeight);
    qint64 imagePixels = 0;
    for (int kind = b.u8(at); kind >= 0 && kind != 0x3B; kind = b.u8(at)) {
        if (kind == 0x21) {
            qint64 p = at + 2;
            const int label = b.u8(at + 1);
            if (label == 0xF9 && b.u8(p) >= 4) {
                const int packed = b.u8(p + 1), index = b.u8(p + 4);
                pendingTransparent = packed >= 0 && (packed & 1) ? index : -1;
                pendingDelay = quint32(std::max(0, b.u16(p + 2)));
            } else if (label == 0xFF && b.u8(p) == 11 && isNetscapeLoop(b, p + 1)) {
                const qint64 sub = p + 12;
                if (b.u8(sub) >= 3 && b.u8(sub + 1) == 1 && b.u16(sub + 2) >= 0)
                    h.loopCount = quint16(b.u16(sub + 2));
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
            h.largestImage = std::max(h.largestImage, qint64(width) * height);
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
            h.delays.append(pendingDelay);
            pendingTransparent = -1;
            pendingDelay = 0;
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
    if (frame < 0 || frame >= h.frames) {
        h.refused.reason = PictureReason::NotAPicture;
        return h;
    }
    // A later image is drawn over every one before it, on a canvas of the screen and the images.
    if (frame > 0 && canvasPixels * (qint64(frame) + 1) > PictureCaps::MaxGifDecodedPixels) {
        h.refused = {PictureReason::TooMuchWork,
                     QStringLiteral("gambar ke-%1 berkas GIF ini meminta kerja lebih dari batas pembacaan gambar")
                         .arg(frame + 1)};
        return h;
    }
    h.refused = {};
    return h;
}

qint64 GifDecoder::workingBytes(const Header &header, int scale, int)
{
    // giflib's own: its tables of codes and a sub-block, some 30 KB.
    constexpr qint64 Giflib = 32 * 1024;
    const qint64 image = header.interlaced ? qint64(header.first.width()) * header.first.height() : 0;
    // A later image: the canvas, the screen under an image put back, and an image's indices.
    const qint64 screen = qint64(header.size.width()) * header.size.height() * 4;
    const qint64 animated = header.frame > 0 ? 2 * screen + header.largestImage : 0;
    return RowPicture::workingBytes(header.size, scale, header.pixels) + header.first.width() + image + animated +
           Giflib;
}

GifDecoder::Result GifDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int)
{
    Result result;
    result.refused = header.refused;
    if (header.refused.refused())
        return result;
    if (header.frame > 0)
        return laterImage(bytes, header, scale);
    result.refused.reason = PictureReason::Damaged;
    Source source{&bytes, 0};
    int error = 0;
    const OpenedGif opened = openGif(&source, &error);
    if (!opened) {
        result.refused.reason = failureOf(error);
        return result;
    }
    GifFileType *gif = opened.get();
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
