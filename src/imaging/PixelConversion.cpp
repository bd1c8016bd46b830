/*
 * Classifies 32-bit pixels as carrying no, straight or premultiplied alpha, and moves pixels
 * between images and bitmap pictures. The conversions build new DIB sections, wrap them as
 * pictures and delete the handle when wrapping fails. GetAlphaType feeds the flag word
 * BitmapHandleToPicture returns and the choice RemoveAlphaChannel makes.
 */
#include "imaging/PixelConversion.h"

#include "imaging/ImageFlags.h"
#include "imaging/RuntimeError.h"
#include "imaging/standin/Graphics.h"
#include "imaging/standin/Win32Math.h"

#include <QPainter>

namespace imaging {

using namespace standin;

namespace {

// Bits recording which kinds of pixel scanAlpha has met: all-zero, alpha 0 with colour, alpha 255,
// and alpha in between.
enum Mark { MarkZero = 1, MarkClear = 2, MarkOpaque = 4, MarkPartial = 8 };

// Each edge is rounded half to even, so x 2.5 gives 2 and width 3.5 gives 4.
QRect roundedBounds(const GpImage &image)
{
    const QRectF b = image.bounds();
    return QRect(int(roundHalfEven(b.x())), int(roundHalfEven(b.y())), int(roundHalfEven(b.width())),
                 int(roundHalfEven(b.height())));
}

} // namespace

qint32 PixelConversion::scanAlpha(const QImage &pixels, bool bottomUpMemory)
{
    // Anything not 32 bits deep, or empty, counts as having no alpha.
    if (pixels.isNull() || pixels.depth() != 32 || pixels.width() <= 0 || pixels.height() <= 0)
        return AlphaKindNone;
    const int w = pixels.width(), h = pixels.height();
    auto row = [&](int i) {
        return reinterpret_cast<const quint32 *>(pixels.constScanLine(bottomUpMemory ? h - 1 - i : i));
    };
    int marks = 0;
    // Starts unequal to the first pixel so that it is examined; after that, runs of equal pixels
    // are looked at once.
    quint32 previous = row(0)[0] ^ 1u;
    for (int i = 0; i < h; ++i) {
        const quint32 *px = row(i);
        for (int x = 0; x < w; ++x) {
            const quint32 p = px[x];
            if (p == previous)
                continue;
            previous = p;
            const quint32 a = p >> 24;
            if (p == 0) {
                marks |= MarkZero;
            } else if (a == 0) {
                // Colour under zero alpha cannot be premultiplied, so it is straight once partial
                // alpha or both clear and opaque pixels have been met.
                if ((marks & MarkPartial) || ((marks & MarkClear) && (marks & MarkOpaque)))
                    return AlphaKindStraight;
                marks |= MarkClear;
            } else if (a == 255) {
                if (marks & MarkClear)
                    return AlphaKindStraight;
                marks |= MarkOpaque;
            } else {
                const quint32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // A premultiplied channel never exceeds its alpha: 0x80FF0000 (red 255 over alpha
                // 128) is straight, and 0x80402010 is only marked partial.
                if (r > a || g > a || b > a)
                    return AlphaKindStraight;
                marks |= MarkPartial;
            }
        }
    }
    // Only fully transparent zeros and opaque pixels, such as 0x00000000 beside 0xFF102030, count
    // as straight alpha.
    if (marks == (MarkZero | MarkOpaque))
        return AlphaKindStraight;
    if (marks & MarkPartial)
        return AlphaKindPremultiplied;
    return AlphaKindNone;
}

qint32 PixelConversion::GetAlphaType(GpImage *image, Handle bitmap)
{
    if (image) {
        // Pixels decoded without an alpha channel need no scan (and no alpha copy to scan).
        const QImage px = image->pixels();
        if (!px.isNull() && !px.hasAlphaChannel())
            return AlphaKindNone;
        QImage locked;
        // The frame is read locked as straight ARGB over its rounded bounds; a lock failure
        // reports no alpha.
        if (image->lockBits(roundedBounds(*image), GpImage::Format32bppARGB, &locked) != GpImage::Ok)
            return AlphaKindNone;
        return scanAlpha(locked, false);
    }
    if (bitmap) {
        BitmapInfo bm;
        // A handle that yields no bitmap info, no pixel bits or fewer than 32 bits per pixel has
        // no alpha to scan.
        if (!GdiHandles::getObject(bitmap, &bm) || !bm.hasBits || bm.bitsPixel < 32)
            return AlphaKindNone;
        // The loader's DIB sections are bottom-up: memory starts with the bottom row.
        return scanAlpha(GdiHandles::bitmapPixels(bitmap), true);
    }
    return AlphaKindNone;
}

bool PixelConversion::Convert32bppImage(GpImagePtr &image, PicturePtr &picture, bool straight)
{
    const quint32 format = straight ? GpImage::Format32bppARGB : GpImage::Format32bppPARGB;
    // Needs a picture whose bitmap has exactly 32 bits and its own bits; the image then takes
    // those pixels in the chosen layout.
    if (!image) {
        if (!picture)
            return false;
        BitmapInfo bm;
        if (!GdiHandles::getObject(picture->handle(), &bm) || bm.bitsPixel != 32 || !bm.hasBits)
            return false;
        image = GpImage::fromPixels(GdiHandles::bitmapPixels(picture->handle()), format);
        return image != nullptr;
    }
    // The lock starts at the origin with the rounded size, and picture is only replaced once the
    // new DIB is wrapped.
    const QRect r = roundedBounds(*image);
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    QImage locked;
    if (image->lockBits(QRect(QPoint(0, 0), r.size()), format, &locked) != GpImage::Ok)
        return false;
    const Handle dib = GdiHandles::createDibSection(locked);
    if (!dib)
        return false;
    PicturePtr made = StdPicture::fromHandle(dib, StdPicture::TypeBitmap);
    if (!made) {
        GdiHandles::deleteObject(dib);
        return false;
    }
    picture = std::move(made);
    return true;
}

int PixelConversion::RenderImageToDib(GpImage *image, Handle *bitmap, quint32 fillArgb)
{
    if (!image || !bitmap)
        return 3;
    const QRect r = roundedBounds(*image);
    // Sides beyond GpImage::MaxSide, or more than GpImage::MaxPixelBytes at four bytes a pixel,
    // are refused before any allocation.
    if (r.width() <= 0 || r.height() <= 0 || r.width() > GpImage::MaxSide || r.height() > GpImage::MaxSide ||
        qint64(r.width()) * r.height() * 4 > GpImage::MaxPixelBytes)
        return 3;
    const QImage pixels = image->pixels();
    if (pixels.isNull())
        return 3;
    // Opaque pixels cover the fill whatever it is: the bitmap shares them.
    if (pixels.format() == QImage::Format_RGB32 && pixels.size() == r.size() && r.topLeft().isNull()) {
        const Handle h = GdiHandles::createDibSection(pixels);
        if (!h)
            return 3;
        *bitmap = h;
        return 0;
    }
    // Drawn over an opaque fill the result is opaque, and held as such so that drawing it
    // later needs no conversion.
    const bool opaque = qAlpha(fillArgb) == 255;
    // Premultiplied when the fill lets pixels show through.
    QImage dib(r.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (dib.isNull())
        return 3;
    {
        // The painter lives only inside this block, so drawing has ended before the DIB section is
        // made from dib.
        QPainter p(&dib);
        Graphics g(&p);
        g.clear(fillArgb);
        // The source rectangle is the image's rounded bounds, drawn at the bitmap's origin.
        g.drawImageRectRect(pixels, QRectF(0, 0, r.width(), r.height()), QRectF(r));
    }
    const Handle h = GdiHandles::createDibSection(dib);
    if (!h)
        return 3;
    *bitmap = h;
    return 0;
}

bool PixelConversion::GdiplusImageToPicture(GpImage *image, PicturePtr &picture, quint32 flags)
{
    if (!image)
        return false;
    // With the alpha-mask flag the pixels keep their alpha in the layout the straight flag picks;
    // otherwise they are flattened over opaque white.
    if (flags & ImageFlag::AlphaMask) {
        // Shares ownership only for the call; the caller keeps the image.
        GpImagePtr borrowed(image, [](GpImage *) {});
        // Its result is not used; success is judged by picture below.
        Convert32bppImage(borrowed, picture, (flags & ImageFlag::StraightAlpha) != 0);
    } else {
        Handle dib = 0;
        if (RenderImageToDib(image, &dib, 0xFFFFFFFF) == 0) {
            picture = StdPicture::fromHandle(dib, StdPicture::TypeBitmap);
            if (!picture)
                GdiHandles::deleteObject(dib);
        }
    }
    return picture != nullptr;
}

quint32 PixelConversion::BitmapHandleToPicture(Handle &handle, PicturePtr &picture, bool detectAlpha, bool wrapHandle)
{
    BitmapInfo bm;
    // 0 only when the handle yields no bitmap info; every other path returns 0x01000000.
    if (!GdiHandles::getObject(handle, &bm))
        return 0;
    // Wrapping keeps the caller's handle itself; otherwise handle is replaced by a DIB-section
    // copy, and set to 0 when the copy cannot be wrapped.
    if (wrapHandle) {
        picture = StdPicture::fromHandle(handle, StdPicture::TypeBitmap);
        return 0x01000000;
    }
    handle = GdiHandles::copyAsDibSection(handle);
    if (!handle)
        return 0x01000000;
    picture = StdPicture::fromHandle(handle, StdPicture::TypeBitmap);
    if (!picture) {
        GdiHandles::deleteObject(handle);
        handle = 0;
        return 0x01000000;
    }
    // The alpha kind of the copy is ORed into the returned flags for 32-bit bitmaps.
    if (detectAlpha && bm.bitsPixel == 32)
        return quint32(GetAlphaType(nullptr, handle)) | 0x01000000;
    return 0x01000000;
}

int PixelConversion::AlignedRowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to 32 bits: width 3 at 24 bits gives 72 bits, rounded up to 96, so 12 bytes.
    const qint64 bits = (qint64(width) * bitsPerPixel + 31) & ~qint64(31);
    const qint64 bytes = bits / 8;
    // A row too long for an int throws RuntimeError(6).
    if (bytes > INT32_MAX || bytes < INT32_MIN)
        throw RuntimeError(6);
    return int(bytes);
}

PicturePtr PixelConversion::RemoveAlphaChannel(const PicturePtr &picture)
{
    if (!picture)
        return nullptr;
    BitmapInfo bm;
    const Handle h = picture->handle();
    // The same picture comes back unless it is a 32-bit bitmap whose pixels scan as having alpha.
    if (h == 0 || !GdiHandles::getObject(h, &bm) || bm.bitsPixel != 32 || GetAlphaType(nullptr, h) == AlphaKindNone)
        return picture;
    const Handle copy = GdiHandles::copyAsDibSection(h);
    if (!copy)
        return picture;
    // The pixels are copied out before the DIB copy is deleted.
    QImage pixels = GdiHandles::bitmapPixels(copy).copy();
    GdiHandles::deleteObject(copy);
    for (int y = 0; y < pixels.height(); ++y) {
        uchar *row = pixels.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            row[x * 4 + 3] = 255; // colour bytes stay as stored
    }
    pixels.reinterpretAsFormat(QImage::Format_RGB32);
    const Handle opaque = GdiHandles::createDibSection(pixels);
    PicturePtr made = StdPicture::fromHandle(opaque, StdPicture::TypeBitmap);
    if (!made) {
        GdiHandles::deleteObject(opaque);
        return picture;
    }
    return made;
}

PicturePtr PixelConversion::WrapImageHandleToStdPicture(Handle handle)
{
    if (handle == 0)
        return nullptr;
    PicturePtr picture;
    Handle h = handle;
    // A non-zero result means the handle is a bitmap, wrapped as it stands; otherwise it is tried
    // as an icon.
    if (BitmapHandleToPicture(h, picture, false, true) != 0)
        return picture;
    if (GdiHandles::getIconInfo(handle, nullptr))
        return StdPicture::fromHandle(handle, StdPicture::TypeIcon);
    return nullptr;
}

} // namespace imaging
