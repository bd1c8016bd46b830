#include "imaging/stdPicEx2.h"

#include "imaging/ImageFlags.h"
#include "imaging/PictureDoor.h"
#include "imaging/PixelConversion.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/MetafileHelper.h"
#include "imaging/standin/PlainPictureLoader.h"
#include "imaging/standin/SystemInfo.h"
#include "imaging/standin/Win32Math.h"
#include "platform/OleColor.h"

#include <QDir>
#include <QMetaMethod>

#include <cmath>
#include <new>
#include <utility>

namespace imaging {

using namespace standin;

namespace {

// Larger files are refused rather than read whole into memory: the picture door's cap.
qint64 maxFileBytes()
{
    return PictureDoor::row(Door::Loader).maxBytes;
}

bool isHandleType(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::Short ||
           typeId == QMetaType::UShort;
}

bool isObject(const QMetaType &type)
{
    return type.flags() &
           (QMetaType::PointerToQObject | QMetaType::IsPointer | QMetaType::SharedPointerToQObject |
            QMetaType::WeakPointerToQObject | QMetaType::TrackingPointerToQObject | QMetaType::PointerToGadget);
}

// Through the picture door: a format taken here, within the caps, decoded with its work
// bounded (bitmaps and icons are decoded by the loader's own decoders, after its checks). A
// photo the loader will show upright is turned by its decoder, strip by strip: turned
// afterwards it would be a second picture of the whole size. Every other picture, and a photo
// of a style that is not turned, comes as stored.
PictureDoor::Options doorOptions(bool session, qint32 style, bool keepsNothing)
{
    PictureDoor::Options options;
    options.upright = session && (style == -1 || style == 2);
    options.ownBitmapDecoders = true;
    options.keepBytes = !keepsNothing;
    return options;
}

stdPicEx2::LoadFailure failureOf(const PictureDoor::Opened &refused)
{
    switch (refused.reason) {
    case PictureDoor::Reason::Missing: return stdPicEx2::LoadFailure::Missing;
    case PictureDoor::Reason::Unreadable: return stdPicEx2::LoadFailure::Unreadable;
    case PictureDoor::Reason::Damaged: return stdPicEx2::LoadFailure::Damaged;
    case PictureDoor::Reason::OverCap:
    case PictureDoor::Reason::Foreign:
    case PictureDoor::Reason::TooLarge:
    case PictureDoor::Reason::TooMuchWork:
    case PictureDoor::Reason::OutOfMemory: return stdPicEx2::LoadFailure::TooLarge;
    default: return stdPicEx2::LoadFailure::Undecodable;
    }
}

} // namespace

stdPicEx2::stdPicEx2(QObject *parent)
    : QObject(parent), m_shared(SharedState::acquire()), m_gdiplusVersion(m_shared ? m_shared->gdiplusVersion() : 0.f)
{
}

stdPicEx2::stdPicEx2(WithoutSession, QObject *parent) : QObject(parent) {}

stdPicEx2::~stdPicEx2()
{
    // Pictures stay managed after their loader goes; only the callbacks that name it end.
    if (!m_shared || m_shared->hookedCount() == 0)
        return;
    const auto pictures = m_shared->managedPictures();
    for (const StdPicture *pic : pictures) {
        const quint32 flags = m_shared->flags(pic);
        const CallbackRecord *cb = m_shared->callback(pic);
        if ((flags & (ImageFlag::PreRender | ImageFlag::PostRender)) && cb && (cb->owner == this || !cb->owner)) {
            m_shared->takeCallback(pic);
            m_shared->setFlags(pic, flags & ~ImageFlag::CallbackMask);
        }
    }
}

PicturePtr stdPicEx2::LoadPictureEx(const QVariant &source, qint32 manageStyle, bool keepOriginalFormat,
                                    qint32 *imageDpi, quint32 transparencyFillColor, qint32 iconIndex, qint32 iconCx,
                                    qint32 iconCy, qint32 iconDepth, QVariant *loadPicEventParam)
{
    return loadAndTell(source, nullptr,
                       Load{manageStyle, keepOriginalFormat, false, imageDpi, transparencyFillColor, iconIndex, iconCx,
                            iconCy, iconDepth, loadPicEventParam});
}

PicturePtr stdPicEx2::LoadPictureEx(const PictureDoor::Opened &opened, qint32 manageStyle, bool keepOriginalFormat,
                                    qint32 *imageDpi, quint32 transparencyFillColor)
{
    return loadAndTell(
        QVariant(opened.bytes), &opened,
        Load{manageStyle, keepOriginalFormat, false, imageDpi, transparencyFillColor, 0, 0, 0, 0, nullptr});
}

PicturePtr stdPicEx2::loadAndTell(const QVariant &source, const PictureDoor::Opened *opened, Load load)
{
    m_lastFailure = LoadFailure::None;
    // No refusal yet: the load says why it gives none, if it gives none.
    m_lastRefusal = PictureDoor::Opened{};
    m_lastRefusal.outcome = PictureDoor::Outcome::Picture;
    m_lastRefusal.reason = PictureReason::None;
    m_aborted = false;
    m_shown = opened && !opened->shown.isEmpty()             ? opened->shown
              : source.metaType().id() == QMetaType::QString ? QDir::toNativeSeparators(source.toString())
                                                             : QStringLiteral("data gambar");
    const int missingBefore = MetafileHelper::missingHelperCount();
    PicturePtr picture;
    try {
        picture = loadPicture(source, opened, load);
    } catch (const std::bad_alloc &) {
        // Memory the load's own work (a buffer, a list) could not have: the file may be fine.
        failed(PictureReason::OutOfMemory);
    }
    if (picture)
        m_lastFailure = LoadFailure::None;
    else if (m_lastFailure == LoadFailure::None)
        m_lastFailure = LoadFailure::Undecodable;
    // No picture without its reason, naming what was loaded.
    if (!picture && !m_lastRefusal.refused()) {
        const DoorRow &row = DoorTexts::row(Door::Loader);
        switch (m_lastFailure) {
        case LoadFailure::Missing: refuse(DoorTexts::missing(m_shown)); break;
        case LoadFailure::Damaged: refuse(DoorTexts::damaged(row, m_shown)); break;
        default: refuse(DoorTexts::notAPicture(row, m_shown)); break;
        }
    }
    if (!picture && MetafileHelper::missingHelperCount() != missingBefore)
        emit ProgramFolderIncomplete(MetafileHelper::program());
    return picture;
}

PicturePtr stdPicEx2::loadPicture(const QVariant &source, const PictureDoor::Opened *opened, Load load)
{
    if (load.imageDpi)
        *load.imageDpi = 0;
    load.session = m_shared && m_gdiplusVersion != 0;
    if (!load.session) {
        load.style = 0;
        load.keep = false;
    } else if (load.style < -1 || load.style > 3) {
        load.style = 0;
    }
    Given given;
    if (const std::optional<PicturePtr> done = take(source, opened, load, given))
        return *done;
    if (given.handle)
        return fromHandle(*given.handle, load);
    if (!given.stream)
        given.stream = std::make_shared<ByteStream>(std::exchange(given.bytes, QByteArray()));
    if (!planned(given, load))
        return nullptr;
    if (!load.session)
        return LoadPictureFromStream(*given.stream, false, given.byteCount, given.decoded, given.read.plan.kind);
    if (const std::optional<PicturePtr> own = byOwnDecoders(given, load))
        return *own;
    return byImage(given, load);
}

std::optional<PicturePtr> stdPicEx2::take(const QVariant &source, const PictureDoor::Opened *opened, const Load &load,
                                          Given &given)
{
    const int typeId = source.metaType().id();
    if (typeId == qMetaTypeId<PicturePtr>())
        return takePicture(source.value<PicturePtr>(), load, given);
    if (typeId == QMetaType::QString || opened)
        return takeFile(source, opened, load, given);
    if (typeId == QMetaType::QByteArray) {
        const QByteArray bytes = source.toByteArray();
        if (bytes.size() < 2)
            return StdPicture::createEmpty();
        m_lastFailure = ReadImageFile(bytes, &given.bytes);
        if (m_lastFailure != LoadFailure::None)
            return PicturePtr();
        given.byteCount = given.bytes.size();
    } else if (isHandleType(typeId)) {
        given.handle = Handle(quint32(source.toLongLong()));
    } else if (source.isValid() && isObject(source.metaType())) {
        return PicturePtr();
    }
    return std::nullopt;
}

// A picture given: as it is, unless it is a plain one the session manages; then its handle,
// or the bytes it keeps of its file, loaded afresh.
std::optional<PicturePtr> stdPicEx2::takePicture(const PicturePtr &pic, const Load &load, Given &given)
{
    if (!pic)
        return PicturePtr();
    if (pic->handle() == 0 || !load.session || findRecord(pic) > 0)
        return pic;
    switch (pic->type()) {
    case StdPicture::TypeBitmap:
    case StdPicture::TypeIcon:
        if (!HasOriginalFormat(pic)) {
            given.handle = pic->handle();
            return std::nullopt;
        }
        break;
    case StdPicture::TypeMetafile:
    case StdPicture::TypeEnhMetafile: break;
    default: return pic;
    }
    if (!ExtractPictureData(pic, false, nullptr, &given.stream) || !given.stream)
        return pic;
    // The kept bytes are decoded afresh, with their real length.
    given.byteCount = given.stream->size();
    return std::nullopt;
}

// A file named by its path, read through the door as the loader opens it, or what a door
// opened: its plan and picture taken as they are, nothing read or planned again.
std::optional<PicturePtr> stdPicEx2::takeFile(const QVariant &source, const PictureDoor::Opened *opened,
                                              const Load &load, Given &given)
{
    if (opened) {
        given.read = *opened;
    } else {
        const QString path = source.toString();
        if (path.trimmed().isEmpty())
            return StdPicture::createEmpty();
        // A JPEG, or a still PNG, of which nothing is kept (no original bytes, no frames, and no
        // one asked before the load who could want them kept) is read as its decoder asks: the
        // loader makes its picture of the door's and of its plan, none of the file's bytes.
        // (Style -1 keeps no JPEG's or PNG's bytes whatever it was asked.)
        const bool keepsNothing = !(load.keep && load.style != -1) && !m_apngSupport &&
                                  !isSignalConnected(QMetaMethod::fromSignal(&stdPicEx2::PreLoadPicture));
        given.read = PictureDoor::read(Door::Loader, path, doorOptions(load.session, load.style, keepsNothing));
    }
    given.opened = true;
    if (given.read.refused()) {
        m_lastFailure = failureOf(given.read);
        m_lastRefusal = given.read;
        m_lastRefusal.bytes.clear();
        return PicturePtr();
    }
    const bool streamed = given.read && given.read.bytes.isEmpty();
    if (!streamed && given.read.bytes.size() < 2)
        return StdPicture::createEmpty();
    given.bytes = given.read.bytes;
    given.byteCount = given.bytes.size();
    return std::nullopt;
}

PicturePtr stdPicEx2::fromHandle(Handle handle, Load &load)
{
    if (handle == 0) {
        if (load.style != 3)
            return nullptr;
        // An owner-drawn placeholder: the owner paints whatever it likes.
        const Handle mono = GdiHandles::createBitmap(1, 1, 1, 1);
        const PicturePtr placeholder = HandleToPicture(mono, StdPicture::TypeBitmap);
        if (!placeholder) {
            GdiHandles::deleteObject(mono);
            return nullptr;
        }
        return ManageBitmapPicture(placeholder, 3, nullptr, 0, ImageFlag::typeBits(PicTypeBitmap), false);
    }
    PicturePtr copy;
    Handle work = handle;
    const quint32 flags = PixelConversion::BitmapHandleToPicture(work, copy, true, false);
    if (flags != 0)
        return copy ? ManageBitmapPicture(copy, load.style, nullptr, 0, flags, false) : nullptr;
    if (load.style == -1)
        load.style = 2;
    return ConvertIconHandle(handle, load.style, load.iconCx, load.iconCy);
}

// One plan for these bytes, the door's when a door opened them: the image made below takes its
// size, scale and orientation tag from it rather than reading them again. A picture a window
// opened smaller than the loader would is kept at the scale it was decoded at.
bool stdPicEx2::planned(Given &given, const Load &load)
{
    if (!given.opened) {
        given.read = PictureDoor::open(Door::Loader, given.stream->data(), m_shown,
                                       doorOptions(load.session, load.style, false));
        if (given.read.refused()) {
            m_lastFailure = failureOf(given.read);
            given.read.bytes.clear();
            m_lastRefusal = given.read;
            return false;
        }
    }
    given.decoded = std::exchange(given.read.picture, QImage());
    given.read.bytes.clear();
    // The door's picture as stored, or as its orientation tag turns it: a photo's image holds it
    // as stored, and its step takes the turned one where it turns it the same way; a TIFF's image
    // stands upright as its plan does.
    given.turnedBy = given.decoded.isNull() ? 1 : given.read.plan.turn();
    if (given.turnedBy != 1 && given.read.plan.kind == PictureKind::Jpeg)
        given.upright = std::exchange(given.decoded, QImage());
    return true;
}

// The loader's own decoders see the data first: bitmaps, then icons and cursors. A bitmap the
// door decoded smaller than it is stored is taken as the door made it.
std::optional<PicturePtr> stdPicEx2::byOwnDecoders(Given &given, Load &load)
{
    if (given.read.plan.kind == PictureKind::Bmp && !given.decoded.isNull())
        return std::nullopt;
    qint32 bitmapStyle = load.style;
    if (load.style == -1) {
        bitmapStyle = 2;
        load.keep = false;
    }
    PicturePtr picture;
    quint32 flags =
        LoadBitmapData(given.stream, given.byteCount, bitmapStyle, picture, load.imageDpi, load.keep, load.fillColor,
                       load.param, std::get_if<BmpDecoder::Header>(&given.read.plan.header));
    if (flags != 0) {
        load.style = (bitmapStyle >= -1 && bitmapStyle <= 3) ? bitmapStyle : -1;
        if (!picture)
            return PicturePtr();
        return ManageBitmapPicture(picture, load.style, given.stream, given.byteCount, flags, load.keep);
    }
    if (load.style == -1)
        load.keep = false;
    GpImagePtr iconImage;
    flags = LoadIconData(given.stream, given.byteCount, load.style, picture, iconImage, load.iconIndex, load.iconCx,
                         load.iconCy, load.iconDepth, load.keep, load.param);
    if (flags == 0)
        return std::nullopt;
    if (!picture)
        return PicturePtr();
    if (load.style < -1 || load.style > 3)
        load.style = -1;
    return ManageIconPicture(picture, load.style, given.stream, given.byteCount, iconImage, flags, load.keep);
}

// The image of the bytes, made of the door's plan and picture, through its format's step.
PicturePtr stdPicEx2::byImage(Given &given, Load &load)
{
    GpImage::Status why = GpImage::Ok;
    QSize declared;
    GpImagePtr image = GpImage::loadFromStream(*given.stream, &why, &declared, given.decoded, &given.read.plan);
    if (!image) {
        if (why == GpImage::OutOfMemory)
            refuse(DoorTexts::tooLarge(declared, m_shown));
        m_lastFailure = why == GpImage::OutOfMemory    ? LoadFailure::TooLarge
                        : why == GpImage::GenericError ? LoadFailure::Damaged
                                                       : LoadFailure::Undecodable;
        return nullptr;
    }
    const bool realDpi = image->flags() & GpImage::ImageFlagsHasRealDPI;
    if (realDpi && load.imageDpi)
        *load.imageDpi = qint32(roundHalfEven(image->horizontalResolution()));
    const StreamPtr &stream = given.stream;
    qint64 &byteCount = given.byteCount;
    const qint32 type = GetPictureTypeFromRawFormat(image->rawFormat());
    // A step that gives no picture of a picture its image holds says why: its decode's reason,
    // else the memory its picture could not have (a handler's abort is no failure of the file).
    const GpImagePtr held = image;
    const auto told = [this, &held](PicturePtr picture) {
        if (!picture && !m_aborted && !m_lastRefusal.refused())
            failed(held->failure() != PictureReason::None ? held->failure() : PictureReason::OutOfMemory);
        return picture;
    };
    switch (type) {
    case PicTypeGif:
        if (load.imageDpi)
            *load.imageDpi = 0;
        return told(LoadGifData(load.style, stream, byteCount, image, load.keep, load.fillColor, load.param));
    case PicTypeJpeg:
        given.decoded = QImage(); // the image holds the stored pixels it was given
        return told(
            LoadJpegData(load.style, stream, byteCount, image, load.keep, load.param, given.upright, given.turnedBy));
    case PicTypePng:
        return told(LoadPngData(load.style, stream, byteCount, image, load.keep, load.fillColor, load.param));
    case PicTypeTiff:
        return told(LoadTiffData(load.style, stream, byteCount, image, load.keep, load.fillColor, load.param));
    case PicTypeWmf:
    case PicTypeEmf:
        if (!realDpi && load.imageDpi)
            *load.imageDpi = qint32(roundHalfEven(image->horizontalResolution()));
        return LoadMetafileData(load.style, stream, byteCount, type, image, load.keep, load.param);
    default: break;
    }
    Handle dib = 0;
    const int rc = PixelConversion::RenderImageToDib(image.get(), &dib, ColorToARGB(load.fillColor));
    image.reset();
    if (rc != 0)
        return nullptr;
    const PicturePtr picture = HandleToPicture(dib, StdPicture::TypeBitmap);
    if (!picture) {
        GdiHandles::deleteObject(dib);
        return nullptr;
    }
    return ManageBitmapPicture(picture, load.style, nullptr, 0, ImageFlag::typeBits(PicTypeBitmap), false);
}

stdPicEx2::LoadFailure stdPicEx2::ReadImageFile(const QByteArray &bytes, QByteArray *block)
{
    block->clear();
    if (bytes.isEmpty())
        return LoadFailure::Undecodable;
    if (bytes.size() > maxFileBytes()) {
        refuse(DoorTexts::overCap(DoorTexts::row(Door::Loader), m_shown));
        return LoadFailure::TooLarge;
    }
    *block = bytes;
    return LoadFailure::None;
}

void stdPicEx2::failed(PictureReason reason)
{
    m_lastFailure = reason == PictureReason::Damaged       ? LoadFailure::Damaged
                    : reason == PictureReason::NotAPicture ? LoadFailure::Undecodable
                                                           : LoadFailure::TooLarge;
    const DoorRow &row = DoorTexts::row(Door::Loader);
    refuse(reason == PictureReason::TooMuchWork
               ? DoorTexts::tooMuchWork(QStringLiteral("gambar ini meminta kerja lebih dari batas pembacaan gambar"),
                                        m_shown)
               : DoorTexts::of(row, DecoderRefusal{reason, {}}, m_shown));
}

void stdPicEx2::refuse(const PictureRefusal &why)
{
    m_lastRefusal.outcome = PictureDoor::Outcome::Refused;
    m_lastRefusal.reason = why.reason;
    m_lastRefusal.text = why.text;
}

PicturePtr stdPicEx2::LoadPictureFromStream(ByteStream &stream, bool keep, qint64 byteCount, const QImage &decoded,
                                            PictureKind kind)
{
    return PlainPictureLoader::load(stream, byteCount, keep, decoded, kind);
}

PicturePtr stdPicEx2::HandleToPicture(Handle handle, int type)
{
    return StdPicture::fromHandle(handle, type, true);
}

bool stdPicEx2::HookPicture(StdPicture &picture, quint32 flags, GpImagePtr image, StreamPtr stream, qint64 byteCount)
{
    if (!m_shared)
        return false;
    return m_shared->hookPicture(picture, flags, std::move(image), std::move(stream), byteCount, ClassVersion);
}

void stdPicEx2::UnhookPicture(StdPicture &picture)
{
    if (m_shared)
        m_shared->unhookPicture(picture);
}

bool stdPicEx2::offerPreLoad(PreLoadPictureEvent &e, qint32 &style, bool &keep, quint32 *fillColor, QVariant *param,
                             GpImagePtr &image)
{
    e.manageStyle = style;
    e.keepOriginalFormat = keep;
    e.transparencyFillColor = fillColor ? *fillColor : 0xFFFFFFFF;
    e.loadPicEventParam = param;
    emit PreLoadPicture(e);
    style = e.manageStyle;
    keep = e.keepOriginalFormat;
    if (fillColor)
        *fillColor = e.transparencyFillColor;
    if (e.abortLoading) {
        m_aborted = true;
        image.reset();
        return false;
    }
    return true;
}

void stdPicEx2::RaiseRenderEvent(RenderEvent &e, bool postPhase)
{
    if (e.srcCy == 0) {
        emit OwnerDrawn(e);
        e.doNotRender = true;
    } else if (!postPhase) {
        emit PreRender(e);
    } else {
        emit PostRender(e);
    }
}

void stdPicEx2::RaiseSetHGraphicsEvent(GraphicsEvent &e)
{
    emit SetHGraphics(e);
}

quint32 stdPicEx2::ColorToARGB(quint32 oleColor)
{
    // System colours come from the program's one OLE colour table.
    if (oleColor & 0x80000000u)
        return OleColor::toColor(0x80000000u | (oleColor & 0xFF)).rgb() | 0xFF000000u;
    const quint32 r = oleColor & 0xFF, g = (oleColor >> 8) & 0xFF, b = (oleColor >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

qint32 stdPicEx2::GetPictureTypeFromRawFormat(const QUuid &rawFormat)
{
    switch (rawFormat.data1) {
    case 0xB96B3CAA:
    case 0xB96B3CAB: return PicTypeBitmap;
    case 0xB96B3CAC: return PicTypeEmf;
    case 0xB96B3CAD: return PicTypeWmf;
    case 0xB96B3CAE: return PicTypeJpeg;
    case 0xB96B3CAF: return PicTypePng;
    case 0xB96B3CB0: return PicTypeGif;
    case 0xB96B3CB1: return PicTypeTiff;
    case 0xB96B3CB5: return PicTypeIcon;
    default: return PicTypeNone;
    }
}

qint32 stdPicEx2::GetScreenDpi(qint32 *bitsPerPixel)
{
    if (bitsPerPixel)
        *bitsPerPixel = SystemInfo::screenDepth();
    return SystemInfo::screenDpi();
}

quint32 stdPicEx2::UnsignedAdd(quint32 address, double offset)
{
    constexpr double TwoTo31 = 2147483648.0;
    constexpr double TwoTo32 = 4294967296.0;
    if (std::fabs(offset) >= TwoTo32)
        throw RuntimeError(6);
    double sum = double(qint32(address)) + offset;
    if (qint32(address) < 0)
        sum += TwoTo32;
    if (sum >= TwoTo31) {
        const double low = roundHalfEven(sum - TwoTo31);
        if (low >= TwoTo31)
            throw RuntimeError(6);
        return quint32(qint64(low)) | 0x80000000u;
    }
    const double whole = roundHalfEven(sum);
    if (sum < 0 || whole < 0 || whole >= TwoTo31)
        throw RuntimeError(6);
    return quint32(qint64(whole));
}

PicturePtr stdPicEx2::RemoveAlphaChannel(const PicturePtr &picture)
{
    return PixelConversion::RemoveAlphaChannel(picture);
}

PicturePtr stdPicEx2::WrapImageHandleToStdPicture(Handle handle)
{
    return PixelConversion::WrapImageHandleToStdPicture(handle);
}

} // namespace imaging
