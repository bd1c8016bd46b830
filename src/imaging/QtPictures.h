#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace imaging {

// Icons and cursors, decoded whole by Qt's reader (the door's own decoders take every other
// kind): their headers as that reader sees them, and the decode, told from a damaged file by the
// warnings the reader logs for one.
namespace QtPictures {

// What Qt's reader says of the header: the size of the image it reads, and the bytes a pixel
// takes.
struct Header
{
    QSize size;
    int bytesPerPixel = 4;
};
Header header(const QByteArray &bytes);

struct Decoded
{
    QImage image; // null for no picture
    bool damaged = false;
};
Decoded decode(const QByteArray &bytes);

// The image of an icon file that Qt's reader reads (its first), when it is a PNG: given to the
// PNG decoder instead, with its limits. Empty for none.
QByteArray firstIconPng(const QByteArray &bytes);

} // namespace QtPictures

} // namespace imaging
