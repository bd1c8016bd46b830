#include "imaging/PicturePlan.h"

#include "imaging/MemoryRoom.h"
#include "imaging/Metafiles.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureWork.h"
#include "imaging/QtPictures.h"
#include "imaging/standin/ImageHeaders.h"

namespace imaging {

namespace {

QSize turned(QSize size, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? size.transposed() : size;
}

// A PNG's plan (alone, or the one inside an icon file) made part of the picture's.
void takePng(PicturePlan &p, const PictureBytes &png, const DoorRow &row, const QString &shown,
             const PictureOptions &options)
{
    p.png = PngDecoder::plan(png, [&](QSize size) { return PicturePlan::scaleFor(size, options.cover); });
    p.declared = p.upright = p.png.header.size;
    p.interlaced = p.png.header.interlaced;
    p.transparent = p.png.header.transparent;
    p.scale = p.png.scale;
    p.workingBytes = p.png.workingBytes;
    p.refused = DoorTexts::ofPng(row, p.png.outcome, shown);
}

// The refusal the header of a bitmap, GIF, TIFF or icon file gives before Qt's readers decode
// it: the GIF screen, the frames, pages, strips and images the file lists, the size (decoded
// whole by those readers, within the caps they keep). A refusal that is not refused() when none.
PictureRefusal qtRefusal(PicturePlan &p, const DoorRow &row, const QByteArray &bytes, const QString &shown,
                         const PictureOptions &options)
{
    const PictureKind kind = p.kind;
    if (kind == PictureKind::Gif) {
        // Readers draw every image on a canvas of the whole screen, whatever the first image says.
        const standin::ImageHeaders::Gif gif = standin::ImageHeaders::readGif(bytes);
        if (!gif.canvas.isEmpty() && !PictureCaps::gifCanvasWithinCaps(gif.canvas.width(), gif.canvas.height())) {
            p.declared = gif.canvas.size();
            return DoorTexts::tooLarge(gif.canvas.size(), shown);
        }
    }
    if (const QString excess = PictureWork::excess(bytes); !excess.isEmpty())
        return DoorTexts::tooMuchWork(excess, shown);
    const bool ownDecoders = options.ownBitmapDecoders && (kind == PictureKind::Bmp || kind == PictureKind::Icon);
    if (kind == PictureKind::Icon && !ownDecoders)
        if (const QByteArray png = QtPictures::firstIconPng(bytes); !png.isEmpty()) {
            takePng(p, PictureBytes(png), row, shown, options);
            return p.refused;
        }
    const QtPictures::Header header = QtPictures::header(kind, bytes);
    if (!header.size.isValid() || header.size.isEmpty())
        return ownDecoders ? PictureRefusal{} // left to the caller's own decoders and their checks
                           : DoorTexts::notAPicture(row, shown);
    // Qt's readers turn the picture as its orientation tag asks when told to, as the JPEG
    // decoder does: its size upright is the turned one.
    p.declared = header.size;
    p.tag = header.tag;
    p.upright = turned(header.size, header.tag);
    p.orientation = options.upright ? header.tag : 1;
    // Decoded whole by Qt's readers: within the caps those keep, and within what a screen
    // or a print shows, as they cannot decode a picture smaller.
    if (!PictureCaps::withinCaps(header.size.width(), header.size.height(), header.bytesPerPixel) ||
        PictureCaps::decodeDivisor(header.size.width(), header.size.height()) != 1)
        return DoorTexts::tooLarge(header.size, shown);
    p.workingBytes = qint64(header.size.width()) * header.size.height() * header.bytesPerPixel * 2;
    return {};
}

} // namespace

QSize PicturePlan::decodedSize() const
{
    const QSize size = orientation == 1 ? declared : upright;
    if (size.isEmpty() || scale < 1)
        return size;
    return QSize((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale);
}

int PicturePlan::scaleFor(QSize upright, QSize cover)
{
    if (upright.isEmpty())
        return 0;
    const qint64 w = upright.width(), h = upright.height();
    int scale = PictureCaps::decodeDivisor(w, h);
    if (cover.isValid() && !cover.isEmpty())
        while (scale < 8 && w / (scale * 2) >= cover.width() && h / (scale * 2) >= cover.height())
            scale *= 2;
    return scale;
}

PicturePlan PicturePlan::of(Door door, const QByteArray &bytes, const QString &shown, const PictureOptions &options)
{
    return of(door, PictureBytes(bytes), shown, options);
}

PicturePlan PicturePlan::of(Door door, const PictureBytes &file, const QString &shown, const PictureOptions &options)
{
    const DoorRow &row = DoorTexts::row(door);
    PicturePlan p;
    p.door = door;
    if (file.size() > row.maxBytes) {
        p.refused = DoorTexts::overCap(row, shown);
        return p;
    }
    // The bytes whole, or the header of a file read as its decoder asks: its header tells its
    // kind, its orientation and its size; only a JPEG and a PNG are read so.
    const QByteArray &bytes = file.header();
    p.kind = pictureKind(bytes);
    if (!file.inMemory() && p.kind != PictureKind::Jpeg && p.kind != PictureKind::Png) {
        p.refused = DoorTexts::notAPicture(row, shown);
        return p;
    }
    switch (p.kind) {
    case PictureKind::None: p.refused = DoorTexts::unknown(row, bytes, shown); return p;
    case PictureKind::Metafile:
        if (!row.metafiles)
            p.refused = DoorTexts::notAPicture(row, shown);
        else if (const QString refused = metafileRefusal(bytes, shown); !refused.isEmpty())
            p.refused = {PictureReason::TooMuchWork, refused};
        return p;
    case PictureKind::Jpeg: {
        // The turn is the tag's of one SHORT in the first EXIF block, read here once and handed
        // to the decoder, which reads no EXIF of its own. Its plan counts the segments and scans,
        // chooses the scale on the upright size and the memory at that scale.
        p.tag = standin::ImageHeaders::jpegOrientation(bytes);
        const QSize cover = options.cover;
        const int tag = p.tag;
        p.jpeg = JpegDecoder::plan(
            file,
            [cover, tag, &options](const JpegDecoder::Header &h) {
                if (h.components != 1 && h.components != 3 && h.components != 4)
                    return 0;
                // The header as the decode makes it: turned when asked; upright whichever.
                return scaleFor(options.upright ? h.size : turned(h.size, tag), cover);
            },
            options.upright ? p.tag : 1);
        const JpegDecoder::Plan &jp = p.jpeg;
        p.declared = jp.header.size;
        p.upright = turned(p.declared, p.tag);
        p.components = jp.header.components;
        p.orientation = jp.orientation;
        p.scale = jp.scale;
        p.workingBytes = jp.workingBytes;
        p.refused = DoorTexts::ofJpeg(row, jp.outcome, jp.why, shown);
        break;
    }
    case PictureKind::Png: takePng(p, file, row, shown, options); break;
    default: p.refused = qtRefusal(p, row, bytes, shown, options); break;
    }
    // What stays bounded of a picture that is whole and within the work the decoders allow:
    // its memory, which the machine gives or not.
    if (!p.refused.refused() && !roomFor(p.workingBytes))
        p.refused = DoorTexts::outOfMemory(shown);
    return p;
}

} // namespace imaging
