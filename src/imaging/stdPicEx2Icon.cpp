// The icon and cursor step of stdPicEx2: the file's directory, the choice of one image by index
// or by size and colour depth, PNG and bitmap images, their masks and alpha, cursor hot spots,
// and the finishing of icon pictures.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/RuntimeError.h"
#include "imaging/ScaledHere.h"
#include "imaging/standin/IconResource.h"
#include "imaging/standin/PackedDib.h"
#include "imaging/standin/SystemInfo.h"
#include "imaging/standin/Win32Math.h"

#include <QtEndian>

namespace imaging {

using namespace standin;

namespace {

struct Entry
{
    // byteCount and offset are read as signed 32-bit, so a value of 2^31 or more becomes negative
    // and is rejected.
    qint64 byteCount = 0;
    qint64 offset = 0;
    quint16 field4 = 0; // planes, or a cursor's hot spot x
    quint16 field6 = 0; // bit count, or a cursor's hot spot y
};

// Reads a header field of an image; a field past the end of the data is a subscript error.
const uchar *field(const uchar *d, qint64 size, qint64 at, qint64 length)
{
    // at 100 with length 16 in 110 bytes throws: the field ends at 116.
    if (at < 0 || at + length > size)
        throw RuntimeError(9);
    return d + at;
}

// A 32-bit value of the original runtime: outside the range is an overflow.
qint32 checked(qint64 v)
{
    if (v < INT32_MIN || v > INT32_MAX)
        throw RuntimeError(6);
    return qint32(v);
}

// The resource form of a cursor image: its hot spot before the image bytes, in a buffer of its
// own so that the caller's bytes are never touched.
QByteArray cursorResource(const uchar *image, qint64 size, quint16 hotX, quint16 hotY)
{
    // A hot spot of (3, 5) gives the prefix 03 00 05 00.
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(hotX, r.data());
    qToLittleEndian<quint16>(hotY, r.data() + 2);
    r.append(reinterpret_cast<const char *>(image), size);
    return r;
}

Handle systemIcon(const uchar *image, qint64 size, bool isIcon, quint16 hotX, quint16 hotY, int cx, int cy,
                  const QImage &png = QImage())
{
    // Icons go to the system as they are; cursors get their hot spot prepended.
    if (isIcon)
        return IconResource::create(image, size, true, cx, cy, png);
    const QByteArray r = cursorResource(image, size, hotX, hotY);
    return IconResource::create(reinterpret_cast<const uchar *>(r.constData()), r.size(), false, cx, cy, png);
}

// An icon picture that owns the handle; the handle goes when no picture can hold it.
PicturePtr ownedIcon(Handle h)
{
    PicturePtr picture = StdPicture::fromHandle(h, StdPicture::TypeIcon, true);
    if (!picture)
        GdiHandles::deleteObject(h);
    return picture;
}

// A premultiplied image of the straight pixels, at the given size when it differs.
GpImagePtr premultipliedImage(const QImage &straight, int cx, int cy)
{
    QImage px = convertedHere(straight, QImage::Format_ARGB32_Premultiplied);
    // A target size that sizeAllowed refuses gives null and not an unscaled image.
    if (cx > 0 && cy > 0 && px.size() != QSize(cx, cy)) {
        if (!PackedDib::sizeAllowed(cx, cy))
            return nullptr;
        px = scaledHere(px, QSize(cx, cy));
    }
    return GpImage::fromPixels(px, GpImage::Format32bppPARGB);
}

// The icon's pixels with transparency as a drawing of it needs them: a 32-bit image's own alpha,
// else the AND mask, where a set bit leaves the pixel clear (a 1-bit icon's white, which would
// invert the screen, becomes opaque black). Adds the alpha kind found to flags.
QImage maskedPixels(const IconResource::Bits &bits, quint32 &flags)
{
    QImage px = convertedHere(bits.color, QImage::Format_ARGB32);
    // A 32-bit image with its own alpha keeps it, and the mask is then ignored.
    if (bits.bitCount == 32)
        flags |= quint32(PixelConversion::scanAlpha(px, false));
    if (flags & ImageFlag::AlphaMask)
        return px;
    for (int y = 0; y < px.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(px.scanLine(y));
        const uchar *mask = bits.mask.constScanLine(y);
        for (int x = 0; x < px.width(); ++x) {
            // Mask bits are read from the high bit down: x = 10 reads byte 1, bit 5. A clear bit
            // makes the pixel opaque.
            if (!((mask[x >> 3] >> (7 - (x & 7))) & 1)) {
                row[x] |= 0xFF000000;
                continue;
            }
            flags |= ImageFlag::StraightAlpha;
            // Under a set bit, a 1-bit icon's white becomes opaque black, and other depths below
            // 32 keep their colour with zero alpha.
            if (bits.bitCount == 1 && (row[x] & 0x00FFFFFF) == 0x00FFFFFF)
                row[x] = 0xFF000000;
            else if (bits.bitCount < 32)
                row[x] &= 0x00FFFFFF;
        }
    }
    return px;
}

} // namespace

// Reads an icon or cursor file from the stream, offers its entries to the pre-load handler and
// makes a picture of one chosen entry. For style 2 it also makes a premultiplied image. Returns
// the type flags and, once an entry is decoded, its alpha kind.
quint32 stdPicEx2::LoadIconData(const StreamPtr &stream, qint64 byteCount, qint32 &style, PicturePtr &picture,
                                GpImagePtr &image, qint32 &iconIndex, qint32 &iconCx, qint32 &iconCy, qint32 &iconDepth,
                                bool &keep, QVariant *param)
{
    picture.reset();
    image.reset();
    if (!stream)
        return 0;
    const QByteArray &bytes = stream->data(); // read in place, never written
    // Only bytes both within byteCount and within the data are read.
    const qint64 size = qMin(byteCount, qint64(bytes.size()));
    if (size < 56)
        return 0;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    // Bytes 0 and 1 must be zero, and byte 2 is 1 for an icon or 2 for a cursor.
    if (d[0] != 0 || d[1] != 0 || (d[2] != 1 && d[2] != 2))
        return 0;
    const bool iconFile = d[2] == 1;
    const int count = qFromLittleEndian<quint16>(d + 4);
    // Three entries make a 54-byte directory.
    const qint64 directorySize = 6 + 16 * qint64(count);
    if (count == 0 || directorySize > size)
        return 0;
    QList<Entry> entries(count);
    for (int n = 0; n < count; ++n) {
        const uchar *e = d + 6 + 16 * n;
        Entry &entry = entries[n];
        entry.byteCount = qint32(qFromLittleEndian<quint32>(e + 8));
        entry.offset = qint32(qFromLittleEndian<quint32>(e + 12));
        entry.field4 = qFromLittleEndian<quint16>(e + 4);
        entry.field6 = qFromLittleEndian<quint16>(e + 6);
        // An image must start past the directory and end within the data.
        if (entry.byteCount < 0 || entry.offset < directorySize || entry.offset + entry.byteCount > size)
            return 0;
    }
    const quint32 typeFlags = ImageFlag::typeBits(iconFile ? PicTypeIcon : PicTypeCursor);

    PreLoadPictureEvent e;
    e.picType = iconFile ? PicTypeIcon : PicTypeCursor;
    e.picProps = PicProps(count);
    for (int n = 0; n < count; ++n) {
        const qint64 at = entries[n].offset;
        // For PNG entries, width and height come big-endian from IHDR. Depth is the icon file's
        // declared bit count when it is 1 to 32, otherwise 32 for grey or colour with alpha, 24
        // for truecolour, and the PNG bit depth for anything else.
        if (IconResource::isPng(field(d, size, at, 4), 4)) {
            const uchar *ihdr = field(d, size, at + 16, 10);
            e.picProps(0, n + 1) = qint32(qFromBigEndian<quint32>(ihdr));
            e.picProps(1, n + 1) = qint32(qFromBigEndian<quint32>(ihdr + 4));
            const int declared = entries[n].field6 & 0xFF;
            const int colourType = ihdr[9];
            e.picProps(2, n + 1) = iconFile && declared >= 1 && declared <= 32 ? declared
                                   : colourType == 4 || colourType == 6        ? 32
                                   : colourType == 2                           ? 24
                                                                               : ihdr[8];
        } else {
            const uchar *header = field(d, size, at, 16);
            e.picProps(0, n + 1) = qint32(qFromLittleEndian<quint32>(header + 4));
            // A DIB header's height covers image and mask, so a stored 64 gives 32.
            e.picProps(1, n + 1) = qint32(qFromLittleEndian<quint32>(header + 8)) / 2;
            e.picProps(2, n + 1) = qFromLittleEndian<quint16>(header + 14);
        }
    }
    e.iconIndex = iconIndex;
    e.iconCx = iconCx;
    e.iconCy = iconCy;
    e.iconDepth = iconDepth;
    quint32 ignoredFill = 0;
    // The handler's index, size and depth are copied back even when it cancels; a cancel returns
    // the type flags with no picture.
    const bool go = offerPreLoad(e, style, keep, &ignoredFill, param, image);
    iconIndex = e.iconIndex;
    iconCx = e.iconCx;
    iconCy = e.iconCy;
    iconDepth = e.iconDepth;
    if (!go)
        return typeFlags;

    if (iconDepth < 0)
        iconDepth = 0;
    // A missing size means the large system size for index 0, the small one for a negative index,
    // and zero for a positive index.
    if (iconCx < 1 || iconCy < 1) {
        const ScreenFacts facts = SystemInfo::facts();
        if (iconIndex == 0) {
            iconCx = facts.iconCx;
            iconCy = facts.iconCy;
        } else if (iconIndex < 0) {
            iconCx = facts.smallIconCx;
            iconCy = facts.smallIconCy;
        } else {
            iconCx = iconCy = 0;
        }
    }

    int chosen = 0;
    if (count > 1 && iconIndex > 0) {
        // A positive index is 1-based and capped at the last entry: 9 of 4 picks entry 3, counting
        // from zero.
        chosen = qMin(iconIndex, count) - 1;
    } else if (count > 1) {
        // Sorted by size (width plus height), then depth; equal keys keep file order.
        QList<QPair<int, qint32>> list;
        for (int n = 0; n < count; ++n) {
            const qint64 sum = qint64(e.picProps(0, n + 1)) + e.picProps(1, n + 1);
            // The key is (width + height) × 256 with the depth in the low byte: 32 by 32 at 32
            // bits gives 16416.
            const qint32 key = checked(sum * 256) | e.picProps(2, n + 1);
            qsizetype at = 0;
            while (at < list.size() && list[at].second <= key)
                ++at;
            list.insert(at, {n, key});
        }
        // A 32 by 32 request gives a target of 16384.
        const qint32 target = checked((qint64(iconCx) + iconCy) * 256);
        auto sizeOf = [&](qsizetype k) { return list[k].second & ~0xFF; };
        qsizetype k = 0;
        // k becomes the first entry whose size is not below the target.
        while (k < count && sizeOf(k) < target)
            ++k;
        if (k < count) {
            // A depth of 0 is filled in by GetScreenDpi.
            if (iconDepth == 0)
                GetScreenDpi(&iconDepth);
            // When the found depth is short, the same size is searched for enough depth. Rows
            // 32@4, 32@8, 48@32 with a wanted depth of 32 pick 32@8, the last of its size;
            // reaching the end picks the last row.
            if ((list[k].second & 0xFF) < iconDepth) {
                qsizetype j = k + 1;
                for (; j < count; ++j) {
                    if (sizeOf(j) > sizeOf(j - 1)) {
                        k = j - 1;
                        break;
                    }
                    if ((list[j].second & 0xFF) >= iconDepth) {
                        k = j;
                        break;
                    }
                }
                if (j >= count)
                    k = count;
            }
        }
        // When nothing reaches the target, the last row (largest, then deepest) is taken.
        chosen = list[k < count ? k : count - 1].first;
    }

    const Entry &entry = entries[chosen];
    const uchar *imageBytes = d + entry.offset;
    quint32 result = 0;
    if (IconResource::isPng(imageBytes, entry.byteCount)) {
        // A PNG image always reports straight alpha.
        result = typeFlags | quint32(AlphaKindStraight);
        // Decoded once, for the system's icon and the image path alike.
        const QImage pixels = IconResource::decodePng(imageBytes, entry.byteCount);
        if (const Handle h =
                systemIcon(imageBytes, entry.byteCount, iconFile, entry.field4, entry.field6, iconCx, iconCy, pixels))
            picture = ownedIcon(h);
        // Other styles are done once the system icon exists.
        if (picture && style != 2)
            return result;
        if (pixels.isNull())
            return result;
        if (picture) {
            // Drawn through the image path: an image of the picture's own size.
            const QSize own = picture->pixelSize();
            iconCx = own.width();
            iconCy = own.height();
            image = premultipliedImage(pixels, iconCx, iconCy);
            return result;
        }
        // The system refused the image: an icon from the pixels themselves.
        IconData icon;
        icon.color = pixels;
        icon.isIcon = iconFile;
        if (!iconFile)
            icon.hotspot = QPoint(entry.field4, entry.field6);
        if (iconCx > 0 && iconCy > 0 && pixels.size() != QSize(iconCx, iconCy))
            icon.color = scaledHere(pixels, QSize(iconCx, iconCy));
        picture = ownedIcon(GdiHandles::createIcon(icon));
        if (!picture)
            return result;
        // Style 2 takes its image from the icon's own pixels at their own size.
        if (style == 2)
            image = premultipliedImage(icon.color, 0, 0);
        return result;
    }

    bool isIcon = iconFile;
    qint32 cx = iconCx, cy = iconCy;
    // DIB entries take the automatic style as 2.
    result = ConvertIconToBitmap(picture, 0, image, style == -1 ? 2 : style, cx, cy, imageBytes, entry.byteCount,
                                 isIcon, entry.field4, entry.field6);
    // Without a picture, no image is returned either.
    if (!picture)
        image.reset();
    return result;
}

// Makes an icon picture and an image, either from a handle or from icon bytes. Mode -1 only wraps
// the handle. Mode -2 makes no picture, only the image. Mode 2 makes both, and any other mode
// makes only the picture. Returns the type and alpha flags, or 0 on failure.
quint32 stdPicEx2::ConvertIconToBitmap(PicturePtr &picture, Handle icon, GpImagePtr &bitmap, qint32 mode, qint32 &cx,
                                       qint32 &cy, const uchar *bytes, qint64 byteCount, bool &isIcon, quint16 hotX,
                                       quint16 hotY)
{
    picture.reset();
    bitmap.reset();
    // A side below 1 makes both sides 0, which means the icon's own size.
    if (cx < 1 || cy < 1)
        cx = cy = 0;
    quint32 flags = 0;
    QImage pixels;
    if (icon) {
        IconData info;
        if (!GdiHandles::getIconInfo(icon, &info))
            return 0;
        isIcon = info.isIcon;
        flags = ImageFlag::typeBits(isIcon ? PicTypeIcon : PicTypeCursor);
        if (mode == -1) {
            // The handle is wrapped as it is, and the picture owns it.
            picture = StdPicture::fromHandle(icon, StdPicture::TypeIcon, true);
            return picture ? flags : 0;
        }
        if (mode != -2) {
            IconData copy = info;
            // A resized copy drops its mask, and the scaled colour image is used alone.
            if (cx > 0 && cy > 0 && copy.color.size() != QSize(cx, cy)) {
                if (!PackedDib::sizeAllowed(cx, cy))
                    return 0;
                copy.color = scaledHere(copy.color, QSize(cx, cy));
                copy.mask = QImage();
            }
            picture = ownedIcon(GdiHandles::createIcon(copy));
            if (!picture)
                return 0;
            if (mode != 2)
                return flags;
        }
        // The handle's pixels already carry its transparency (own alpha or mask).
        pixels = convertedHere(info.color, QImage::Format_ARGB32);
        if (PixelConversion::scanAlpha(pixels, false) != AlphaKindNone)
            flags |= ImageFlag::StraightAlpha;
    } else {
        if (!bytes || byteCount <= 0)
            return 0;
        const auto dib = IconResource::decodeDib(bytes, byteCount);
        if (!dib)
            return 0;
        flags = ImageFlag::typeBits(isIcon ? PicTypeIcon : PicTypeCursor);
        if (mode != -2) {
            picture = ownedIcon(systemIcon(bytes, byteCount, isIcon, hotX, hotY & 0x7FFF, cx, cy));
            if (!picture)
                return 0;
            if (mode != 2)
                return flags;
        }
        pixels = maskedPixels(*dib, flags);
    }
    // Any alpha kind marks the result Transparent.
    if (flags & ImageFlag::AlphaMask)
        flags |= ImageFlag::Transparent;
    // The image matches the picture's real size and is reported in cx and cy; without a picture
    // (mode -2) the pixels keep their own size.
    if (picture) {
        const QSize own = picture->pixelSize();
        cx = own.width();
        cy = own.height();
    }
    bitmap = premultipliedImage(pixels, picture ? cx : 0, picture ? cy : 0);
    return flags;
}

// Finishes an icon picture. Style 2 needs an image and otherwise falls back to 1, while other
// styles drop any image. Styles 1 to 3 hook the picture, always as Transparent. The final style
// and flags go back to the caller.
PicturePtr stdPicEx2::ManageIconPicture(PicturePtr picture, qint32 &style, const StreamPtr &stream, qint64 byteCount,
                                        GpImagePtr &image, quint32 &flags, bool &keep)
{
    if (style == -1) {
        style = 2;
        keep = false;
    }
    if (!image && style == 2)
        style = 1;
    else if (image && style != 2)
        image.reset();
    StreamPtr kept;
    // The stream is kept only when there is one and keep is set.
    if (keep && stream) {
        flags |= ImageFlag::OriginalFormat;
        kept = stream;
        if (style == 0)
            style = 1;
    }
    if (style <= 0 || style > 3)
        return picture;
    if (style == 2)
        flags |= ImageFlag::HasGdipImage | ImageFlag::QualityMask;
    const quint32 hookFlags = flags | ImageFlag::Transparent | ImageFlag::styleBits(style);
    if (!HookPicture(*picture, hookFlags, image, kept, byteCount))
        image.reset();
    return picture;
}

PicturePtr stdPicEx2::ConvertIconHandle(Handle handle, qint32 style, qint32 cx, qint32 cy)
{
    PicturePtr picture;
    GpImagePtr image;
    bool isIcon = true;
    quint32 flags = ConvertIconToBitmap(picture, handle, image, style, cx, cy, nullptr, 0, isIcon, 0, 0);
    // Mode -2 makes no picture, so it returns null here.
    if (flags == 0 || !picture)
        return nullptr;
    bool keep = false;
    return ManageIconPicture(picture, style, nullptr, 0, image, flags, keep);
}

} // namespace imaging
