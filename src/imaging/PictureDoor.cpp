#include "imaging/PictureDoor.h"

#include "imaging/QtPictures.h"

#include <QDir>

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

PictureDoor::Opened decoded(const PicturePlan &plan, const QByteArray &bytes, const QString &shown,
                            const PictureDoor::Options &options)
{
    const DoorRow &row = DoorTexts::row(plan.door);
    switch (plan.kind) {
    case PictureKind::None: return refusal(DoorTexts::unknown(row, bytes, shown));
    case PictureKind::Metafile: {
        PictureDoor::Opened o;
        o.outcome = PictureDoor::Outcome::BeingDrawn;
        o.reason = PictureDoor::Reason::None;
        return o;
    }
    case PictureKind::Jpeg: {
        // Decoded as its plan says: at its scale, turned as it read.
        const JpegDecoder::Result r = JpegDecoder::decode(bytes, plan.jpeg);
        return r.outcome == JpegDecoder::Outcome::Picture ? picture(r.image)
                                                          : refusal(DoorTexts::ofJpeg(row, r.outcome, r.why, shown));
    }
    case PictureKind::Png: {
        const PngDecoder::Result r = PngDecoder::decode(bytes, plan.png);
        return r.outcome == PngDecoder::Outcome::Picture ? picture(r.image)
                                                         : refusal(DoorTexts::ofPng(row, r.outcome, shown));
    }
    default: break;
    }
    const bool ownDecoders =
        options.ownBitmapDecoders && (plan.kind == PictureKind::Bmp || plan.kind == PictureKind::Icon);
    if (ownDecoders)
        return picture(QImage());
    if (plan.kind == PictureKind::Icon && plan.png.outcome == PngDecoder::Outcome::Picture) {
        // The PNG inside, as its plan says.
        const PngDecoder::Result r = PngDecoder::decode(QtPictures::firstIconPng(bytes), plan.png);
        return r.outcome == PngDecoder::Outcome::Picture ? picture(r.image)
                                                         : refusal(DoorTexts::ofPng(row, r.outcome, shown));
    }
    const QtPictures::Decoded d = QtPictures::decode(plan.kind, bytes, options.upright);
    if (d.image.isNull())
        return refusal(DoorTexts::notAPicture(row, shown));
    if (d.damaged)
        return refusal(DoorTexts::damaged(row, shown));
    return picture(d.image);
}

} // namespace

PictureDoor::Opened PictureDoor::read(Door door, const QString &path, const Options &options)
{
    PictureFile file = PictureFile::read(door, path);
    if (file.refused.refused()) {
        Opened o = refusal(file.refused);
        o.shown = QDir::toNativeSeparators(path);
        return o;
    }
    const QString shown = QDir::toNativeSeparators(path);
    return open(PicturePlan::of(door, file.bytes, shown, options), file.bytes, shown, options);
}

PictureDoor::Opened PictureDoor::open(const Plan &plan, const QByteArray &bytes, const QString &shown,
                                      const Options &options)
{
    Opened o = plan.refused.refused() ? refusal(plan.refused) : decoded(plan, bytes, shown, options);
    o.plan = plan;
    o.declared = plan.upright;
    o.bytes = bytes;
    o.shown = shown;
    return o;
}

} // namespace imaging
