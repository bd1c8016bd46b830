#pragma once

#include "imaging/PictureKind.h"
#include "imaging/standin/StdPicture.h"

namespace imaging::standin {

class ByteStream;

// Ordinary picture loading, as the platform's own loader does it: BMP, GIF (first frame,
// its transparent colour as a mask), JPEG (as stored, no EXIF rotation), ICO/CUR, placeable
// WMF and EMF. Everything else (PNG, TIFF, WMF without its placeable header, ...) is refused.
// Bitmaps come back device-dependent. BMP, GIF and JPEG are the picture door's decoders', so
// that a file has one verdict wherever it is read.
class PlainPictureLoader
{
public:
    // Reads size bytes (0: all) from the stream's position; keepOriginal keeps them in the picture.
    // `decoded` holds the pixels the picture door decoded from those bytes (a JPEG's are taken
    // from there only; GIF's when given). `kind`, when the caller knows it, is what the bytes
    // are: a file the door read as its decoder asked has none of them here, and a JPEG's
    // `decoded` stands for them.
    static PicturePtr load(ByteStream &stream, qint64 size, bool keepOriginal, const QImage &decoded = QImage(),
                           PictureKind kind = PictureKind::None);
    // Tests switch EMF reading off to reach the loader's conversion of EMF to WMF.
    static void setReadsEnhancedMetafiles(bool reads);
};

} // namespace imaging::standin
