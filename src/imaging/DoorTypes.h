#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace imaging {

// The words every part of the picture door speaks: where a picture comes in, how that door
// wants it, and why one is not given. They stand below the decoders: a decoder answers in
// them (DecoderRefusal), and the door (PictureDoor), its plan (PicturePlan) and its texts
// (DoorTexts) stand on the decoders.

// Where a picture from outside comes in. Each door has its row in one table (DoorTexts.cpp):
// the bytes it reads at most, its messages, whether it takes metafiles.
enum class Door {
    Photo,           // a student's photo: Add Foto, a photo shown in the entry form
    Paste,           // the clipboard's encoded picture
    PhotoFolder,     // the photo folder import
    Wallpaper,       // the main window's wallpaper
    Element,         // the designer's logos, signature, stamp and extra picture
    FrontBackground, // the designer's front background
    BackBackground,  // the designer's back background
    DesignerImage,   // pictures the designer and printing load from the images folder
    CardPhoto,       // a student's photo printed on a card
    Loader           // the picture loader (stdPicEx2), whoever calls it
};

// Why a picture was not given.
enum class PictureReason {
    None,
    Missing,     // no such file
    Unreadable,  // the file cannot be opened or read, is no regular file, or changed while read
    OverCap,     // more bytes than the door reads
    NotAPicture, // no format this program takes
    Foreign,     // a picture format this program does not take (named)
    TooLarge,    // a size past the caps of its format (RowPicture::withinSize; icons, decoded whole)
    TooMuchWork, // more work than the decoder's bounds allow
    Damaged,     // cut short or damaged inside
    OutOfMemory  // more memory than the machine can give now: the file may be fine
};

// A refusal and what the user is told of it, naming the file.
struct PictureRefusal
{
    PictureReason reason = PictureReason::None;
    QString text;
    bool refused() const { return reason != PictureReason::None; }
};

// What a decoder answers of bytes it will not decode, or of a decode that failed: the reason,
// and for work past its bounds what the file asks for, in words ("berkas JPEG ini terdiri
// atas lebih dari 24 scan"). The door words it for the user (DoorTexts::of; a size past the
// decoder's bounds, with the header's size).
struct DecoderRefusal
{
    PictureReason reason = PictureReason::None;
    QString why;
    bool refused() const { return reason != PictureReason::None; }
};

// The door's row.
struct DoorRow
{
    Door door;
    qint64 maxBytes;
    const char *overCap;     // a file over maxBytes; %1 the file when the text names it
    const char *notAPicture; // no picture (also a damaged one, where the door says no more)
    const char *damaged;     // cut short or damaged inside
    bool metafiles;          // WMF and EMF are taken (drawn by the helper)
    // Its callers keep the file's bytes (Opened::bytes: the designer's pictures and the
    // wallpaper are saved as they were read). At a door whose callers keep none, a JPEG, PNG,
    // TIFF, BMP or GIF file is read as its decoder asks and never held whole.
    bool keepsBytes;
};

// How a door wants a picture.
struct PictureOptions
{
    // When valid: decoded no larger than needed to cover this size as the picture is shown
    // upright (a JPEG at 1/2, 1/4 or 1/8 of its size, a PNG, TIFF, BMP or GIF shrunk as it is
    // read); else at the size a screen or a print shows at most (PictureCaps::MaxDecodedPixels).
    QSize cover;
    // Turned upright as the file's orientation tag asks.
    bool upright = true;
    // The page of a TIFF or the image of an animated GIF, counted from 0 (the picture loader
    // shows them one by one): planned and decoded as the first is. Other kinds have only 0.
    int page = 0;
    // Bitmaps and icons are only checked, not decoded, and a TIFF, a BMP or a GIF is read whole
    // with its frames and pages: the caller (the picture loader) makes its own kinds of picture
    // of them, a bitmap's pixels through this door's decoder all the same (a bitmap larger than
    // it is shown is decoded smaller here; one wrapping a JPEG or a PNG is left to it unchecked).
    bool ownBitmapDecoders = false;
    // Whether PictureDoor::read gives the file's bytes with the picture (Opened::bytes); unset,
    // as the door's row says (DoorRow::keepsBytes). Without them a JPEG, PNG, TIFF, BMP or GIF
    // file is read as its decoder asks, and the read holds no more than the decode and the
    // picture.
    std::optional<bool> keepBytes;
};

} // namespace imaging
