/*
 * Holds a 24-bit bottom-up bitmap in a byte vector whose rows are padded to four bytes, mirroring
 * a device-independent bitmap section. Create and CreateDIB size the buffer and set m_holding, and
 * every other operation does nothing until m_holding is set. Pictures go in and out through
 * toImage and fromImage: these flip the row order, treat each pixel as BGR bytes, and let blit
 * apply a raster operation with QPainter. Pixel access goes through at(), which indexes by byte
 * within a scan line and throws when the index is out of range. Resample builds a new section,
 * either as an exact copy or by bilinear interpolation.
 */
#include "unreferenced/cDIBSection.h"

#include "platform/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>

namespace {
// Nearest integer, a half going to the even neighbour.
float roundHalfEven(float v)
{
    // std::nearbyint follows the current floating-point rounding mode, whose default is
    // round-to-nearest-even. So 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

std::uint8_t toByte(float v)
{
    // The value is rounded before it is clamped, so 255.6 becomes 256 and is then held at 255, and
    // a negative value becomes 0.
    return std::uint8_t(std::clamp(roundHalfEven(v), 0.0f, 255.0f));
}

QPainter::CompositionMode compositionFor(quint32 rop)
{
    switch (rop) {
    case cDIBSection::SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case cDIBSection::SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case cDIBSection::SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case cDIBSection::NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    // SRCCOPY and any code not listed fall to a plain source copy.
    default: return QPainter::CompositionMode_Source;
    }
}

// Draws the source rectangle onto the destination at (dx, dy) with a raster operation.
void blit(QImage &dst, int dx, int dy, int w, int h, const QImage &src, int sx, int sy, quint32 rop)
{
    if (w <= 0 || h <= 0)
        return;
    QPainter p(&dst);
    const QRect target(dx, dy, w, h);
    if (rop == cDIBSection::BLACKNESS || rop == cDIBSection::WHITENESS) {
        // These two codes ignore the source and fill the target rectangle with one colour.
        p.fillRect(target, rop == cDIBSection::BLACKNESS ? Qt::black : Qt::white);
        return;
    }
    p.setCompositionMode(compositionFor(rop));
    // The source is converted to RGB32 before the raster-op modes are applied.
    p.drawImage(target, src.convertToFormat(QImage::Format_RGB32), QRect(sx, sy, w, h));
}

std::uint64_t clockSeed()
{
    return std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
} // namespace

bool cDIBSection::CopyToClipboard(bool bAsDIB)
{
    if (bAsDIB) {
        // DIB format is refused with a message box, and only the bitmap path copies anything.
        MsgBox(QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"));
        return false;
    }
    if (!m_holding)
        return false; // nothing to copy
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(toImage());
    // Success is judged by reading the image back from the clipboard.
    return !clipboard->image().isNull();
}

bool cDIBSection::CreateDIB(qint32 lWidth, qint32 lHeight, quintptr &hDib)
{
    // The row length is rounded up to a multiple of four bytes. For example, a width of 5 gives 15
    // + 3 = 18, which is masked down to 16.
    const qint64 stride = (qint64(lWidth) * 3 + 3) & ~qint64(3);
    const qint64 size = stride * qint64(lHeight);
    if (stride > std::numeric_limits<qint32>::max() || size > std::numeric_limits<qint32>::max() ||
        size < std::numeric_limits<qint32>::min())
        throw std::overflow_error("cDIBSection: image size does not fit 32 bits");
    m_header = Header{};
    m_header.biWidth = lWidth;
    m_header.biHeight = lHeight;
    m_header.biSizeImage = qint32(size);
    // The header is filled in even when the size is refused, and hDib stays 0 on failure.
    hDib = 0;
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    try {
        m_bits.assign(std::size_t(size), 0);
    } catch (const std::bad_alloc &) {
        m_bits.clear();
        return false;
    }
    m_holding = true;
    hDib = this->hDib();
    return true;
}

bool cDIBSection::Create(qint32 lWidth, qint32 lHeight)
{
    // Refuse a size that cannot be held before letting go of the current section.
    const qint64 stride = (qint64(lWidth) * 3 + 3) & ~qint64(3);
    if (stride > std::numeric_limits<qint32>::max() || stride * qint64(lHeight) > std::numeric_limits<qint32>::max())
        throw std::overflow_error("cDIBSection: image size does not fit 32 bits");
    ClearUp();
    quintptr dib = 0;
    return CreateDIB(lWidth, lHeight, dib);
}

void cDIBSection::CreateFromPicture(const QImage &picThis)
{
    if (!Create(picThis.width(), picThis.height()))
        return;
    // A width and height of -1 mean the whole section.
    LoadPictureBlt(picThis, 0, 0, -1, -1, SRCCOPY);
}

void cDIBSection::LoadPictureBlt(const QImage &lhDC, qint32 lSrcLeft, qint32 lSrcTop, qint32 lSrcWidth,
                                 qint32 lSrcHeight, quint32 eRop)
{
    if (!m_holding)
        return;
    const int w = lSrcWidth < 0 ? Width() : lSrcWidth;
    const int h = lSrcHeight < 0 ? Height() : lSrcHeight;
    // The section is sent through a QImage, the source is drawn onto it at (0,0) from (lSrcLeft,
    // lSrcTop), and the result is written back.
    QImage canvas = toImage().convertToFormat(QImage::Format_RGB32);
    blit(canvas, 0, 0, w, h, lhDC, lSrcLeft, lSrcTop, eRop);
    fromImage(canvas, Width(), Height());
}

void cDIBSection::PaintPicture(QImage &lhDC, qint32 lDestLeft, qint32 lDestTop, qint32 lDestWidth, qint32 lDestHeight,
                               qint32 lSrcLeft, qint32 lSrcTop, quint32 eRop)
{
    if (!m_holding || lhDC.isNull())
        return;
    // A negative destination size means the section's own size.
    const int w = lDestWidth < 0 ? Width() : lDestWidth;
    const int h = lDestHeight < 0 ? Height() : lDestHeight;
    blit(lhDC, lDestLeft, lDestTop, w, h, toImage(), lSrcLeft, lSrcTop, eRop);
}

void cDIBSection::RandomiseBits(bool bGray)
{
    if (!m_holding)
        return;
    // Two clock readings are taken, and the second one's upper 32 bits are XORed into a 32-bit
    // seed.
    std::mt19937 generator(std::uint32_t(clockSeed() ^ (clockSeed() >> 32)));
    std::uniform_real_distribution<float> rnd(0.0f, 1.0f);
    // The loops step by three bytes, and last is the byte offset of the final pixel's first byte.
    const qint32 last = (Width() - 1) * 3;
    if (bGray) {
        for (qint32 y = 0; y < Height(); ++y) {
            for (qint32 x = 0; x <= last; x += 3) {
                const std::uint8_t v = toByte(rnd(generator) * 255.0f);
                at(x, y) = v;
                at(x + 1, y) = v;
                at(x + 2, y) = v;
            }
        }
    } else {
        for (qint32 x = 0; x <= last; x += 3) {
            for (qint32 y = 0; y < Height(); ++y) {
                // Outside gray mode, the first byte of each pixel (blue, as toImage reads BGR) is
                // zeroed, and the other two get random values.
                at(x, y) = 0;
                at(x + 1, y) = toByte(rnd(generator) * 255.0f);
                at(x + 2, y) = toByte(rnd(generator) * 255.0f);
            }
        }
    }
}

void cDIBSection::ClearUp()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_holding = false;
}

// The height comes before the width here, while Create takes the width first.
std::unique_ptr<cDIBSection> cDIBSection::Resample(qint32 lNewHeight, qint32 lNewWidth) const
{
    if (!m_holding)
        return nullptr;
    auto result = std::make_unique<cDIBSection>();
    if (!result->Create(lNewWidth, lNewHeight))
        return nullptr;
    if (lNewWidth == Width() && lNewHeight == Height())
        result->m_bits = m_bits; // an exact copy
    else
        ResampleBilinear(*result);
    return result;
}

void cDIBSection::ResampleBilinear(cDIBSection &destination) const
{
    const qint32 W2 = destination.Width();
    const qint32 H2 = destination.Height();
    // Kept in single precision: the last column maps short of the source's last one.
    const float xScale = float(double(Width() - 1) / double(W2));
    const float yScale = float(double(Height() - 1) / double(H2));
    for (qint32 y = 0; y < H2; ++y) {
        const float yS = float(y) * yScale;
        const auto yI = qint32(yS);
        const float yD = yS - float(yI);
        for (qint32 x = 0; x < W2; ++x) {
            const float xS = float(x) * xScale;
            const auto xI = qint32(xS);
            const float xD = xS - float(xI);
            for (qint32 c = 0; c < 3; ++c) {
                const qint32 left = 3 * xI + c;
                const qint32 right = left + 3;
                // Each column is interpolated vertically and rounded first. The two results are
                // then blended horizontally by xD.
                const float l = roundHalfEven((1.0f - yD) * float(at(left, yI)) + yD * float(at(left, yI + 1)));
                const float r = roundHalfEven((1.0f - yD) * float(at(right, yI)) + yD * float(at(right, yI + 1)));
                destination.at(3 * x + c, y) = toByte((1.0f - xD) * l + xD * r);
            }
        }
    }
}

QImage cDIBSection::toImage() const
{
    if (!m_holding)
        return {};
    QImage image(Width(), Height(), QImage::Format_BGR888);
    const qint32 stride = BytesPerScanLine();
    for (qint32 row = 0; row < Height(); ++row) {
        const std::uint8_t *src = m_bits.data() + std::size_t(row) * std::size_t(stride);
        // DIB row 0 is the bottom row, so it becomes the image's last line. Only width*3 bytes are
        // copied, which leaves the row padding out.
        std::memcpy(image.scanLine(Height() - 1 - row), src, std::size_t(Width()) * 3);
    }
    return image;
}

void cDIBSection::fromImage(const QImage &image, int width, int height)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    const qint32 stride = BytesPerScanLine();
    for (qint32 row = 0; row < height; ++row) {
        std::uint8_t *dst = m_bits.data() + std::size_t(row) * std::size_t(stride);
        std::memcpy(dst, bgr.constScanLine(height - 1 - row), std::size_t(width) * 3); // padding untouched
    }
}

std::uint8_t &cDIBSection::at(qint32 x, qint32 y)
{
    // x is a byte offset within a scan line, not a pixel index, so padding bytes can be reached as
    // well.
    if (x < 0 || y < 0 || x >= BytesPerScanLine() || y >= Height())
        throw std::out_of_range("cDIBSection: pixel index outside the section");
    return m_bits[std::size_t(y) * std::size_t(BytesPerScanLine()) + std::size_t(x)];
}

std::uint8_t cDIBSection::at(qint32 x, qint32 y) const
{
    // The const version goes through the checked non-const one, so it throws in the same cases.
    return const_cast<cDIBSection *>(this)->at(x, y);
}
