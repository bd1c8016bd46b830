#pragma once

#include "imaging/PictureBytes.h"
#include "imaging/standin/ImageHeaders.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace imaging {

// PNG through libpng, with its own limits on the chunks it keeps in memory, decoded straight
// to 8 bits a channel by libpng's own transformations: 16-bit samples are rounded once a
// transparent colour has been matched on all 16 bits (as the format says; Qt's reader garbles
// those), so no 16-bit copy of the picture is ever made. Of an animated PNG it reads the
// picture every viewer shows.
//
// What a decode takes is found once, before any pixel, by the plan: the header (read by
// ImageHeaders::readPng, the one reader of it), the chunks counted, the scale chosen and the
// memory the decode holds at that scale. A file that is not interlaced is read row by row and,
// at a scale of 2, 4 or 8, shrunk as it is read: each scale x scale box of the file is one
// pixel of the picture, the average of the box weighted by each pixel's alpha (a transparent
// pixel lends the box none of its colour). The memory follows the picture made, not the file:
// the picture, one row of the file and a row of sums. An interlaced file fills each row in
// over seven passes, so it is put together whole first, at its own channels (one for grey,
// three for colour, one more for transparency), and then shrunk: what the standard decoder
// holds of it, and the picture made. Reentrant: nothing is kept beyond a call.
class PngDecoder
{
public:
    enum class Outcome {
        Picture,
        NotPng,
        Damaged,
        TooMuchWork, // more chunks than MaxChunks
        OutOfMemory  // libpng's buffers or the picture's could not be had: the file may be fine
    };
    struct Plan
    {
        Outcome outcome = Outcome::NotPng; // Picture when the file may be decoded
        standin::ImageHeaders::Png header;
        qint64 chunks = 0;
        int scale = 0; // 1, 2, 4 or 8
        // The memory the decode holds at once, at that scale.
        qint64 workingBytes = 0;
    };
    struct Result
    {
        Outcome outcome = Outcome::NotPng;
        // ARGB32 (not premultiplied) when the file has transparency, else RGB32; at 1/scale of
        // the declared size, each side rounded up.
        QImage image;
        QSize declared;
        int scale = 0; // the scale decoded at
    };
    // Chooses the scale to decode at, 1, 2, 4 or 8, from the size the header declares, before
    // any pixel is decoded; any other value refuses the file as damaged.
    using ScaleChooser = std::function<int(QSize)>;
    static Plan plan(const QByteArray &png, const ScaleChooser &chooseScale);
    // The same of bytes in memory or read from their file as the decoder asks (PictureBytes):
    // the chunks are counted by their headers alone, and the decode reads the file a buffer at
    // a time, so that a file decoded holds none of itself in memory.
    static Plan plan(const PictureBytes &png, const ScaleChooser &chooseScale);
    // Decodes as planned (a plan made of these bytes); a plan that refuses gives its refusal.
    static Result decode(const QByteArray &png, const Plan &plan);
    static Result decode(const PictureBytes &png, const Plan &plan);
    static Result decode(const QByteArray &png, const ScaleChooser &chooseScale)
    {
        return decode(png, plan(png, chooseScale));
    }
    // At full size, within PictureCaps::withinCaps (the pictures Qt's readers decode whole
    // beside it: icons, animated frames); null for anything else.
    static QImage decode(const QByteArray &png);

    // The most a chunk other than the image data may hold in memory: only the palette and
    // the transparency chunk are read at all (a few hundred bytes each).
    static constexpr size_t MaxChunkBytes = size_t(64) * 1024;
    // Chunks a file may have. libpng writes its image data in chunks of 8 KB, so 64 MB of
    // it in 8192; each chunk costs the decoder a call and a checksum however small it is.
    static constexpr qint64 MaxChunks = 32768;
    // The chunks of a PNG up to its end, MaxChunks + 1 when there are more; -1 for no PNG, a
    // chunk that claims more bytes than there are, or no end.
    static qint64 chunks(const uchar *data, qint64 size);
};

} // namespace imaging
