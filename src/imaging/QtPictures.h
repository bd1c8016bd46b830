#pragma once

#include "imaging/PictureKind.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace imaging {

// Bitmaps, GIF, TIFF and icons, decoded whole by Qt's readers (the door's own decoders take
// JPEG and PNG): their headers as those readers see them, and the decode, told from a damaged
// file by the warnings the readers log for one.
namespace QtPictures {

// What Qt's reader of that kind says of the header: its size as stored, the bytes a pixel
// takes, and the turn the file's orientation tag asks for as an EXIF orientation, 1 to 8 (a
// TIFF's own tag; 1 for the kinds that have none).
struct Header
{
    QSize size;
    int bytesPerPixel = 4;
    int tag = 1;
};
Header header(PictureKind kind, const QByteArray &bytes);

struct Decoded
{
    QImage image; // null for no picture
    bool damaged = false;
};
// `upright`: turned as an orientation tag the file holds asks.
Decoded decode(PictureKind kind, const QByteArray &bytes, bool upright);

// The image of an icon file that Qt's reader reads (its first), when it is a PNG: given to the
// PNG decoder instead, with its limits. Empty for none.
QByteArray firstIconPng(const QByteArray &bytes);

} // namespace QtPictures

} // namespace imaging
