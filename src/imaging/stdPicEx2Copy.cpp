// Copies of pictures at another size, as bitmaps or icons, with their alpha kept or filled.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PixelConversion.h"
#include "imaging/SharedState.h"
#include "imaging/standin/PackedDib.h"

#include <QPainter>

namespace imaging {

using namespace standin;

// Returns null when there is no picture or handle, no shared state or no GDI+ version, and also
// when events are asked for on a managed picture whose record is flagged Busy.
PicturePtr stdPicEx2::CopyStdPicture(const PicturePtr &thePicture, qint32 width, qint32 height, qint32 manageStyle,
                                     bool sendToEvents, bool returnAsIcon, bool bmpAlphaTypeAsPARGB,
                                     bool fillTransparency, quint32 fillTransparencyColor)
{
    if (!thePicture || thePicture->handle() == 0 || !m_shared || m_gdiplusVersion == 0)
        return nullptr;
    if (sendToEvents && findRecord(thePicture) > 0 && (m_shared->flags(thePicture.get()) & ImageFlag::Busy))
        return nullptr;
    // A style outside -1..3 becomes 0, while -1 stays as the automatic choice and is resolved
    // below.
    if (manageStyle < -1 || manageStyle > 3)
        manageStyle = 0;
    // Negative sizes count as zero, and CreatePictureCopy replaces a zero side with the picture's
    // own side.
    width = qMax(width, 0);
    height = qMax(height, 0);
    // The automatic style resolves to 2 for an icon and 0 for a bitmap: -1 with returnAsIcon gives
    // 2.
    qint32 copyStyle = manageStyle == -1 ? (returnAsIcon ? 2 : 0) : manageStyle;
    PicturePtr copy;
    // `none` stays empty, so CreatePictureCopy draws from thePicture and not from an image.
    GpImagePtr copyImage, none;
    quint32 fillColor = fillTransparencyColor;
    quint32 flags = CreatePictureCopy(thePicture, copy, copyImage, sendToEvents, width, height, copyStyle, returnAsIcon,
                                      bmpAlphaTypeAsPARGB, fillTransparency, fillColor, none);
    if (!copy)
        return nullptr;
    // An icon copy is finished with the resolved style and the GDI+ image made for style 2; keep
    // is false, so no stream is kept.
    if (copy->type() == StdPicture::TypeIcon) {
        bool keep = false;
        return ManageIconPicture(copy, copyStyle, nullptr, 0, copyImage, flags, keep);
    }
    // The bitmap path gets manageStyle itself, so -1 reaches ManageBitmapPicture, which turns it
    // into style 2 there.
    return ManageBitmapPicture(copy, manageStyle, nullptr, 0, flags, false);
}

// Draws source, or image when source is null, onto a premultiplied canvas of width by height. The
// result is an icon picture, a DIB-section bitmap, or a replacement for image. Returns the type
// and alpha flags of the result, with 0 on failure and also in image mode. width, height,
// sendToEvents and fillColor come back as used.
quint32 stdPicEx2::CreatePictureCopy(const PicturePtr &source, PicturePtr &copy, GpImagePtr &copyImage,
                                     bool &sendToEvents, qint32 &width, qint32 &height, qint32 style, bool returnAsIcon,
                                     bool premultiplied, bool fill, quint32 &fillColor, GpImagePtr &image)
{
    // The outputs are cleared first, so any early return of 0 leaves them empty.
    copy.reset();
    copyImage.reset();
    // Each side is replaced on its own: a request of 0 by 50 on a 100 by 80 picture gives 100 by
    // 50.
    if (width < 1 || height < 1) {
        qint32 ownW = 0, ownH = 0;
        if (source)
            GetImageDimensions(source, ownW, ownH);
        else if (image)
            ownW = qRound(image->bounds().width()), ownH = qRound(image->bounds().height());
        if (width < 1)
            width = ownW;
        if (height < 1)
            height = ownH;
    }
    // A refused size also clears image, so a caller in image mode sees the failure.
    if (!PackedDib::sizeAllowed(width, height)) {
        image.reset();
        return 0;
    }

    GpImagePtr from; // the image drawn, when not the picture's own rendering
    // hasAlpha decides whether the bitmap keeps an alpha channel. throughPicture means the picture
    // renders itself. metafile asks for the alpha rebuild after drawing.
    bool hasAlpha = false;
    bool throughPicture = false;
    bool metafile = false;
    if (image) {
        from = image;
        // A given image draws itself, and its alpha is judged from its own pixels.
        hasAlpha = PixelConversion::GetAlphaType(image.get(), 0) != AlphaKindNone;
    } else if (source) {
        const bool managed = findRecord(source) > 0;
        const quint32 recordFlags = managed ? m_shared->flags(source.get()) : 0;
        // Events survive only for a managed picture with a render or pixel-source flag; the
        // narrowed value goes back to the caller.
        sendToEvents = sendToEvents && managed &&
                       (recordFlags & (ImageFlag::PreRender | ImageFlag::PostRender | ImageFlag::PixelSource));
        if (!sendToEvents) {
            const int type = source->type();
            const ImageDataRecord *data = managed ? m_shared->imageData(source.get()) : nullptr;
            if (type == StdPicture::TypeMetafile || type == StdPicture::TypeEnhMetafile) {
                metafile = throughPicture = true;
            } else if (data && data->gdipImage) {
                from = data->gdipImage;
                hasAlpha = HasTransparency(source) != 0;
            } else if (type == StdPicture::TypeIcon) {
                PicturePtr unused;
                qint32 cx = 0, cy = 0;
                bool isIcon = true;
                // Mode -2 makes no picture and only fills `from` with the icon's premultiplied
                // pixels at their own size; `unused` stays null.
                const quint32 f =
                    ConvertIconToBitmap(unused, source->handle(), from, -2, cx, cy, nullptr, 0, isIcon, 0, 0);
                if (!f || !from)
                    return 0;
                hasAlpha = f & ImageFlag::AlphaMask;
            } else if (type == StdPicture::TypeBitmap) {
                quint32 attributes = 0;
                source->plainGetAttributes(&attributes);
                BitmapInfo bm;
                // An unmanaged bitmap with the Transparent attribute counts as having alpha, but
                // `from` stays empty, so it is decoded from its data bytes below.
                if (!managed && (attributes & StdPicture::Transparent)) {
                    hasAlpha = true;
                } else if (GdiHandles::getObject(source->handle(), &bm)) {
                    // Only a 32-bit bitmap is checked for alpha; a straight kind is converted as
                    // straight and any other kind as premultiplied.
                    const qint32 kind =
                        bm.bitsPixel == 32 ? PixelConversion::GetAlphaType(nullptr, source->handle()) : 0;
                    if (kind != AlphaKindNone) {
                        PicturePtr borrowed = source;
                        if (!PixelConversion::Convert32bppImage(from, borrowed, kind == AlphaKindStraight))
                            return 0;
                        hasAlpha = true;
                    } else if (bm.bitsPixel > 8 || bm.hasBits) {
                        from = GpImage::fromPixels(GdiHandles::bitmapPixels(source->handle()), GpImage::Format32bppRGB);
                    }
                }
            }
            // Anything still without a source image is decoded from the picture's own data; a
            // failed read or decode returns 0.
            if (!from && !throughPicture) {
                QByteArray bytes;
                if (!GetImageData(source, bytes) || !(from = GpImage::loadFromData(bytes)))
                    return 0;
            }
        } else {
            // With events in play, the picture draws itself instead of its pixels being drawn.
            throughPicture = true;
        }
    } else {
        return 0;
    }

    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        image.reset();
        return 0;
    }
    canvas.fill(Qt::transparent);
    if (fill) {
        // fillColor goes back as RGB with its alpha cleared. ColorToARGB giving 0x80123456 stores
        // 0x00123456 and paints 0xFF123456; the canvas is then opaque, so hasAlpha is false.
        fillColor = ColorToARGB(fillColor) & 0x00FFFFFF;
        canvas.fill(QColor::fromRgb(0xFF000000 | fillColor));
        hasAlpha = false;
    }
    {
        QPainter p(&canvas);
        if (throughPicture) {
            // The source rectangle starts at the picture's height and has a negative height, which
            // is the form the picture's Render takes.
            source->Render(&p, 0, 0, width, height, 0, source->height(), source->width(), -source->height());
        } else {
            QImage px;
            const QRectF b = from->bounds();
            const QRect whole(0, 0, qRound(b.width()), qRound(b.height()));
            // The pixels are locked as premultiplied to match the canvas; a failure resets image
            // and returns 0.
            if (from->lockBits(whole, GpImage::Format32bppPARGB, &px) != GpImage::Ok) {
                image.reset();
                return 0;
            }
            // Smooth scaling is used when the copy's size differs from the source's.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(0, 0, width, height), px, QRectF(whole));
        }
    }
    if (metafile && !fill) {
        // What the metafile drew is opaque, everything else transparent.
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<quint32 *>(canvas.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = (row[x] >> 24) ? (row[x] | 0xFF000000) : 0;
        }
        hasAlpha = true;
    } else if (sendToEvents && !fill) {
        // On the events path the source's alpha kind is unknown, so it is read back from the drawn
        // canvas.
        hasAlpha = PixelConversion::scanAlpha(canvas, false) != AlphaKindNone;
    }
    from.reset();

    if (returnAsIcon) {
        IconData icon;
        // The icon is built from straight ARGB pixels.
        icon.color = canvas.convertToFormat(QImage::Format_ARGB32);
        copy = HandleToPicture(GdiHandles::createIcon(icon), StdPicture::TypeIcon);
        if (!copy)
            return 0;
        // Only style 2 also returns a GDI+ image and alpha flags; other styles return just the
        // icon type bits.
        if (style != 2)
            return ImageFlag::typeBits(PicTypeIcon);
        copyImage = GpImage::fromPixels(canvas, GpImage::Format32bppPARGB);
        quint32 flags = ImageFlag::typeBits(PicTypeIcon);
        if (PixelConversion::scanAlpha(icon.color, false) != AlphaKindNone)
            flags |= ImageFlag::StraightAlpha | ImageFlag::Transparent;
        return flags;
    }
    if (image) {
        // Image mode replaces the caller's image with the canvas and returns 0, so success shows
        // in image and not in the flags.
        image = GpImage::fromPixels(canvas, GpImage::Format32bppPARGB);
        return 0;
    }
    quint32 flags = ImageFlag::typeBits(PicTypeBitmap);
    QImage stored = canvas;
    if (hasAlpha) {
        // Premultiplied output keeps the canvas bytes as they are; otherwise they are converted to
        // straight, and the flags name the kind.
        if (premultiplied) {
            flags |= quint32(AlphaKindPremultiplied);
        } else {
            stored = canvas.convertToFormat(QImage::Format_ARGB32);
            flags |= quint32(AlphaKindStraight);
        }
    }
    // The section keeps the bytes as they are: premultiplied or straight, as the flags say.
    stored = QImage(stored.constBits(), width, height, stored.bytesPerLine(), QImage::Format_ARGB32).copy();
    const Handle dib = GdiHandles::createDibSection(stored);
    copy = HandleToPicture(dib, StdPicture::TypeBitmap);
    if (!copy) {
        // The DIB is deleted when no picture took ownership of it.
        GdiHandles::deleteObject(dib);
        return 0;
    }
    return flags;
}

} // namespace imaging
