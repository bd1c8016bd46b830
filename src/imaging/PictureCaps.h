#pragma once

#include <QImage>
#include <QtGlobal>

namespace imaging {

// The limits that every decode of a picture from outside keeps to, whoever decodes it: the
// picture loader, the photo and background pickers, the card photos and the metafile helper.
// A file whose header asks for more is refused before any pixel is decoded. The sides and
// bytes below bound what Qt's readers decode whole (icons) and the metafile drawings; a JPEG, a
// PNG, a TIFF (any of its pages), a BMP or a GIF is decoded at a scale and bounded by its memory.
struct PictureCaps
{
    // Largest image, in pixels per side and in bytes of decoded pixels (32-bit, or 64-bit
    // for files of 16 bits a sample, which the readers decode at 8 bytes a pixel).
    static constexpr int MaxSide = 32768;
    static constexpr qint64 MaxPixelBytes = qint64(256) * 1024 * 1024;
    // A GIF is drawn frame after frame on a canvas of its whole screen: the work of drawing up
    // to a chosen frame (every canvas pixel of every frame before it) is capped. A canvas larger
    // than MaxGifCanvasPixels is read only when its images fill at least half of it.
    static constexpr qint64 MaxGifCanvasPixels = qint64(1024) * 1024;
    static constexpr qint64 MaxGifDecodedPixels = qint64(4) * MaxGifCanvasPixels;
    // A metafile is drawn at the size asked, never larger than this (about 44 x 33 cm at
    // 96 dpi); a frame larger than this at 96 dpi is refused.
    static constexpr qint64 MaxMetafilePixels = qint64(1664) * 1248;
    // The most pixels a picture is decoded at when its door asks no smaller: what a screen or
    // a print shows of it at most. Every fresh megabyte of pixels costs this class of machine
    // some 15 ms of processor time (the memory's first touch), so a 200 MP photo held whole at
    // 32 bits would cost seconds and 800 MB before any work on it. A larger JPEG is decoded at
    // 1/2, 1/4 or 1/8 of its size (the decoder's own scaled decode), a larger PNG, TIFF, BMP or
    // GIF shrunk as it is read; a larger icon, which Qt's reader decodes whole, is refused as too
    // large. It refuses no other picture: those are bounded by the memory their decode needs.
    static constexpr qint64 MaxDecodedPixels = qint64(4096) * 3072;
    // The smallest of those scales that brings a picture of that size within MaxDecodedPixels
    // (8 when none does, 1 when it is within already).
    static constexpr int decodeDivisor(qint64 width, qint64 height)
    {
        int d = 1;
        while (d < 8 && ((width + d - 1) / d) * ((height + d - 1) / d) > MaxDecodedPixels)
            d *= 2;
        return d;
    }
    // Frames of an animated GIF, pages of a TIFF, images of an icon file: more is refused.
    static constexpr int MaxGifFrames = 5000;
    static constexpr int MaxTiffPages = 1000;
    static constexpr int MaxIconImages = 256;
    // Strips or tiles of one TIFF page (a 32768-row scan of one row a strip fits).
    static constexpr qint64 MaxTiffPieces = 65536;
    // Frames of an animated PNG the loader composes; one of more stays the plain PNG it also is.
    static constexpr quint32 MaxApngFrames = 1000;

    // Bytes a reader takes for one decoded pixel of that format, 32-bit formats and smaller
    // counted as 4 (they become 32-bit).
    static constexpr int bytesPerPixel(QImage::Format format)
    {
        switch (format) {
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX16FPx4:
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied: return 8;
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied: return 16;
        default: return 4;
        }
    }

    static constexpr bool withinCaps(qint64 width, qint64 height, int bytesPerPixel = 4)
    {
        return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
               width * height * bytesPerPixel <= MaxPixelBytes;
    }
    static constexpr bool metafileWithinCaps(qint64 width, qint64 height)
    {
        return withinCaps(width, height) && width * height <= MaxMetafilePixels;
    }
};

} // namespace imaging
