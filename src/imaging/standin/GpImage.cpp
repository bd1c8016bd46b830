#include "imaging/standin/GpImage.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Orientation.h"
#include "imaging/PictureDoor.h"
#include "imaging/PictureKind.h"
#include "imaging/PngDecoder.h"
#include "imaging/ScaledHere.h"

#include "imaging/standin/ByteStream.h"
#include "imaging/standin/ImageHeaders.h"
#include "imaging/standin/Metafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>
#include <QtEndian>

#include <cmath>

namespace imaging::standin {

namespace {

constexpr quint32 RawMemoryBmp = 0xB96B3CAA;
constexpr quint32 RawEmf = 0xB96B3CAC;
constexpr quint32 RawWmf = 0xB96B3CAD;
constexpr quint32 RawBmp = 0xB96B3CAB;
constexpr quint32 RawJpeg = 0xB96B3CAE;
constexpr quint32 RawPng = 0xB96B3CAF;
constexpr quint32 RawGif = 0xB96B3CB0;
constexpr quint32 RawTiff = 0xB96B3CB1;
constexpr quint32 RawIcon = 0xB96B3CB5;
constexpr quint32 RawOther = 0; // decodable here, but a format without steps of its own

struct Sniffed
{
    QByteArray qtFormat;
    quint32 raw = 0;
};

// The format of bytes of that kind (the one look at their start the door takes too).
std::optional<Sniffed> sniffed(PictureKind kind, const QByteArray &d)
{
    switch (kind) {
    case PictureKind::Bmp: return Sniffed{"bmp", RawBmp};
    case PictureKind::Gif: return Sniffed{"gif", RawGif};
    case PictureKind::Jpeg: return Sniffed{"jpeg", RawJpeg};
    case PictureKind::Png: return Sniffed{"png", RawPng};
    case PictureKind::Tiff: return Sniffed{"tiff", RawTiff};
    case PictureKind::Icon: return Sniffed{"ico", RawIcon};
    case PictureKind::Metafile: return Sniffed{{}, Metafile::looksLikeWmf(d) ? RawWmf : RawEmf};
    case PictureKind::None: break;
    }
    return std::nullopt;
}

QImage normalized(const QImage &img)
{
    if (img.isNull())
        return img;
    if (img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_RGB32)
        return img;
    return convertedHere(img, img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage applyRotateFlip(const QImage &img, int type)
{
    if (type == 0 || img.isNull())
        return img;
    QImage out = img;
    const int turns = type & 3;
    if (turns)
        out = out.transformed(QTransform().rotate(90.0 * turns));
    if (type & 4)
        out = out.mirrored(true, false);
    return out;
}

// Of a TIFF, a bitmap or a GIF whose row decoder reads it, as the plan's header says: whether
// its pixels carry alpha. None for any other picture.
std::optional<bool> rowsTransparent(const PictureDoor::Plan &plan)
{
    const auto transparent = [](const auto *header) -> std::optional<bool> {
        if (!header || header->refused.refused())
            return std::nullopt;
        return header->pixels == RowPicture::Pixels::Alpha;
    };
    if (const auto tiff = transparent(std::get_if<TiffDecoder::Header>(&plan.header)))
        return tiff;
    if (const auto bmp = transparent(std::get_if<BmpDecoder::Header>(&plan.header)))
        return bmp;
    return transparent(std::get_if<GifDecoder::Header>(&plan.header));
}

void putLe(QByteArray &v, int at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

const QUuid GpImage::FrameDimensionTime(QStringLiteral("{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}"));
const QUuid GpImage::FrameDimensionPage(QStringLiteral("{7462DC86-6180-4C7E-8E3F-EE7333A7A483}"));

QUuid GpImage::rawFormatId(quint32 first32)
{
    return QUuid(first32, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E);
}

bool GpImage::withinCaps(const QSize &s)
{
    return PictureCaps::withinCaps(s.width(), s.height());
}

bool GpImage::metafileWithinCaps(const QSize &displayPixels)
{
    return PictureCaps::metafileWithinCaps(displayPixels.width(), displayPixels.height());
}

std::shared_ptr<GpImage> GpImage::loadFromStream(const ByteStream &stream, Status *why, QSize *declared,
                                                 const QImage &firstFrame, const PictureDoor::Plan *plan)
{
    return loadFromData(stream.data(), why, declared, firstFrame, plan);
}

std::shared_ptr<GpImage> GpImage::loadFromData(const QByteArray &data, Status *why, QSize *declared,
                                               const QImage &firstFrame, const PictureDoor::Plan *given)
{
    Status ignored;
    Status &status = why ? *why : ignored;
    status = UnknownImageFormat;
    // The kind the door's plan found, or a look at the bytes: a file the door read as its
    // decoder asked is known by its plan alone, none of its bytes kept.
    const auto kind = sniffed(given ? given->kind : pictureKind(data), data);
    if (!kind)
        return nullptr;
    status = GenericError;
    if (kind->raw == RawWmf || kind->raw == RawEmf)
        return loadMetafile(data, kind->raw, status);
    // The plan the door handed on with the bytes; bytes loaded again (a picture's kept file)
    // are planned here, as stored.
    PictureDoor::Plan made;
    if (!given) {
        PictureDoor::Options asStored;
        asStored.upright = false;
        asStored.ownBitmapDecoders = true;
        made = PictureDoor::plan(Door::Loader, data, QString(), asStored);
    }
    const PictureDoor::Plan &plan = given ? *given : made;
    if (plan.refused.refused()) {
        // Past a cap: the size it asks for is told; anything else is a damaged file.
        const PictureDoor::Reason r = plan.refused.reason;
        if (r == PictureDoor::Reason::TooLarge || r == PictureDoor::Reason::TooMuchWork ||
            r == PictureDoor::Reason::OutOfMemory || r == PictureDoor::Reason::OverCap) {
            status = OutOfMemory;
            if (declared && !plan.stored().isEmpty())
                *declared = plan.stored();
        }
        return nullptr;
    }
    const auto *jpeg = std::get_if<JpegDecoder::Header>(&plan.header);
    const auto *png = std::get_if<PngDecoder::Header>(&plan.header);
    const auto *tiff = std::get_if<TiffDecoder::Header>(&plan.header);
    const auto *gifHeader = std::get_if<GifDecoder::Header>(&plan.header);
    const bool own = kind->raw == RawJpeg || kind->raw == RawPng;
    if (own && !jpeg && !png)
        return nullptr;
    // A TIFF, a bitmap or a GIF its row decoder reads, and whether its pixels carry alpha. Those
    // kinds are their decoders' alone: one whose header they refuse is no picture here either (a
    // bitmap of a layout only the loader's own decoder reads never comes here).
    const std::optional<bool> rows = rowsTransparent(plan);
    if (!rows && (kind->raw == RawTiff || kind->raw == RawBmp || kind->raw == RawGif))
        return nullptr;
    // A PNG's, a JPEG's, and those pictures' size is the plan's, from its header as the decoders
    // read it: Qt's readers would read (and inflate or parse) every chunk or segment before the
    // image to tell it. Icons Qt's reader decodes whole, and may take more for a pixel.
    const bool planned = own || rows;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind->qtFormat);
    reader.setAutoTransform(false);
    if (!planned && !reader.canRead())
        return nullptr;
    // A TIFF's pages stand upright as the plan turned its first (the loader turns no other kind
    // through its image's pages).
    const bool upright = tiff && plan.turned;
    const QSize size = !planned ? reader.size() : upright ? plan.upright() : plan.stored();
    if (size.isEmpty())
        return nullptr;
    if (!planned &&
        (PictureDoor::scaleFor(size, QSize()) != 1 ||
         !PictureCaps::withinCaps(size.width(), size.height(), PictureCaps::bytesPerPixel(reader.imageFormat())))) {
        status = OutOfMemory;
        if (declared)
            *declared = size;
        return nullptr;
    }
    std::shared_ptr<GpImage> img(new GpImage);
    img->m_source = data;
    img->m_plan = plan;
    img->m_qtFormat = kind->qtFormat;
    img->m_rawFormat = rawFormatId(kind->raw);
    img->m_size = size;
    img->m_upright = upright;
    img->m_activeTag = plan.tag();
    img->m_dimension = kind->raw == RawGif ? FrameDimensionTime : FrameDimensionPage;
    if (png)
        img->m_pixelFormat = png->transparent ? Format32bppARGB : Format32bppRGB;
    else if (rows)
        img->m_pixelFormat = *rows ? Format32bppARGB : Format32bppRGB;
    else if (jpeg)
        img->m_pixelFormat = jpeg->components == 4 ? Format32bppCMYK : Format32bppRGB;
    else
        img->m_pixelFormat =
            reader.imageFormat() != QImage::Format_Invalid && !QImage(1, 1, reader.imageFormat()).hasAlphaChannel()
                ? Format32bppRGB
                : Format32bppARGB;
    if (rows)
        img->m_frames = quint32(plan.frames());

    // The turn the header read from the file's tag, as one SHORT.
    const auto tagged = [&img](int tag) {
        if (tag == 1)
            return;
        PropertyItem item{PropertyTagOrientation, 2, 3, QByteArray(2, '\0')};
        putLe(item.value, 0, quint32(tag), 2);
        img->m_properties.insert(item.id, item);
    };
    std::optional<ImageHeaders::Resolution> dpi;
    if (jpeg) {
        dpi = jpeg->density;
        tagged(jpeg->tag);
    } else if (png) {
        dpi = png->density;
    } else if (tiff) {
        dpi = tiff->density;
        tagged(tiff->tag);
    } else if (gifHeader) {
        if (!gifHeader->delays.isEmpty()) {
            PropertyItem delays{PropertyTagFrameDelay, quint32(gifHeader->delays.size() * 4), 4, {}};
            delays.value.resize(gifHeader->delays.size() * 4);
            for (int i = 0; i < gifHeader->delays.size(); ++i)
                putLe(delays.value, i * 4, gifHeader->delays[i], 4);
            img->m_properties.insert(delays.id, delays);
        }
        if (gifHeader->loopCount) {
            PropertyItem loop{PropertyTagLoopCount, 2, 3, QByteArray(2, '\0')};
            putLe(loop.value, 0, *gifHeader->loopCount, 2);
            img->m_properties.insert(loop.id, loop);
        }
    }
    if (dpi) {
        const bool across = upright && Orientation(plan.tag()).swapsSides();
        img->m_dpiX = across ? dpi->dpiY : dpi->dpiX;
        img->m_dpiY = across ? dpi->dpiX : dpi->dpiY;
        img->m_realDpi = true;
    }
    if (planned && plan.scale > 1) {
        // Decoded smaller, it keeps the size it has on paper.
        img->m_size = plan.atScale(size);
        img->m_dpiX /= plan.scale;
        img->m_dpiY /= plan.scale;
    }
    // The loader's pictures keep to its caps (a side of MaxSide at most), whatever the door's
    // decoders take: a larger one is refused by the size it asks for.
    if (!withinCaps(img->m_size)) {
        status = OutOfMemory;
        if (declared)
            *declared = img->m_size;
        return nullptr;
    }
    if (!firstFrame.isNull() && firstFrame.size() == img->m_size)
        img->keepFrame(normalized(firstFrame), 0);
    status = Ok;
    return img;
}

std::shared_ptr<GpImage> GpImage::loadMetafile(const QByteArray &data, quint32 raw, Status &status)
{
    if (data.size() > Metafile::MaxFileBytes) {
        status = OutOfMemory;
        return nullptr;
    }
    const auto header = Metafile::readHeader(data);
    if (!header)
        return nullptr; // damaged (status stays GenericError)
    const QSize size = Metafile::displayPixels(*header);
    // Over the size cap, or more drawing than the bound on the records' work allows.
    const auto measure = Metafile::measure(data);
    if (!metafileWithinCaps(size) || !measure || !measure->withinBounds()) {
        status = OutOfMemory;
        return nullptr;
    }
    std::shared_ptr<GpImage> img(new GpImage);
    img->m_source = data;
    img->m_rawFormat = rawFormatId(raw);
    img->m_size = size;
    img->m_dimension = FrameDimensionPage;
    img->m_dpiX = img->m_dpiY = header->dpi;
    img->m_metafile = true;
    status = Ok;
    return img;
}

std::shared_ptr<GpImage> GpImage::fromPages(const QList<QByteArray> &pngPages, const QSize &size,
                                            const QList<PropertyItem> &items)
{
    if (pngPages.isEmpty() || !withinCaps(size))
        return nullptr;
    std::shared_ptr<GpImage> img(new GpImage);
    img->m_pages = pngPages;
    img->m_qtFormat = "png";
    img->m_rawFormat = rawFormatId(RawTiff);
    img->m_size = size;
    img->m_dimension = FrameDimensionPage;
    img->m_frames = quint32(pngPages.size());
    img->m_pixelFormat = Format32bppARGB;
    for (const PropertyItem &item : items)
        img->m_properties.insert(item.id, item);
    return img;
}

std::shared_ptr<GpImage> GpImage::fromPixels(const QImage &pixels, quint32 pixelFormat)
{
    if (pixels.isNull() || pixels.depth() != 32)
        return nullptr;
    std::shared_ptr<GpImage> img(new GpImage);
    img->m_rawFormat = rawFormatId(RawMemoryBmp);
    img->m_size = pixels.size();
    img->m_dimension = FrameDimensionPage;
    img->m_pixelFormat = pixelFormat;
    QImage::Format f = QImage::Format_RGB32;
    if (pixelFormat == Format32bppARGB)
        f = QImage::Format_ARGB32;
    else if (pixelFormat == Format32bppPARGB)
        f = QImage::Format_ARGB32_Premultiplied;
    // Shares the pixels when they already are in that layout; a reinterpreting wrapper otherwise.
    img->m_frame = pixels.format() == f
                       ? pixels
                       : QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), f).copy();
    img->m_decoded = true;
    return img;
}

QRectF GpImage::bounds() const
{
    return QRectF(QPointF(0, 0), QSizeF(m_size));
}

quint32 GpImage::flags() const
{
    quint32 f = 0;
    if (m_pixelFormat == Format32bppARGB || m_pixelFormat == Format32bppPARGB)
        f |= ImageFlagsHasAlpha;
    if (m_realDpi)
        f |= ImageFlagsHasRealDPI;
    return f;
}

QList<QUuid> GpImage::frameDimensionsList() const
{
    return {m_dimension};
}

GpImage::Status GpImage::frameCount(const QUuid &dimension, quint32 *count) const
{
    if (!count)
        return InvalidParameter;
    if (dimension != m_dimension)
        return InvalidParameter;
    *count = m_frames;
    return Ok;
}

GpImage::Status GpImage::selectActiveFrame(const QUuid &dimension, quint32 index)
{
    if (dimension != m_dimension || index >= m_frames)
        return InvalidParameter;
    if (m_source.isEmpty() && m_pages.isEmpty())
        return index == 0 ? Ok : InvalidParameter;
    if (!decodeFrame(index))
        return GenericError;
    return Ok;
}

bool GpImage::decodeFrame(quint32 index)
{
    if (m_metafile) {
        // Drawn once at its display size; untouched pixels stay transparent.
        const QImage drawn = Metafile::draw(m_source, m_size);
        if (drawn.isNull())
            return false;
        m_frame = drawn.convertToFormat(QImage::Format_ARGB32);
        m_decoded = true;
        return true;
    }
    const quint32 requested = index;
    m_failure = PictureReason::Damaged; // unless the decode says otherwise
    // JPEG and PNG (the pages of an animated PNG too) through their own bounded decoders.
    if (m_qtFormat == "png") {
        // A PNG as the door planned it, shrunk as it is read; the pages of an animated PNG at
        // their own size.
        const auto *png = std::get_if<PngDecoder::Header>(&m_plan.header);
        PngDecoder::Result own;
        if (!m_pages.isEmpty())
            own.image = PngDecoder::decode(m_pages.value(qsizetype(index)));
        else if (png)
            own = PngDecoder::decode(PictureBytes(m_source), *png, m_plan.scale, 1);
        if (own.image.isNull()) {
            m_failure = own.refused.refused() ? own.refused.reason : PictureReason::Damaged;
            return false;
        }
        return keepFrame(normalized(own.image), requested);
    }
    if (m_qtFormat == "jpeg") {
        // As the door planned it, but as stored: the loader turns it itself.
        const auto *jpeg = std::get_if<JpegDecoder::Header>(&m_plan.header);
        const JpegDecoder::Result own =
            jpeg ? JpegDecoder::decode(PictureBytes(m_source), *jpeg, m_plan.scale, 1) : JpegDecoder::Result();
        if (own.image.isNull()) {
            m_failure = own.refused.refused() ? own.refused.reason : PictureReason::Damaged;
            return false;
        }
        return keepFrame(normalized(own.image), requested);
    }
    // A TIFF's page, a bitmap and a GIF's image through the door, planned as the first was: a
    // later page of a TIFF at the scale a screen shows it, a GIF's later image over those before
    // it at the scale of the first; a TIFF's pages upright as each one's own tag asks, when the
    // image stands upright.
    if (m_pages.isEmpty() && rowsTransparent(m_plan)) {
        PictureDoor::Options options;
        options.upright = m_upright;
        options.page = int(index);
        PictureDoor::Plan plan = index == 0 ? m_plan : PictureDoor::plan(Door::Loader, m_source, QString(), options);
        if (index > 0 && m_qtFormat == "gif")
            plan.scale = m_plan.scale;
        plan.turned = m_upright && Orientation(plan.tag()).turns();
        const PictureDoor::Opened opened = PictureDoor::open(plan, m_source, QString(), options);
        if (!opened) {
            m_failure = opened.reason;
            return false;
        }
        m_activeTag = plan.tag();
        return keepFrame(normalized(opened.picture), requested);
    }
    // An icon, through Qt's reader as at the door.
    QBuffer buffer;
    buffer.setData(m_pages.isEmpty() ? m_source : m_pages.value(qsizetype(index)));
    if (!m_pages.isEmpty())
        index = 0; // each page is a file of its own
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_qtFormat);
    reader.setAutoTransform(false);
    QImage frame;
    if (index > 0 && reader.jumpToImage(int(index))) {
        frame = reader.read();
    } else {
        for (quint32 i = 0; i <= index; ++i) {
            frame = reader.read();
            if (frame.isNull())
                break;
        }
    }
    if (frame.isNull() || !withinCaps(frame.size()))
        return false;
    return keepFrame(normalized(frame), requested);
}

void GpImage::setUpright(bool upright)
{
    if (upright == m_upright || !std::holds_alternative<TiffDecoder::Header>(m_plan.header))
        return;
    m_upright = upright;
    // A page its tag leaves as stored stands as it is either way.
    const Orientation orientation(m_activeTag);
    if (!orientation.turns())
        return;
    if (orientation.swapsSides())
        std::swap(m_dpiX, m_dpiY);
    if (!m_decoded) {
        // Its first page is decoded when its pixels are first needed, and stands then as asked.
        if (orientation.swapsSides())
            m_size.transpose();
        return;
    }
    if (!decodeFrame(m_active))
        m_frame = QImage();
}

bool GpImage::keepFrame(const QImage &frame, quint32 index)
{
    m_failure = PictureReason::None;
    m_frame = frame;
    for (int t : std::as_const(m_turns))
        m_frame = applyRotateFlip(m_frame, t);
    m_size = m_frame.size();
    m_active = index;
    m_decoded = true;
    return true;
}

QImage GpImage::pixels()
{
    if (!m_decoded && (!m_source.isEmpty() || !m_pages.isEmpty())) {
        m_decoded = true; // one attempt; a failure leaves no pixels
        if (!decodeFrame(m_active))
            m_frame = QImage();
    }
    return m_frame;
}

GpImage::Status GpImage::propertyItemSize(quint32 id, quint32 *size) const
{
    const auto it = m_properties.constFind(id);
    if (it == m_properties.cend())
        return PropertyNotFound;
    if (size)
        *size = 16 + it->length;
    return Ok;
}

GpImage::Status GpImage::propertyItem(quint32 id, PropertyItem *item) const
{
    const auto it = m_properties.constFind(id);
    if (it == m_properties.cend())
        return PropertyNotFound;
    if (item)
        *item = *it;
    return Ok;
}

GpImage::Status GpImage::lockBits(const QRect &rect, quint32 format, QImage *out)
{
    if (!out)
        return InvalidParameter;
    *out = QImage();
    QImage::Format f;
    switch (format) {
    case Format32bppARGB: f = QImage::Format_ARGB32; break;
    case Format32bppPARGB: f = QImage::Format_ARGB32_Premultiplied; break;
    case Format32bppRGB: f = QImage::Format_RGB32; break;
    default: return InvalidParameter;
    }
    const QImage px = pixels();
    if (px.isNull())
        return GenericError;
    if (rect.isEmpty() || !px.rect().contains(rect))
        return InvalidParameter;
    const QImage part = rect == px.rect() ? px : px.copy(rect);
    *out = part.convertToFormat(f);
    return out->isNull() ? OutOfMemory : Ok;
}

GpImage::Status GpImage::rotateFlip(int type)
{
    if (type < 0 || type > 7)
        return InvalidParameter;
    if (type == 0)
        return Ok;
    const QImage px = pixels();
    if (px.isNull())
        return GenericError;
    m_frame = applyRotateFlip(px, type);
    m_size = m_frame.size();
    // Frames selected later turn the same way.
    m_turns.append(type);
    return Ok;
}

} // namespace imaging::standin
