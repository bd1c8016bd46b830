// The bitmap file step of stdPicEx2: BMP files with a core header (12 bytes) or an info header
// (16 to 124 bytes and larger ones read by their first 124), every bit depth, run-length and
// bit-field data, and embedded JPEG or PNG images.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/standin/GpImage.h"
#include "imaging/standin/PackedDib.h"
#include "imaging/standin/SystemInfo.h"
#include "imaging/standin/Win32Math.h"

#include <array>
#include <cstring>

namespace imaging {

using namespace standin;

namespace {

constexpr quint32 BitmapType = 0x01000000;
constexpr qint64 FileHeaderBytes = 14;
constexpr int RecordBytes = 124; // the largest header the decoder reads

quint16 le16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The info header as far as the file gives it (fields a short header does not reach stay 0).
struct InfoHeader
{
    std::array<uchar, RecordBytes> bytes{};
    qint32 width() const { return qint32(le32(&bytes[4])); }
    qint32 height() const { return qint32(le32(&bytes[8])); }
    quint16 planes() const { return le16(&bytes[12]); }
    quint16 bitCount() const { return le16(&bytes[14]); }
    quint32 compression() const { return le32(&bytes[16]); }
    quint32 imageSize() const { return le32(&bytes[20]); }
    qint32 xPelsPerMeter() const { return qint32(le32(&bytes[24])); }
    quint32 colorsUsed() const { return le32(&bytes[32]); }
    quint32 mask(int i) const { return le32(&bytes[40 + 4 * i]); }
};

// Where the pixels start: the file's own offset field when it points at or after the offset the
// headers and colour table give and the pixel data fit from there; else right after the table.
qint64 pixelStart(const uchar *d, qint64 size, qint64 computed, qint64 pixelBytes)
{
    const qint64 declared = le32(d + 10);
    if (declared > computed && pixelBytes >= 0 && declared + pixelBytes <= size)
        return declared;
    return computed;
}

} // namespace

quint32 stdPicEx2::LoadBitmapData(const StreamPtr &stream, qint64 byteCount, qint32 &style, PicturePtr &picture,
                                  qint32 *imageDpi, bool &keep, quint32 fillColor, QVariant *param)
{
    picture.reset();
    if (!stream)
        return 0;
    // The file is read in place and never written.
    const QByteArray &bytes = stream->data();
    const qint64 size = qMin(byteCount, qint64(bytes.size()));
    if (size < 18)
        return 0;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    if (d[0] != 'B' || d[1] != 'M')
        return 0;

    // A size over the caps is told as such, before any size check on the data.
    auto overCaps = [](qint64 width, qint64 height) {
        width = qAbs(width);
        height = qAbs(height);
        return width > 0 && height > 0 &&
               (width > GpImage::MaxSide || height > GpImage::MaxSide || width * height * 4 > GpImage::MaxPixelBytes);
    };

    auto raise = [&](qint32 width, qint32 height, qint32 alphaCode) {
        PreLoadPictureEvent e;
        e.picType = PicTypeBitmap;
        e.picProps(0, 1) = width;
        e.picProps(1, 1) = height;
        e.picProps(2, 1) = alphaCode;
        GpImagePtr none;
        return offerPreLoad(e, style, keep, &fillColor, param, none);
    };

    const qint64 headerSize = le32(d + 14);
    PackedDib::Format format;
    qint64 pixelOffset = 0;
    qint64 pixelBytes = 0;       // what the pixel data may take, from pixelOffset
    bool viaPlainLoader = false; // made the way the plain picture loader makes a bitmap
    quint32 flags = 0;

    if (headerSize == 12) {
        if (size < 26)
            return 0;
        format.width = le16(d + 18);
        format.height = le16(d + 20);
        format.bitCount = le16(d + 24);
        if (le16(d + 22) != 1)
            return 0;
        if (format.bitCount != 1 && format.bitCount != 4 && format.bitCount != 8 && format.bitCount != 24)
            return 0;
        if (overCaps(format.width, format.height)) {
            m_lastFailure = LoadFailure::TooLarge;
            return BitmapType;
        }
        const qint64 table = format.bitCount <= 8 ? 3 * (qint64(1) << format.bitCount) : 0;
        const qint64 rows = format.height * PackedDib::rowBytes(format.width, format.bitCount);
        // Short of its pixels: refused here, as with the larger headers, rather than handed to
        // a reader that would fill the whole declared size first.
        if (size < 26 + table + rows) {
            m_lastFailure = LoadFailure::Damaged;
            return BitmapType;
        }
        flags = BitmapType;
        if (!raise(format.width, format.height, 0))
            return flags;
        format.palette = PackedDib::readPalette(d, size, 26, table / 3, 3, format.bitCount);
        pixelOffset = pixelStart(d, size, 26 + table, rows);
        pixelBytes = size - pixelOffset;
        viaPlainLoader = true;
    } else {
        if (headerSize < 16 || size < FileHeaderBytes + headerSize)
            return 0;
        InfoHeader h;
        std::memcpy(h.bytes.data() + 4, d + 18, size_t(qMin<qint64>(headerSize, RecordBytes) - 4));
        if (h.planes() != 1)
            return 0;
        if (h.xPelsPerMeter() > 0 && imageDpi)
            *imageDpi = qint32(roundHalfEven(h.xPelsPerMeter() * 0.0254));
        format.width = h.width();
        format.height = h.height();
        format.bitCount = h.bitCount();
        format.compression = h.compression();
        if (format.bitCount != 0 && overCaps(format.width, format.height)) {
            m_lastFailure = LoadFailure::TooLarge;
            return BitmapType;
        }
        const qint64 absHeight = qAbs(qint64(format.height));
        const qint64 rows = absHeight * PackedDib::rowBytes(format.width, format.bitCount);
        const qint64 afterHeader = FileHeaderBytes + headerSize;
        qint64 computed = afterHeader;
        qint64 needed = 0;

        switch (format.bitCount) {
        case 0:
            return LoadEmbeddedBitmapImage(stream, size, afterHeader, h.compression(), h.imageSize(), style, picture,
                                           keep, fillColor, param);
        case 1:
        case 4:
        case 8: {
            const qint64 colours = h.colorsUsed() ? qint64(h.colorsUsed()) : qint64(1) << format.bitCount;
            computed += 4 * colours;
            const bool rle = format.compression == PackedDib::Rle8 || format.compression == PackedDib::Rle4;
            pixelBytes = rle ? qint64(h.imageSize()) : rows;
            needed = computed + pixelBytes;
            format.palette = PackedDib::readPalette(d, size, afterHeader, colours, 4, format.bitCount);
            break;
        }
        case 16:
        case 24:
        case 32:
            switch (format.compression) {
            case PackedDib::Rgb: break;
            case PackedDib::BitFields:
                if (headerSize <= 40 && format.bitCount != 24)
                    computed += 12;
                break;
            case 4:
            case 5: return BitmapType;
            default: return 0;
            }
            if (h.colorsUsed() > 0)
                computed += 4 * qint64(h.colorsUsed());
            pixelBytes = rows;
            needed = computed + rows;
            break;
        default: return 0;
        }

        flags = BitmapType;
        if (size < needed) {
            m_lastFailure = LoadFailure::Damaged;
            return flags;
        }
        if (format.compression == PackedDib::BitFields) {
            for (int i = 0; i < 4; ++i)
                format.masks[i] = headerSize <= 40 ? (i < 3 ? le32(d + afterHeader + 4 * i) : 0u) : h.mask(i);
        }
        pixelOffset = pixelStart(d, size, computed, pixelBytes);
        if (format.compression == PackedDib::Rle8 || format.compression == PackedDib::Rle4)
            pixelBytes = h.imageSize() ? qMin<qint64>(h.imageSize(), size - pixelOffset) : size - pixelOffset;
        else
            pixelBytes = size - pixelOffset;
        // A 40-byte header is what the plain picture loader reads itself; other headers are
        // built as a section in the file's own format.
        viaPlainLoader = headerSize == 40;
    }

    format.keepAlphaByte = !viaPlainLoader;
    const QImage pixels = PackedDib::decode(format, d + pixelOffset, pixelBytes);
    if (pixels.isNull())
        return flags;
    Handle handle = 0;
    if (viaPlainLoader) {
        const int bits = format.bitCount == 1 ? 1 : SystemInfo::screenDepth();
        handle = GdiHandles::createDeviceBitmap(pixels, bits);
    } else {
        handle = GdiHandles::createDibSection(pixels, format.bitCount);
    }
    picture = HandleToPicture(handle, StdPicture::TypeBitmap);
    if (!picture) {
        GdiHandles::deleteObject(handle);
        return flags;
    }
    if (viaPlainLoader) {
        if (keep)
            picture->keepOriginalBytes(bytes.size() == size ? bytes : bytes.left(size));
    } else if (keep) {
        flags |= ImageFlag::OriginalFormat;
    }

    if (format.bitCount == 32)
        flags |= quint32(PixelConversion::GetAlphaType(nullptr, handle));
    if (!raise(format.width, format.height, qint32((flags & ImageFlag::AlphaMask) >> 29)))
        picture.reset();
    return flags;
}

// Bit count 0: the pixels are a JPEG or PNG file after the headers. An image size of 0 takes
// everything from there to the end of the data.
quint32 stdPicEx2::LoadEmbeddedBitmapImage(const StreamPtr &stream, qint64 size, qint64 start, quint32 compression,
                                           quint32 imageSize, qint32 &style, PicturePtr &picture, bool &keep,
                                           quint32 fillColor, QVariant *param)
{
    if (compression != 4 && compression != 5)
        return 0;
    quint32 flags = BitmapType;
    if (size < start + qint64(imageSize))
        return flags;
    const qint64 length = imageSize ? qint64(imageSize) : size - start;
    GpImagePtr image = GpImage::loadFromData(stream->data().mid(start, length));
    if (!image)
        return flags;
    PreLoadPictureEvent e;
    e.picType = PicTypeBitmap;
    e.picProps(0, 1) = qint32(roundHalfEven(image->bounds().width()));
    e.picProps(1, 1) = qint32(roundHalfEven(image->bounds().height()));
    // The image drawn over opaque white into a bitmap picture.
    auto overWhite = [&] {
        Handle dib = 0;
        if (PixelConversion::RenderImageToDib(image.get(), &dib, 0xFFFFFFFF) != 0)
            return;
        picture = HandleToPicture(dib, StdPicture::TypeBitmap);
        if (!picture)
            GdiHandles::deleteObject(dib);
    };
    switch (GetPictureTypeFromRawFormat(image->rawFormat())) {
    case PicTypeJpeg:
        e.picProps(2, 1) = 0;
        if (!offerPreLoad(e, style, keep, &fillColor, param, image))
            return flags;
        overWhite();
        break;
    case PicTypePng: {
        const qint32 alpha = PixelConversion::GetAlphaType(image.get(), 0);
        flags |= quint32(alpha);
        e.picProps(2, 1) = alpha / 0x20000000;
        if (!offerPreLoad(e, style, keep, &fillColor, param, image))
            return flags;
        if (alpha != AlphaKindNone)
            PixelConversion::Convert32bppImage(image, picture, alpha == AlphaKindStraight);
        else
            overWhite();
        break;
    }
    default: break;
    }
    return flags;
}

} // namespace imaging
