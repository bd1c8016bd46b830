/*
 * Implements the picture object: building it from a bitmap, icon or metafile handle with its
 * HIMETRIC size, drawing it, reporting its attributes, saving it as bytes and turning it into a
 * QImage. Render hands drawing to installed hooks and otherwise to plainRender. plainRender
 * fetches the pixels for the handle's type and maps the HIMETRIC source rectangle onto them.
 * render and toImage both reach the hooks through Render. The destructor tells the hooks of the
 * release before it deletes an owned handle.
 */
#include "imaging/standin/StdPicture.h"

#include "imaging/PictureCaps.h"
#include "imaging/ScaledHere.h"
#include "imaging/standin/Graphics.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/SystemInfo.h"
#include "imaging/standin/Win32Math.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace imaging::standin {

namespace {

// GDI draws a bitmap's pixels without blending: the fourth byte of a 32-bit pixel is not
// alpha, the colour bytes show as stored.
QImage opaqueView(const QImage &pixels)
{
    // Qt already ignores the fourth byte of RGB32, so these pixels are returned as they are.
    if (pixels.format() == QImage::Format_RGB32)
        return pixels;
    if (pixels.depth() != 32)
        return convertedHere(pixels, QImage::Format_RGB32);
    // For other 32-bit formats the top byte of each pixel, read as one quint32, is forced to 0xFF;
    // the other three bytes are copied unchanged.
    QImage out(pixels.size(), QImage::Format_RGB32);
    // A failed allocation returns this null image.
    if (out.isNull())
        return out;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *src = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
        auto *dst = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    return out;
}

// The whole metafile drawn for a painter that shows it `whole` units large: at the device
// pixels that takes, within the metafile cap, by the helper; the drawing made at the load
// when that is as fine or the helper refuses.
QImage metafileDrawing(const MetafileData &metafile, QPainter *painter, const QSizeF &whole)
{
    // Mapping the whole picture's size through the painter's combined transform gives the device
    // pixels it covers.
    const QRectF device = painter->combinedTransform().mapRect(QRectF(QPointF(0, 0), whole));
    double width = qMax(1.0, std::round(device.width()));
    double height = qMax(1.0, std::round(device.height()));
    // The sides are clamped to 1e9 before the qint64 conversion.
    if (!PictureCaps::metafileWithinCaps(qint64(qMin(width, 1e9)), qint64(qMin(height, 1e9)))) {
        // The smallest of the area ratio's square root and the two side ratios keeps every cap. An
        // area twice the pixel cap gives sqrt(0.5) ≈ 0.707, so 4000×3000 becomes 2828×2121 unless
        // a side cap is tighter.
        const double shrink = std::min({std::sqrt(double(PictureCaps::MaxMetafilePixels) / (width * height)),
                                        PictureCaps::MaxSide / width, PictureCaps::MaxSide / height});
        // Flooring keeps the product under the caps after scaling.
        width = qMax(1.0, std::floor(width * shrink));
        height = qMax(1.0, std::floor(height * shrink));
    }
    // Smaller than the display size, the drawing made at the load is shrunk: the helper is
    // asked only for a drawing finer than that one.
    if (width <= metafile.drawing.width() && height <= metafile.drawing.height())
        return metafile.drawing;
    const QSize wanted{int(width), int(height)};
    const QImage drawn = Metafile::draw(metafile.bits, wanted);
    // If the helper gives nothing, the drawing made at load time is used.
    return drawn.isNull() ? metafile.drawing : drawn;
}

} // namespace

std::shared_ptr<StdPicture> StdPicture::createEmpty()
{
    // No handle, so isEmpty() is true and rendering draws nothing.
    return std::make_shared<StdPicture>(Private{});
}

std::shared_ptr<StdPicture> StdPicture::fromHandle(Handle handle, int type, bool own)
{
    // Bitmaps and icons measure in pixels; a metafile carries its own HIMETRIC size instead.
    QSize px;
    if (type == TypeBitmap) {
        BitmapInfo bm;
        if (!GdiHandles::getObject(handle, &bm))
            return nullptr;
        px = QSize(bm.width, bm.height);
    } else if (type == TypeIcon) {
        IconData icon;
        if (!GdiHandles::getIconInfo(handle, &icon))
            return nullptr;
        px = icon.color.size();
    } else if (type == TypeMetafile || type == TypeEnhMetafile) {
        MetafileData metafile;
        // A plain metafile handed in as enhanced, or an enhanced one handed in as plain, is
        // refused.
        if (!GdiHandles::getMetafile(handle, &metafile) || metafile.enhanced != (type == TypeEnhMetafile))
            return nullptr;
        auto pic = std::make_shared<StdPicture>(Private{});
        pic->m_type = type;
        pic->m_handle = handle;
        pic->m_own = own;
        pic->m_hmWidth = metafile.himetric.width();
        pic->m_hmHeight = metafile.himetric.height();
        return pic;
    } else {
        return nullptr;
    }
    auto pic = std::make_shared<StdPicture>(Private{});
    pic->m_type = type;
    pic->m_handle = handle;
    pic->m_own = own;
    const int dpi = SystemInfo::screenDpi();
    // 100 px at 96 DPI gives 254000 / 96 = 2645.8, rounded to 2646 HIMETRIC.
    pic->m_hmWidth = mulDiv(px.width(), 2540, dpi);
    pic->m_hmHeight = mulDiv(px.height(), 2540, dpi);
    return pic;
}

StdPicture::~StdPicture()
{
    // The hooks are moved out first, so m_hooks is already null while released runs, and the
    // handle has not yet been deleted.
    if (m_hooks) {
        const auto hooks = std::move(m_hooks);
        hooks->released(this);
    }
    // Only an owned, non-zero handle is deleted.
    if (m_own && m_handle)
        GdiHandles::deleteObject(m_handle);
}

QSize StdPicture::pixelSize() const
{
    const int dpi = SystemInfo::screenDpi();
    // The inverse of fromHandle: 2646 × 96 / 2540 = 100.006, which rounds to 100 px.
    return QSize(mulDiv(m_hmWidth, dpi, 2540), mulDiv(m_hmHeight, dpi, 2540));
}

void StdPicture::keepOriginalBytes(const QByteArray &bytes)
{
    // Empty bytes turn keeping off, so saveAsFile stops returning them.
    m_keepOriginal = !bytes.isEmpty();
    m_original = bytes;
}

qint32 StdPicture::Render(QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc)
{
    if (m_hooks) {
        const auto hooks = m_hooks; // the hooks may be taken away while they draw
        return hooks->render(*this, hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    }
    return plainRender(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
}

qint32 StdPicture::getAttributes(quint32 *attributes) const
{
    if (m_hooks)
        return m_hooks->getAttributes(*this, attributes);
    return plainGetAttributes(attributes);
}

qint32 StdPicture::plainRender(QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc)
{
    // Zero extents are rejected before the painter is checked.
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0)
        return CtlE_InvalidPropertyValue;
    if (!hdc || !hdc->isActive())
        return E_Fail;
    // An empty picture, or one with no size, draws nothing but still reports success.
    if (m_type == TypeNone || m_handle == 0 || m_hmWidth <= 0 || m_hmHeight <= 0)
        return S_Ok;

    QImage pixels;
    if (m_type == TypeMetafile || m_type == TypeEnhMetafile) {
        MetafileData metafile;
        if (!GdiHandles::getMetafile(m_handle, &metafile))
            return E_Fail;
        // The size of the whole picture in destination units: cx = 200 with cxSrc equal to half of
        // m_hmWidth gives 400.
        pixels = metafileDrawing(metafile, hdc,
                                 QSizeF(qAbs(double(cx) * m_hmWidth / cxSrc), qAbs(double(cy) * m_hmHeight / cySrc)));
    } else if (m_type == TypeBitmap) {
        const QImage stored = GdiHandles::bitmapPixels(m_handle);
        if (stored.isNull())
            return E_Fail;
        // A masked bitmap keeps its alpha; an unmasked one draws opaque, as GDI would.
        pixels = m_masked ? convertedHere(stored, QImage::Format_ARGB32) : opaqueView(stored);
    } else if (m_type == TypeIcon) {
        IconData icon;
        if (!GdiHandles::getIconInfo(m_handle, &icon))
            return E_Fail;
        pixels = icon.color;
    } else {
        return E_Fail;
    }

    const double fx = double(pixels.width()) / m_hmWidth;
    const double fy = double(pixels.height()) / m_hmHeight;
    // ySrc counts from the bottom, so it is flipped. With the call made by render (ySrc =
    // hmHeight, cySrc = -hmHeight) and 96 px over 2540 HIMETRIC, the top is 0 and the height is
    // 96: the full image, upright.
    const QRectF src(xSrc * fx, (double(m_hmHeight) - ySrc) * fy, cxSrc * fx, -double(cySrc) * fy);
    Graphics g(hdc);
    g.drawImageRectRect(pixels, QRectF(x, y, cx, cy), src);
    return S_Ok;
}

qint32 StdPicture::plainGetAttributes(quint32 *attributes) const
{
    if (!attributes)
        return E_Pointer;
    switch (m_type) {
    case TypeBitmap: *attributes = m_masked ? quint32(Transparent) : 0u; break;
    case TypeIcon: *attributes = Transparent; break;
    case TypeMetafile:
    case TypeEnhMetafile: *attributes = Scalable | Transparent; break;
    default: *attributes = 0; break;
    }
    return S_Ok;
}

bool StdPicture::saveAsFile(QByteArray *out, bool saveCopy) const
{
    if (!out)
        return false;
    out->clear();
    // Kept file bytes are returned verbatim unless a copy is asked for.
    if (!saveCopy && m_keepOriginal) {
        *out = m_original;
        return true;
    }
    if (m_type == TypeMetafile || m_type == TypeEnhMetafile) {
        MetafileData metafile;
        if (!GdiHandles::getMetafile(m_handle, &metafile) || metafile.bits.isEmpty())
            return false;
        *out = metafile.bits;
        return true;
    }
    QImage image;
    QByteArray format;
    if (m_type == TypeBitmap) {
        image = GdiHandles::bitmapPixels(m_handle);
        // An unmasked bitmap is saved opaque, as it draws.
        if (!m_masked)
            image = opaqueView(image);
        format = "bmp";
    } else if (m_type == TypeIcon) {
        IconData icon;
        if (GdiHandles::getIconInfo(m_handle, &icon))
            image = icon.color;
        format = "ico";
    }
    // This also covers TypeNone and a failed icon read: no image, so false.
    if (image.isNull())
        return false;
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image);
}

bool StdPicture::render(QPainter &painter, const QRectF &target)
{
    if (isEmpty())
        return false;
    // QRect's bottom-right corner is inclusive, so the -1 makes the width round(right) -
    // round(left). A target from 0 to 10.4 gives width 10.
    const QRect r(QPoint(qRound(target.left()), qRound(target.top())),
                  QPoint(qRound(target.right()) - 1, qRound(target.bottom()) - 1));
    // The source is the whole picture: from the top (ySrc = height, measured from the bottom)
    // downward, with a negative cySrc.
    return Render(&painter, r.x(), r.y(), r.width(), r.height(), 0, m_hmHeight, m_hmWidth, -m_hmHeight) == S_Ok;
}

QImage StdPicture::toImage()
{
    const QSize size = pixelSize();
    if (isEmpty() || size.isEmpty())
        return {};
    // A photo's pixels drawn on a picture of their own size are those pixels: drawn again they
    // would be a second copy of the whole picture.
    if (m_type == TypeBitmap && !m_masked && (!m_hooks || m_hooks->drawsStoredPixels(*this))) {
        const QImage stored = GdiHandles::bitmapPixels(m_handle);
        // The stored pixels are returned only when they are RGB32 at exactly the display size; any
        // other bitmap is drawn.
        if (stored.format() == QImage::Format_RGB32 && stored.size() == size)
            return stored;
    }
    // The image starts transparent, so a masked bitmap or an icon leaves its clear parts clear.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    render(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting is ended before the image is returned.
    p.end();
    return image;
}

} // namespace imaging::standin
