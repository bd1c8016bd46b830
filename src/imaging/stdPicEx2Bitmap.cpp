// The bitmap file step of stdPicEx2: BMP files with a core header (12 bytes) or an info header
// (16 to 124 bytes and larger ones read by their first 124), every bit depth, run-length and
// bit-field data, and embedded JPEG or PNG images.
#include "imaging/stdPicEx2.h"

#include "imaging/BmpDecoder.h"
#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/standin/GpImage.h"
#include "imaging/standin/SystemInfo.h"
#include "imaging/standin/Win32Math.h"

#include <array>
#include <climits>
#include <cstring>

namespace imaging {

using namespace standin;

namespace {

constexpr quint32 BitmapType = 0x01000000;
constexpr quint32 Rgb = 0, BitFields = 3; // the compressions of direct colour a section is made of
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
};

// A section made in the file's own format keeps the fourth byte of 32-bit pixels (stored as
// they are, or in the usual masks with none or all of the fourth byte for alpha) as their alpha,
// which the alpha scan then judges.
void keepFourthByte(BmpDecoder::Header &h)
{
    if (h.bits == 32 && h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 && h.masks[2] == 0x000000FF &&
        (h.masks[3] == 0 || h.masks[3] == 0xFF000000)) {
        h.masks[3] = 0xFF000000;
        h.pixels = RowPicture::Pixels::Alpha;
    }
}

} // namespace

quint32 stdPicEx2::LoadBitmapData(const StreamPtr &stream, qint64 byteCount, qint32 &style, PicturePtr &picture,
                                  qint32 *imageDpi, bool &keep, quint32 fillColor, QVariant *param,
                                  const BmpDecoder::Header *given)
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

    auto raise = [&](qint32 width, qint32 height, qint32 alphaCode) {
        PreLoadPictureEvent e;
        e.picType = PicTypeBitmap;
        e.picProps(0, 1) = width;
        e.picProps(1, 1) = height;
        e.picProps(2, 1) = alphaCode;
        GpImagePtr none;
        return offerPreLoad(e, style, keep, &fillColor, param, none);
    };

    // The bitmaps this step makes keep to the loader's caps (a side of PictureCaps::MaxSide at
    // most): a larger one is told as such, by the size its header gives.
    const auto overCaps = [this](qint64 width, qint64 height) {
        width = qAbs(width);
        height = qAbs(height);
        if (width == 0 || height == 0 || GpImage::withinCaps(QSize(int(qMin<qint64>(width, INT_MAX)), int(height))))
            return false;
        m_lastFailure = LoadFailure::TooLarge;
        refuse(
            DoorTexts::tooLarge(QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX))), m_shown));
        return true;
    };

    // The headers as this step reads them, for its events and its kind of picture; whether the
    // pixels are whole is the picture door's decoder's to say (below), as everywhere else the file
    // is read.
    const qint64 headerSize = le32(d + 14);
    qint32 width = 0, height = 0;
    int bitCount = 0;
    bool viaPlainLoader = false; // made the way the plain picture loader makes a bitmap
    quint32 flags = 0;

    if (headerSize == 12) {
        if (size < 26)
            return 0;
        width = le16(d + 18);
        height = le16(d + 20);
        bitCount = le16(d + 24);
        if (le16(d + 22) != 1)
            return 0;
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
            return 0;
        if (overCaps(width, height))
            return BitmapType;
        flags = BitmapType;
        if (!raise(width, height, 0))
            return flags;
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
        width = h.width();
        height = h.height();
        bitCount = h.bitCount();
        if (bitCount != 0 && overCaps(width, height))
            return BitmapType;
        switch (bitCount) {
        case 0:
            return LoadEmbeddedBitmapImage(stream, size, FileHeaderBytes + headerSize, h.compression(), h.imageSize(),
                                           style, picture, keep, fillColor, param);
        case 1:
        case 4:
        case 8: break;
        case 16:
        case 24:
        case 32:
            switch (h.compression()) {
            case Rgb:
            case BitFields: break;
            case 4:
            case 5: return BitmapType;
            default: return 0;
            }
            break;
        default: return 0;
        }
        flags = BitmapType;
        // A 40-byte header is what the plain picture loader reads itself; other headers are
        // built as a section in the file's own format.
        viaPlainLoader = headerSize == 40;
    }

    // The pixels through the picture door's decoder of bitmaps, the one decoder of the format:
    // a file it finds damaged is damaged here too.
    const PictureBytes file(bytes.size() == size ? bytes : bytes.left(size));
    BmpDecoder::Header rows = given && !given->refused.refused() ? *given : BmpDecoder::readHeader(file);
    if (!viaPlainLoader)
        keepFourthByte(rows);
    const BmpDecoder::Result decoded = BmpDecoder::decode(file, rows, 1, 1);
    const QImage &pixels = decoded.image;
    if (pixels.isNull()) {
        failed(decoded.refused.refused() ? decoded.refused.reason : PictureReason::Damaged);
        return flags;
    }
    Handle handle = 0;
    if (viaPlainLoader) {
        const int bits = bitCount == 1 ? 1 : SystemInfo::screenDepth();
        handle = GdiHandles::createDeviceBitmap(pixels, bits);
    } else {
        handle = GdiHandles::createDibSection(pixels, bitCount);
    }
    picture = HandleToPicture(handle, StdPicture::TypeBitmap);
    if (!picture) {
        GdiHandles::deleteObject(handle);
        failed(PictureReason::OutOfMemory); // its pixels were decoded: only their bitmap failed
        return flags;
    }
    if (viaPlainLoader) {
        if (keep)
            picture->keepOriginalBytes(bytes.size() == size ? bytes : bytes.left(size));
    } else if (keep) {
        flags |= ImageFlag::OriginalFormat;
    }

    if (bitCount == 32)
        flags |= quint32(PixelConversion::GetAlphaType(nullptr, handle));
    if (!raise(width, height, qint32((flags & ImageFlag::AlphaMask) >> 29)))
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
