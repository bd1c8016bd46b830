#include "imaging/standin/Graphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace imaging::standin {

namespace {

// Straight-alpha ARGB32 pixels of `part` shrunk to `size` (no larger in either direction),
// each target pixel the average of the area it covers, weighted by alpha: what Qt's smooth
// scaling makes of them (within one level of 255), but premultiplied as each row is read,
// where Qt would first convert a premultiplied copy of the whole picture.
QImage areaShrunk(const QImage &source, const QRect &part, const QSize &size)
{
    const int w = part.width(), h = part.height(), dw = size.width(), dh = size.height();
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0 || dw > w || dh > h)
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    // The source columns of each target column, with the share of each (its edge columns
    // only in part).
    struct Columns
    {
        int first;
        int count;
        qsizetype shares; // where its shares start
    };
    std::vector<Columns> columns(size_t(dw), Columns{0, 0, 0});
    std::vector<double> shares;
    shares.reserve(size_t(w) + size_t(dw));
    const double kx = double(w) / dw;
    for (int j = 0; j < dw; ++j) {
        const double from = j * kx, to = (j + 1) * kx;
        const int first = int(std::floor(from)), last = qMin(w - 1, int(std::ceil(to)) - 1);
        columns[size_t(j)] = {first, last - first + 1, qsizetype(shares.size())};
        for (int x = first; x <= last; ++x)
            shares.push_back((qMin<double>(to, x + 1) - qMax<double>(from, x)) / kx);
    }
    std::vector<double> row(size_t(dw) * 4), sum(size_t(dw) * 4, 0.0);
    const double ky = double(h) / dh;
    int target = 0;
    double targetEnd = ky;
    const auto finishRow = [&] {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(target));
        // Truncated as Qt's fixed point is; the margin keeps a sum of shares that falls a
        // hair short of a whole colour on it.
        const auto level = [](double v) { return int(qBound(0.0, v + 1e-3, 255.0)); };
        for (int j = 0; j < dw; ++j) {
            const double *s = &sum[size_t(j) * 4];
            line[j] = qRgba(level(s[0]), level(s[1]), level(s[2]), level(s[3]));
        }
        std::fill(sum.begin(), sum.end(), 0.0);
        ++target;
        targetEnd = (target + 1) * ky;
    };
    for (int y = 0; y < h && target < dh; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(part.y() + y)) + part.x();
        for (int j = 0; j < dw; ++j) {
            const Columns &c = columns[size_t(j)];
            const double *share = shares.data() + c.shares;
            const QRgb *p = in + c.first;
            double r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < c.count; ++k) {
                const double alpha = qAlpha(p[k]) * share[k];
                r += qRed(p[k]) * alpha;
                g += qGreen(p[k]) * alpha;
                b += qBlue(p[k]) * alpha;
                a += alpha;
            }
            double *o = &row[size_t(j) * 4];
            o[0] = r / 255;
            o[1] = g / 255;
            o[2] = b / 255;
            o[3] = a;
        }
        // The row's share of each target row it lies in.
        for (double top = y; top < y + 1 - 1e-9 && target < dh;) {
            const double bottom = qMin<double>(y + 1, targetEnd);
            const double weight = (bottom - top) / ky;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += row[i] * weight;
            top = bottom;
            if (bottom >= targetEnd - 1e-9)
                finishRow();
        }
    }
    while (target < dh)
        finishRow();
    return out;
}

// The last few shrunk images, so that repainting a picture at the same size does not filter
// its full-size pixels again. Keyed by the source pixels' identity, part and target size.
class ShrinkCache
{
public:
    QImage shrunk(const QImage &source, const QRect &part, const QSize &size)
    {
        const Key key{source.cacheKey(), part, size};
        {
            std::lock_guard lock(m_mutex);
            for (const Entry &e : m_entries)
                if (e.key == key)
                    return e.image;
        }
        QImage made;
        if (source.format() == QImage::Format_ARGB32) {
            made = areaShrunk(source, part, size);
        } else {
            const QImage piece = part == source.rect() ? source : source.copy(part);
            made = piece.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        std::lock_guard lock(m_mutex);
        if (m_entries.size() >= MaxEntries)
            m_entries.removeFirst();
        m_entries.append({key, made});
        return made;
    }

private:
    struct Key
    {
        qint64 image;
        QRect part;
        QSize size;
        bool operator==(const Key &o) const { return image == o.image && part == o.part && size == o.size; }
    };
    struct Entry
    {
        Key key;
        QImage image;
    };
    static constexpr int MaxEntries = 4;
    std::mutex m_mutex;
    QList<Entry> m_entries;
};

ShrinkCache &shrinkCache()
{
    static ShrinkCache cache;
    return cache;
}

} // namespace

ImageAttributes::ImageAttributes()
{
    colorMatrix.fill(0.f);
    for (int i = 0; i < 5; ++i)
        colorMatrix[i * 5 + i] = 1.f;
}

bool ImageAttributes::isIdentity() const
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (colorMatrix[r * 5 + c] != (r == c ? 1.f : 0.f))
                return false;
    return true;
}

QImage ImageAttributes::apply(const QImage &source) const
{
    if (isIdentity())
        return source;
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const float in[5] = {qRed(row[x]) / 255.f, qGreen(row[x]) / 255.f, qBlue(row[x]) / 255.f,
                                 qAlpha(row[x]) / 255.f, 1.f};
            float out[4];
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int r = 0; r < 5; ++r)
                    v += in[r] * colorMatrix[r * 5 + c];
                out[c] = qBound(0.f, v, 1.f);
            }
            row[x] = qRgba(qRound(out[0] * 255), qRound(out[1] * 255), qRound(out[2] * 255), qRound(out[3] * 255));
        }
    }
    return img;
}

Graphics::Graphics(QPainter *painter) : m_painter(painter && painter->isActive() ? painter : nullptr)
{
    if (m_painter)
        m_painter->save();
}

Graphics::~Graphics()
{
    if (m_painter)
        m_painter->restore();
}

void Graphics::setInterpolationMode(int mode)
{
    if (m_painter)
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, mode != NearestNeighbor);
    m_areaFilter = mode == HighQualityBilinear || mode == HighQualityBicubic;
}

void Graphics::setClipRect(const QRect &rect)
{
    if (m_painter)
        m_painter->setClipRect(rect.normalized(), Qt::IntersectClip);
}

void Graphics::clear(quint32 argb)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    const QPaintDevice *dev = m_painter->device();
    m_painter->fillRect(QRect(0, 0, dev->width(), dev->height()), QColor::fromRgba(argb));
    m_painter->restore();
}

bool Graphics::drawImageRectRect(const QImage &image, const QRectF &dst, const QRectF &src,
                                 const ImageAttributes *attributes)
{
    if (!m_painter || image.isNull())
        return false;
    if (dst.width() == 0 || dst.height() == 0 || src.width() == 0 || src.height() == 0)
        return false;
    const bool flipX = (dst.width() < 0) != (src.width() < 0);
    const bool flipY = (dst.height() < 0) != (src.height() < 0);
    const QRectF d = dst.normalized();
    QRectF s = src.normalized();
    // Only the part of the source inside the image draws; the destination shrinks with it.
    const QRectF inside = s.intersected(QRectF(image.rect()));
    if (inside.isEmpty())
        return true;
    const double sx = d.width() / s.width();
    const double sy = d.height() / s.height();
    QRectF target(d.x() + (inside.x() - s.x()) * sx, d.y() + (inside.y() - s.y()) * sy, inside.width() * sx,
                  inside.height() * sy);
    if (flipX)
        target.moveLeft(d.left() + d.right() - target.right());
    if (flipY)
        target.moveTop(d.top() + d.bottom() - target.bottom());

    QImage pixels = image;
    QRectF from = inside;
    if (attributes && !attributes->isIdentity()) {
        const QRect whole = inside.toAlignedRect();
        pixels = attributes->apply(image.copy(whole));
        from = inside.translated(-whole.topLeft());
    }
    if (m_areaFilter) {
        // Shrunk to the device pixels it covers (a printer's or a scaled painter's included).
        const QRectF device = m_painter->combinedTransform().mapRect(target);
        const QSize want(qMax(1, int(std::ceil(device.width() - 1e-6))),
                         qMax(1, int(std::ceil(device.height() - 1e-6))));
        const QRect whole = from.toAlignedRect().intersected(pixels.rect());
        if (!whole.isEmpty() && (want.width() < whole.width() || want.height() < whole.height())) {
            const QSize size(qMin(want.width(), whole.width()), qMin(want.height(), whole.height()));
            const QImage shrunk =
                pixels.cacheKey() == image.cacheKey()
                    ? shrinkCache().shrunk(pixels, whole, size)
                    : pixels.copy(whole).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (!shrunk.isNull()) {
                const double kx = double(size.width()) / whole.width();
                const double ky = double(size.height()) / whole.height();
                from = QRectF((from.x() - whole.x()) * kx, (from.y() - whole.y()) * ky, from.width() * kx,
                              from.height() * ky);
                pixels = shrunk;
            }
        }
    }

    m_painter->save();
    if (flipX || flipY) {
        const QPointF c = target.center();
        m_painter->translate(c);
        m_painter->scale(flipX ? -1 : 1, flipY ? -1 : 1);
        m_painter->translate(-c);
    }
    m_painter->drawImage(target, pixels, from);
    m_painter->restore();
    return true;
}

} // namespace imaging::standin
