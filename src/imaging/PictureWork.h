#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// The work a picture file asks of its decoder beyond its size, counted from its headers
// before anything is decoded: JPEG scans, components and the blocks each scan goes over;
// the frames of a GIF or an animated PNG; the pages of a TIFF and the strips or tiles of
// each; the images an icon file lists. A file that asks for more than any camera, scanner
// or drawing program writes is refused, whatever its pixels: a few hundred bytes can ask a
// decoder for seconds of work within every size cap.
class PictureWork
{
public:
    // Empty when the file asks for no more than that; else what it asks for, in the words
    // of a message to the user ("berkas JPEG ini terdiri atas 5001 scan (paling banyak 100)").
    // Formats it does not know are left to their own checks.
    static QString excess(const QByteArray &bytes);

    // A JPEG's scans (libjpeg's own progressive script has 10; djpeg suggests 100 as a
    // limit), colour components (CMYK has 4), and the 8 x 8 blocks all its scans go over
    // together (a 64 MP colour photo written progressively goes over some 14 million).
    static constexpr int MaxJpegScans = 100;
    static constexpr int MaxJpegComponents = 4;
    static constexpr qint64 MaxJpegBlockVisits = qint64(24) * 1024 * 1024;
    // Frames of an animated GIF, pages of a TIFF, images of an icon file.
    static constexpr int MaxGifFrames = 5000;
    static constexpr int MaxTiffPages = 1000;
    static constexpr int MaxIconImages = 256;
    // Strips or tiles of one TIFF page (a 32768-row scan of one row a strip fits).
    static constexpr qint64 MaxTiffPieces = 65536;
};

} // namespace imaging
