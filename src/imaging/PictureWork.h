#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// The work an icon file read by Qt's reader asks beyond its size, counted from its directory
// before anything is decoded: the images it lists (PictureCaps holds the limit). The other
// formats are bounded inside their own decoders (the frames of a GIF, the pages and pieces of
// a TIFF in their header reads). A file that asks for more than any drawing program writes is
// refused, whatever its pixels.
class PictureWork
{
public:
    // Empty when the file asks for no more than that; else what it asks for, in the words of a
    // message to the user ("berkas ikon ini memuat 65535 gambar (paling banyak 256)"). Formats
    // it does not know are left to their own checks.
    static QString excess(const QByteArray &bytes);
};

} // namespace imaging
