#pragma once

#include "imaging/ApngFrames.h"
#include "imaging/BmpDecoder.h"
#include "imaging/LoaderEvents.h"
#include "imaging/PaintDestination.h"
#include "imaging/PictureDoor.h"
#include "imaging/standin/ByteStream.h"
#include "imaging/standin/GpImage.h"
#include "imaging/standin/Graphics.h"
#include "imaging/standin/StdPicture.h"

#include <QObject>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace imaging {

using standin::GpImage;
using standin::GpImagePtr;
using standin::Handle;
using standin::ImageAttributes;
using standin::PicturePtr;
using standin::StdPicture;
using standin::StreamPtr;

class SharedState;

// The picture loader. Each window or report that shows card pictures makes one.
//
//   imaging::stdPicEx2 loader;
//   imaging::PicturePtr logo = loader.LoadPictureEx(path);
//   if (logo && !logo->isEmpty()) logo->render(painter, targetRect);   // draws with alpha
//   label->setPixmap(QPixmap::fromImage(logo->toImage()));
//
// LoadPictureEx gives null for a missing, unreadable or undecodable file, an empty picture
// (isEmpty(), type none) for a blank path, and otherwise a picture: transparent GIF and PNG
// files come back managed and draw with their transparency through StdPicture::Render on any
// painter (widget, QImage, QPrinter/PDF); JPEG photos come back upright whatever their EXIF
// orientation. Pictures are independent of the loader and live as long as their holders keep
// them. Errors the runtime would raise (RuntimeError) pass to the caller. UI thread only.
class stdPicEx2 : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 ClassVersion = 2;

    explicit stdPicEx2(QObject *parent = nullptr);
    ~stdPicEx2() override;

protected:
    // A loader as a process without the session makes it (one with no GUI application): every
    // picture plain, as the platform's own loader gives it.
    struct WithoutSession
    {
    };
    explicit stdPicEx2(WithoutSession, QObject *parent = nullptr);

public:
    // Source: a path (QString), the bytes of a file (QByteArray), a picture (PicturePtr) or a
    // bitmap or icon handle (int / uint / short). manageStyle: -1 automatic, 0 plain picture,
    // 1 managed, 2 managed and drawn through the image path, 3 owner-drawn. imageDpi receives
    // the horizontal resolution a file records (0 when none; always 0 for GIF).
    PicturePtr LoadPictureEx(const QVariant &source, qint32 manageStyle = -1, bool keepOriginalFormat = false,
                             qint32 *imageDpi = nullptr, quint32 transparencyFillColor = 0x80000005,
                             qint32 iconIndex = 0, qint32 iconCx = 0, qint32 iconCy = 0, qint32 iconDepth = 0,
                             QVariant *loadPicEventParam = nullptr);
    // What a door opened (PictureDoor::read or open), with its plan and bytes: loaded as the
    // bytes would be, with nothing read, planned or decoded again. A window that opened a
    // picture smaller than the loader would gets it at that scale; one opened upright is
    // taken as it is where the loader turns it the same way. A refusal gives no picture, the
    // door's refusal kept as the last.
    PicturePtr LoadPictureEx(const PictureDoor::Opened &opened, qint32 manageStyle = -1,
                             bool keepOriginalFormat = false, qint32 *imageDpi = nullptr,
                             quint32 transparencyFillColor = 0x80000005);

    // Why the last LoadPictureEx gave no picture (None after one that gave a picture).
    enum class LoadFailure {
        None,
        Missing,    // no such file, or not a regular file
        Unreadable, // the file could not be read
        TooLarge,   // refused by the picture door: its caps (bytes, sizes, work, memory) or a format by name
        Damaged,    // a known format whose structure is broken
        Undecodable // no known format, or the decoder gave up
    };
    LoadFailure lastFailure() const { return m_lastFailure; }
    // After a load that gave no picture: why, in the picture door's words naming what was
    // loaded (its path, or "data gambar" for bytes), with its reason and, for a size past the
    // caps, the size the file declares.
    const PictureDoor::Opened &lastRefusal() const { return m_lastRefusal; }

    // A bitmap (resType 0), icon (1) or cursor (2) of the program's resources, rebuilt as a file
    // and loaded like one; null for other types and for a missing bitmap or group. A missing
    // image of a group raises a RuntimeError.
    PicturePtr LoadResPictureEx(const QVariant &resId, qint32 resType, qint32 manageStyle = -1,
                                qint32 *imageDpi = nullptr, qint32 iconIndex = 0, qint32 iconCx = 0, qint32 iconCy = 0,
                                qint32 iconDepth = 0);
    // Reads a resource by identifier and type (2 bitmap, 3 icon image, 14 icon group, 1 cursor
    // image, 12 cursor group); raises a RuntimeError when there is none.
    using ResourceReader = std::function<QByteArray(const QVariant &id, qint32 type)>;
    void setResourceReader(ResourceReader reader) { m_resourceReader = std::move(reader); }
    // The default reader: the Qt resource ":/res/<type>/<id>".
    static QByteArray readQtResource(const QVariant &id, qint32 type);

    // A new picture of the source at width x height pixels (0: the source's own size in that
    // direction), as a bitmap or an icon, with its alpha kept or its transparency filled, finished
    // by manageStyle as a loaded picture is. The source is never changed.
    PicturePtr CopyStdPicture(const PicturePtr &thePicture, qint32 width = 0, qint32 height = 0,
                              qint32 manageStyle = -1, bool sendToEvents = false, bool returnAsIcon = false,
                              bool bmpAlphaTypeAsPARGB = true, bool fillTransparency = false,
                              quint32 fillTransparencyColor = 0x80000005);

    // An opaque copy of a 32-bit picture with alpha (the same picture when it has none).
    PicturePtr RemoveAlphaChannel(const PicturePtr &picture);
    // A picture that takes ownership of a bitmap or icon handle; null for anything else.
    PicturePtr WrapImageHandleToStdPicture(Handle handle);

    // Queries and settings of managed pictures; host (optional) is repainted after a change.
    PicturePtr UnmanagePicture(const PicturePtr &picture, bool purgeOriginalFormat = false,
                               quint32 transparencyFillColor = 0x80000005);
    bool GetImageData(const PicturePtr &picture, QByteArray &data);
    qint32 IsManaged(const PicturePtr &picture);
    bool HasOriginalFormat(const PicturePtr &picture);
    qint32 HasTransparency(const PicturePtr &picture);
    qint32 PictureTypeEx(const PicturePtr &picture);
    qint32 GetFramePageCount(const PicturePtr &picture);
    bool SetFrameGifPng(const PicturePtr &picture, qint32 frameNumber, QObject *host = nullptr);
    PicturePtr SetPageTIF(const PicturePtr &picture, qint32 pageNumber, QObject *host = nullptr);
    bool SetScalingQuality(const PicturePtr &picture, qint32 quality, QObject *host = nullptr);
    bool SetForceGDIplusUsage(const PicturePtr &picture, bool apply, QObject *host = nullptr);
    bool SetForceTransparency(const PicturePtr &picture, bool apply, QObject *host = nullptr);
    float GdiplusVersion() const { return m_gdiplusVersion; }
    GpImagePtr GDIplusImage(const PicturePtr &picture);
    void GetImageDimensions(const PicturePtr &picture, qint32 &width, qint32 &height, qint32 scaleFromDpi = 0,
                            qint32 scaleToDpi = 0);
    // Element 0: loop count as stored; then one delay per frame in milliseconds.
    bool GetGifPngAnimationInfo(const PicturePtr &picture, QList<qint32> &frameDurations);
    bool EnableAPNGSupport() const { return m_apngSupport; }
    void setEnableAPNGSupport(bool support) { m_apngSupport = support; }

    // Painting (stdPicEx2Painting.cpp). Destination: a PaintDestination* (positions in its
    // scale mode) or a 32-bit device context handle (standin::DeviceContext; pixels). Width1
    // or Height1 0: the picture's own size; negative: mirrored on that axis. The source
    // rectangle (X2, Y2, Width2, Height2; 0 sizes: the whole picture) picks the part drawn.
    // Reports nothing.
    void PaintPictureEx(const QVariant &destination, const PicturePtr &picture, float x1, float y1, float width1 = 0,
                        float height1 = 0, float x2 = 0, float y2 = 0, float width2 = 0, float height2 = 0);
    // Makes a managed picture raise the render events on this loader. Mode 0 removes them; 1
    // PreRender, 2 PostRender, 3 both (styles 1 and 2); 4 OwnerDrawn (style 3 only). A mode
    // above 0 first raises EventHandler: unless a handler sets isHandled, error 438 is raised.
    // Without keepHimetricValues the events get the source rectangle in pixels.
    bool SetCallBacks(const PicturePtr &picture, const QString &pictureKey = {}, qint32 mode = 0,
                      bool keepHimetricValues = false);
    // Colour adjustments for a style-2 picture's drawing (the record keeps its own copy);
    // null removes them.
    bool SetImageAttributesHandle(const PicturePtr &picture, const ImageAttributes *attributes,
                                  QObject *pictureHost = nullptr);

    // Small shared helpers.
    static quint32 ColorToARGB(quint32 oleColor);
    static qint32 GetPictureTypeFromRawFormat(const QUuid &rawFormat);
    static qint32 GetScreenDpi(qint32 *bitsPerPixel = nullptr);
    static quint32 UnsignedAdd(quint32 address, double offset);
    // The bounding box (twips) an EMF converted to WMF gets: 256 screen pixels on the
    // frame's longer axis, keeping the frame's proportions.
    static QSize ConvertedMetafileBox(const QSizeF &frame, int screenDpi);

    // Called by the managed pictures' drawing while this loader holds their callbacks.
    void RaiseRenderEvent(RenderEvent &e, bool postPhase);
    void RaiseSetHGraphicsEvent(GraphicsEvent &e);

signals:
    // The owner confirms it receives this loader's events by setting isHandled.
    void EventHandler(bool &isHandled);
    void PreLoadPicture(imaging::PreLoadPictureEvent &e);
    void PreRender(imaging::RenderEvent &e);
    void PostRender(imaging::RenderEvent &e);
    void OwnerDrawn(imaging::RenderEvent &e);
    void SetHGraphics(imaging::GraphicsEvent &e);
    // A metafile could not be drawn because a file of the program folder is missing (the
    // helper that draws metafiles, named by its path): raised with every such load, for the
    // window to say once.
    void ProgramFolderIncomplete(const QString &missingFile);

private:
    // Loading steps (stdPicEx2Formats.cpp).
    PicturePtr LoadGifData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image, bool &keep,
                           quint32 &fillColor, QVariant *param);
    // `upright`: the photo's pixels already turned as its orientation tag `turnedBy` asks (null
    // when decoded as stored); taken when the loader turns it the same way, else let go.
    PicturePtr LoadJpegData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image, bool &keep,
                            QVariant *param, QImage &upright, int turnedBy);
    PicturePtr LoadPngData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image, bool &keep,
                           quint32 &fillColor, QVariant *param);
    PicturePtr LoadTiffData(qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image, bool &keep,
                            quint32 &fillColor, QVariant *param);
    PicturePtr LoadPngOrTiff(bool tiff, qint32 &style, const StreamPtr &stream, qint64 &byteCount, GpImagePtr &image,
                             bool &keep, quint32 &fillColor, QVariant *param);
    PicturePtr ManageBitmapPicture(PicturePtr picture, qint32 style, const StreamPtr &stream, qint64 byteCount,
                                   quint32 flags, bool keep);
    bool ApplyExifOrientation(GpImagePtr &image, PicturePtr &picture, bool apply, bool queryOnly,
                              QImage *upright = nullptr, int turnedBy = 1);
    // `header`: the bitmap's header as the picture door read it (read again when none).
    quint32 LoadBitmapData(const StreamPtr &stream, qint64 byteCount, qint32 &style, PicturePtr &picture,
                           qint32 *imageDpi, bool &keep, quint32 fillColor, QVariant *param,
                           const BmpDecoder::Header *header = nullptr);
    quint32 LoadEmbeddedBitmapImage(const StreamPtr &stream, qint64 size, qint64 start, quint32 compression,
                                    quint32 imageSize, qint32 &style, PicturePtr &picture, bool &keep,
                                    quint32 fillColor, QVariant *param);
    quint32 LoadIconData(const StreamPtr &stream, qint64 byteCount, qint32 &style, PicturePtr &picture,
                         GpImagePtr &image, qint32 &iconIndex, qint32 &iconCx, qint32 &iconCy, qint32 &iconDepth,
                         bool &keep, QVariant *param);
    // The worker of CopyStdPicture; with an image handed in (and no icon wanted) it resizes
    // that image instead and answers 0.
    quint32 CreatePictureCopy(const PicturePtr &source, PicturePtr &copy, GpImagePtr &copyImage, bool &sendToEvents,
                              qint32 &width, qint32 &height, qint32 style, bool returnAsIcon, bool premultiplied,
                              bool fill, quint32 &fillColor, GpImagePtr &image);
    PicturePtr ManageIconPicture(PicturePtr picture, qint32 &style, const StreamPtr &stream, qint64 byteCount,
                                 GpImagePtr &image, quint32 &flags, bool &keep);
    // An icon picture and/or a premultiplied image of an icon handle or of one icon image's
    // bytes (mode -1: wrap the handle itself; -2: the image only; 2: both; else the picture).
    quint32 ConvertIconToBitmap(PicturePtr &picture, Handle icon, GpImagePtr &bitmap, qint32 mode, qint32 &cx,
                                qint32 &cy, const uchar *bytes, qint64 byteCount, bool &isIcon, quint16 hotX,
                                quint16 hotY);
    PicturePtr LoadMetafileData(qint32 style, const StreamPtr &stream, qint64 byteCount, qint32 type, GpImagePtr &image,
                                bool keep, QVariant *param);
    PicturePtr ConvertIconHandle(Handle handle, qint32 style, qint32 cx, qint32 cy);
    bool EmfToWmfPicture(PicturePtr &picture, GpImagePtr &image);

    // Entry helpers (stdPicEx2.cpp).
    // A load as LoadPictureEx was asked for it; the steps change the style and the keep flag
    // as the loader's rules say.
    struct Load
    {
        qint32 style;
        bool keep;
        bool session; // the session is there: pictures are managed
        qint32 *imageDpi;
        quint32 fillColor;
        qint32 iconIndex, iconCx, iconCy, iconDepth;
        QVariant *param;
    };
    // What a load works on once its source is known: a bitmap or icon handle, or bytes (in
    // `stream`) with the door's plan and picture of them (none of the bytes for a file the door
    // read as its decoder asked).
    struct Given
    {
        std::optional<Handle> handle;
        StreamPtr stream;
        qint64 byteCount = 0;
        QByteArray bytes;
        PictureDoor::Opened read; // what a door read or opened of the bytes
        bool opened = false;      // `read` holds it already
        QImage decoded;           // the door's picture, as stored
        QImage upright;           // or turned upright by `turnedBy` (2 to 8)
        int turnedBy = 1;
    };
    PicturePtr loadAndTell(const QVariant &source, const PictureDoor::Opened *opened, Load load);
    PicturePtr loadPicture(const QVariant &source, const PictureDoor::Opened *opened, Load load);
    // The steps of a load: the source taken apart (a picture when the load ends there), a
    // handle made a picture, the door's plan and picture of the bytes, the loader's own
    // decoders, the decoded image through its format's step.
    std::optional<PicturePtr> take(const QVariant &source, const PictureDoor::Opened *opened, const Load &load,
                                   Given &given);
    std::optional<PicturePtr> takePicture(const PicturePtr &picture, const Load &load, Given &given);
    std::optional<PicturePtr> takeFile(const QVariant &source, const PictureDoor::Opened *opened, const Load &load,
                                       Given &given);
    PicturePtr fromHandle(Handle handle, Load &load);
    bool planned(Given &given, const Load &load);
    std::optional<PicturePtr> byOwnDecoders(Given &given, Load &load);
    PicturePtr byImage(Given &given, Load &load);
    // Keeps `why` as the last refusal (its words name what was loaded).
    void refuse(const PictureRefusal &why);
    // A load that failed for that reason (a decoder's, or memory its picture could not have),
    // in the door's words for the loader.
    void failed(PictureReason reason);
    // The bytes given, within the door's cap; a refusal is kept as the last one. (A file named
    // by its path is read through the picture door.)
    LoadFailure ReadImageFile(const QByteArray &bytes, QByteArray *block);
    // `decoded`: the picture the door made of the bytes, as stored; `kind`, when the caller
    // knows it, what they are (with none of them here: a file the door read as its decoder
    // asked).
    static PicturePtr LoadPictureFromStream(standin::ByteStream &stream, bool keep, qint64 byteCount,
                                            const QImage &decoded = QImage(), PictureKind kind = PictureKind::None);
    static PicturePtr HandleToPicture(Handle handle, int type);
    bool HookPicture(StdPicture &picture, quint32 flags, GpImagePtr image, StreamPtr stream, qint64 byteCount);
    void UnhookPicture(StdPicture &picture);
    // Offers a load to the PreLoadPicture handlers, which may change the style, the keep
    // flag and the fill colour (none: white is offered and nothing read back), or abort.
    // False, with the image released, when they abort.
    bool offerPreLoad(PreLoadPictureEvent &e, qint32 &style, bool &keep, quint32 *fillColor, QVariant *param,
                      GpImagePtr &image);

    // Query helpers (stdPicEx2Queries.cpp).
    int findRecord(const PicturePtr &picture, int *ownerVersion = nullptr) const;
    bool ExtractPictureData(const PicturePtr &picture, bool asBytes, QByteArray *bytes, StreamPtr *stream);
    bool ownedRecord(const PicturePtr &picture) const;
    static void refreshHost(QObject *host);

    std::shared_ptr<SharedState> m_shared;
    float m_gdiplusVersion = 0;
    bool m_apngSupport = false;
    ApngFrames m_apng; // the frame table of the PNG being loaded
    LoadFailure m_lastFailure = LoadFailure::None;
    bool m_aborted = false; // a PreLoadPicture handler ended the load under way
    PictureDoor::Opened m_lastRefusal;
    QString m_shown;            // what the load under way is named in its refusals
    QUuid m_frameDimensionTime; // the GIF frame dimension, once read from a GIF
    QUuid m_frameDimensionPage; // the page dimension, once needed
    ResourceReader m_resourceReader = &stdPicEx2::readQtResource;
};

} // namespace imaging

Q_DECLARE_METATYPE(imaging::PicturePtr)
