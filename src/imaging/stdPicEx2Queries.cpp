// The members of stdPicEx2 that inspect pictures and change the settings of managed pictures.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/Win32Math.h"

#include <QMetaObject>

#include <cmath>

namespace imaging {

using namespace standin;

namespace {

// A picture is usable only when it exists and has a nonzero handle.
bool usable(const PicturePtr &picture)
{
    return picture && picture->handle() != 0;
}

} // namespace

// The version is reset to 0 first, so callers read 0 whenever no record is found. A result above 0
// means the shared state knows the picture.
int stdPicEx2::findRecord(const PicturePtr &picture, int *ownerVersion) const
{
    if (ownerVersion)
        *ownerVersion = 0;
    if (!m_shared || !picture)
        return 0;
    return m_shared->findRecord(picture.get(), ownerVersion);
}

// The picture counts as owned only when it has a record and that record's owner version equals
// ClassVersion.
bool stdPicEx2::ownedRecord(const PicturePtr &picture) const
{
    int version = 0;
    return findRecord(picture, &version) > 0 && version == ClassVersion;
}

// The slot is invoked by name, so any QObject with an update() slot can be refreshed. A host
// without one just makes the call fail.
void stdPicEx2::refreshHost(QObject *host)
{
    // The host is a widget (or anything with an update() slot); the loader itself stays free of Widgets.
    if (host)
        QMetaObject::invokeMethod(host, "update");
}

// Returns 0 for unmanaged pictures, and also for registered ones whose flags are all zero.
// Otherwise it returns bits 12 and 13 of the flags plus one, so a field value of 2 gives 3.
qint32 stdPicEx2::IsManaged(const PicturePtr &picture)
{
    if (!usable(picture) || findRecord(picture) == 0)
        return 0;
    const quint32 flags = m_shared->flags(picture.get());
    return flags ? qint32((flags >> 12) & 3) + 1 : 0;
}

bool stdPicEx2::HasOriginalFormat(const PicturePtr &picture)
{
    if (!usable(picture))
        return false;
    // A picture that keeps its original format itself counts even without a record; otherwise the
    // record's OriginalFormat flag decides.
    if (picture->keepOriginalFormat())
        return true;
    return findRecord(picture) > 0 && (m_shared->flags(picture.get()) & ImageFlag::OriginalFormat);
}

qint32 stdPicEx2::PictureTypeEx(const PicturePtr &picture)
{
    if (!usable(picture))
        return 0;
    if (findRecord(picture) > 0) {
        const int code = ImageFlag::typeCode(m_shared->flags(picture.get()));
        // Animated PNGs are reported as plain PNG. A type code of 0 falls through to the picture's
        // own type.
        if (code == PicTypeAnimatedPng)
            return PicTypePng;
        if (code != 0)
            return code;
    }
    return picture->type();
}

qint32 stdPicEx2::HasTransparency(const PicturePtr &picture)
{
    if (!usable(picture))
        return 0;
    auto attribute = [&] {
        quint32 a = 0;
        picture->getAttributes(&a);
        return (a & StdPicture::Transparent) ? 1 : 0;
    };
    // Metafiles, and every picture when there is no shared state, answer from the picture's own
    // Transparent attribute.
    if (picture->type() == StdPicture::TypeMetafile || picture->type() == StdPicture::TypeEnhMetafile || !m_shared)
        return attribute();
    const quint32 flags = m_shared->flags(picture.get());
    const int code = ImageFlag::typeCode(flags);
    if (code == 0) {
        if (picture->type() == StdPicture::TypeBitmap)
            return PixelConversion::GetAlphaType(nullptr, picture->handle()) / 0x20000000;
        return attribute();
    }
    // Multi-frame types measure the decoded image they keep, since its active frame may differ
    // from the stored flag bits.
    if (code == PicTypeGif || code == PicTypeTiff || code == PicTypeAnimatedPng) {
        const ImageDataRecord *data = m_shared->imageData(picture.get());
        if (data && data->gdipImage)
            return PixelConversion::GetAlphaType(data->gdipImage.get(), 0) / 0x20000000;
    }
    return qint32((flags >> 29) & 3);
}

void stdPicEx2::GetImageDimensions(const PicturePtr &picture, qint32 &width, qint32 &height, qint32 scaleFromDpi,
                                   qint32 scaleToDpi)
{
    width = 0;
    height = 0;
    if (!usable(picture))
        return;
    const double d = GetScreenDpi();
    // Converts HIMETRIC to screen pixels: 2540 HIMETRIC at 96 dpi gives 96 pixels.
    width = toLong(picture->width() / 2540.0 * d);
    height = toLong(d * (picture->height() / 2540.0));
    if (scaleFromDpi == scaleToDpi)
        return;
    // A zero source resolution counts as 96 and a zero target as the screen's. Going from 96 to
    // 144 gives f = 1.5, so 96 pixels become 144. Equal values, including both zero, skip the
    // rescale.
    const double f = (scaleToDpi ? scaleToDpi : d) / double(scaleFromDpi ? scaleFromDpi : 96);
    width = toLong(width * f);
    height = toLong(height * f);
}

// Only GIF, TIFF and animated PNG have frames or pages. Without MultiFrame such a picture counts
// as one frame. Otherwise the count comes from the kept decoded image, or failing that from
// decoding the extracted picture data; a count of 0 is reported as 1.
qint32 stdPicEx2::GetFramePageCount(const PicturePtr &picture)
{
    if (!usable(picture) || findRecord(picture) == 0)
        return 0;
    const quint32 flags = m_shared->flags(picture.get());
    const int code = ImageFlag::typeCode(flags);
    if (code != PicTypeGif && code != PicTypeTiff && code != PicTypeAnimatedPng)
        return 0;
    if (!(flags & ImageFlag::MultiFrame))
        return 1;
    GpImagePtr image;
    if (const ImageDataRecord *data = m_shared->imageData(picture.get()))
        image = data->gdipImage;
    if (!image) {
        StreamPtr stream;
        if (ExtractPictureData(picture, false, nullptr, &stream) && stream)
            image = GpImage::loadFromStream(*stream);
        if (!image)
            return 0;
    }
    quint32 count = 0;
    if (code == PicTypeGif) {
        // The GIF time dimension is taken from the first image's list and cached, so later GIFs
        // reuse it without listing again.
        if (m_frameDimensionTime.isNull()) {
            const auto dims = image->frameDimensionsList();
            if (!dims.isEmpty())
                m_frameDimensionTime = dims.first();
        }
        image->frameCount(m_frameDimensionTime, &count);
    } else {
        if (m_frameDimensionPage.isNull())
            m_frameDimensionPage = GpImage::FrameDimensionPage;
        image->frameCount(m_frameDimensionPage, &count);
    }
    return count == 0 ? 1 : qint32(count);
}

bool stdPicEx2::SetFrameGifPng(const PicturePtr &picture, qint32 frameNumber, QObject *host)
{
    // Frame numbers are 1-based and become 0-based for selectActiveFrame. At least two frames must
    // exist.
    if (!usable(picture) || frameNumber < 1)
        return false;
    const qint32 n = GetFramePageCount(picture);
    if (n < 2 || n < frameNumber)
        return false;
    const ImageDataRecord *data = m_shared->imageData(picture.get());
    if (!data || !data->gdipImage)
        return false;
    const quint32 flags = m_shared->flags(picture.get());
    if (flags & ImageFlag::Busy)
        return false;
    QUuid dimension;
    const int code = ImageFlag::typeCode(flags);
    // GetFramePageCount, called just above, has already filled the GIF dimension. Animated PNG
    // steps through the page dimension, and TIFF is refused here.
    if (code == PicTypeGif)
        dimension = m_frameDimensionTime;
    else if (code == PicTypeAnimatedPng)
        dimension = m_frameDimensionPage;
    else
        return false;
    const GpImage::Status status = data->gdipImage->selectActiveFrame(dimension, quint32(frameNumber - 1));
    // The host is refreshed even when selecting the frame failed.
    refreshHost(host);
    return status == GpImage::Ok;
}

PicturePtr stdPicEx2::SetPageTIF(const PicturePtr &picture, qint32 pageNumber, QObject *host)
{
    // Most refusals return the same picture; only a page number below 1 or a failed render returns
    // null.
    if (!usable(picture))
        return picture;
    if (pageNumber < 1)
        return nullptr;
    const qint32 n = GetFramePageCount(picture);
    if (n < 2 || n < pageNumber)
        return picture;
    const quint32 flags = m_shared->flags(picture.get());
    if (ImageFlag::typeCode(flags) != PicTypeTiff || (flags & ImageFlag::Busy))
        return picture;
    const ImageDataRecord *data = m_shared->imageData(picture.get());
    const GpImagePtr image = data ? data->gdipImage : nullptr;
    if (!image)
        return picture;
    const QRectF before = image->bounds();
    if (m_frameDimensionPage.isNull())
        m_frameDimensionPage = GpImage::FrameDimensionPage;
    if (image->selectActiveFrame(m_frameDimensionPage, quint32(pageNumber - 1)) != GpImage::Ok)
        return picture;
    const QRectF after = image->bounds();
    // Sizes are compared after rounding, so a page that differs only by a fraction keeps the
    // current picture and is just repainted.
    if (roundHalfEven(before.width()) == roundHalfEven(after.width()) &&
        roundHalfEven(before.height()) == roundHalfEven(after.height())) {
        refreshHost(host);
        return picture;
    }
    if (!ownedRecord(picture))
        return picture;

    // A page of another size needs a picture of that size; the record moves to it.
    Handle dib = 0;
    if (PixelConversion::RenderImageToDib(image.get(), &dib, 0xFFFFFFFF) != 0)
        return nullptr;
    PicturePtr replacement = HandleToPicture(dib, StdPicture::TypeBitmap);
    if (!replacement) {
        GdiHandles::deleteObject(dib);
        return nullptr;
    }
    // If the replacement cannot be hooked, it is returned unmanaged and the old picture keeps its
    // record.
    if (!HookPicture(*replacement, 0, nullptr, nullptr, 0))
        return replacement;
    // Flags, image data and callback are taken from the old record before it is unhooked, so they
    // move to the replacement instead of staying with the old picture.
    const quint32 oldFlags = m_shared->flags(picture.get());
    auto imageData = m_shared->takeImageData(picture.get());
    auto callback = m_shared->takeCallback(picture.get());
    UnhookPicture(*picture);
    m_shared->setFlags(replacement.get(), oldFlags);
    m_shared->setCallback(replacement.get(), std::move(callback));
    m_shared->setImageData(replacement.get(), std::move(imageData));
    return replacement;
}

bool stdPicEx2::SetScalingQuality(const PicturePtr &picture, qint32 quality, QObject *host)
{
    if (quality < 0 || quality > 3 || !usable(picture) || !ownedRecord(picture))
        return false;
    // The quality sits in bits 8 and 9, so quality 2 writes 0x200. Only Style2 pictures accept it.
    const quint32 flags = (m_shared->flags(picture.get()) & ~ImageFlag::QualityMask) | (quint32(quality) << 8);
    if (!(flags & ImageFlag::Style2))
        return false;
    m_shared->setFlags(picture.get(), flags);
    refreshHost(host);
    return true;
}

bool stdPicEx2::SetForceGDIplusUsage(const PicturePtr &picture, bool apply, QObject *host)
{
    if (!usable(picture) || !ownedRecord(picture))
        return false;
    quint32 flags = m_shared->flags(picture.get());
    flags = apply ? (flags | ImageFlag::ForceGdiplus) : (flags & ~ImageFlag::ForceGdiplus);
    // Like the quality setting, forcing this flag is refused for pictures without Style2.
    if (!(flags & ImageFlag::Style2))
        return false;
    m_shared->setFlags(picture.get(), flags);
    refreshHost(host);
    return true;
}

bool stdPicEx2::SetForceTransparency(const PicturePtr &picture, bool apply, QObject *host)
{
    if (!usable(picture) || !ownedRecord(picture))
        return false;
    quint32 flags = m_shared->flags(picture.get());
    // Unlike the other setters, this one does not require Style2.
    flags = apply ? (flags | ImageFlag::Transparent) : (flags & ~ImageFlag::Transparent);
    m_shared->setFlags(picture.get(), flags);
    refreshHost(host);
    return true;
}

// Each call decodes a new image from the extracted picture data; it is not the decoded image kept
// in the record.
GpImagePtr stdPicEx2::GDIplusImage(const PicturePtr &picture)
{
    StreamPtr stream;
    if (!ExtractPictureData(picture, false, nullptr, &stream) || !stream)
        return nullptr;
    return GpImage::loadFromStream(*stream);
}

// The list has n + 1 entries: entry 0 holds the loop count and entries 1 to n hold the frame
// durations in milliseconds. A missing delay property still returns true, with every entry left at
// 0.
bool stdPicEx2::GetGifPngAnimationInfo(const PicturePtr &picture, QList<qint32> &frameDurations)
{
    const qint32 n = GetFramePageCount(picture);
    if (n < 2 || PictureTypeEx(picture) == PicTypeTiff)
        return false;
    const ImageDataRecord *data = m_shared->imageData(picture.get());
    if (!data || !data->gdipImage)
        return false;
    const GpImage &image = *data->gdipImage;
    frameDurations = QList<qint32>(n + 1, 0);

    quint32 bufferSize = 0;
    GpImage::PropertyItem item;
    if (image.propertyItemSize(GpImage::PropertyTagFrameDelay, &bufferSize) != GpImage::Ok ||
        image.propertyItem(GpImage::PropertyTagFrameDelay, &item) != GpImage::Ok)
        return true;
    // The raw delay bytes are copied into entries 1 to n. The copy is limited to 4 bytes per frame
    // and to the bytes the property actually holds.
    const qint64 copy = qMin<qint64>(qMin<qint64>(item.length, qint64(4) * n), item.value.size());
    for (qint64 k = 0; k < copy; ++k)
        reinterpret_cast<uchar *>(frameDurations.data() + 1)[k] = uchar(item.value[k]);

    quint32 loopSize = 0;
    // The loop count is read least-significant byte first, from at most 4 bytes.
    if (image.propertyItemSize(GpImage::PropertyTagLoopCount, &loopSize) == GpImage::Ok && loopSize < bufferSize - 1 &&
        image.propertyItem(GpImage::PropertyTagLoopCount, &item) == GpImage::Ok && item.length < 5) {
        qint32 loop = 0;
        for (int k = 0; k < int(item.length) && k < item.value.size(); ++k)
            loop |= qint32(quint8(item.value[k])) << (8 * k);
        frameDurations[0] = loop;
    }

    // Delays in hundredths of a second become milliseconds, so 5 becomes 50. Negative delays
    // become 0, values from 0x0F000000 up are left as they are, and delays above 214748364 throw
    // error 6 because they would overflow.
    for (int i = 1; i <= n; ++i) {
        qint32 &v = frameDurations[i];
        if (v < 0)
            v = 0;
        else if (v < 0x0F000000) {
            const qint64 ms = qint64(v) * 10;
            if (ms > INT32_MAX)
                throw RuntimeError(6);
            v = qint32(ms);
        }
    }
    return true;
}

bool stdPicEx2::ExtractPictureData(const PicturePtr &picture, bool asBytes, QByteArray *bytes, StreamPtr *stream)
{
    if (!usable(picture))
        return false;
    const bool original = HasOriginalFormat(picture);
    // Original bytes kept in the record are preferred when a non-empty stream exists. Otherwise
    // the picture is saved again, in its original format only when HasOriginalFormat is false; an
    // empty save counts as failure.
    if (original && findRecord(picture) > 0) {
        const ImageDataRecord *data = m_shared->imageData(picture.get());
        if (data && data->originalStream && data->originalSize > 0) {
            const QByteArray kept = m_shared->readOriginalBytes(picture.get());
            if (asBytes)
                *bytes = kept;
            else
                *stream = std::make_shared<ByteStream>(kept);
            return true;
        }
    }
    QByteArray written;
    if (!picture->saveAsFile(&written, !original) || written.isEmpty())
        return false;
    if (asBytes)
        *bytes = written;
    else
        *stream = std::make_shared<ByteStream>(written);
    return true;
}

bool stdPicEx2::GetImageData(const PicturePtr &picture, QByteArray &data)
{
    // The buffer is cleared first, so a failed extraction leaves it empty.
    data.clear();
    return ExtractPictureData(picture, true, &data, nullptr);
}

PicturePtr stdPicEx2::UnmanagePicture(const PicturePtr &picture, bool purgeOriginalFormat,
                                      quint32 transparencyFillColor)
{
    // A null picture gives null, and one with no handle comes back unchanged. Otherwise the result
    // is the flattened replacement when one was made, or else the same picture.
    if (!picture)
        return nullptr;
    if (picture->handle() == 0)
        return picture;
    PicturePtr replacement;
    if (findRecord(picture) > 0) {
        if (purgeOriginalFormat) {
            const quint32 flags = m_shared->flags(picture.get());
            const int code = ImageFlag::typeCode(flags);
            const ImageDataRecord *data = m_shared->imageData(picture.get());
            // Renders the image into a DIB over the fill colour. If no picture can be made from
            // the DIB, the DIB is deleted and there is no replacement.
            auto flatten = [&](GpImage *image) {
                Handle dib = 0;
                if (image && PixelConversion::RenderImageToDib(image, &dib, ColorToARGB(transparencyFillColor)) == 0) {
                    replacement = HandleToPicture(dib, StdPicture::TypeBitmap);
                    if (!replacement)
                        GdiHandles::deleteObject(dib);
                }
            };
            // Bitmaps, PNGs and TIFFs with alpha or frames are flattened; a multi-frame image is
            // first set to its first page.
            if ((code == PicTypeBitmap || code == PicTypePng || code == PicTypeTiff) &&
                (flags & ImageFlag::AlphaOrFrames)) {
                GpImagePtr image = data ? data->gdipImage : nullptr;
                if (!image) {
                    if (code == PicTypeBitmap) {
                        PicturePtr self = picture;
                        // A bitmap without a decoded image builds one from its own 32-bit pixels,
                        // treating them as straight alpha when the StraightAlpha flag says so.
                        PixelConversion::Convert32bppImage(image, self, (flags & ImageFlag::StraightAlpha) != 0);
                    } else if (data && data->originalStream) {
                        data->originalStream->seek(0);
                        image = GpImage::loadFromStream(*data->originalStream);
                    }
                }
                if (image) {
                    if (flags & ImageFlag::MultiFrame)
                        image->selectActiveFrame(GpImage::FrameDimensionPage, 0);
                    flatten(image.get());
                }
            } else if (code == PicTypeJpeg) {
                Handle h = picture->handle();
                PixelConversion::BitmapHandleToPicture(h, replacement, false, false);
            } else if (code == PicTypeGif) {
                if (data && data->originalStream) {
                    GpImagePtr image = data->gdipImage;
                    if (!image) {
                        data->originalStream->seek(0);
                        image = GpImage::loadFromStream(*data->originalStream);
                    }
                    flatten(image.get());
                } else {
                    StreamPtr stream;
                    if (ExtractPictureData(picture, false, nullptr, &stream) && stream)
                        replacement = LoadPictureFromStream(*stream, false, 0);
                }
            }
        }
        // The picture is unhooked even when no replacement could be made.
        UnhookPicture(*picture);
    } else if (purgeOriginalFormat && HasOriginalFormat(picture)) {
        StreamPtr stream;
        if (ExtractPictureData(picture, false, nullptr, &stream) && stream)
            replacement = LoadPictureFromStream(*stream, false, 0);
    }
    return replacement ? replacement : picture;
}

} // namespace imaging
