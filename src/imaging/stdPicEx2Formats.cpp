// The loading steps of stdPicEx2 for GIF, JPEG, PNG and TIFF, and the finisher of bitmap pictures.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/Orientation.h"
#include "imaging/PixelConversion.h"
#include "imaging/SharedState.h"
#include "imaging/standin/Win32Math.h"

#include <utility>

namespace imaging {

using namespace standin;

namespace {

qint32 roundedWidth(const GpImage &image)
{
    // Half-way sizes round to even: 10.5 gives 10 and 11.5 gives 12.
    return qint32(roundHalfEven(image.bounds().width()));
}

qint32 roundedHeight(const GpImage &image)
{
    return qint32(roundHalfEven(image.bounds().height()));
}

// The rotate/flip type the image's orientation tag asks for (0: none): a tag of one SHORT only.
int orientationTransform(const GpImage &image)
{
    quint32 size = 0;
    GpImage::PropertyItem item;
    // The tag's value is read little-endian from its first two bytes, so 0x06 0x00 gives 6; any
    // other size, count or type gives 0.
    if (image.propertyItemSize(GpImage::PropertyTagOrientation, &size) == GpImage::Ok && size == 18 &&
        image.propertyItem(GpImage::PropertyTagOrientation, &item) == GpImage::Ok && item.length == 2 &&
        item.type == 3 && item.value.size() >= 2)
        return Orientation(quint8(item.value[0]) | quint8(item.value[1]) << 8).rotateFlip();
    return 0;
}

} // namespace

// Finishes a bitmap picture. Style 0 or out of range returns it unhooked, and styles 1 to 3 hook
// it with their style bits. Style 2 also makes a GDI+ image for alpha bitmaps, or a converted copy
// for shallow ones. A failed step returns the picture unhooked.
PicturePtr stdPicEx2::ManageBitmapPicture(PicturePtr picture, qint32 style, const StreamPtr &stream, qint64 byteCount,
                                          quint32 flags, bool keep)
{
    // Automatic means style 2, and the stream is never kept.
    if (style == -1) {
        style = 2;
        keep = false;
    }
    StreamPtr kept;
    // OriginalFormat is dropped without keep. With keep, style 0 is raised to 1 so that the
    // picture is hooked and the stream is kept with it.
    if (flags & ImageFlag::OriginalFormat) {
        if (!keep) {
            flags &= ~ImageFlag::OriginalFormat;
        } else {
            if (style == 0)
                style = 1;
            kept = stream;
        }
    }
    if (style <= 0 || style > 3)
        return picture;

    GpImagePtr image;
    if (style == 2) {
        if (flags & ImageFlag::AlphaMask) {
            // StraightAlpha in flags tells the conversion whether the 32-bit pixels are straight
            // or premultiplied.
            if (!PixelConversion::Convert32bppImage(image, picture, (flags & ImageFlag::StraightAlpha) != 0))
                return picture;
            flags |= ImageFlag::HasGdipImage | ImageFlag::QualityMask;
        } else {
            BitmapInfo bm;
            GdiHandles::getObject(picture->handle(), &bm);
            // A deep bitmap, or one with bits, is hooked as it is. Anything else is replaced by a
            // converted copy, and a failed conversion returns the original unhooked.
            if (bm.bitsPixel > 8 || bm.hasBits) {
                flags |= ImageFlag::QualityMask;
            } else {
                Handle h = picture->handle();
                PicturePtr copy;
                PixelConversion::BitmapHandleToPicture(h, copy, false, false);
                if (!copy)
                    return picture;
                picture = copy;
                flags |= ImageFlag::QualityMask;
            }
        }
    }
    // If HookPicture fails, the image is dropped, but the picture is returned either way.
    if (!HookPicture(*picture, flags | ImageFlag::styleBits(style), image, kept, byteCount))
        image.reset();
    return picture;
}

PicturePtr stdPicEx2::LoadGifData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image,
                                  bool &keep, quint32 &fillColor, QVariant *param)
{
    PreLoadPictureEvent e;
    e.picType = PicTypeGif;
    e.picProps(0, 1) = roundedWidth(*image);
    e.picProps(1, 1) = roundedHeight(*image);
    // The first GIF's first frame dimension is stored in m_frameDimensionTime and reused by later
    // loads.
    if (m_frameDimensionTime.isNull()) {
        const auto dims = image->frameDimensionsList();
        if (!dims.isEmpty())
            m_frameDimensionTime = dims.first();
    }
    quint32 frames = 0;
    image->frameCount(m_frameDimensionTime, &frames);
    // Automatic is style 2, keeping the stream only for an animated GIF.
    if (style == -1) {
        style = 2;
        keep = frames > 1;
    }
    const qint32 alpha = PixelConversion::GetAlphaType(image.get(), 0);
    quint32 flags = quint32(alpha);
    // The frame count is multiplied by 16, so 3 frames give 48 plus the alpha part; the handler
    // may rewrite it.
    e.picProps(2, 1) = qint32(frames) * 16 | (alpha / 0x20000000);
    // The handler may cancel, which returns null, and it may change style, keep and fillColor.
    if (!offerPreLoad(e, style, keep, &fillColor, param, image))
        return nullptr;
    // An out-of-range style, including -1 left by the handler, becomes 2.
    if (style < 0 || style > 3)
        style = 2;
    // The count is read back after the handler, so a value of 32 or more (two frames or more)
    // marks the picture animated.
    if (e.picProps(2, 1) / 16 > 1)
        flags |= ImageFlag::MultiFrame | ImageFlag::Transparent;
    flags |= ImageFlag::typeBits(PicTypeGif);

    // Without keep, a direct conversion is tried first; on success only the alpha bits and the
    // bitmap type stay in the flags.
    if (!keep) {
        PicturePtr picture;
        if (PixelConversion::GdiplusImageToPicture(image.get(), picture, flags)) {
            flags = (flags & ImageFlag::AlphaMask) | ImageFlag::typeBits(PicTypeBitmap);
            image.reset();
            return ManageBitmapPicture(picture, style, nullptr, 0, flags, false);
        }
    }

    // The whole stream is reloaded from its start by the picture loader, and the caller's position
    // is restored afterwards.
    const qint64 saved = stream->position();
    stream->seek(0);
    PicturePtr picture = LoadPictureFromStream(*stream, keep, byteCount);
    stream->seek(saved);
    StreamPtr kept;
    if (!picture) {
        Handle dib = 0;
        // When the loader fails, the GIF is rendered over the fill colour. The stream is then kept
        // as OriginalFormat, and any style but 3 becomes 2.
        if (PixelConversion::RenderImageToDib(image.get(), &dib, ColorToARGB(fillColor)) != 0) {
            image.reset();
            return nullptr;
        }
        picture = HandleToPicture(dib, StdPicture::TypeBitmap);
        if (!picture) {
            GdiHandles::deleteObject(dib);
            image.reset();
            return nullptr;
        }
        if (style != 3)
            style = 2;
        flags |= ImageFlag::OriginalFormat;
        kept = stream;
    }
    if (style == 0) {
        image.reset();
        return picture;
    }
    GpImagePtr handed;
    // Style 2 hands over the GDI+ image only when there is alpha or there are several frames;
    // styles 1 and 3 always hand it over.
    if (style == 2) {
        if (flags & ImageFlag::AlphaOrFrames) {
            flags |= ImageFlag::HasGdipImage;
            handed = image;
        }
        flags |= ImageFlag::QualityMask;
    } else {
        handed = image;
    }
    // The caller's reference is released; `handed` holds the image for HookPicture.
    image.reset();
    HookPicture(*picture, flags | ImageFlag::styleBits(style), handed, kept, byteCount);
    return picture;
}

// With queryOnly, only reports whether the orientation tag asks for a turn and makes nothing.
// Otherwise it returns true only after setting picture to a new bitmap: the decoder's turned
// pixels, a CMYK image rendered over white, or the image turned as its tag asks.
bool stdPicEx2::ApplyExifOrientation(GpImagePtr &image, PicturePtr &picture, bool apply, bool queryOnly,
                                     QImage *upright, int turnedBy)
{
    if (upright && !upright->isNull()) {
        // Pixels the decoder turned are the ones the turn below makes, when it turns the same way.
        QImage turned = std::exchange(*upright, QImage());
        // They are used only when a turn is applied, turnedBy turns, and it matches the tag.
        if (apply && !queryOnly && Orientation(turnedBy).turns() &&
            Orientation(turnedBy).rotateFlip() == orientationTransform(*image)) {
            // RGB32 drops any alpha from the bitmap.
            if (turned.format() != QImage::Format_RGB32)
                turned = turned.convertToFormat(QImage::Format_RGB32);
            const Handle bitmap = GdiHandles::createDibSection(turned);
            turned = QImage();
            picture = bitmap ? HandleToPicture(bitmap, StdPicture::TypeBitmap) : nullptr;
            if (!picture) {
                GdiHandles::deleteObject(bitmap);
                return false;
            }
            return true;
        }
        // Else the image decodes its pixels as stored, once this picture is let go.
    }
    Handle bitmap = 0;
    // CMYK is always rendered over white first, whether or not a turn follows.
    if (!queryOnly && image->pixelFormat() == GpImage::Format32bppCMYK) {
        if (PixelConversion::RenderImageToDib(image.get(), &bitmap, 0xFFFFFFFF) != 0)
            return false;
    }
    if (apply || queryOnly) {
        const int transform = orientationTransform(*image);
        if (transform) {
            if (queryOnly)
                return true;
            bool rotate = true;
            // The CMYK bitmap is rewrapped as an RGB image so that the turn is applied to it.
            if (bitmap) {
                const GpImagePtr flat = GpImage::fromPixels(GdiHandles::bitmapPixels(bitmap), GpImage::Format32bppRGB);
                if (flat) {
                    image = flat;
                    GdiHandles::deleteObject(bitmap);
                    bitmap = 0;
                } else {
                    rotate = false; // the upright turn is lost; the unturned bitmap is used
                }
            }
            if (rotate && image) {
                // The turn changes the caller's image itself; if rendering then fails, bitmap is 0
                // and false is returned.
                image->rotateFlip(transform);
                if (PixelConversion::RenderImageToDib(image.get(), &bitmap, 0xFFFFFFFF) != 0)
                    bitmap = 0;
            }
        }
    }
    if (bitmap) {
        picture = HandleToPicture(bitmap, StdPicture::TypeBitmap);
        if (!picture) {
            GdiHandles::deleteObject(bitmap);
            return false;
        }
        return true;
    }
    return false;
}

PicturePtr stdPicEx2::LoadJpegData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image,
                                   bool &keep, QVariant *param, QImage &upright, int turnedBy)
{
    quint32 flags = ImageFlag::typeBits(PicTypeJpeg);
    // Automatic is style 2 without keeping the stream.
    if (style == -1) {
        keep = false;
        style = 2;
    }
    PreLoadPictureEvent e;
    e.picType = PicTypeJpeg;
    e.picProps(0, 1) = roundedWidth(*image);
    e.picProps(1, 1) = roundedHeight(*image);
    PicturePtr none;
    // Property 2 tells the handler whether the tag asks for a turn (-1) or not (0); this query
    // makes no bitmap.
    e.picProps(2, 1) = ApplyExifOrientation(image, none, false, true) ? -1 : 0;
    // A JPEG takes no fill colour.
    if (!offerPreLoad(e, style, keep, nullptr, param, image))
        return nullptr;
    if (style < 0 || style > 3)
        style = 2;

    PicturePtr picture;
    // The turn is applied only for style 2, and a turned bitmap is marked OriginalFormat.
    if (ApplyExifOrientation(image, picture, style == 2, false, &upright, turnedBy)) {
        flags = ImageFlag::typeBits(PicTypeJpeg) | ImageFlag::OriginalFormat;
    } else {
        const qint64 saved = stream->position();
        stream->seek(0);
        // The pixels the picture door decoded, as stored: not decoded again.
        picture = LoadPictureFromStream(*stream, keep, byteCount, image->pixels(), PictureKind::Jpeg);
        stream->seek(saved);
        if (!picture) {
            // When the loader fails, the image is rendered over white, and the image is released
            // before any return.
            Handle bitmap = 0;
            const int rc = PixelConversion::RenderImageToDib(image.get(), &bitmap, 0xFFFFFFFF);
            image.reset();
            if (rc != 0)
                return nullptr;
            picture = HandleToPicture(bitmap, StdPicture::TypeBitmap);
            if (!picture) {
                GdiHandles::deleteObject(bitmap);
                return nullptr;
            }
            // Keeping marks OriginalFormat, and style 0 without keep returns the bare bitmap.
            if (keep)
                flags = ImageFlag::typeBits(PicTypeJpeg) | ImageFlag::OriginalFormat;
            else if (style == 0)
                return picture;
        }
    }
    image.reset(); // a JPEG draws from its bitmap, never from the decoded image

    // Without keep, the picture is finished as a plain bitmap, and the JPEG type bits are dropped.
    if (!keep)
        return ManageBitmapPicture(picture, style, nullptr, 0, ImageFlag::typeBits(PicTypeBitmap), false);
    StreamPtr kept;
    if (flags & ImageFlag::OriginalFormat) {
        // Style 0 is raised to 1 so that the kept stream is hooked.
        if (style == 0)
            style = 1;
        kept = stream;
    }
    if (style == 0)
        return picture;
    if (style == 2)
        flags |= ImageFlag::QualityMask;
    HookPicture(*picture, flags | ImageFlag::styleBits(style), nullptr, kept, byteCount);
    return picture;
}

PicturePtr stdPicEx2::LoadPngData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image,
                                  bool &keep, quint32 &fillColor, QVariant *param)
{
    return LoadPngOrTiff(false, style, stream, byteCount, image, keep, fillColor, param);
}

PicturePtr stdPicEx2::LoadTiffData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image,
                                   bool &keep, quint32 &fillColor, QVariant *param)
{
    return LoadPngOrTiff(true, style, stream, byteCount, image, keep, fillColor, param);
}

PicturePtr stdPicEx2::LoadPngOrTiff(bool tiff, qint32 &style, const StreamPtr &stream, qint64 &byteCount,
                                    GpImagePtr &image, bool &keep, quint32 &fillColor, QVariant *param)
{
    PreLoadPictureEvent e;
    e.picType = tiff ? PicTypeTiff : PicTypePng;
    e.picProps(0, 1) = roundedWidth(*image);
    e.picProps(1, 1) = roundedHeight(*image);
    quint32 frames = 1;
    if (tiff) {
        // The page dimension is set once and reused by later TIFF loads.
        if (m_frameDimensionPage.isNull())
            m_frameDimensionPage = GpImage::FrameDimensionPage;
        image->frameCount(m_frameDimensionPage, &frames);
    }
    // APNG chunks are read only for PNG and only when support is on.
    const bool apng = !tiff && m_apngSupport;
    // The frame table is the load's own: it goes when the load ends, whichever way.
    struct ReleaseFrames
    {
        ApngFrames *frames;
        ~ReleaseFrames()
        {
            if (frames)
                frames->release();
        }
    } releaseFrames{apng ? &m_apng : nullptr};
    if (apng) {
        // A declared count below 2 counts as a still image.
        const quint32 declared = m_apng.ParseApngChunks(stream->data(), byteCount, e.picProps(0, 1), e.picProps(1, 1));
        frames = declared >= 2 ? declared : 1;
    }
    // Automatic drops keep but leaves style at -1, unlike GIF and JPEG, until the frames are
    // known.
    if (style == -1)
        keep = false;
    const qint32 alpha = PixelConversion::GetAlphaType(image.get(), 0);
    quint32 flags = quint32(alpha);
    e.picProps(2, 1) = qint32(frames) * 16 | (alpha / 0x20000000);
    if (!offerPreLoad(e, style, keep, &fillColor, param, image))
        return nullptr;
    // Here an out-of-range style becomes automatic (-1), not 2.
    if (style < -1 || style > 3)
        style = -1;
    // A TIFF stands upright as its orientation tag asks where a photo does (the style the loader
    // draws with its images, chosen or automatic), its pages each by its own tag.
    if (tiff)
        image->setUpright(style == -1 || style == 2);
    if (e.picProps(2, 1) / 16 > 1)
        flags |= ImageFlag::MultiFrame | ImageFlag::Transparent;
    if (tiff)
        flags |= ImageFlag::typeBits(PicTypeTiff);
    else
        flags |= ImageFlag::typeBits((flags & ImageFlag::MultiFrame) ? PicTypeAnimatedPng : PicTypePng);

    // Automatic with several frames takes the rendered path as keep does, but style 2 keeps no
    // stream.
    const bool automaticAnimation = style == -1 && (flags & ImageFlag::MultiFrame);
    StreamPtr kept;
    if (keep || automaticAnimation) {
        if (style == -1) {
            style = 2;
        } else {
            flags |= ImageFlag::OriginalFormat;
            kept = stream;
        }
    } else {
        PicturePtr picture;
        // Stills not kept are converted directly; on success only the alpha bits and the bitmap
        // type stay.
        if (PixelConversion::GdiplusImageToPicture(image.get(), picture, flags)) {
            flags = (flags & ImageFlag::AlphaMask) | ImageFlag::typeBits(PicTypeBitmap);
            image.reset();
            return ManageBitmapPicture(picture, style, nullptr, 0, flags, false);
        }
    }

    Handle dib = 0;
    // The DIB is rendered over the fill colour; a failure releases the image and returns null.
    if (PixelConversion::RenderImageToDib(image.get(), &dib, ColorToARGB(fillColor)) != 0) {
        image.reset();
        return nullptr;
    }
    PicturePtr picture = HandleToPicture(dib, StdPicture::TypeBitmap);
    if (!picture) {
        GdiHandles::deleteObject(dib);
        image.reset();
        return nullptr;
    }
    if (style == 0) {
        image.reset();
        return picture;
    }
    if (style == -1)
        style = 2;
    if (!tiff && (flags & ImageFlag::MultiFrame)) {
        // Animated PNG frames are built from the APNG chunks; if they cannot be built, the
        // still-PNG type replaces the animated one.
        GpImagePtr built = apng ? m_apng.BuildApngFrames(image.get(), stream->data(), byteCount) : nullptr;
        if (built)
            image = std::move(built);
        else // the frames cannot be built: a still PNG
            flags = (flags & 0xE7FFFFFF) | ImageFlag::typeBits(PicTypePng);
    }
    GpImagePtr handed;
    // Style 2 hands over the image only for alpha or frames; other styles hook with no image.
    if (style == 2) {
        if (flags & ImageFlag::AlphaOrFrames) {
            flags |= ImageFlag::HasGdipImage;
            handed = image;
        }
        flags |= ImageFlag::QualityMask;
    }
    image.reset();
    HookPicture(*picture, flags | ImageFlag::styleBits(style), handed, kept, byteCount);
    return picture;
}

} // namespace imaging
