/*
 * Stand in for a managed picture's own drawing, attribute query and release, keyed by the
 * picture's address in the shared state. A picture without a record draws as it would on its own.
 * The record's flags word picks the drawing path: the picture's own render, or an image drawn
 * through a Graphics with a scaling quality. It also picks which loader events are raised before
 * and after drawing. Each event is wrapped in the record's Busy flag, so a handler that draws the
 * same picture gets no nested events.
 */
#include "imaging/HookedRoutines.h"

#include "imaging/ImageFlags.h"
#include "imaging/LoaderEvents.h"
#include "imaging/SharedState.h"
#include "imaging/standin/Graphics.h"
#include "imaging/standin/Win32Math.h"
#include "imaging/stdPicEx2.h"

#include <QPainter>

namespace imaging {

using namespace standin;

HookedRoutines::HookedRoutines(std::shared_ptr<SharedState> state) : m_state(std::move(state)) {}

qint32 HookedRoutines::getAttributes(const StdPicture &picture, quint32 *attributes)
{
    // A null out-pointer is refused before the picture's own query runs.
    if (!attributes)
        return StdPicture::E_InvalidArg;
    const qint32 rc = picture.plainGetAttributes(attributes);
    // Replaces, rather than adds to, the attribute bits the picture reported, and only when its
    // own query succeeded.
    if (rc == StdPicture::S_Ok && (m_state->flags(&picture) & (ImageFlag::AlphaMask | ImageFlag::Transparent)))
        *attributes = StdPicture::Transparent;
    return rc;
}

void HookedRoutines::released(StdPicture *picture)
{
    // Drops the picture's record, so later lookups by this address find nothing.
    m_state->removeRecord(picture);
}

bool HookedRoutines::drawsStoredPixels(const StdPicture &picture)
{
    // Unscaled, a picture without an image of its own, attributes, events, owner drawing or
    // alpha draws its bitmap as it is, whatever its scaling quality.
    const HookRecord *r = m_state->record(&picture);
    constexpr quint32 drawnOtherwise = ImageFlag::HasGdipImage | ImageFlag::HasAttributes | ImageFlag::ForceGdiplus |
                                       ImageFlag::CallbackMask | ImageFlag::Style3 | ImageFlag::AlphaMask |
                                       ImageFlag::Transparent;
    // A picture with no record returns false here.
    return r && !r->callback && (r->flags & drawnOtherwise) == 0;
}

bool HookedRoutines::raiseRenderEvent(StdPicture &picture, Phase phase, RenderEvent &e)
{
    HookRecord *r = m_state->record(&picture);
    // Returns false without a callback, or while an event of this picture is already being raised;
    // that stops a handler from re-entering its own event.
    if (!r || !r->callback || (r->flags & ImageFlag::Busy))
        return false;
    const QPointer<stdPicEx2> owner = r->callback->owner;
    e.key = r->callback->pictureKey;
    const quint32 own = r->flags | ImageFlag::Busy;
    r->flags = own;
    // The event counts as raised (true) even when the owner is gone and no handler runs.
    if (owner)
        owner->RaiseRenderEvent(e, phase == Phase::Post);
    // The handler may have taken the picture back; flag changes it made do not survive.
    if (HookRecord *again = m_state->record(&picture))
        again->flags = own & ~ImageFlag::Busy;
    return true;
}

qint32 HookedRoutines::render(StdPicture &picture, QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc,
                              int cxSrc, int cySrc)
{
    // A zero-sized source or destination is refused before any lookup or event.
    if (cxSrc == 0 || cySrc == 0 || cx == 0 || cy == 0)
        return StdPicture::CtlE_InvalidPropertyValue;
    // Keeps the picture alive even if an event handler drops the caller's last reference.
    const PicturePtr self = picture.weak_from_this().lock();
    if (!m_state->record(&picture))
        return picture.plainRender(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);

    quint32 flags = m_state->flags(&picture);
    const int d = m_state->screenDpi();
    // The source is scaled by screen DPI over 2540 and flipped to count up from the bottom. At 96
    // DPI, height 2540, ySrc 0 and cySrc 2540 give srcY 96 and srcCy -96.
    const qint32 srcX = mulDiv(xSrc, d, 2540);
    const qint32 srcCx = mulDiv(cxSrc, d, 2540);
    const qint32 srcCy = -mulDiv(cySrc, d, 2540);
    const qint32 srcY = mulDiv(picture.height() - ySrc, d, 2540);
    const quint32 style = flags & ImageFlag::StyleMask;
    // The scaling quality, 0 to 3, from bits 8 and 9.
    const int quality = int((flags >> 8) & 3);
    const bool pixelSource = (flags & ImageFlag::PixelSource) || style == ImageFlag::Style3;

    RenderEvent e;
    e.picture = self;
    e.hdc = hdc;
    e.dstX = x;
    e.dstY = y;
    e.dstCx = cx;
    e.dstCy = cy;
    e.bufferHdc = hdc;
    if (pixelSource) {
        e.srcX = srcX;
        e.srcY = srcY;
        e.srcCx = srcCx;
        e.srcCy = srcCy;
    } else {
        e.srcX = xSrc;
        e.srcY = ySrc;
        e.srcCx = cxSrc;
        e.srcCy = cySrc;
    }

    // Owner-drawn pictures only get a pre event, whether or not PreRender is set, and then report
    // success without drawing.
    if (style == ImageFlag::Style3) {
        e.srcCy = 0; // the owner draws
        raiseRenderEvent(picture, Phase::Pre, e);
        return StdPicture::S_Ok;
    }
    // A picture with no handle draws nothing and still succeeds.
    if (picture.handle() == 0)
        return StdPicture::S_Ok;

    // Magnitudes are compared because srcCy is negative after the flip.
    auto stretches = [&](int dcx, int dcy) { return qAbs(srcCx) != qAbs(dcx) || qAbs(srcCy) != qAbs(dcy); };
    const bool styled = style == ImageFlag::Style2 || style == ImageFlag::Style3;
    bool gdip = (flags & (ImageFlag::HasGdipImage | ImageFlag::HasAttributes | ImageFlag::ForceGdiplus)) ||
                (quality && styled && stretches(cx, cy));

    GpImagePtr image;
    auto enterImagePath = [&] {
        if (flags & ImageFlag::HasGdipImage) {
            if (const ImageDataRecord *data = m_state->imageData(&picture))
                image = data->gdipImage;
        } else {
            // The bitmap as an opaque image: its fourth byte is not alpha.
            const QImage px = GdiHandles::bitmapPixels(picture.handle());
            if (!px.isNull())
                image = GpImage::fromPixels(px.depth() == 32 ? px : px.convertToFormat(QImage::Format_RGB32),
                                            GpImage::Format32bppRGB);
        }
        // With no image to draw, the plain render below is used instead.
        gdip = image != nullptr;
    };
    if (gdip)
        enterImagePath();

    QPainter *hdc2 = hdc;
    bool resetDestination = false;
    if (flags & ImageFlag::PreRender) {
        e.gdiplusImage = gdip ? image.get() : nullptr;
        if (raiseRenderEvent(picture, Phase::Pre, e)) {
            // Skipping the draw is honoured only for styled pictures; an unstyled one still draws.
            if (e.doNotRender && styled)
                return StdPicture::S_Ok;
            if (!e.doNotRender) {
                if (!e.bufferHdc)
                    e.bufferHdc = hdc;
                else if (e.bufferHdc != hdc && e.ignoreBufferDestParams)
                    resetDestination = true;
            }
            hdc2 = e.bufferHdc ? e.bufferHdc : hdc;
        }
        // The handler may have changed the destination size, so stretching is tested again against
        // the event's size.
        if (!gdip && quality && styled && stretches(e.dstCx, e.dstCy) && picture.handle())
            enterImagePath();
    }

    qint32 rc;
    if (!gdip) {
        // The plain render takes the event's destination but the caller's original source values.
        rc = picture.plainRender(hdc2, e.dstX, e.dstY, e.dstCx, e.dstCy, xSrc, ySrc, cxSrc, cySrc);
    } else {
        Graphics g(hdc2);
        if (!g.isValid()) {
            rc = StdPicture::E_Fail;
        } else {
            // Quality 1 to 3 maps to modes 5 to 7; for example, quality 2 gives 6.
            g.setInterpolationMode(quality == 0 ? Graphics::Default : quality + 4);
            // The draw is clipped to the requested rectangle only when drawing on the caller's
            // painter, not on a handler's buffer.
            if (hdc2 == hdc)
                g.setClipRect(QRect(x, y, cx, cy));
            GraphicsEvent ge;
            ge.graphics = g.painter();
            ge.dstX = e.dstX;
            ge.dstY = e.dstY;
            ge.dstCx = e.dstCx;
            ge.dstCy = e.dstCy;
            ge.picture = self;
            ge.gdiplusImage = image.get();
            // The same Busy guard as raiseRenderEvent; the handler may move the destination
            // through ge before the draw.
            if (HookRecord *r = m_state->record(&picture); r && r->callback && !(r->flags & ImageFlag::Busy)) {
                const QPointer<stdPicEx2> owner = r->callback->owner;
                ge.key = r->callback->pictureKey;
                const quint32 own = r->flags | ImageFlag::Busy;
                r->flags = own;
                if (owner)
                    owner->RaiseSetHGraphicsEvent(ge);
                if (HookRecord *again = m_state->record(&picture))
                    again->flags = own & ~ImageFlag::Busy;
            }
            const ImageAttributes *attributes = nullptr;
            // Holds the attributes alive through the draw even if the record changes meanwhile.
            std::shared_ptr<ImageAttributes> keepAttributes;
            if (flags & ImageFlag::HasAttributes) {
                if (const ImageDataRecord *data = m_state->imageData(&picture))
                    keepAttributes = data->gdipAttributes;
                attributes = keepAttributes.get();
            }
            g.drawImageRectRect(image->pixels(), QRectF(ge.dstX, ge.dstY, ge.dstCx, ge.dstCy),
                                QRectF(srcX, srcY, srcCx, srcCy), attributes);
            rc = StdPicture::S_Ok;
        }
    }

    // The post event follows only a successful draw.
    if (rc == StdPicture::S_Ok && (flags & ImageFlag::PostRender)) {
        if (resetDestination) {
            e.dstX = x;
            e.dstY = y;
            e.dstCx = cx;
            e.dstCy = cy;
        }
        e.gdiplusImage = gdip ? image.get() : nullptr;
        raiseRenderEvent(picture, Phase::Post, e);
    }
    return rc;
}

} // namespace imaging
