/*
 * Draws images through a QPainter with an optional colour matrix, mirroring and area-filtered
 * shrinking. A Graphics saves the painter's state when made and restores it when destroyed, so
 * render hints and clips set through it end with it. drawImageRectRect maps a source rectangle
 * onto a destination, keeps the part of the source inside the image and applies the attributes.
 * When a high-quality mode is set, it shrinks the pixels to the device size through a small shared
 * cache. It then either puts the pixels unscaled at a whole device position or draws them into the
 * target rectangle.
 */
#include "imaging/standin/Graphics.h"

#include "imaging/ScaledHere.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace imaging::standin {

namespace {

// The pixels in a format Qt's painter draws without converting them first, and draws at their
// own size without blending them on its threads (ScaledHere.h): opaque, or premultiplied.
QImage drawable(const QImage &pixels)
{
    // Pixels already in a drawable format come back as they are, sharing their data.
    if (pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_ARGB32_Premultiplied)
        return pixels;
    return convertedHere(pixels, pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// The last few shrunk images, so that repainting a picture at the same size does not filter
// its full-size pixels again. Keyed by the source pixels' identity, part and target size.
class ShrinkCache
{
public:
    QImage shrunk(const QImage &source, const QRect &part, const QSize &size)
    {
        // The key includes the image's cacheKey, so an image whose pixels have changed does not
        // match an older entry.
        const Key key{source.cacheKey(), part, size};
        {
            // The lock is released while scaling, so slow filtering holds up no other thread; two
            // threads missing the same key may each scale and add an entry.
            std::lock_guard lock(m_mutex);
            for (const Entry &e : m_entries)
                if (e.key == key)
                    return e.image;
        }
        // A copy is made only when part of the image is wanted.
        const QImage made = drawable(scaledHere(part == source.rect() ? source : source.copy(part), size));
        std::lock_guard lock(m_mutex);
        // Entries are evicted oldest first, so at most four are kept.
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
    // Function-local static: built once on first use and shared by every Graphics.
    static ShrinkCache cache;
    return cache;
}

} // namespace

ImageAttributes::ImageAttributes()
{
    // A 5x5 identity, row-major: rows are the inputs R, G, B, A and a constant 1; columns are the
    // outputs.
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
    // Straight ARGB, so the matrix works on colours that are not premultiplied.
    QImage img = convertedHere(source, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The fifth input of 1 makes row 4 an offset. If colorMatrix[18] is 0.5, alpha 255
            // becomes 0.5 and then qRound(127.5) = 128.
            const float in[5] = {qRed(row[x]) / 255.f, qGreen(row[x]) / 255.f, qBlue(row[x]) / 255.f,
                                 qAlpha(row[x]) / 255.f, 1.f};
            float out[4];
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int r = 0; r < 5; ++r)
                    v += in[r] * colorMatrix[r * 5 + c];
                // Each channel is clamped to 0..1 before scaling back to 0..255.
                out[c] = qBound(0.f, v, 1.f);
            }
            row[x] = qRgba(qRound(out[0] * 255), qRound(out[1] * 255), qRound(out[2] * 255), qRound(out[3] * 255));
        }
    }
    return img;
}

// An inactive painter counts as none, and drawing calls then do nothing.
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
    // Kept even without a painter. It chooses the area-filter shrink in drawImageRectRect.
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
    // The transform is reset so the whole device is filled. Source mode replaces pixels, alpha
    // included, instead of blending.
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
    // Mirroring happens when the signs differ: a destination width of -100 with a source width of
    // 50 flips horizontally.
    const bool flipX = (dst.width() < 0) != (src.width() < 0);
    const bool flipY = (dst.height() < 0) != (src.height() < 0);
    const QRectF d = dst.normalized();
    QRectF s = src.normalized();
    // Only the part of the source inside the image draws; the destination shrinks with it.
    const QRectF inside = s.intersected(QRectF(image.rect()));
    if (inside.isEmpty())
        return true;
    // With an image of 100x100, source (50,0,100,100) and destination (0,0,200,200): sx is 2,
    // inside is (50,0,50,100), and target is (0,0,100,200).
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
        // Only the aligned covering part is copied and transformed, and `from` is moved into that
        // copy's coordinates.
        const QRect whole = inside.toAlignedRect();
        pixels = attributes->apply(image.copy(whole));
        from = inside.translated(-whole.topLeft());
    }
    if (m_areaFilter) {
        // Shrunk to the device pixels it covers (a printer's or a scaled painter's included).
        const QRectF device = m_painter->combinedTransform().mapRect(target);
        // The 1e-6 keeps a width of 100.0000001 from rounding up to 101.
        const QSize want(qMax(1, int(std::ceil(device.width() - 1e-6))),
                         qMax(1, int(std::ceil(device.height() - 1e-6))));
        const QRect whole = from.toAlignedRect().intersected(pixels.rect());
        // Pixels are only shrunk, never enlarged, and each axis is capped at the source size.
        if (!whole.isEmpty() && (want.width() < whole.width() || want.height() < whole.height())) {
            const QSize size(qMin(want.width(), whole.width()), qMin(want.height(), whole.height()));
            // The cache is used only for the caller's own pixels, since an attribute copy has a
            // new key on every call.
            const QImage shrunk = pixels.cacheKey() == image.cacheKey()
                                      ? shrinkCache().shrunk(pixels, whole, size)
                                      : drawable(scaledHere(pixels.copy(whole), size));
            if (!shrunk.isNull()) {
                // Maps `from` into the shrunk pixels: a 400-wide part shrunk to 100 gives kx 0.25,
                // so x 40 becomes 10.
                const double kx = double(size.width()) / whole.width();
                const double ky = double(size.height()) / whole.height();
                from = QRectF((from.x() - whole.x()) * kx, (from.y() - whole.y()) * ky, from.width() * kx,
                              from.height() * ky);
                pixels = shrunk;
            }
        }
    }

    pixels = drawable(pixels);
    if (pixels.isNull())
        return false;
    // At its own size on whole device pixels, the picture is put there as it is: Qt's painter
    // then copies or blends its rows itself, where a drawing into a rectangle blends them on
    // its threads.
    const QTransform transform = m_painter->combinedTransform();
    const QRectF at = transform.mapRect(target);
    const QRect part = from.toRect();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    // The direct put needs no flip, at most a translation, whole source pixels, a device size
    // equal to the part's size and a whole-pixel position.
    if (!flipX && !flipY && transform.type() <= QTransform::TxTranslate && QRectF(part) == from &&
        std::abs(at.width() - part.width()) < 1e-6 && std::abs(at.height() - part.height()) < 1e-6 && whole(at.x()) &&
        whole(at.y())) {
        m_painter->save();
        m_painter->resetTransform();
        m_painter->drawImage(QPoint(int(std::round(at.x())), int(std::round(at.y()))),
                             part == pixels.rect() ? pixels : pixels.copy(part));
        m_painter->restore();
        return true;
    }
    m_painter->save();
    if (flipX || flipY) {
        // Mirrors around the target's centre, so the image stays inside target.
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
