#pragma once

#include "imaging/PictureCaps.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace imaging::standin {

// Facts that image files state in their headers and that Qt's readers do not report:
// whether a TIFF records a resolution, the orientation an EXIF block names, a GIF's loop
// count and frame delays. Every reader bounds every read by the data it is given and gives
// up quietly on damage.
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
    struct Gif
    {
        std::optional<quint16> loopCount; // from the NETSCAPE2.0 application block
        QList<quint32> delays;            // per image, in 1/100 s
        QSize screen;                     // the logical screen the header declares
        QRect canvas;                     // the screen and every image's rectangle together
    };

    // The CRC-32 that PNG keeps after each chunk, over its type and data.
    static quint32 pngCrc(const char *typeAndData, qint64 size);

    // The turn an EXIF block's orientation tag asks for, 1 to 8, of the TIFF structure after
    // its "Exif" identifier: a tag of one SHORT in its first directory; 1 for none or any
    // other (a tag of another type turns nothing).
    static int exifOrientation(const QByteArray &tiff);
    static std::optional<Resolution> readTiffResolution(const QByteArray &data);
    static Gif readGif(const QByteArray &data);

    // Caps that keep crafted files from asking for unbounded work.
    static constexpr int MaxTiffEntries = 4096;
    static constexpr int MaxGifImages = PictureCaps::MaxGifFrames + 1;
    static constexpr int MaxTagBytes = 65536;
};

} // namespace imaging::standin
