#pragma once

#include "imaging/standin/StdPicture.h"

namespace imaging::standin {

class ByteStream;

// Ordinary picture loading, as the platform's own loader does it: BMP, GIF (first frame,
// its transparent colour as a mask), JPEG (as stored, no EXIF rotation) and ICO/CUR.
// Everything else (PNG, TIFF, ...) is refused. Bitmaps come back device-dependent.
class PlainPictureLoader
{
public:
    // Reads size bytes (0: all) from the stream's position; keepOriginal keeps them in the picture.
    static PicturePtr load(ByteStream &stream, qint64 size, bool keepOriginal);
};

} // namespace imaging::standin
