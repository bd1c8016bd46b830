#pragma once

#include "imaging/Orientation.h"

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace imaging {

// Adds `count` BGRA pixels from `p` to the four sums of their box (see addBoxSums).
template <bool Alpha> inline void addToBox(const uchar *p, int count, quint32 *sum)
{
    quint32 b = 0, g = 0, r = 0, a = 0;
    for (const uchar *end = p + qsizetype(count) * 4; p < end; p += 4) {
        if constexpr (Alpha) {
            b += quint32(p[0]) * p[3];
            g += quint32(p[1]) * p[3];
            r += quint32(p[2]) * p[3];
            a += p[3];
        } else {
            b += p[0];
            g += p[1];
            r += p[2];
        }
    }
    sum[0] += b;
    sum[1] += g;
    sum[2] += r;
    sum[3] += a;
}

// Adds a row of BGRA pixels to its boxes: `whole` boxes of `scale` pixels, then the last one of
// `rest` (0: none). `Scale`, when not 0, is that scale as a constant, so that the loop over a
// box's pixels is unrolled.
template <bool Alpha, int Scale = 0>
inline void addBoxesOf(const uchar *p, int whole, int scale, int rest, quint32 *sum)
{
    const int n = Scale > 0 ? Scale : scale;
    for (int x = 0; x < whole; ++x, p += qsizetype(n) * 4, sum += 4)
        addToBox<Alpha>(p, n, sum);
    if (rest > 0)
        addToBox<Alpha>(p, rest, sum);
}

// Adds a row of BGRA pixels, `width` of them, to the sums of its scale x scale boxes: four sums
// a box (blue, green, red, alpha), the colours weighted by each pixel's alpha when `alpha`.
// Inline: it is the inner loop of every shrinking decoder. The decoders' scales of 2, 4 and 8
// have loops of their own for the unweighted sums; the weighted ones gain nothing from it.
inline void addBoxSums(const uchar *bgra, int width, int scale, bool alpha, quint32 *sum)
{
    const int whole = width / scale, rest = width - whole * scale;
    if (alpha)
        addBoxesOf<true>(bgra, whole, scale, rest, sum);
    else if (scale == 2)
        addBoxesOf<false, 2>(bgra, whole, scale, rest, sum);
    else if (scale == 4)
        addBoxesOf<false, 4>(bgra, whole, scale, rest, sum);
    else if (scale == 8)
        addBoxesOf<false, 8>(bgra, whole, scale, rest, sum);
    else
        addBoxesOf<false>(bgra, whole, scale, rest, sum);
}

// A picture made of a file's rows as its decoder reads them, in the order the file stores them
// (from the top or from the bottom), at 1/scale of the file's size (each side rounded up): each
// scale x scale box of the file is one pixel of the picture, the average of the box weighted by
// each pixel's alpha (a transparent pixel lends the box none of its colour). The memory follows
// the picture made, not the file: the picture, one row of the file and a row of sums. Turned as
// an orientation tag asks (Orientation), each row of the picture is put in its turned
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
    // The row `y` all of one pixel (as row() holds one), put as put(y) puts it, at the cost of its
    // boxes rather than of its pixels.
    void putFilled(int y, const uchar *pixel);
    // `rows` rows all of one pixel, from `y` on in the file's order (`step` 1 downwards, -1
    // upwards), at the cost of a row of the picture for each row of boxes.
    void putFilled(int y, int rows, int step, const uchar *pixel);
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
    void summed(int y);
    void place(const uchar *made, int y);

    QImage m_picture;
    QSize m_stored;
    int m_scale = 1;
    Pixels m_pixels = Pixels::Opaque;
    Orientation m_orientation;
    std::unique_ptr<uchar[]> m_row;
    std::unique_ptr<uchar[]> m_made; // a row of the picture as stored, before it is turned
    std::unique_ptr<quint32[]> m_sums;
    int m_rowsSummed = 0;
};

} // namespace imaging
