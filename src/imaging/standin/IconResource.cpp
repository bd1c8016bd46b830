/*
 * Turns one icon or cursor image into a handle. create strips a cursor's hot spot, then takes the
 * PNG path (decodePng, or a PNG the caller supplies) or the bitmap path. On the bitmap path,
 * decodeDib splits the bytes into colour and AND-mask images, and appearance merges them into
 * ARGB32. The result is scaled when a size is asked for and handed to GdiHandles::createIcon.
 * Sizes are checked with PackedDib::sizeAllowed before any image is allocated, and every failure
 * ends in a null result or handle 0.
 */
#include "imaging/standin/IconResource.h"

#include "imaging/PngDecoder.h"
#include "imaging/ScaledHere.h"

#include "imaging/standin/PackedDib.h"

#include <QtEndian>

namespace imaging::standin {

namespace {

quint32 le32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

bool IconResource::isPng(const uchar *bytes, qint64 size)
{
    return size >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

std::optional<IconResource::Bits> IconResource::decodeDib(const uchar *p, qint64 size)
{
    if (size < 40)
        return std::nullopt;
    const qint64 headerSize = le32(p);
    const qint64 width = qint32(le32(p + 4));
    // The stored height counts the colour rows and the mask rows together, so it is halved. A
    // stored 64 (or -64) gives 32 rows.
    const qint64 height = qAbs(qint64(qint32(le32(p + 8)))) / 2;
    const int bits = qFromLittleEndian<quint16>(p + 14);
    const quint32 compression = le32(p + 16);
    const quint32 colorsUsed = le32(p + 32);
    // headerSize must lie inside the bytes, since the masks, palette and rows are located from it.
    if (headerSize < 40 || headerSize > size || !PackedDib::sizeAllowed(width, height))
        return std::nullopt;
    if (compression != PackedDib::Rgb && !(compression == PackedDib::BitFields && (bits == 16 || bits == 32)))
        return std::nullopt;
    PackedDib::Format f;
    f.width = qint32(width);
    f.height = qint32(height);
    f.bitCount = bits;
    f.compression = compression;
    // The fourth byte is kept so that appearance can tell whether a 32-bit image carries its own
    // alpha.
    f.keepAlphaByte = true;
    qint64 at = headerSize;
    if (compression == PackedDib::BitFields) {
        if (at + 12 > size)
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            f.masks[i] = le32(p + at + 4 * i);
        at += 12;
    }
    if (bits <= 8) {
        // With colorsUsed 0 the table is full size: 4 bits give 16 entries, which is 64 bytes.
        const qint64 entries = colorsUsed ? qint64(colorsUsed) : qint64(1) << qBound(0, bits, 8);
        f.palette = PackedDib::readPalette(p, size, at, entries, 4, bits);
        at += 4 * entries;
    }
    const qint64 colorBytes = height * PackedDib::rowBytes(width, bits);
    const qint64 maskRow = PackedDib::rowBytes(width, 1);
    // Both the colour rows and the mask rows must fit in what remains; a zero or negative colour
    // size is refused.
    if (colorBytes <= 0 || at + colorBytes + height * maskRow > size)
        return std::nullopt;
    Bits out;
    out.bitCount = bits;
    out.color = PackedDib::decode(f, p + at, colorBytes);
    if (out.color.isNull())
        return std::nullopt;
    out.mask = QImage(int(width), int(height), QImage::Format_Mono);
    if (out.mask.isNull())
        return std::nullopt;
    const uchar *maskRows = p + at + colorBytes;
    // Only the shorter of the stored row and the image row is copied, so neither buffer is
    // overrun.
    const qint64 maskCopy = qMin<qint64>(maskRow, out.mask.bytesPerLine());
    for (qint64 s = 0; s < height; ++s)
        memcpy(out.mask.scanLine(int(height - 1 - s)), maskRows + s * maskRow, size_t(maskCopy));
    return out;
}

QImage IconResource::decodePng(const uchar *bytes, qint64 size)
{
    // At least 24 bytes are needed so that the IHDR width and height at offsets 16 and 20 can be
    // read.
    if (!isPng(bytes, size) || size < 24)
        return {};
    const qint64 w = qFromBigEndian<quint32>(bytes + 16), h = qFromBigEndian<quint32>(bytes + 20);
    if (!PackedDib::sizeAllowed(w, h))
        return {};
    // Through the PNG decoder of every door, with its limits: Qt's icon reader would decode
    // the image with none of them.
    const PictureBytes data(QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), size));
    const PngDecoder::Header header = PngDecoder::readHeader(data);
    // The decoder's header must agree with the raw IHDR size, or the image is refused.
    if (header.size != QSize(int(w), int(h)))
        return {};
    const QImage img = PngDecoder::decode(data, header, 1, 1).image;
    if (img.isNull() || img.size() != QSize(int(w), int(h)))
        return {};
    return convertedHere(img, QImage::Format_ARGB32);
}

QImage IconResource::appearance(const Bits &bits)
{
    QImage out = convertedHere(bits.color, QImage::Format_ARGB32);
    // Only a 32-bit image whose fourth byte is nonzero somewhere keeps its own alpha. An all-zero
    // alpha falls through to the mask.
    if (bits.bitCount == 32) {
        for (int y = 0; y < out.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(out.constScanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if (row[x] >> 24)
                    return out; // the image's own alpha
        }
    }
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(out.scanLine(y));
        const uchar *mask = bits.mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // Bit 7 of each mask byte is the leftmost pixel. For x = 10 this reads byte 1 shifted
            // by 5.
            const bool clear = (mask[x >> 3] >> (7 - (x & 7))) & 1;
            // A set mask bit keeps RGB but clears alpha; a clear bit makes the pixel opaque.
            row[x] = clear ? (row[x] & 0x00FFFFFF) : (row[x] | 0xFF000000);
        }
    }
    return out;
}

Handle IconResource::create(const uchar *bytes, qint64 size, bool isIcon, int cx, int cy, const QImage &png)
{
    IconData icon;
    icon.isIcon = isIcon;
    if (!isIcon) {
        if (size < 4)
            return 0;
        // A cursor's hot spot is two little-endian 16-bit values, skipped before the image is
        // parsed.
        icon.hotspot = QPoint(qFromLittleEndian<quint16>(bytes), qFromLittleEndian<quint16>(bytes + 2));
        bytes += 4;
        size -= 4;
    }
    if (isPng(bytes, size)) {
        icon.color = png.isNull() ? decodePng(bytes, size) : png;
    } else if (const auto dib = decodeDib(bytes, size)) {
        icon.color = appearance(*dib);
        icon.mask = dib->mask;
    }
    if (icon.color.isNull())
        return 0;
    if (cx > 0 && cy > 0 && icon.color.size() != QSize(cx, cy)) {
        if (!PackedDib::sizeAllowed(cx, cy))
            return 0;
        icon.color = scaledHere(icon.color, QSize(cx, cy));
        // After scaling, the old mask no longer matches, so it is dropped and transparency rests
        // on the colour image's alpha.
        icon.mask = QImage();
    }
    return GdiHandles::createIcon(icon);
}

} // namespace imaging::standin
