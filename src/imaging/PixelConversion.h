#pragma once

#include "imaging/standin/GpImage.h"
#include "imaging/standin/StdPicture.h"

namespace imaging {

// The loader's 32-bit pixel machinery: deciding whether pixels carry alpha and of which
// kind, and moving pixels between bitmap pictures and images in straight or
// premultiplied layout.
class PixelConversion
{
public:
    // Alpha kind of an image's active frame, or (image null) of a 32-bit DIB section.
    static qint32 GetAlphaType(standin::GpImage *image, standin::Handle bitmap);
    // The alpha scan over 32-bit pixel values, rows visited in the given order.
    static qint32 scanAlpha(const QImage &pixels, bool bottomUpMemory);

    // Image null: makes an image over the picture's own 32-bit pixels. Image set: makes a
    // new 32-bit DIB picture of the image's pixels in the chosen layout.
    static bool Convert32bppImage(standin::GpImagePtr &image, standin::PicturePtr &picture, bool straight);
    // Draws the image over an ARGB fill into a new 32-bit DIB section: 0, or 3 on failure.
    static int RenderImageToDib(standin::GpImage *image, standin::Handle *bitmap, quint32 fillArgb);
    static bool GdiplusImageToPicture(standin::GpImage *image, standin::PicturePtr &picture, quint32 flags);
    // Image flags of a bitmap handle turned into a picture (a DIB-section copy unless wrapHandle);
    // 0 when the handle is no bitmap.
    static quint32 BitmapHandleToPicture(standin::Handle &handle, standin::PicturePtr &picture, bool detectAlpha,
                                         bool wrapHandle);
    static int AlignedRowBytes(int width, int bitsPerPixel);

    static standin::PicturePtr RemoveAlphaChannel(const standin::PicturePtr &picture);
    static standin::PicturePtr WrapImageHandleToStdPicture(standin::Handle handle);
};

} // namespace imaging
