#pragma once

#include "imaging/DoorTypes.h"
#include "imaging/PictureBytes.h"
#include "imaging/standin/ImageHeaders.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace imaging {

// PNG through libpng, one of the decoders the plan asks (PicturePlan.h): its header read once,
// the memory a decode holds at a scale, and a decode as planned. libpng keeps its own limits on
// the chunks it holds in memory, and decodes straight to 8 bits a channel by its own
// transformations: 16-bit samples are rounded once a transparent colour has been matched on all
// 16 bits (as the format says; Qt's reader garbles those), so no 16-bit copy of the picture is
// ever made. Of an animated PNG it reads the picture every viewer shows.
//
// The header read walks the chunks once by their own headers, up to the end: it counts them,
// reads the image header, whether a transparency chunk comes before the image data, the first
// physical size chunk's density, and the bytes of image data. A file that is not interlaced is
// read row by row and, at a scale of 2, 4 or 8, shrunk as it is read: each scale x scale box of
// the file is one pixel of the picture, the average of the box weighted by each pixel's alpha
// (a transparent pixel lends the box none of its colour). The memory follows the picture made,
// not the file: the picture, one row of the file and a row of sums. An interlaced file fills
// each row in over seven passes, so it is put together whole first, at its own channels (one
// for grey, three for colour, one more for transparency), and then shrunk: what the standard
// decoder holds of it, and the picture made. Reentrant: nothing is kept beyond a call.
class PngDecoder
{
public:
    struct Header
    {
        DecoderRefusal refused;       // no PNG, damaged, or more chunks than MaxChunks
        QSize size;                   // as stored
        static constexpr int tag = 1; // a PNG has no orientation tag
        int depth = 0;
        int colour = 0;
        bool interlaced = false;
        bool transparent = false; // an alpha channel, or a transparency chunk before the image data
        std::optional<standin::ImageHeaders::Resolution> density;
        qint64 chunks = 0;
    };
    // The header of bytes in memory or read from their file as the decoder asks (PictureBytes):
    // the chunks are walked by their headers alone.
    static Header readHeader(const PictureBytes &png);
    // The memory a decode at 1/scale (1, 2, 4 or 8) holds at once (`turn` is always 1).
    static qint64 workingBytes(const Header &header, int scale, int turn);

    struct Result
    {
        DecoderRefusal refused; // damaged, or out of memory: libpng's buffers or the picture's
                                // could not be had (the file may be fine)
        // ARGB32 (not premultiplied) when the file has transparency, else RGB32; at 1/scale of
        // the size as stored, each side rounded up.
        QImage image;
    };
    // Decodes bytes whose header this is at 1/scale (`turn` is always 1); a refused header
    // gives its refusal. The file is read a buffer at a time, so that a file decoded holds none
    // of itself in memory.
    static Result decode(const PictureBytes &png, const Header &header, int scale, int turn);
    // At full size, within PictureCaps::withinCaps (the pictures Qt's readers decode whole
    // beside it: icons, animated frames); null for anything else.
    static QImage decode(const QByteArray &png);

    // The most a chunk other than the image data may hold in memory: only the palette and
    // the transparency chunk are read at all (a few hundred bytes each).
    static constexpr size_t MaxChunkBytes = size_t(64) * 1024;
    // Chunks a file may have. libpng writes its image data in chunks of 8 KB, so 64 MB of
    // it in 8192; each chunk costs the decoder a call and a checksum however small it is.
    static constexpr qint64 MaxChunks = 32768;
};

} // namespace imaging
