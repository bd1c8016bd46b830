/*
 * Turns the pixel bytes of a device-independent bitmap into a 32-bit QImage. decode() checks the
 * format, allocates the image and builds a 256-entry colour lookup from the palette. Uncompressed
 * data then goes row by row through decodeRow(), with Rows mapping stored order to image order;
 * run-length data goes through decodeRle() after the image is filled black. Channel scales
 * bit-field masks to 8 bits. Each read is bounded by the byte count passed in.
 */
#include "imaging/standin/PackedDib.h"

#include <QtEndian>

#include <bit>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace imaging::standin {

namespace {

using Lut = std::array<QRgb, 256>;

// Opaque black is used both as the default colour and as the alpha OR-ed into colour pixels.
constexpr QRgb Black = 0xFF000000u;

// Unused entries stay opaque black, so an index past a short palette (say index 200 with 16
// colours) draws black without a bounds check. Palette entries are forced opaque.
Lut lookupTable(const QList<QRgb> &palette)
{
    Lut lut;
    lut.fill(Black);
    const int n = int(qMin<qsizetype>(palette.size(), 256));
    for (int i = 0; i < n; ++i)
        lut[i] = palette[i] | Black;
    return lut;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    // An empty mask leaves bits 0, so value() gives 0 for that channel. For mask 0x7C00, shift is
    // 10 and bits is 5.
    explicit Channel(quint32 m) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m);
        }
    }
    quint32 value(quint32 px) const
    {
        if (!bits)
            return 0;
        const quint32 v = (px & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit value of 1023 gives 255.
        if (bits >= 8)
            return (v >> (bits - 8)) & 0xFF;
        // Narrow channels are stretched to the full range: with 5 bits, 31 gives 255 and 16 gives
        // 131.
        return v * 255 / ((1u << bits) - 1);
    }
};

// Rows in image order: stored row i (bottom-up unless topDown) is image line lineOf(i).
struct Rows
{
    QImage *image;
    int height;
    bool topDown;
    quint32 *line(int stored) const
    {
        const int y = topDown ? stored : height - 1 - stored;
        return reinterpret_cast<quint32 *>(image->scanLine(y));
    }
};

void decodeRow(const PackedDib::Format &f, const Lut &lut, const Channel (&ch)[4], bool rawFields, const uchar *src,
               quint32 *dst, int width)
{
    switch (f.bitCount) {
    case 1:
        // Pixels are packed most significant bit first: x = 10 reads byte 1, bit 5.
        for (int x = 0; x < width; ++x)
            dst[x] = lut[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        // An even x takes the high nibble.
        for (int x = 0; x < width; ++x)
            dst[x] = lut[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            dst[x] = lut[src[x]];
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            const quint32 v = quint32(src[2 * x]) | quint32(src[2 * x + 1]) << 8;
            if (f.compression == PackedDib::BitFields) {
                dst[x] = Black | ch[0].value(v) << 16 | ch[1].value(v) << 8 | ch[2].value(v);
            } else {
                // Without masks, 16-bit pixels are 5-5-5. Each channel is widened by repeating its
                // top bits, so 31 gives 255 and 16 gives 132.
                const quint32 r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                dst[x] = Black | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            }
        }
        break;
    case 24: {
        // Four pixels from three little-endian words: B, G, R bytes read as 0x00RRGGBB.
        int x = 0;
        // Each step takes 12 bytes for 4 pixels. The loop below handles the last 0 to 3 pixels one
        // at a time.
        for (; x + 4 <= width; x += 4, src += 12) {
            quint32 w[3];
            std::memcpy(w, src, 12);
            w[0] = qFromLittleEndian(w[0]);
            w[1] = qFromLittleEndian(w[1]);
            w[2] = qFromLittleEndian(w[2]);
            dst[x] = Black | (w[0] & 0xFFFFFF);
            dst[x + 1] = Black | w[0] >> 24 | (w[1] & 0xFFFF) << 8;
            dst[x + 2] = Black | w[1] >> 16 | (w[2] & 0xFF) << 16;
            dst[x + 3] = Black | w[2] >> 8;
        }
        for (; x < width; ++x, src += 3)
            dst[x] = Black | quint32(src[2]) << 16 | quint32(src[1]) << 8 | src[0];
        break;
    }
    case 32:
        // Standard masks mean the stored B, G, R, X bytes are copied as they are. Only the fourth
        // byte is then overridden to opaque unless alpha is kept.
        if (rawFields) {
            std::memcpy(dst, src, size_t(width) * 4);
            if (!f.keepAlphaByte)
                for (int x = 0; x < width; ++x)
                    dst[x] |= Black;
        } else {
            // The alpha mask is used only when alpha is kept and a non-empty alpha mask exists;
            // otherwise every pixel is opaque.
            const bool alpha = f.keepAlphaByte && ch[3].bits;
            for (int x = 0; x < width; ++x) {
                const quint32 v = quint32(src[4 * x]) | quint32(src[4 * x + 1]) << 8 | quint32(src[4 * x + 2]) << 16 |
                                  quint32(src[4 * x + 3]) << 24;
                const quint32 a = alpha ? ch[3].value(v) : 255;
                dst[x] = a << 24 | ch[0].value(v) << 16 | ch[1].value(v) << 8 | ch[2].value(v);
            }
        }
        break;
    }
}

// Run-length data, bottom-up. Runs, literal runs and jumps are clipped to the image; the
// walk ends at the end-of-bitmap code, past the last row, or at the end of the data.
void decodeRle(const PackedDib::Format &f, const Lut &lut, const uchar *p, qint64 size, const Rows &rows)
{
    const bool four = f.compression == PackedDib::Rle4;
    const qint64 w = f.width, h = rows.height;
    qint64 x = 0, y = 0, i = 0;
    // Writes outside the image are dropped, but x still advances, so later pixels of the same run
    // stay clipped.
    auto put = [&](quint32 index) {
        if (x < w && y < h)
            rows.line(int(y))[x] = lut[index & 0xFF];
        ++x;
    };
    // Each code needs two bytes, so a lone last byte ends the walk.
    while (i + 1 < size && y < h) {
        const quint32 count = p[i], code = p[i + 1];
        i += 2;
        if (count > 0) {
            // An encoded run repeats one byte. In RLE4 its two nibbles alternate, high nibble
            // first.
            for (quint32 k = 0; k < count && x < w; ++k)
                put(four ? ((k & 1) ? (code & 0x0F) : (code >> 4)) : code);
            continue;
        }
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            break;
        } else if (code == 2) { // jump right and up
            if (i + 1 >= size)
                break;
            // The jump offsets are unsigned bytes, so the walk only moves right and up in stored
            // order.
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // literal run of `code` pixels, padded to a word
            const qint64 bytes = four ? (qint64(code) + 1) / 2 : qint64(code);
            const qint64 available = qMin(bytes, size - i);
            for (quint32 k = 0; k < code; ++k) {
                const qint64 at = four ? k / 2 : k;
                if (at >= available || x >= w)
                    break;
                const quint32 b = p[i + at];
                put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            // The data advances by the full literal length plus padding to a 16-bit boundary, even
            // if pixels were clipped. For example, an RLE4 literal of 5 pixels uses 3 bytes and
            // skips 4.
            i += bytes + (bytes & 1);
        }
    }
}

// A large image is written in one pass: asking for huge pages saves a page fault every 4 KiB,
// which is most of the cost of filling fresh memory. Only a hint; failure changes nothing.
void preferHugePages(QImage &image)
{
    constexpr qsizetype Large = 4 * 1024 * 1024;
    if (image.sizeInBytes() < Large)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    // Begin is rounded up and end rounded down to page boundaries, so only whole pages inside the
    // buffer are advised.
    const auto begin = (quintptr(image.bits()) + page - 1) & ~(page - 1);
    const auto end = (quintptr(image.bits()) + quintptr(image.sizeInBytes())) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

qint64 PackedDib::rowBytes(qint64 width, int bitCount)
{
    // Row size in bytes is the bits per row rounded up to a multiple of 32, then divided by 8.
    // Width 3 at 24 bits gives 72 bits, rounded to 96, so 12 bytes.
    return ((width * bitCount + 31) & ~qint64(31)) / 8;
}

bool PackedDib::sizeAllowed(qint64 width, qint64 height)
{
    // The product is computed in 64 bits, so it cannot overflow for sides up to MaxSide.
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height * 4 <= MaxPixelBytes;
}

QList<QRgb> PackedDib::readPalette(const uchar *data, qint64 size, qint64 at, qint64 entries, int entrySize,
                                   int bitCount)
{
    QList<QRgb> palette;
    if (bitCount > 8 || at < 0 || entries <= 0)
        return palette;
    // Entry count is capped at 2^bitCount, then at whole entries that fit before size. With
    // bitCount 4 and 300 entries asked, at most 16 are read.
    entries = qMin(entries, qint64(1) << bitCount);
    if (at < size)
        entries = qMin(entries, (size - at) / entrySize);
    else
        entries = 0;
    palette.reserve(entries);
    for (qint64 i = 0; i < entries; ++i) {
        const uchar *e = data + at + i * entrySize;
        palette.append(qRgb(e[2], e[1], e[0]));
    }
    return palette;
}

QImage PackedDib::decode(const Format &f, const uchar *pixels, qint64 size)
{
    const qint64 height = qAbs(qint64(f.height));
    if (!sizeAllowed(f.width, height) || size < 0)
        return {};
    // A negative height means rows are stored top-down.
    const bool topDown = f.height < 0;
    switch (f.compression) {
    case Rgb:
        if (f.bitCount != 1 && f.bitCount != 4 && f.bitCount != 8 && f.bitCount != 16 && f.bitCount != 24 &&
            f.bitCount != 32)
            return {};
        break;
    case Rle8:
    case Rle4:
        // Run-length data must be bottom-up and match its bit depth, 8 for Rle8 and 4 for Rle4.
        if (topDown || f.bitCount != (f.compression == Rle8 ? 8 : 4))
            return {};
        break;
    case BitFields:
        // Bit fields need at least one colour mask. Otherwise every pixel would be black.
        if ((f.bitCount != 16 && f.bitCount != 32) || !(f.masks[0] | f.masks[1] | f.masks[2]))
            return {};
        break;
    default: return {};
    }

    const bool alpha = f.keepAlphaByte && f.bitCount == 32;
    QImage image(int(f.width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    preferHugePages(image);
    const Lut lut = lookupTable(f.palette);
    const Rows rows{&image, int(height), topDown};

    if (f.compression == Rle8 || f.compression == Rle4) {
        // Pixels that run-length data skips or never reaches keep this black.
        image.fill(Black);
        decodeRle(f, lut, pixels, size, rows);
        return image;
    }

    const Channel ch[4] = {Channel(f.masks[0]), Channel(f.masks[1]), Channel(f.masks[2]), Channel(f.masks[3])};
    const bool rawFields =
        f.bitCount == 32 &&
        (f.compression == Rgb || (f.masks[0] == 0x00FF0000 && f.masks[1] == 0x0000FF00 && f.masks[2] == 0x000000FF &&
                                  (f.masks[3] == 0 || f.masks[3] == 0xFF000000)));
    const qint64 stride = rowBytes(f.width, f.bitCount);
    // Only complete rows are decoded. A partial last row, and every row past the data, is filled
    // black.
    const qint64 whole = stride > 0 ? size / stride : 0;
    for (qint64 i = 0; i < height; ++i) {
        quint32 *dst = rows.line(int(i));
        if (i < whole)
            decodeRow(f, lut, ch, rawFields, pixels + i * stride, dst, int(f.width));
        else
            std::fill(dst, dst + f.width, Black);
    }
    return image;
}

} // namespace imaging::standin
