/*
 * Loads one picture from a stream the way the platform's plain loader does. load() reads the bytes
 * and picks the kind from the caller or from the bytes. It sends metafiles to loadMetafile(),
 * icons to readIcon(), and BMP, GIF and JPEG to the picture door's decoder. The result is wrapped
 * in a GDI-style handle and a StdPicture. Once the picture exists it owns the handle; when
 * wrapping fails the handle is deleted here.
 */
#include "imaging/standin/PlainPictureLoader.h"

#include "imaging/standin/ByteStream.h"
#include "imaging/standin/GpImage.h"

#include "imaging/BmpDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/PictureKind.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/SystemInfo.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace imaging::standin {

namespace {

// A process-wide switch, read by each metafile load.
bool &readsEnhancedMetafiles()
{
    static bool reads = true;
    return reads;
}

PicturePtr loadMetafile(const QByteArray &bytes)
{
    const auto header = Metafile::readHeader(bytes);
    if (!header || (header->enhanced && !readsEnhancedMetafiles()))
        return nullptr;
    const QSize display = Metafile::displayPixels(*header);
    // The helper is never started for a metafile whose display size is beyond the bitmap caps.
    if (!GpImage::metafileWithinCaps(display))
        return nullptr;
    MetafileData data;
    data.drawing = Metafile::draw(bytes, display);
    if (data.drawing.isNull())
        return nullptr; // refused by the helper: no picture rather than a blank one
    data.bits = bytes;
    data.himetric = header->himetric;
    data.enhanced = header->enhanced;
    const Handle h = GdiHandles::createMetafile(data);
    if (!h)
        return nullptr;
    // The handle belongs to the picture from here on. It is deleted only if no picture was made
    // from it.
    PicturePtr pic =
        StdPicture::fromHandle(h, header->enhanced ? StdPicture::TypeEnhMetafile : StdPicture::TypeMetafile);
    if (!pic)
        GdiHandles::deleteObject(h);
    return pic;
}

bool acceptable(const QSize &s)
{
    return s.width() > 0 && s.height() > 0 && s.width() <= GpImage::MaxSide && s.height() <= GpImage::MaxSide &&
           qint64(s.width()) * s.height() * 4 <= GpImage::MaxPixelBytes;
}

// The icon image nearest the system's icon size, as the platform picks it.
QImage readIcon(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // Never more than 256 images are examined, whatever the reader reports.
    const int count = qBound(0, reader.imageCount(), 256);
    const ScreenFacts facts = SystemInfo::facts();
    QImage best;
    int bestScore = INT_MAX;
    // At least the first image is tried even when the reader reports no count.
    for (int i = 0; i < qMax(count, 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage img = reader.read();
        if (img.isNull() || !acceptable(img.size()))
            continue;
        // The score is the distance from the system icon size. With 32x32 icons, images of 16, 32
        // and 48 score 32, 0 and 32, and the first lowest wins.
        const int score = qAbs(img.width() - facts.iconCx) + qAbs(img.height() - facts.iconCy);
        if (score < bestScore) {
            best = img;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

void PlainPictureLoader::setReadsEnhancedMetafiles(bool reads)
{
    readsEnhancedMetafiles() = reads;
}

PicturePtr PlainPictureLoader::load(ByteStream &stream, qint64 size, bool keepOriginal, const QImage &decoded,
                                    PictureKind known)
{
    const qint64 available = stream.size() - stream.position();
    // A size of 0, or one larger than what is left, reads everything from the position to the end.
    const QByteArray bytes = stream.read(size > 0 ? qMin(size, available) : available);
    // Empty bytes are accepted only for a JPEG whose decoded pixels are handed in.
    if (bytes.isEmpty() && (known != PictureKind::Jpeg || decoded.isNull()))
        return nullptr;

    PicturePtr pic;
    const PictureKind kind = known != PictureKind::None ? known : pictureKind(bytes);
    if (kind == PictureKind::Metafile) {
        pic = loadMetafile(bytes);
        if (!pic)
            return nullptr;
    } else if (kind == PictureKind::Icon) {
        const QImage img = readIcon(bytes);
        if (img.isNull())
            return nullptr;
        IconData icon;
        icon.color = img.convertToFormat(QImage::Format_ARGB32);
        // In an ICO header, byte 2 holds the type: 1 for an icon, 2 for a cursor.
        icon.isIcon = bytes[2] == 1;
        const Handle h = GdiHandles::createIcon(icon);
        pic = StdPicture::fromHandle(h, StdPicture::TypeIcon);
        if (!pic)
            GdiHandles::deleteObject(h);
    } else {
        QImage img;
        bool masked = false;
        int bits = SystemInfo::screenDepth();
        if (kind == PictureKind::Bmp || kind == PictureKind::Gif || kind == PictureKind::Jpeg) {
            // The door's picture of these bytes (its decoders are the only ones of these kinds);
            // bytes no door opened yet, through the door, as stored.
            PictureDoor::Options asStored;
            asStored.upright = false;
            // Pixels the caller already decoded are used as they are. Otherwise the door opens the
            // bytes without applying EXIF rotation.
            img = !decoded.isNull() ? decoded : PictureDoor::open(Door::Loader, bytes, QString(), asStored).picture;
            if (!acceptable(img.size()))
                img = QImage();
            // A bitmap of one bit a pixel stays one, as the platform's loader keeps it.
            if (kind == PictureKind::Bmp && BmpDecoder::readHeader(PictureBytes(bytes)).bits == 1)
                bits = 1;
            // Only a GIF with transparency becomes a masked bitmap; every other kind is made
            // opaque.
            masked = kind == PictureKind::Gif && img.hasAlphaChannel();
        }
        if (img.isNull())
            return nullptr;
        img = img.convertToFormat(masked ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const Handle h = GdiHandles::createDeviceBitmap(img, bits);
        pic = StdPicture::fromHandle(h, StdPicture::TypeBitmap);
        if (!pic) {
            GdiHandles::deleteObject(h);
            return nullptr;
        }
        pic->setMasked(masked);
    }
    // A failed icon leaves pic null, so nothing is kept and null is returned.
    if (pic && keepOriginal)
        pic->keepOriginalBytes(bytes);
    return pic;
}

} // namespace imaging::standin
