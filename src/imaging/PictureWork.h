#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// The work a picture file read by Qt's readers asks beyond its size, counted from the
// headers those readers go by before anything is decoded: the frames of a GIF, the pages of
// a TIFF and the strips or tiles of each, the images an icon file lists (PictureCaps holds
// the limits). JPEG and PNG are bounded inside their own decoders instead. A file that asks for more than any camera,
// scanner or drawing program writes is refused, whatever its pixels: a few hundred bytes can ask a decoder for seconds
// of work within every size cap.
class PictureWork
{
public:
    // Empty when the file asks for no more than that; else what it asks for, in the words
    // of a message to the user ("berkas GIF ini terdiri atas lebih dari 5000 gambar").
    // Formats it does not know are left to their own checks.
    static QString excess(const QByteArray &bytes);
};

} // namespace imaging
