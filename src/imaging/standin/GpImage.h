#pragma once

#include "imaging/PictureCaps.h"
#include "imaging/PictureDoor.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <memory>

namespace imaging::standin {

class ByteStream;

// A decoded image file as the loader works with it: raw format, size, resolution, frames
// (GIF, along the time dimension) or pages (TIFF and everything else, along the page
// dimension), property items, and pixels locked as 32-bit straight or premultiplied ARGB.
// Pixels are decoded from the kept file bytes when first needed, one frame at a time, by the
// picture door's decoders (icons by Qt's reader, as the door has them read): a file has one
// verdict here and at every door.
class GpImage
{
public:
    enum Status {
        Ok = 0,
        GenericError = 1,
        InvalidParameter = 2,
        OutOfMemory = 3,
        NotImplemented = 6,
        UnknownImageFormat = 13,
        PropertyNotFound = 19
    };

    // Pixel format codes.
    static constexpr quint32 Format24bppRGB = 0x00021808;
    static constexpr quint32 Format32bppRGB = 0x00022009;
    static constexpr quint32 Format32bppARGB = 0x0026200A;
    static constexpr quint32 Format32bppPARGB = 0x000E200B;
    static constexpr quint32 Format32bppCMYK = 0x0000200F;

    static constexpr quint32 ImageFlagsHasAlpha = 0x2;
    static constexpr quint32 ImageFlagsHasRealDPI = 0x1000;

    static constexpr quint32 PropertyTagOrientation = 0x112;
    static constexpr quint32 PropertyTagFrameDelay = 0x5100;
    static constexpr quint32 PropertyTagLoopCount = 0x5101;

    // The caps every decode of an outside picture keeps to (PictureCaps holds them).
    static constexpr int MaxSide = PictureCaps::MaxSide;
    static constexpr qint64 MaxPixelBytes = PictureCaps::MaxPixelBytes;
    static constexpr qint64 MaxMetafilePixels = PictureCaps::MaxMetafilePixels;
    static bool metafileWithinCaps(const QSize &displayPixels);

    static const QUuid FrameDimensionTime;
    static const QUuid FrameDimensionPage;
    // Raw format identifiers share their last 96 bits; the first 32 tell them apart.
    static QUuid rawFormatId(quint32 first32);

    struct PropertyItem
    {
        quint32 id = 0;
        quint32 length = 0;
        quint16 type = 0;
        QByteArray value;
    };

    // Decodes the header of the stream's bytes (from its start); null when no known format
    // reads them (why: UnknownImageFormat), the file is damaged (GenericError) or the image
    // is larger than the caps (OutOfMemory; `declared` then receives the size it asks for).
    // The size, the scale, the orientation tag and the caps come from the picture door's plan
    // of these bytes (`plan`, or one made here for bytes as stored): a picture decoded smaller
    // has that smaller size. `firstFrame`, when given, holds the pixels the picture door
    // decoded from these bytes at the plan's scale: the first frame as stored.
    static std::shared_ptr<GpImage> loadFromStream(const ByteStream &stream, Status *why = nullptr,
                                                   QSize *declared = nullptr, const QImage &firstFrame = QImage(),
                                                   const PictureDoor::Plan *plan = nullptr);
    static std::shared_ptr<GpImage> loadFromData(const QByteArray &data, Status *why = nullptr,
                                                 QSize *declared = nullptr, const QImage &firstFrame = QImage(),
                                                 const PictureDoor::Plan *plan = nullptr);
    // True when an image of that size is within the caps.
    static bool withinCaps(const QSize &size);
    // An image of several pages of one size, each held as PNG bytes and decoded when selected,
    // with the given property items (the frames of an animated PNG).
    static std::shared_ptr<GpImage> fromPages(const QList<QByteArray> &pngPages, const QSize &size,
                                              const QList<PropertyItem> &items);
    // A bitmap over 32-bit pixels, sharing them; pixelFormat tells how to read their alpha.
    static std::shared_ptr<GpImage> fromPixels(const QImage &pixels, quint32 pixelFormat);

    QUuid rawFormat() const { return m_rawFormat; }
    // The file bytes the image was loaded from (empty for images made in memory).
    const QByteArray &sourceBytes() const { return m_source; }
    QRectF bounds() const;
    quint32 flags() const;
    double horizontalResolution() const { return m_dpiX; }
    double verticalResolution() const { return m_dpiY; }
    quint32 pixelFormat() const { return m_pixelFormat; }

    QList<QUuid> frameDimensionsList() const;
    Status frameCount(const QUuid &dimension, quint32 *count) const;
    Status selectActiveFrame(const QUuid &dimension, quint32 index);
    quint32 activeFrame() const { return m_active; }

    Status propertyItemSize(quint32 id, quint32 *size) const;
    Status propertyItem(quint32 id, PropertyItem *item) const;

    // Read access to a rectangle of pixels in one of the 32-bit formats above.
    Status lockBits(const QRect &rect, quint32 format, QImage *out);
    // RotateFlipType 0..7: a clockwise quarter-turn count in bits 0-1, a horizontal flip in bit 2.
    Status rotateFlip(int type);
    // The active frame's pixels (ARGB32 or RGB32); null when they cannot be decoded.
    QImage pixels();
    // Why the last decode of a frame's pixels gave none (its decoder's reason: damaged, out of
    // memory, too much work); None while none failed.
    PictureReason failure() const { return m_failure; }
    // A TIFF's pages stand upright as each one's orientation tag asks, or as stored: the active
    // page is decoded again when it was decoded the other way. Other kinds stay as they are.
    void setUpright(bool upright);

private:
    GpImage() = default;
    static std::shared_ptr<GpImage> loadMetafile(const QByteArray &data, quint32 raw, Status &status);
    bool decodeFrame(quint32 index);
    // Holds a decoded frame, turned as asked, as the one shown (frame `index`).
    bool keepFrame(const QImage &frame, quint32 index);

    QByteArray m_source;
    PictureDoor::Plan m_plan;  // of m_source: what its decode follows
    QList<QByteArray> m_pages; // PNG bytes per page, when made from pages
    QByteArray m_qtFormat;
    QUuid m_rawFormat;
    QSize m_size;
    double m_dpiX = 96, m_dpiY = 96;
    bool m_realDpi = false;
    quint32 m_pixelFormat = Format32bppARGB;
    QUuid m_dimension;
    quint32 m_frames = 1;
    quint32 m_active = 0;
    // A TIFF's pages decoded upright, each as its own orientation tag asks.
    bool m_upright = false;
    int m_activeTag = 1; // the orientation tag of the page shown
    QList<int> m_turns;  // rotations and flips applied so far, in order
    QImage m_frame;
    bool m_decoded = false;
    bool m_metafile = false; // a WMF or EMF, drawn when its pixels are needed
    PictureReason m_failure = PictureReason::None;
    QHash<quint32, PropertyItem> m_properties;
};

using GpImagePtr = std::shared_ptr<GpImage>;

} // namespace imaging::standin
