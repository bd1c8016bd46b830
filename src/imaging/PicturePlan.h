#pragma once

#include "imaging/DoorTexts.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureKind.h"
#include "imaging/PngDecoder.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace imaging {

// How a door wants a picture.
struct PictureOptions
{
    // When valid: decoded no larger than needed to cover this size as the picture is shown
    // upright (a JPEG at 1/2, 1/4 or 1/8 of its size, a PNG shrunk as it is read); else at the
    // size a screen or a print shows at most (PictureCaps::MaxDecodedPixels).
    QSize cover;
    // Turned upright as the file's orientation tag asks.
    bool upright = true;
    // Bitmaps and icons are only checked, not decoded: the caller has decoders of its own.
    bool ownBitmapDecoders = false;
    // Whether PictureDoor::read gives the file's bytes with the picture (Opened::bytes); unset,
    // as the door's row says (DoorRow::keepsBytes). Without them a JPEG or a PNG file is read
    // as its decoder asks, and the read holds no more than the decode and the picture.
    std::optional<bool> keepBytes;
};

// What a picture is, found once from its bytes before any pixel is decoded, and handed on
// whole to whoever decodes, shows, sizes or prints it: its format by content, its size as
// stored and as it stands upright, its orientation tag and the turn its decode makes, the
// scale it is decoded at, the memory that decode holds, and the refusal the early checks give
// (a format not taken, a shape whose work is too much, more memory than the machine can give).
// Every size anywhere comes from `upright`.
struct PicturePlan
{
    Door door = Door::Loader;
    PictureRefusal refused; // refused() when the bytes are refused before any decode
    PictureKind kind = PictureKind::None;
    QSize declared;          // the size the header declares, as stored
    QSize upright;           // that size turned as the orientation tag asks
    int tag = 1;             // the orientation tag's value (JPEG, TIFF), 1 when none
    int orientation = 1;     // the turn the decode makes: the tag's, or 1 when kept as stored
    int scale = 1;           // 1, 2, 4 or 8: the decode's scale, chosen on the upright size
    qint64 workingBytes = 0; // memory the decode holds at most, at that scale
    int components = 0;      // of a JPEG's frame
    bool interlaced = false; // of a PNG
    bool transparent = false;
    // The picture decoded: `declared`, or `upright` when turned, at 1/scale (sides rounded up).
    QSize decodedSize() const;
    JpegDecoder::Plan jpeg; // of a JPEG: its decoder's plan, which the decode follows
    PngDecoder::Plan png;   // of a PNG, also the one inside an icon file: its decoder's plan

    // Reentrant: plans the bytes with nothing kept beyond the call. `shown` names them in the
    // refusals' texts.
    static PicturePlan of(Door door, const QByteArray &bytes, const QString &shown, const PictureOptions &options);
    // The same of bytes in memory or of a JPEG or PNG file read as the plan asks (PictureBytes).
    static PicturePlan of(Door door, const PictureBytes &bytes, const QString &shown, const PictureOptions &options);
    // The scale a picture standing `upright` that large is decoded at (1, 2, 4 or 8): no larger
    // than a screen or a print shows (PictureCaps::MaxDecodedPixels) where a scale brings it
    // there, and when `cover` is valid, no larger than needed to cover it; 0 for no size.
    static int scaleFor(QSize upright, QSize cover);
};

} // namespace imaging
