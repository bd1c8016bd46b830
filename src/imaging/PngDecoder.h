#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace imaging {

// PNG through libpng, with its own limits on the size and on the chunks it keeps in memory,
// decoded straight to 8 bits a channel: 16-bit samples are rounded once a transparent colour
// has been matched on all 16 bits (as the format says; Qt's reader garbles those), and an
// interlaced file is put together in the picture's own rows, so no 16-bit copy of the
// picture is ever made. Of an animated PNG it reads the picture every viewer shows.
class PngDecoder
{
public:
    enum class Outcome { Picture, NotPng, Damaged, TooLarge, TooMuchWork };
    struct Result
    {
        Outcome outcome = Outcome::NotPng;
        QImage image; // ARGB32 (not premultiplied) when the file has transparency, else RGB32
        QSize declared;
        qint64 chunks = 0; // chunks counted before the decode (past MaxChunks: refused)
    };
    // `sizeFits` is asked about the size the header declares before any pixel is decoded.
    static Result decode(const QByteArray &png, const std::function<bool(QSize)> &sizeFits);
    // Within the caps every picture from outside keeps to; null for anything else.
    static QImage decode(const QByteArray &png);

    // The most a chunk other than the image data may hold in memory: only the palette and
    // the transparency chunk are read at all (a few hundred bytes each).
    static constexpr size_t MaxChunkBytes = size_t(64) * 1024;
    // Chunks a file may have. libpng writes its image data in chunks of 8 KB, so 64 MB of
    // it in 8192; each chunk costs the decoder a call and a checksum however small it is.
    static constexpr qint64 MaxChunks = 32768;
    // The chunks of a PNG up to its end, MaxChunks + 1 when there are more; -1 for no PNG, a
    // chunk that claims more bytes than there are, or no end.
    static qint64 chunks(const uchar *data, qint64 size);
};

} // namespace imaging
