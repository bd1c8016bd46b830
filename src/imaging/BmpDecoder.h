#pragma once

#include "imaging/DoorTypes.h"
#include "imaging/PictureBytes.h"
#include "imaging/RowPicture.h"

#include <QImage>
#include <QSize>

namespace imaging {

// BMP, one of the decoders the plan asks (PicturePlan.h), read a row at a time in the order the file stores them (from
// the bottom, or from the top for a negative height) and shrunk as it is read (RowPicture): the memory follows the
// picture made, not the file. Takes what Windows and the common editors write: the core header (12 bytes) and the
// larger ones (16 to 124 bytes and more, read by their first fields), 1, 4, 8, 16, 24 and 32 bits, run-length data of 8
// and 4 bits, bit fields (an alpha mask in the headers that hold one). A bitmap wrapping a JPEG or a PNG is the
// loader's own decoder's.
//
// The header read finds the size, the layout and where the rows start before any row is read.
// Reentrant: nothing is kept beyond a call.
class BmpDecoder
{
public:
    struct Header
    {
        // No bitmap, damaged or of a layout this decoder does not read, or a size past
        // RowPicture::withinSize.
        DecoderRefusal refused{PictureReason::NotAPicture, {}};
        QSize size;
        static constexpr int tag = 1; // a bitmap has no orientation tag
        // Refused for a JPEG or a PNG inside (bit count 0), which only the picture loader's own
        // step for bitmaps reads.
        bool wrapsPicture = false;
        bool topDown = false;
        int bits = 0;
        quint32 compression = 0; // 0 none, 1 run-length 8, 2 run-length 4, 3 bit fields
        quint32 masks[4] = {};   // red, green, blue and alpha of 16 and 32 bits
        qint64 tableAt = 0;      // the colour table
        int tableEntries = 0;
        int tableEntryBytes = 4; // 3 for the core header
        qint64 pixelsAt = 0;     // the first stored row, or the run-length data
        RowPicture::Pixels pixels = RowPicture::Pixels::Opaque;
        qint64 rowBytes() const { return (qint64(size.width()) * bits + 31) / 32 * 4; }
    };
    struct Result
    {
        DecoderRefusal refused; // damaged, or out of memory (the file may be fine)
        QImage image;           // RGB32, or ARGB32 (not premultiplied) with an alpha mask
    };

    static Header readHeader(const PictureBytes &bytes);
    // The memory a decode at 1/scale (1, 2, 4 or 8) holds at once (`turn` is always 1).
    static qint64 workingBytes(const Header &header, int scale, int turn);
    // Decodes as the header says, at 1/scale of its size (each side rounded up; `turn` is
    // always 1).
    static Result decode(const PictureBytes &bytes, const Header &header, int scale, int turn);
};

} // namespace imaging
