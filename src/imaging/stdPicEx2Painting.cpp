// The members of stdPicEx2 that paint a picture and attach drawing callbacks and attributes.
#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PaintDestination.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/DeviceContext.h"
#include "imaging/standin/Win32Math.h"

#include <cmath>
#include <exception>

namespace imaging {

using namespace standin;

// Gives how many units of the scale mode fit in one inch, with pixels taking the supplied
// resolution; an unknown mode yields 0, which ScaleX turns into error 5.
double PainterDestination::unitsPerInch(qint32 scaleMode, double pixelsPerInch)
{
    switch (scaleMode) {
    case ScaleTwips: return 1440;
    case ScalePoints: return 72;
    case ScalePixels: return pixelsPerInch;
    case ScaleInches: return 1;
    case ScaleMillimeters: return 25.4;
    case ScaleCentimeters: return 2.54;
    case ScaleHimetric: return 2540;
    default: return 0;
    }
}

// Converts by way of inches: the value is divided by the source units per inch and multiplied by
// the target's. For example, 2540 HIMETRIC to pixels at 96 dpi gives 2540 / 2540 * 96 = 96, and
// 1440 twips gives the same 96 pixels.
double PainterDestination::ScaleX(double value, qint32 fromScale, qint32 toScale) const
{
    const double from = unitsPerInch(fromScale, m_dpi), to = unitsPerInch(toScale, m_dpi);
    if (from == 0 || to == 0)
        throw RuntimeError(5);
    return value / from * to;
}

// Units per inch do not depend on the axis and one m_dpi serves both, so the vertical conversion
// is the horizontal one.
double PainterDestination::ScaleY(double value, qint32 fromScale, qint32 toScale) const
{
    return ScaleX(value, fromScale, toScale);
}

// The destination is either a PaintDestination, whose ScaleMode gives the units, or an integer
// device-context handle whose values are already pixels; any other variant returns without
// drawing. The target ends up in pixels and the source in HIMETRIC, and a zero size on either side
// stands for the whole picture.
void stdPicEx2::PaintPictureEx(const QVariant &destination, const PicturePtr &picture, float x1, float y1, float width1,
                               float height1, float x2, float y2, float width2, float height2)
{
    if (!picture || picture->handle() == 0)
        return;
    try {
        double X1 = x1, Y1 = y1, W1 = width1, H1 = height1;
        // The source rectangle is taken as absolute values, so only the destination size can carry
        // the sign that mirrors the drawing.
        double X2 = std::fabs(x2), Y2 = std::fabs(y2), W2 = std::fabs(width2), H2 = std::fabs(height2);
        const double pictureWidth = picture->width(), pictureHeight = picture->height();
        QPainter *hdc = nullptr;
        const QMetaType type = destination.metaType();
        if (type == QMetaType::fromType<PaintDestination *>()) {
            PaintDestination *d = destination.value<PaintDestination *>();
            if (!d)
                return;
            hdc = d->hDC();
            const qint32 s = d->ScaleMode();
            X1 = d->ScaleX(X1, s, ScalePixels);
            Y1 = d->ScaleY(Y1, s, ScalePixels);
            // A zero destination width uses the picture's own HIMETRIC width, converted to pixels.
            W1 = W1 == 0 ? d->ScaleX(pictureWidth, ScaleHimetric, ScalePixels) : d->ScaleX(W1, s, ScalePixels);
            H1 = H1 == 0 ? d->ScaleY(pictureHeight, ScaleHimetric, ScalePixels) : d->ScaleY(H1, s, ScalePixels);
            X2 = d->ScaleX(X2, s, ScaleHimetric);
            Y2 = d->ScaleY(Y2, s, ScaleHimetric);
            // A zero source width means the full picture width, which is already in HIMETRIC.
            W2 = W2 == 0 ? pictureWidth : d->ScaleX(W2, s, ScaleHimetric);
            H2 = H2 == 0 ? pictureHeight : d->ScaleY(H2, s, ScaleHimetric);
        } else if (type.id() == QMetaType::Int || type.id() == QMetaType::UInt) {
            hdc = DeviceContext::painter(destination.toUInt());
            const double d = GetScreenDpi();
            // Pixels already; the source is given in pixels and becomes HIMETRIC.
            if (W1 == 0)
                W1 = toLong(pictureWidth / 2540 * d);
            if (H1 == 0)
                H1 = toLong(pictureHeight / 2540 * d); // the horizontal resolution, as the screen reports it
            // At 96 dpi a source offset of 48 pixels becomes 48 * 2540 / 96 = 1270 HIMETRIC.
            X2 = toLong(X2 * 2540 / d);
            Y2 = toLong(Y2 * 2540 / d);
            W2 = W2 == 0 ? pictureWidth : toLong(W2 * 2540 / d);
            H2 = H2 == 0 ? pictureHeight : toLong(H2 * 2540 / d);
        } else {
            return;
        }
        // A negative destination size draws the picture mirrored on that axis.
        if (W1 < 0) {
            // For example, X1 = 200 and W1 = -100 give X1 = 100 and W1 = 100, while the source
            // starts at its right edge with a negative width, so it is read right to left.
            X2 += W2;
            W2 = -W2;
            X1 += W1;
            W1 = -W1;
        }
        if (H1 < 0) {
            Y2 += H2;
            H2 = -H2;
            Y1 += H1;
            H1 = -H1;
        }
        // The source rectangle is passed from the picture's bottom edge with a negative height, so
        // a Y2 counted from the top becomes pictureHeight - Y2. A picture 2540 high with Y2 = 0
        // and H2 = 2540 starts at 2540 and spans -2540.
        picture->Render(hdc, toLong(X1), toLong(Y1), toLong(W1), toLong(H1), toLong(X2), toLong(pictureHeight - Y2),
                        toLong(W2), toLong(-H2));
    } catch (const std::exception &) {
        // Painting reports nothing: a failed conversion ends it silently.
    }
}

// Mode 0 removes the callback, and modes 1 to 3 store the mode in the CallbackMask bits as mode *
// 16 (mode 3 gives 48). Mode 4 is accepted only for owner-drawn (Style3) pictures and is stored as
// 1. Any mode above 0 needs a record owned by this class version, a picture that is not Busy, and
// a handled EventHandler.
bool stdPicEx2::SetCallBacks(const PicturePtr &picture, const QString &pictureKey, qint32 mode, bool keepHimetricValues)
{
    if (!picture || picture->handle() == 0 || mode < 0 || mode > 4 || !m_shared)
        return false;
    int version = 0;
    if (findRecord(picture, &version) == 0)
        return false;
    quint32 flags = m_shared->flags(picture.get());
    if ((flags & ImageFlag::Busy) && mode > 0)
        return false;
    if (mode > 0) {
        if (version != ClassVersion)
            return false;
        bool isHandled = false;
        // A connected receiver must set isHandled to true; with none the flag stays false and
        // error 438 is thrown.
        emit EventHandler(isHandled);
        if (!isHandled)
            throw RuntimeError(438);
        const bool ownerDrawn = flags & ImageFlag::Style3;
        if (mode == 4) {
            if (!ownerDrawn)
                return false;
            mode = 1;
        } else if (ownerDrawn) {
            return false;
        }
    }

    // When a callback already exists, mode 0 takes its record away and clears the mode bits. Any
    // other mode replaces the bits and reuses the existing record, making one only if it is gone.
    if (flags & ImageFlag::CallbackMask) {
        if (mode == 0) {
            m_shared->takeCallback(picture.get());
            m_shared->setFlags(picture.get(), flags & ~ImageFlag::CallbackMask);
            return true;
        }
        flags = (flags & ~ImageFlag::CallbackMask) | quint32(mode) * 16;
        if (!m_shared->callback(picture.get()))
            m_shared->setCallback(picture.get(), std::make_unique<CallbackRecord>());
    } else {
        if (mode == 0)
            return true;
        m_shared->setCallback(picture.get(), std::make_unique<CallbackRecord>());
        flags |= quint32(mode) * 16;
    }
    CallbackRecord *record = m_shared->callback(picture.get());
    if (!record)
        return false;
    // The record keeps the caller's key and this object as its owner, whether it was just made or
    // reused.
    record->pictureKey = pictureKey;
    record->owner = this;
    // PixelSource is set only when the caller does not keep HIMETRIC values.
    if (!keepHimetricValues)
        flags |= ImageFlag::PixelSource;
    m_shared->setFlags(picture.get(), flags);
    return true;
}

bool stdPicEx2::SetImageAttributesHandle(const PicturePtr &picture, const ImageAttributes *attributes,
                                         QObject *pictureHost)
{
    // Only pictures whose record belongs to this class version, with Style2 set, accept
    // attributes.
    if (!picture || picture->handle() == 0 || !m_shared || !ownedRecord(picture))
        return false;
    const quint32 flags = m_shared->flags(picture.get());
    if (!(flags & ImageFlag::Style2))
        return false;
    std::unique_ptr<ImageDataRecord> fresh;
    ImageDataRecord *data = m_shared->imageData(picture.get());
    // A new record is made only when none exists, and it is handed to the shared state after the
    // flags are written. An existing record is changed in place.
    if (!data) {
        fresh = std::make_unique<ImageDataRecord>();
        data = fresh.get();
    }
    // The record keeps its own copy; the caller's attributes stay the caller's.
    data->gdipAttributes.reset();
    // Passing no attributes clears HasAttributes and leaves the record without any.
    quint32 newFlags = flags & ~ImageFlag::HasAttributes;
    if (attributes) {
        data->gdipAttributes = std::make_shared<ImageAttributes>(*attributes);
        newFlags |= ImageFlag::HasAttributes;
    }
    m_shared->setFlags(picture.get(), newFlags);
    if (fresh)
        m_shared->setImageData(picture.get(), std::move(fresh));
    refreshHost(pictureHost);
    return true;
}

} // namespace imaging
