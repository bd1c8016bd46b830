#include "imaging/RowPicture.h"

#include "imaging/FreshPicture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {

namespace {

QImage::Format formatOf(RowPicture::Pixels pixels)
{
    switch (pixels) {
    case RowPicture::Pixels::Grey: return QImage::Format_Grayscale8;
    case RowPicture::Pixels::Opaque: return QImage::Format_RGB32;
    case RowPicture::Pixels::Alpha: break;
    }
    return QImage::Format_ARGB32;
}

QSize shrunk(QSize stored, int scale)
{
    return QSize((stored.width() + scale - 1) / scale, (stored.height() + scale - 1) / scale);
}

// Sums a row into its boxes: one sum a box for grey; for colour the sums of blue, green and red
// and of alpha, the colours weighted by the alpha when there is one. At most 64 x 255 x 255.
// As addBoxesOf: `whole` boxes of `scale` pixels (Scale, when not 0), then the last of `rest`.
template <int Scale = 0> void addGreyBoxes(const uchar *p, int whole, int scale, int rest, quint32 *sum)
{
    const int n = Scale > 0 ? Scale : scale;
    for (int x = 0; x < whole; ++x, p += n, ++sum) {
        quint32 s = 0;
        for (int i = 0; i < n; ++i)
            s += p[i];
        *sum += s;
    }
    for (int i = 0; i < rest; ++i)
        *sum += p[i];
}

void addGrey(const uchar *row, int width, int scale, quint32 *sum)
{
    const int whole = width / scale, rest = width - whole * scale;
    if (scale == 2)
        addGreyBoxes<2>(row, whole, scale, rest, sum);
    else if (scale == 4)
        addGreyBoxes<4>(row, whole, scale, rest, sum);
    else if (scale == 8)
        addGreyBoxes<8>(row, whole, scale, rest, sum);
    else
        addGreyBoxes(row, whole, scale, rest, sum);
}

// A sum of `count` values of 0 to 255 made their mean, rounded to the nearest as
// (sum + count / 2) / count rounds it, by a multiplication where it can: a box's pixel of the
// picture asks for three divisions, and the decoders' large pictures for millions of boxes. The
// reciprocal is 2^32 / count rounded up (by at most `count` 2^-32ths), which keeps the quotient
// exact while (sum + count / 2) x count stays below 2^32: for every such sum while the count is
// at most 4096, the boxes of up to 64 x 64 (the decoders' are at most 8 x 8). A larger box,
// shrunk here from a picture a hundred times its size, is divided.
class Mean
{
public:
    explicit Mean(quint32 count) : m_count(count), m_reciprocal(count <= 4096 ? (quint64(1) << 32) / count + 1 : 0) {}
    int operator()(quint32 sum) const
    {
        const quint32 rounded = sum + m_count / 2;
        return int(m_reciprocal ? (rounded * m_reciprocal) >> 32 : rounded / m_count);
    }

private:
    quint32 m_count;
    quint64 m_reciprocal; // 0: divided
};

// The boxes' sums made a row of the picture, and cleared for its next row: `boxes` boxes of
// `count` pixels each, but the last, of `lastCount`.
void averageGrey(quint32 *sums, int boxes, quint32 count, quint32 lastCount, uchar *out)
{
    const Mean whole(count), last(lastCount);
    for (int x = 0; x < boxes; ++x) {
        const Mean &mean = x + 1 < boxes ? whole : last;
        out[x] = uchar(mean(sums[x]));
        sums[x] = 0;
    }
}

void averageOpaque(quint32 *sum, int boxes, quint32 count, quint32 lastCount, QRgb *out)
{
    const Mean whole(count), last(lastCount);
    for (int x = 0; x < boxes; ++x, sum += 4) {
        const Mean &mean = x + 1 < boxes ? whole : last;
        out[x] = qRgb(mean(sum[2]), mean(sum[1]), mean(sum[0]));
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}

// The colours weighted by alpha are divided by the alpha's sum, which differs from box to box.
void averageAlpha(quint32 *sum, int boxes, quint32 count, quint32 lastCount, QRgb *out)
{
    const Mean whole(count), last(lastCount);
    for (int x = 0; x < boxes; ++x, sum += 4) {
        const Mean &mean = x + 1 < boxes ? whole : last;
        if (const quint32 a = sum[3]; a == 0) {
            out[x] = 0;
        } else {
            const auto weighed = [a](quint32 s) { return int((s + a / 2) / a); };
            out[x] = qRgba(weighed(sum[2]), weighed(sum[1]), weighed(sum[0]), mean(a));
        }
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}

} // namespace

RowPicture::RowPicture(QSize stored, int scale, Pixels pixels, int orientation)
    : m_stored(stored), m_scale(qMax(1, scale)), m_pixels(pixels), m_orientation(orientation)
{
    if (stored.isEmpty())
        return;
    const QSize made = shrunk(stored, m_scale);
    m_picture = freshPicture(m_orientation.upright(made), formatOf(pixels));
    if (m_picture.isNull() || (m_scale == 1 && !m_orientation.turns()))
        return;
    const size_t bytes = size_t(bytesPerPixel(pixels));
    m_row.reset(new (std::nothrow) uchar[size_t(stored.width()) * bytes]);
    if (m_scale > 1)
        m_sums.reset(new (std::nothrow) quint32[size_t(made.width()) * (bytes == 1 ? 1 : 4)]());
    if (m_scale > 1 && m_orientation.turns())
        m_made.reset(new (std::nothrow) uchar[size_t(made.width()) * bytes]);
    if (!m_row || (m_scale > 1 && !m_sums) || (m_scale > 1 && m_orientation.turns() && !m_made))
        m_picture = QImage();
}

RowPicture::~RowPicture() = default;

bool RowPicture::ready() const
{
    return !m_picture.isNull();
}

uchar *RowPicture::row(int y)
{
    return m_row ? m_row.get() : m_picture.scanLine(y);
}

void RowPicture::put(int y)
{
    if (!m_row)
        return; // written in place
    if (m_scale == 1) {
        place(m_row.get(), y);
        return;
    }
    const int width = m_stored.width(), scale = m_scale;
    quint32 *sums = m_sums.get();
    if (m_pixels == Pixels::Grey)
        addGrey(m_row.get(), width, scale, sums);
    else
        addBoxSums(m_row.get(), width, scale, m_pixels == Pixels::Alpha, sums);
    summed(y);
}

void RowPicture::putFilled(int y, const uchar *pixel)
{
    if (!ready())
        return;
    const int bytes = bytesPerPixel(m_pixels), width = m_stored.width();
    if (m_scale == 1) {
        uchar *to = row(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(to + qsizetype(x) * bytes, pixel, size_t(bytes));
        put(y);
        return;
    }
    // Each box's sums grow by the pixel times the box's pixels in the row, as adding the row
    // pixel by pixel makes them grow.
    const int scale = m_scale, boxes = (width + scale - 1) / scale;
    quint32 *sums = m_sums.get();
    const bool alpha = m_pixels == Pixels::Alpha;
    const quint32 a = alpha ? pixel[3] : 1;
    for (int x = 0; x < boxes; ++x) {
        const quint32 n = quint32(std::min(scale, width - x * scale));
        if (m_pixels == Pixels::Grey) {
            sums[x] += n * pixel[0];
            continue;
        }
        quint32 *sum = sums + qsizetype(x) * 4;
        sum[0] += n * pixel[0] * a;
        sum[1] += n * pixel[1] * a;
        sum[2] += n * pixel[2] * a;
        sum[3] += alpha ? n * a : 0;
    }
    summed(y);
}

void RowPicture::putFilled(int y, int rows, int step, const uchar *pixel)
{
    if (!ready())
        return;
    const int bytes = bytesPerPixel(m_pixels), scale = m_scale;
    while (rows > 0) {
        const int box = y / scale;
        const int boxRows = std::min(scale, m_stored.height() - box * scale);
        if (scale == 1 || m_rowsSummed > 0 || rows < boxRows) {
            putFilled(y, pixel);
            y += step;
            --rows;
            continue;
        }
        // A row of boxes all of the pixel: each box's average is the pixel itself.
        const int boxes = (m_stored.width() + scale - 1) / scale;
        uchar *out = m_made ? m_made.get() : m_picture.scanLine(box);
        QRgb made = 0;
        if (m_pixels == Pixels::Opaque)
            made = qRgb(pixel[2], pixel[1], pixel[0]);
        else if (m_pixels == Pixels::Alpha && pixel[3] > 0)
            made = qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
        for (int x = 0; x < boxes; ++x) {
            if (bytes == 1)
                out[x] = pixel[0];
            else
                reinterpret_cast<QRgb *>(out)[x] = made;
        }
        if (m_made)
            place(out, box);
        y += step * boxRows;
        rows -= boxRows;
    }
}

// The row `y` added to its boxes' sums: the row of the picture made once its boxes are whole.
void RowPicture::summed(int y)
{
    const int width = m_stored.width(), scale = m_scale;
    quint32 *sums = m_sums.get();
    // The box is whole at its last row in the file's order: its bottom row read from the top, its
    // top row read from the bottom.
    const int box = y / scale;
    const int boxRows = std::min(scale, m_stored.height() - box * scale);
    if (++m_rowsSummed < boxRows)
        return;
    m_rowsSummed = 0;
    uchar *out = m_made ? m_made.get() : m_picture.scanLine(box);
    const int boxes = (width + scale - 1) / scale;
    const quint32 count = quint32(scale * boxRows), lastCount = quint32((width - (boxes - 1) * scale) * boxRows);
    switch (m_pixels) {
    case Pixels::Grey: averageGrey(sums, boxes, count, lastCount, out); break;
    case Pixels::Opaque: averageOpaque(sums, boxes, count, lastCount, reinterpret_cast<QRgb *>(out)); break;
    case Pixels::Alpha: averageAlpha(sums, boxes, count, lastCount, reinterpret_cast<QRgb *>(out)); break;
    }
    if (m_made)
        place(out, box);
}

// Puts row `y` of the picture as stored where the orientation tag has it. Its pixels land on a
// line of the picture, one step apart: along a row (forwards or backwards) or along a column
// (downwards or upwards).
void RowPicture::place(const uchar *made, int y)
{
    const qsizetype bytes = bytesPerPixel(m_pixels);
    // The picture as stored (at the scale), before it is turned.
    const QSize stored = m_orientation.upright(m_picture.size());
    const int width = stored.width();
    const QPoint first = m_orientation.placed(0, y, width, stored.height());
    const QPoint second = m_orientation.placed(1, y, width, stored.height());
    const qsizetype stride = m_picture.bytesPerLine();
    const qsizetype step = (second.y() - first.y()) * stride + (second.x() - first.x()) * bytes;
    uchar *to = m_picture.bits() + first.y() * stride + first.x() * bytes;
    if (step == bytes) {
        std::memcpy(to, made, size_t(width) * size_t(bytes));
    } else if (bytes == 1) {
        for (int x = 0; x < width; ++x, to += step)
            *to = made[x];
    } else {
        for (int x = 0; x < width; ++x, to += step)
            std::memcpy(to, made + qsizetype(x) * 4, 4);
    }
}

qint64 RowPicture::workingBytes(QSize stored, int scale, Pixels pixels, int orientation)
{
    if (stored.isEmpty() || scale < 1)
        return 0;
    const QSize made = shrunk(stored, scale);
    const qint64 bytes = bytesPerPixel(pixels);
    const qint64 picture = qint64(made.width()) * made.height() * bytes;
    const bool turns = Orientation(orientation).turns();
    const qint64 row = scale > 1 || turns ? qint64(stored.width()) * bytes : 0;
    const qint64 sums = scale > 1 ? qint64(made.width()) * (bytes == 1 ? 4 : 16) : 0;
    const qint64 turned = scale > 1 && turns ? qint64(made.width()) * bytes : 0;
    return picture + row + sums + turned;
}

} // namespace imaging
