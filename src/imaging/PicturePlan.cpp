#include "imaging/PicturePlan.h"

#include "imaging/DoorTexts.h"
#include "imaging/MemoryRoom.h"
#include "imaging/Metafiles.h"
#include "imaging/Orientation.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureWork.h"

namespace imaging {

namespace {

// The memory a decode needs, which the machine gives or not: what stays bounded of a picture
// that is whole and within the work its decoder allows.
void weighMemory(PicturePlan &p, const QString &shown)
{
    if (!p.refused.refused() && !roomFor(p.workingBytes))
        p.refused = DoorTexts::outOfMemory(shown);
}

// The plan of bytes that `Decoder` reads (a PNG's also the one inside an icon file): the header
// its decoder reads, the scale chosen on the upright size, the memory its decoder says that
// scale takes.
template <typename Decoder>
void planBy(PicturePlan &p, const PictureBytes &bytes, const DoorRow &row, const QString &shown,
            const PictureOptions &options)
{
    typename Decoder::Header header;
    if constexpr (requires { Decoder::readHeader(bytes, options.page); }) {
        header = Decoder::readHeader(bytes, options.page);
    } else {
        header = Decoder::readHeader(bytes);
        if (options.page != 0)
            header.refused = {PictureReason::NotAPicture, {}}; // one picture, no page past it
    }
    p.refused = header.refused.reason == PictureReason::TooLarge ? DoorTexts::tooLarge(header.size, shown)
                                                                 : DoorTexts::of(row, header.refused, shown);
    if (!p.refused.refused()) {
        const Orientation orientation(header.tag);
        p.turned = options.upright && orientation.turns();
        p.scale = PicturePlan::scaleFor(orientation.upright(header.size), options.cover);
        p.workingBytes = Decoder::workingBytes(header, p.scale, p.turned ? header.tag : 1);
        weighMemory(p, shown);
    }
    p.header = std::move(header);
    if (p.refused.refused())
        p.letGo();
}

// The plan of an icon file that Qt's reader decodes, from its header: refused for the images
// the file lists, the size (decoded whole by that reader, within the caps it keeps), or the
// memory. The PNG of a PNG icon is its decoder's.
void planIcon(PicturePlan &p, const DoorRow &row, const QByteArray &bytes, const QString &shown,
              const PictureOptions &options)
{
    if (const QString excess = PictureWork::excess(bytes); !excess.isEmpty()) {
        p.refused = DoorTexts::tooMuchWork(excess, shown);
        return;
    }
    const bool ownDecoders = options.ownBitmapDecoders;
    if (!ownDecoders)
        if (const QByteArray png = QtPictures::firstIconPng(bytes); !png.isEmpty()) {
            planBy<PngDecoder>(p, PictureBytes(png), row, shown, options);
            return;
        }
    const QtPictures::Header header = QtPictures::header(bytes);
    if (!header.size.isValid() || header.size.isEmpty()) {
        if (!ownDecoders) // else left to the caller's own decoders and their checks
            p.refused = DoorTexts::notAPicture(row, shown);
        return;
    }
    p.header = header;
    // Decoded whole by Qt's reader: within the caps it keeps, and within what a screen or a
    // print shows, as it cannot decode a picture smaller.
    if (!PictureCaps::withinCaps(header.size.width(), header.size.height(), header.bytesPerPixel) ||
        PictureCaps::decodeDivisor(header.size.width(), header.size.height()) != 1) {
        p.refused = DoorTexts::tooLarge(header.size, shown);
        return;
    }
    p.workingBytes = qint64(header.size.width()) * header.size.height() * header.bytesPerPixel * 2;
    weighMemory(p, shown);
}

} // namespace

QSize PicturePlan::stored() const
{
    return std::visit(
        [](const auto &h) {
            if constexpr (requires { h.size; })
                return h.size;
            else
                return QSize();
        },
        header);
}

int PicturePlan::tag() const
{
    return std::visit(
        [](const auto &h) {
            if constexpr (requires { h.tag; })
                return int(h.tag);
            else
                return 1;
        },
        header);
}

QSize PicturePlan::upright() const
{
    return Orientation(tag()).upright(stored());
}

QSize PicturePlan::atScale(QSize size) const
{
    if (size.isEmpty() || scale < 1)
        return size;
    return QSize((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale);
}

int PicturePlan::frames() const
{
    if (const auto *tiff = std::get_if<TiffDecoder::Header>(&header))
        return qMax(1, tiff->pages);
    if (const auto *gif = std::get_if<GifDecoder::Header>(&header))
        return qMax(1, gif->frames);
    return 1;
}

void PicturePlan::letGo()
{
    std::visit(
        [](auto &h) {
            if constexpr (requires { h.started; })
                h.started.reset();
        },
        header);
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
    // The bytes whole, or the start of a file read as its decoder asks: its start tells its
    // kind; a JPEG, a PNG, a TIFF, a BMP and a GIF are read so.
    const QByteArray &bytes = file.start();
    p.kind = pictureKind(bytes);
    if (!file.inMemory() &&
        (p.kind == PictureKind::None || p.kind == PictureKind::Icon || p.kind == PictureKind::Metafile)) {
        p.refused = DoorTexts::notAPicture(row, shown);
        return p;
    }
    switch (p.kind) {
    case PictureKind::None: p.refused = DoorTexts::unknown(row, bytes, shown); break;
    case PictureKind::Metafile:
        if (!row.metafiles)
            p.refused = DoorTexts::notAPicture(row, shown);
        else if (const QString refused = metafileRefusal(bytes, shown); !refused.isEmpty())
            p.refused = {PictureReason::TooMuchWork, refused};
        break;
    case PictureKind::Jpeg: planBy<JpegDecoder>(p, file, row, shown, options); break;
    case PictureKind::Png: planBy<PngDecoder>(p, file, row, shown, options); break;
    case PictureKind::Tiff: planBy<TiffDecoder>(p, file, row, shown, options); break;
    case PictureKind::Gif: planBy<GifDecoder>(p, file, row, shown, options); break;
    case PictureKind::Bmp:
        planBy<BmpDecoder>(p, file, row, shown, options);
        // A bitmap of a layout only the caller's own decoder reads (a JPEG or a PNG inside) is
        // left to it and its checks; any other the door refuses is refused to it as well.
        if (const auto *bmp = std::get_if<BmpDecoder::Header>(&p.header);
            options.ownBitmapDecoders && bmp && bmp->wrapsPicture)
            p.refused = {};
        break;
    case PictureKind::Icon: planIcon(p, row, bytes, shown, options); break;
    }
    return p;
}

} // namespace imaging
