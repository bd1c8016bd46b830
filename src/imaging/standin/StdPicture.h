#pragma once

#include "imaging/standin/GdiHandles.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <memory>

class QPainter;

namespace imaging::standin {

class StdPicture;

// The drawing and release operations of a picture can be taken over (a managed picture):
// the hooks then answer Render and get_Attributes, and hear of the picture's last release.
class PictureHooks
{
public:
    virtual ~PictureHooks() = default;
    virtual qint32 render(StdPicture &picture, QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc,
                          int cxSrc, int cySrc) = 0;
    virtual qint32 getAttributes(const StdPicture &picture, quint32 *attributes) = 0;
    virtual void released(StdPicture *picture) = 0;
    // Whether the hooks draw the picture at its own size as its bitmap's pixels are, with no
    // alpha, attributes or events of their own.
    virtual bool drawsStoredPixels(const StdPicture &) { return false; }
};

// A picture object: empty (type none), a bitmap, an icon or a metafile owning its handle. Sizes are HIMETRIC (2540 per
// inch) at the screen's DPI. Always held through a PicturePtr: a null PicturePtr is "no picture", distinct from an
// empty picture. The picture goes away with its last PicturePtr.
class StdPicture : public std::enable_shared_from_this<StdPicture>
{
public:
    enum Type { TypeNone = 0, TypeBitmap = 1, TypeMetafile = 2, TypeIcon = 3, TypeEnhMetafile = 4 };
    enum Attribute : quint32 { Scalable = 1, Transparent = 2 };

    // Result codes of Render and get_Attributes.
    static constexpr qint32 S_Ok = 0;
    static constexpr qint32 E_Fail = qint32(0x80004005);
    static constexpr qint32 E_Pointer = qint32(0x80004003);
    static constexpr qint32 E_InvalidArg = qint32(0x80070057);
    static constexpr qint32 CtlE_InvalidPropertyValue = qint32(0x800A017C);

    static std::shared_ptr<StdPicture> createEmpty();
    // Wraps a bitmap, icon or metafile handle; with own the picture deletes the handle at its end.
    // Null when the handle is not of that type.
    static std::shared_ptr<StdPicture> fromHandle(Handle handle, int type, bool own = true);

    ~StdPicture();
    StdPicture(const StdPicture &) = delete;
    StdPicture &operator=(const StdPicture &) = delete;

    int type() const { return m_type; }
    Handle handle() const { return m_handle; }
    bool isEmpty() const { return m_handle == 0; }
    qint32 width() const { return m_hmWidth; }   // HIMETRIC
    qint32 height() const { return m_hmHeight; } // HIMETRIC
    QSize pixelSize() const;

    // The original file bytes kept by the picture itself (when it was loaded so).
    bool keepOriginalFormat() const { return m_keepOriginal; }
    QByteArray originalBytes() const { return m_original; }
    void keepOriginalBytes(const QByteArray &bytes);
    // A bitmap with a transparency mask (a GIF's transparent colour) draws through it.
    void setMasked(bool masked) { m_masked = masked; }

    // IPicture::Render: destination in the painter's units; source in HIMETRIC with ySrc
    // measured from the bottom and cySrc negative for an upright drawing.
    qint32 Render(QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc);
    qint32 getAttributes(quint32 *attributes) const;
    // The picture's own operations, whatever hooks are installed.
    qint32 plainRender(QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc);
    qint32 plainGetAttributes(quint32 *attributes) const;
    // SaveAsFile: the kept bytes unless saveCopy; else BMP for a bitmap, ICO for an icon,
    // the metafile's own bytes for a metafile.
    bool saveAsFile(QByteArray *out, bool saveCopy) const;

    // Whole picture into a rectangle of the painter's coordinates (rounded to whole units),
    // through Render, so a managed picture draws with its alpha. True when drawn.
    bool render(QPainter &painter, const QRectF &target);
    // The picture at its own pixel size on a transparent image (for widgets such as QLabel);
    // an opaque bitmap drawn as stored is its own pixels, shared, not a copy.
    QImage toImage();

    const std::shared_ptr<PictureHooks> &hooks() const { return m_hooks; }
    void setHooks(std::shared_ptr<PictureHooks> hooks) { m_hooks = std::move(hooks); }

private:
    struct Private
    {
    };

public:
    explicit StdPicture(Private) {}

private:
    int m_type = TypeNone;
    Handle m_handle = 0;
    bool m_own = false;
    qint32 m_hmWidth = 0;
    qint32 m_hmHeight = 0;
    bool m_masked = false;
    bool m_keepOriginal = false;
    QByteArray m_original;
    std::shared_ptr<PictureHooks> m_hooks;
};

using PicturePtr = std::shared_ptr<StdPicture>;

} // namespace imaging::standin
