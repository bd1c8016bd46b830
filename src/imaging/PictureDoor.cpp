#include "imaging/PictureDoor.h"

#include "imaging/QtPictures.h"

#include <QDir>

#include <variant>

namespace imaging {

namespace {

PictureDoor::Opened refusal(const PictureRefusal &why)
{
    PictureDoor::Opened o;
    o.outcome = PictureDoor::Outcome::Refused;
    o.reason = why.reason;
    o.text = why.text;
    return o;
}

PictureDoor::Opened picture(const QImage &image)
{
    PictureDoor::Opened o;
    o.outcome = PictureDoor::Outcome::Picture;
    o.reason = PictureDoor::Reason::None;
    o.picture = image;
    return o;
}

// The decode of bytes whose header `Decoder` read, as the plan says: at its scale, turned as
// it decided.
template <typename Decoder>
PictureDoor::Opened decodedBy(const PictureBytes &bytes, const typename Decoder::Header &header,
                              const PicturePlan &plan, const QString &shown)
{
    const typename Decoder::Result r = Decoder::decode(bytes, header, plan.scale, plan.turn());
    return r.refused.refused() ? refusal(DoorTexts::of(DoorTexts::row(plan.door), r.refused, shown)) : picture(r.image);
}

PictureDoor::Opened decoded(const PicturePlan &plan, const PictureBytes &file, const QString &shown,
                            const PictureDoor::Options &options)
{
    const DoorRow &row = DoorTexts::row(plan.door);
    // Whole in memory for every kind but one read as its decoder asks (JPEG, PNG, TIFF, BMP,
    // GIF).
    const QByteArray &bytes = file.start();
    if (plan.kind == PictureKind::Metafile) {
        PictureDoor::Opened o;
        o.outcome = PictureDoor::Outcome::BeingDrawn;
        o.reason = PictureDoor::Reason::None;
        return o;
    }
    // A bitmap or an icon its caller decodes itself: a bitmap shown at its own size, or of a
    // layout only the caller's own decoder reads; a larger one is decoded smaller here.
    const auto *bmp = std::get_if<BmpDecoder::Header>(&plan.header);
    if (options.ownBitmapDecoders &&
        (plan.kind == PictureKind::Icon ||
         (plan.kind == PictureKind::Bmp && (!bmp || bmp->refused.refused() || plan.scale == 1))))
        return picture(QImage());
    if (const auto *jpeg = std::get_if<JpegDecoder::Header>(&plan.header))
        return decodedBy<JpegDecoder>(file, *jpeg, plan, shown);
    if (const auto *tiff = std::get_if<TiffDecoder::Header>(&plan.header))
        return decodedBy<TiffDecoder>(file, *tiff, plan, shown);
    if (bmp)
        return decodedBy<BmpDecoder>(file, *bmp, plan, shown);
    if (const auto *gif = std::get_if<GifDecoder::Header>(&plan.header))
        return decodedBy<GifDecoder>(file, *gif, plan, shown);
    if (const auto *png = std::get_if<PngDecoder::Header>(&plan.header))
        // Of an icon file, the PNG inside.
        return decodedBy<PngDecoder>(
            plan.kind == PictureKind::Icon ? PictureBytes(QtPictures::firstIconPng(bytes)) : file, *png, plan, shown);
    if (!std::holds_alternative<QtPictures::Header>(plan.header))
        return refusal(DoorTexts::unknown(row, bytes, shown));
    const QtPictures::Decoded d = QtPictures::decode(bytes);
    if (d.image.isNull())
        return refusal(DoorTexts::notAPicture(row, shown));
    if (d.damaged)
        return refusal(DoorTexts::damaged(row, shown));
    return picture(d.image);
}

} // namespace

PictureDoor::Opened PictureDoor::read(Door door, const QString &path, const Options &options)
{
    const QString shown = QDir::toNativeSeparators(path);
    PictureFile file = PictureFile::open(door, path);
    const auto refused = [&shown](const PictureRefusal &why, const Plan &plan) {
        Opened o = refusal(why);
        o.plan = plan;
        o.shown = shown;
        return o;
    };
    if (file.refused.refused())
        return refused(file.refused, Plan());
    const PictureKind kind = file.kind;
    const bool rows = kind == PictureKind::Tiff || kind == PictureKind::Bmp || kind == PictureKind::Gif;
    if (kind != PictureKind::Jpeg && kind != PictureKind::Png && !rows) {
        if (!file.readRest())
            return refused(file.refused, Plan());
        return open(PicturePlan::of(door, file.bytes, shown, options), file.bytes, shown, options);
    }
    // A JPEG, a PNG, a TIFF, a BMP or a GIF is planned from the file as its decoder reads it (its
    // segments, chunks, directories or blocks walked once) before the rest is read. Whatever came
    // of it stands only for a file that held still all through.
    const PictureBytes stream = file.stream();
    Plan plan = PicturePlan::of(door, stream, shown, options);
    const auto held = [&](const PictureRefusal &why) {
        return stream.cutShort() ? DoorTexts::changed(shown) : file.held(why);
    };
    if (plan.refused.refused())
        return refused(held(plan.refused), plan);
    // A caller with decoders of its own takes a TIFF's, a BMP's or a GIF's bytes whole, with
    // their frames and pages.
    if (options.keepBytes.value_or(DoorTexts::row(door).keepsBytes) || (rows && options.ownBitmapDecoders)) {
        // Read whole, and decoded from the bytes kept: the bytes its caller keeps are the bytes
        // the picture is made of.
        if (!file.readRest()) {
            plan.letGo();
            return refused(file.refused, plan);
        }
        return open(plan, file.bytes, shown, options);
    }
    Opened o = open(plan, stream, shown, options);
    if (const PictureRefusal changed = held({}); changed.refused())
        return refused(changed, o.plan);
    return o;
}

PictureDoor::Opened PictureDoor::open(const Plan &plan, const QByteArray &bytes, const QString &shown,
                                      const Options &options)
{
    return open(plan, PictureBytes(bytes), shown, options);
}

PictureDoor::Opened PictureDoor::open(const Plan &plan, const PictureBytes &bytes, const QString &shown,
                                      const Options &options)
{
    Opened o = plan.refused.refused() ? refusal(plan.refused) : decoded(plan, bytes, shown, options);
    o.plan = plan;
    if (bytes.inMemory())
        o.bytes = bytes.start();
    o.shown = shown;
    return o;
}

} // namespace imaging
