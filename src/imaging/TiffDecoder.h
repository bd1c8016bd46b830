#pragma once

#include "imaging/PictureBytes.h"
#include "imaging/RowPicture.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace imaging {

// TIFF through libtiff, the first page of a file (a scanner's, a fax's, a camera's), read a row
// at a time and shrunk as it is read (RowPicture): the memory follows the picture made, not the
// page. Its own codecs read what scanners write (uncompressed, LZW, deflate, PackBits, JPEG, fax),
// grey of 1 to 16 bits, colour of 8 or 16, palettes, alpha; any other layout libtiff turns into
// colour (CMYK, YCbCr, Lab, planes stored apart, tiles) is read through its own conversion, a
// band of strips or tiles at a time.
//
// The header read finds what the decode takes before any row is read: the first page's size,
// its orientation tag, the pixels it is made of, the pages and pieces the file lists (refused
// past PictureCaps' limits, as no scanner writes them) and what libtiff holds at once to read
// its rows. The file is read as libtiff asks, never whole. Reentrant: nothing is kept beyond a
// call, and libtiff's messages go to the call's own handlers.
class TiffDecoder
{
public:
    using Outcome = RowOutcome;
    struct Header
    {
        Outcome outcome = Outcome::NotIt; // Picture when the file may be decoded
        QString why;                      // for TooMuchWork: what the file asks for, in words
        QSize size;                       // of the first page, as stored
        int tag = 1;                      // the orientation tag, 1 to 8 (EXIF took its meanings)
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
        Outcome outcome = Outcome::NotIt;
        QImage image; // Grayscale8, RGB32 or ARGB32 (not premultiplied); turned as asked
    };

    static Header header(const PictureBytes &bytes);
    // The memory a decode at `scale` (1, 2, 4 or 8), turned by `orientation`, holds at once.
    static qint64 workingBytes(const Header &header, int scale, int orientation);
    // Decodes the first page as its header says, at 1/scale of its size (each side rounded up),
    // turned by `orientation` (the header's tag, or 1 to keep it as stored).
    static Result decode(const PictureBytes &bytes, const Header &header, int scale, int orientation);

    // The pages and pieces a TIFF lists, from its directories alone: empty when within
    // PictureCaps' limits, else what it asks for in words ("berkas TIFF ini terdiri atas lebih
    // dari 1000 halaman"). *pages, when given, gets the pages counted.
    static QString excess(const PictureBytes &bytes, int *pages = nullptr);
};

} // namespace imaging
