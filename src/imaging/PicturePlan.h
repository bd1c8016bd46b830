#pragma once

#include "imaging/BmpDecoder.h"
#include "imaging/DoorTypes.h"
#include "imaging/GifDecoder.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureBytes.h"
#include "imaging/PictureKind.h"
#include "imaging/PngDecoder.h"
#include "imaging/QtPictures.h"
#include "imaging/TiffDecoder.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <variant>

namespace imaging {

// What a picture is, found once from its bytes before any pixel is decoded, and handed on
// whole to whoever decodes, shows, sizes or prints it: its format by content, the header its
// decoder read (its size as stored and its orientation tag, held there and nowhere else),
// whether the decode turns it upright, the scale it is decoded at, the memory that decode
// holds, and the refusal the early checks give (a format not taken, a shape whose work is too
// much, more memory than the machine can give). Every other size is worked out from these.
//
// The plan decides; the decoders answer. A kind with a decoder of its own (JpegDecoder,
// PngDecoder, TiffDecoder, BmpDecoder, GifDecoder) answers three things and decides nothing:
//
//   static Header readHeader(const PictureBytes &bytes);
//       Read once, before any pixel, from bytes in memory or from their file as it asks
//       (PictureBytes): the size as stored (`size`), the orientation tag (`tag`, 1 to 8, 1 for
//       none) and what it will not decode (`refused`: the reason, and for work past its bounds
//       what the file asks for, in words; for a size past its bounds, the size it asks for is
//       `size`); whatever else its decode needs. A decoder that keeps what its header read
//       started, to go on from there, holds it in `started` (a plan that is refused lets it go).
//       A kind of several pages or images (TIFF, GIF) reads the one the options ask for
//       (`readHeader(bytes, page)`), which its decode then draws.
//   static qint64 workingBytes(const Header &header, int scale, int turn);
//       The memory its decode holds at most at 1/scale, turned by the tag `turn` (1: as stored).
//   static Result decode(const PictureBytes &bytes, const Header &header, int scale, int turn);
//       As planned: `image` at 1/scale of the size `turn` gives (sides rounded up), or why not
//       (`refused`).
//
// A decoder of another kind slots in as they do: its Header joins `Header` below, and its
// kind is named once where the plan reads the header (PicturePlan::of) and once where the
// door decodes (PictureDoor); the picture loader's image (standin::GpImage) takes the door's
// picture and what the header says of it (size, density, transparency) where it names it too.
// The scales are 1, 2, 4 and 8. Icons, which Qt's reader decodes whole (QtPictures), have
// their header from that reader, are decoded at 1/1 and kept within PictureCaps.
struct PicturePlan
{
    using Header = std::variant<std::monostate, JpegDecoder::Header, PngDecoder::Header, TiffDecoder::Header,
                                BmpDecoder::Header, GifDecoder::Header, QtPictures::Header>;

    Door door = Door::Loader;
    PictureRefusal refused; // refused() when the bytes are refused before any decode
    PictureKind kind = PictureKind::None;
    // Read by the kind's decoder (a PNG's inside an icon file too); none for a metafile, or
    // bytes refused before it.
    Header header;
    bool turned = false;     // decoded upright: turned by the tag as it is decoded
    int scale = 1;           // 1, 2, 4 or 8: the decode's, chosen on the upright size
    qint64 workingBytes = 0; // memory the decode holds at most, at that scale

    QSize stored() const; // the size the header declares, as stored
    int tag() const;      // the orientation tag's value (JPEG, TIFF; Orientation), 1 when none
    // The stored size turned as the tag asks: the size the picture stands at.
    QSize upright() const;
    // The tag the decode turns the picture by: 1 when it is kept as stored.
    int turn() const { return turned ? tag() : 1; }
    // A size at the plan's scale (sides rounded up).
    QSize atScale(QSize size) const;
    // The picture decoded: stored(), or upright() when turned, at the plan's scale.
    QSize decodedSize() const { return atScale(turned ? upright() : stored()); }
    // Lets go of what the kind's decoder started for a decode that will not come.
    void letGo();
    // The pages of a TIFF or the images of a GIF, as their headers count them; 1 for the others.
    int frames() const;

    // Reentrant: plans the bytes with nothing kept beyond the call but what the header read
    // hands to the decode. `shown` names them in the refusals' texts.
    static PicturePlan of(Door door, const QByteArray &bytes, const QString &shown, const PictureOptions &options);
    // The same of bytes in memory or of a JPEG, PNG, TIFF, BMP or GIF file read as the plan asks
    // (PictureBytes).
    static PicturePlan of(Door door, const PictureBytes &bytes, const QString &shown, const PictureOptions &options);
    // The scale a picture standing `upright` that large is decoded at (1, 2, 4 or 8): no larger
    // than a screen or a print shows (PictureCaps::MaxDecodedPixels) where a scale brings it
    // there, and when `cover` is valid, no larger than needed to cover it; 0 for no size.
    static int scaleFor(QSize upright, QSize cover);
};

} // namespace imaging
