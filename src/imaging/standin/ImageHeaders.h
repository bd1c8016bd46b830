#pragma once

#include "imaging/PictureCaps.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace imaging::standin {

// Facts that image files state in their headers and that Qt's readers do not report:
// whether a resolution is really recorded, a JPEG's colour components and EXIF
// orientation, a GIF's loop count and frame delays. Every reader bounds every read
// by the data it is given and gives up quietly on damage.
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
    struct Jpeg
    {
        int components = 0;                // of the first frame header; 0 when none was read
        std::optional<Resolution> density; // from JFIF density in dots per inch or per cm
        std::optional<Tag> orientation;    // EXIF tag 0x112 of the first image directory
    };
    struct Gif
    {
        std::optional<quint16> loopCount; // from the NETSCAPE2.0 application block
        QList<quint32> delays;            // per image, in 1/100 s
        QSize screen;                     // the logical screen the header declares
        QRect canvas;                     // the screen and every image's rectangle together
    };

    // One chunk of a PNG file: its type and where its data lies in the file.
    struct PngChunk
    {
        QByteArray type;
        qint64 dataOffset = 0;
        quint32 length = 0;
        quint32 storedCrc = 0;
    };
    // Walks the chunks of a PNG file (signature included) up to IEND or the end of the data,
    // handing each to the visitor, which stops the walk by answering false. False when the
    // file is damaged: no signature, a length above 2^31 - 1, a chunk running past the end, or
    // the end reached without IEND.
    static bool walkPng(const QByteArray &data, const std::function<bool(const PngChunk &)> &visit);
    // The CRC-32 that PNG keeps after each chunk, over its type and data.
    static quint32 pngCrc(const char *typeAndData, qint64 size);

    // What a PNG's header says, and whether its pixels carry transparency (an alpha channel,
    // or a transparency chunk before the image data); an empty size for no header.
    struct Png
    {
        QSize size;
        int depth = 0;
        int colour = 0;
        bool interlaced = false;
        bool transparent = false;
    };

    // Of a JPEG, the orientation is read from its first EXIF block only (as its decoder reads
    // it), whatever later blocks say.
    static Jpeg readJpeg(const QByteArray &data);
    // The turn a JPEG's orientation tag asks for, 1 to 8: a tag of one SHORT in its first EXIF
    // block; 1 for none or any other (a tag of another type turns nothing).
    static int jpegOrientation(const QByteArray &data);
    // A JPEG's density alone (its tags left unread).
    static std::optional<Resolution> readJpegDensity(const QByteArray &data);
    static Png readPng(const QByteArray &data);
    static std::optional<Resolution> readPngResolution(const QByteArray &data);
    static std::optional<Resolution> readTiffResolution(const QByteArray &data);
    static Gif readGif(const QByteArray &data);

    // Caps that keep crafted files from asking for unbounded work.
    static constexpr int MaxTiffEntries = 4096;
    static constexpr int MaxGifImages = PictureCaps::MaxGifFrames + 1;
    static constexpr int MaxTagBytes = 65536;

private:
    static Jpeg readJpegHeaders(const QByteArray &data, bool orientation);
};

} // namespace imaging::standin
