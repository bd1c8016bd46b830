#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <memory>

namespace imaging {

// A picture made of a file's rows as its decoder reads them, in the order the file stores them
// (from the top or from the bottom), at 1/scale of the file's size (each side rounded up): each
// scale x scale box of the file is one pixel of the picture, the average of the box weighted by
// each pixel's alpha (a transparent pixel lends the box none of its colour). The memory follows
// the picture made, not the file: the picture, one row of the file and a row of sums. Turned as
// an orientation tag asks (2 to 8, EXIF's meanings), each row of the picture is put in its turned
// place as it is made, so that no second picture is made for the turn. At a scale of 1, as
// stored, the decoder writes straight into the picture.
class RowPicture
{
public:
    // The picture's pixels, and the rows the decoder writes: one byte a pixel for Grey
    // (Grayscale8), else four in QRgb's order, opaque (RGB32) or not (ARGB32, not premultiplied).
    enum class Pixels { Grey, Opaque, Alpha };

    RowPicture(QSize stored, int scale, Pixels pixels, int orientation = 1);
    ~RowPicture();
    RowPicture(const RowPicture &) = delete;
    RowPicture &operator=(const RowPicture &) = delete;

    // False when the memory for it was refused.
    bool ready() const;
    // Where the decoder writes the file's row `y` (counted from the top).
    uchar *row(int y);
    // The row `y` written. Rows are put one after another in the file's order (downwards or
    // upwards), every one once.
    void put(int y);
    // The picture, once every row is put.
    QImage picture() const { return m_picture; }

    // What a picture of that size at that scale holds at once: the picture, a row of the file,
    // the sums and a row of the picture when it is turned.
    static qint64 workingBytes(QSize stored, int scale, Pixels pixels, int orientation = 1);
    static int bytesPerPixel(Pixels pixels) { return pixels == Pixels::Grey ? 1 : 4; }

    // The largest file read row by row: sides of at most 65535 (JPEG's own limit) and 2^30
    // pixels (a page of A3 scanned at 2400 dpi is half of it), whose rows take the decoders
    // seconds. Past it a few megabytes of a compressed file could ask them for minutes.
    static constexpr int MaxSide = 65535;
    static constexpr qint64 MaxPixels = qint64(1) << 30;
    static constexpr bool withinSize(qint64 width, qint64 height)
    {
        return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
    }

private:
    void place(const uchar *made, int y);

    QImage m_picture;
    QSize m_stored;
    int m_scale = 1;
    Pixels m_pixels = Pixels::Opaque;
    int m_orientation = 1;
    std::unique_ptr<uchar[]> m_row;
    std::unique_ptr<uchar[]> m_made; // a row of the picture as stored, before it is turned
    std::unique_ptr<quint32[]> m_sums;
    int m_rowsSummed = 0;
};

} // namespace imaging
