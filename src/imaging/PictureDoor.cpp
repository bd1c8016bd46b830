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

PictureDoor::Opened decoded(const PicturePlan &plan, const PictureBytes &file, const QString &shown,
                            const PictureDoor::Options &options)
{
    const DoorRow &row = DoorTexts::row(plan.door);
    // Whole in memory for every kind but a JPEG's or a PNG's read as their decoders ask.
    const QByteArray &bytes = file.header();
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
        const JpegDecoder::Result r = JpegDecoder::decode(file, plan.jpeg);
        return r.outcome == JpegDecoder::Outcome::Picture ? picture(r.image)
                                                          : refusal(DoorTexts::ofJpeg(row, r.outcome, r.why, shown));
    }
    case PictureKind::Png: {
        const PngDecoder::Result r = PngDecoder::decode(file, plan.png);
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
    const QString shown = QDir::toNativeSeparators(path);
    PictureFile file = PictureFile::open(door, path);
    const bool keep = options.keepBytes.value_or(DoorTexts::row(door).keepsBytes);
    const bool stream = !keep && (file.kind == PictureKind::Jpeg || file.kind == PictureKind::Png);
    if (!file.refused.refused() && !stream)
        file.readRest();
    if (file.refused.refused()) {
        Opened o = refusal(file.refused);
        o.shown = shown;
        return o;
    }
    if (!stream)
        return open(PicturePlan::of(door, file.bytes, shown, options), file.bytes, shown, options);
    // Planned and decoded from the file as the decoder reads it: whatever came of it stands only
    // for a file that held still all through.
    const PictureBytes bytes = file.stream();
    Opened o = open(PicturePlan::of(door, bytes, shown, options), bytes, shown, options);
    const PictureRefusal held = bytes.cutShort() ? DoorTexts::changed(shown) : file.held();
    if (held.refused()) {
        Opened changed = refusal(held);
        changed.plan = o.plan;
        changed.declared = o.declared;
        changed.shown = shown;
        return changed;
    }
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
    o.declared = plan.upright;
    if (bytes.inMemory())
        o.bytes = bytes.header();
    else
        o.header = bytes.header();
    o.shown = shown;
    return o;
}

} // namespace imaging
