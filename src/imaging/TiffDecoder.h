#pragma once

#include "imaging/DoorTypes.h"
#include "imaging/PictureBytes.h"
#include "imaging/RowPicture.h"
#include "imaging/standin/ImageHeaders.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace imaging {

// TIFF through libtiff, one of the decoders the plan asks (PicturePlan.h): a page of a file (a scanner's, a fax's, a
// camera's; the first unless asked), read a row at a time and shrunk as it is read (RowPicture): the memory follows the
// picture made, not the page. Its own codecs read what scanners write (uncompressed, LZW, deflate, PackBits, JPEG,
// fax), grey of 1 to 16 bits, colour of 8 or 16, CMYK of 16, samples of floating point (32 or 16 bits, 0 to 1 the
// range of light), palettes, alpha; any other layout libtiff turns into colour (CMYK of 8 bits, YCbCr, Lab, planes
// stored apart, tiles) is read through its own conversion, a band of strips or tiles at a time. Classic TIFF and
// BigTIFF alike.
//
// The header read finds what the decode takes before any row is read: the first page's size,
// its orientation tag, the pixels it is made of, the pages and pieces the file lists (refused
// past PictureCaps' limits, as no scanner writes them) and what libtiff holds at once to read
// its rows. The file is read as libtiff asks, never whole. Reentrant: nothing is kept beyond a
// call, and libtiff's messages go to the call's own handlers.
class TiffDecoder
{
public:
    struct Header
    {
        // No TIFF, damaged, a size past RowPicture::withinSize, or more pages or pieces than
        // PictureCaps allows.
        DecoderRefusal refused{PictureReason::NotAPicture, {}};
        int page = 0; // the page read, counted from 0
        QSize size;   // of that page, as stored
        int tag = 1;  // the orientation tag, 1 to 8 (EXIF took its meanings)
        std::optional<standin::ImageHeaders::Resolution> density; // of that page
        int pages = 0;
        RowPicture::Pixels pixels = RowPicture::Pixels::Opaque;
        // Read through libtiff's own conversion to colour, `bandRows` rows at a time.
        bool converted = false;
        int bandRows = 0;
        // What libtiff holds at once beside the picture: a strip's or a tile's bytes as stored
        // and decoded, and a band of converted rows.
        qint64 readerBytes = 0;
    };
    struct Result
    {
        DecoderRefusal refused; // damaged, or out of memory (the file may be fine)
        QImage image;           // Grayscale8, RGB32 or ARGB32 (not premultiplied); turned as asked
    };

    // Of the first page, or of another (its frames when the loader shows them one by one).
    static Header readHeader(const PictureBytes &bytes, int page = 0);
    // The memory a decode at 1/scale (1, 2, 4 or 8), turned by the tag `turn` (1: as stored),
    // holds at once.
    static qint64 workingBytes(const Header &header, int scale, int turn);
    // Decodes the page as its header says, at 1/scale of its size (each side rounded up),
    // turned by the tag `turn` (the header's tag, or 1 to keep it as stored).
    static Result decode(const PictureBytes &bytes, const Header &header, int scale, int turn);

    // The pages and pieces a TIFF lists, from its directories alone: empty when within
    // PictureCaps' limits, else what it asks for in words ("berkas TIFF ini terdiri atas lebih
    // dari 1000 halaman"). *pages, when given, gets the pages counted.
    static QString excess(const PictureBytes &bytes, int *pages = nullptr);
};

} // namespace imaging
