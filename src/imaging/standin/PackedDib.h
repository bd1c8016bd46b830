#pragma once

#include "imaging/PictureCaps.h"

#include <QImage>

#include <array>

namespace imaging::standin {

// The pixels of a device-independent bitmap as they are stored in BMP files, icon images and
// bitmap resources, turned into a 32-bit image (what CreateDIBSection followed by SetDIBits
// gives). Every read stays inside the bytes handed in; nothing is written to them.
class PackedDib
{
public:
    enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

    struct Format
    {
        qint32 width = 0;
        qint32 height = 0; // negative: rows stored top-down
        int bitCount = 0;  // 1, 4, 8, 16, 24 or 32
        quint32 compression = Rgb;
        std::array<quint32, 4> masks{}; // red, green, blue, alpha (bit fields)
        // Colour table as 0xAARRGGBB with alpha 255; entries beyond it draw black.
        QList<QRgb> palette;
        // 32-bit pixels keep their fourth byte as alpha; otherwise every pixel is opaque.
        bool keepAlphaByte = false;
    };

    // Largest bitmap made, in pixels per side and in bytes of 32-bit pixels.
    static constexpr int MaxSide = PictureCaps::MaxSide;
    static constexpr qint64 MaxPixelBytes = PictureCaps::MaxPixelBytes;

    // Bytes in one stored row (rows are padded to four bytes), in 64 bits.
    static qint64 rowBytes(qint64 width, int bitCount);
    // Whether a bitmap of this size may be made at all.
    static bool sizeAllowed(qint64 width, qint64 height);

    // Reads up to `entries` colour-table entries of entrySize bytes (4: B, G, R, reserved;
    // 3: B, G, R), never more than 2^bitCount and never past size.
    static QList<QRgb> readPalette(const uchar *data, qint64 size, qint64 at, qint64 entries, int entrySize,
                                   int bitCount);

    // The image top-down (Format_ARGB32 when keepAlphaByte and 32 bits, else Format_RGB32);
    // null when the format is not one a DIB can have, or the size is refused. Uncompressed
    // rows missing from the data, and pixels that run-length data skips, stay black.
    static QImage decode(const Format &format, const uchar *pixels, qint64 size);
};

} // namespace imaging::standin
