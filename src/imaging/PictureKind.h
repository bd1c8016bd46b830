#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// What a picture's bytes are, known by their content alone (never by the file's name): the one
// look at the magic bytes that the door, the picture loader and its decoders share.
enum class PictureKind { None, Bmp, Gif, Jpeg, Png, Tiff, Icon, Metafile };

// The kind of the bytes; None for anything this program does not read.
PictureKind pictureKind(const QByteArray &bytes);

// The name of a picture format this program does not take ("WebP", "SVG"), known by its
// first bytes; empty for anything else.
QString foreignPictureFormat(const QByteArray &bytes);

} // namespace imaging
