#pragma once

#include "imaging/PictureCaps.h"

#include <QByteArray>

namespace imaging::standin {

// Facts that image files state in their headers beside their pictures: the orientation an
// EXIF block names (read by the JPEG decoder), and the resolution the decoders report. Every
// reader bounds every read by the data it is given and gives up quietly on damage.
class ImageHeaders
{
public:
    struct Resolution
    {
        double dpiX = 0;
        double dpiY = 0;
    };
    // A tag as an image property: its type code and value bytes (little-endian elements).
    struct Tag
    {
        quint16 type = 0;
        QByteArray value;
    };

    // The CRC-32 that PNG keeps after each chunk, over its type and data.
    static quint32 pngCrc(const char *typeAndData, qint64 size);

    // The turn an EXIF block's orientation tag asks for, 1 to 8, of the TIFF structure after
    // its "Exif" identifier: a tag of one SHORT in its first directory; 1 for none or any
    // other (a tag of another type turns nothing).
    static int exifOrientation(const QByteArray &tiff);

    // Caps that keep crafted files from asking for unbounded work.
    static constexpr int MaxTiffEntries = 4096;
    static constexpr int MaxTagBytes = 65536;
};

} // namespace imaging::standin
