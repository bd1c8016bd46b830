#pragma once

#include "imaging/DoorTypes.h"
#include "imaging/PictureBytes.h"
#include "imaging/RowPicture.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace imaging {

// GIF through giflib, one of the decoders the plan asks (PicturePlan.h): the first image, drawn on its screen as every
// viewer shows a GIF before it plays, a row at a time and shrunk as it is drawn (RowPicture). The memory follows the
// picture made, not the screen: the picture and a row, and for an interlaced image, whose rows
// come in four passes, the image's colour indices put together whole first (a byte a pixel).
// A later image of an animation (the picture loader shows them one by one) is drawn as the
// animation leaves the screen then: every image before it drawn in turn on a canvas of the whole
// screen, each put away as its control block asks (left, its place cleared to the screen, or the
// screen put back as it was before it), within PictureCaps::MaxGifDecodedPixels.
// Drawn as Qt's reader draws a first image: what the image leaves of the screen takes the
// transparent colour when the image has one, else the background colour of the global table
// (black without one); a screen of no size is the image's own.
//
// The header read walks the file's blocks once before any pixel is drawn: the screen, the
// first image's place, its transparent colour, and the images the file holds (refused past
// PictureCaps::MaxGifFrames). A canvas (the screen and every image on it) larger than
// PictureCaps::MaxGifCanvasPixels that the images leave mostly empty, a screen far larger than
// its images or an image far off the screen, is refused as too large: no encoder writes one,
// and a few bytes of it ask for the memory and the work of a picture of its size. An image
// whose data ends before its last pixel is drawn as far as it goes, as viewers draw it; a file
// cut short is damaged. Reentrant: nothing is kept beyond a call.
class GifDecoder
{
public:
    struct Header
    {
        // No GIF, damaged, more images than PictureCaps::MaxGifFrames, or a size past the caps
        // (the canvas of one its images leave mostly empty).
        DecoderRefusal refused{PictureReason::NotAPicture, {}};
        QSize size;                   // of the picture: the screen (of one refused as too large, the size it asks for)
        static constexpr int tag = 1; // a GIF has no orientation tag
        int frames = 0;
        int frame = 0;           // the image drawn, counted from 0
        qint64 largestImage = 0; // pixels of the largest image
        QRect first;             // the first image on the screen, as the file places it
        bool interlaced = false;
        int transparent = -1; // the first image's transparent colour index, -1 for none
        int background = -1;  // the background colour index, -1 without a global table
        RowPicture::Pixels pixels = RowPicture::Pixels::Opaque;
        // How long each image shows, in hundredths of a second (0 where its control block says
        // none), and how often the animation plays (the NETSCAPE2.0 block's count, 0 for ever).
        QList<quint32> delays;
        std::optional<quint16> loopCount;
    };
    struct Result
    {
        DecoderRefusal refused; // damaged, or out of memory (the file may be fine)
        // RGB32, or ARGB32 (not premultiplied) for a first image with transparency.
        QImage image;
    };

    // Of the picture the file shows first, or as it shows its image `frame` (counted from 0).
    static Header readHeader(const PictureBytes &bytes, int frame = 0);
    // The memory a decode at 1/scale (1, 2, 4 or 8) holds at once (`turn` is always 1).
    static qint64 workingBytes(const Header &header, int scale, int turn);
    // Draws the header's image as the header says, at 1/scale of the screen (each side rounded
    // up; `turn` is always 1).
    static Result decode(const PictureBytes &bytes, const Header &header, int scale, int turn);
};

} // namespace imaging
