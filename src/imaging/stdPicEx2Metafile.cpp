// The loading step of stdPicEx2 for Windows metafiles (WMF, EMF).
#include "imaging/stdPicEx2.h"

#include "imaging/DoorTexts.h"
#include "imaging/ImageFlags.h"
#include "imaging/SharedState.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/MetafileHelper.h"
#include "imaging/standin/SystemInfo.h"

#include <QPainter>

#include <cmath>

namespace imaging {

using namespace standin;

QSize stdPicEx2::ConvertedMetafileBox(const QSizeF &frame, int screenDpi)
{
    // 256 screen pixels along the longer axis, in twips (the header's 1440 units per inch),
    // with the metafile's own proportions.
    if (frame.width() <= 0 || frame.height() <= 0 || screenDpi <= 0)
        return {};
    const double twipsPerPixel = 1440.0 / screenDpi;
    if (frame.width() >= frame.height()) {
        const double r = std::round(twipsPerPixel * 256);
        return QSize(int(r), int(std::round(frame.height() / frame.width() * r)));
    }
    const double b = std::round(twipsPerPixel * 256);
    return QSize(int(std::round(frame.width() / frame.height() * b)), int(b));
}

bool stdPicEx2::EmfToWmfPicture(PicturePtr &picture, GpImagePtr &image)
{
    // There is no EMF-to-WMF record converter here: the EMF is drawn at the converted size
    // and the WMF carries that drawing as one bitmap record behind the placeable header.
    const QByteArray emf = image ? image->sourceBytes() : QByteArray();
    image.reset();
    const auto header = Metafile::readHeader(emf);
    if (!header || !header->enhanced)
        return false;
    const int dpi = SystemInfo::screenDpi();
    const QSize box = ConvertedMetafileBox(QSizeF(header->himetric), dpi);
    if (box.isEmpty())
        return false;
    const QSize pixels(qMax(1, int(std::lround(box.width() * dpi / 1440.0))),
                       qMax(1, int(std::lround(box.height() * dpi / 1440.0))));
    const QImage metafile = Metafile::draw(emf, pixels);
    if (metafile.isNull())
        return false;
    QImage drawn(pixels, QImage::Format_RGB32);
    if (drawn.isNull())
        return false;
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        p.drawImage(0, 0, metafile);
    }
    ByteStream wmf(Metafile::placeableHeader(box.width(), box.height()) +
                   Metafile::wmfBodyWithImage(drawn, box.width(), box.height()));
    PicturePtr made = LoadPictureFromStream(wmf, false, 0);
    if (!made)
        return false;
    picture = std::move(made);
    return true;
}

PicturePtr stdPicEx2::LoadMetafileData(qint32 style, const StreamPtr &stream, qint64 byteCount, qint32 type,
                                       GpImagePtr &image, bool keep, QVariant *param)
{
    PreLoadPictureEvent e;
    quint32 flags = 0;
    const qint64 saved = stream->position();
    stream->seek(0);
    const qsizetype deferred = MetafileHelper::deferredRequests();
    PicturePtr picture = LoadPictureFromStream(*stream, true, byteCount);
    // Refused by the helper, as its measure of the drawing told it: said so.
    if (!picture && Metafile::refusedAsTooComplex(stream->data()))
        refuse({PictureReason::TooMuchWork, DoorTexts::metafileTooComplexText(m_shown)});
    if (!picture) {
        // A drawing this thread may not wait for: the load is run again once it is made,
        // and the EMF then loads as it is, with no conversion.
        if (type != PicTypeEmf || MetafileHelper::deferredRequests() != deferred) {
            image.reset();
            return nullptr;
        }
        type = PicTypeWmf;
        stream->seek(saved);
        if (!EmfToWmfPicture(picture, image))
            return nullptr;
        e.picProps(2, 1) = 1;
        flags = ImageFlag::OriginalFormat;
    }
    image.reset();

    if (style == -1)
        style = 0;
    else if (style == 2)
        style = 1;
    keep = e.picProps(2, 1) == 0;
    GetImageDimensions(picture, e.picProps(0, 1), e.picProps(1, 1), 96, 96);
    e.picType = type;
    if (!offerPreLoad(e, style, keep, nullptr, param, image))
        return nullptr;

    if (style < 0 || style > 3) {
        style = 0;
        flags = 0;
    } else {
        if (style == 2)
            style = 1;
        if (!keep)
            flags = 0;
    }
    flags |= ImageFlag::typeBits(type);
    if (style > 0) {
        const StreamPtr kept = (flags & ImageFlag::OriginalFormat) ? stream : nullptr;
        HookPicture(*picture, flags | ImageFlag::styleBits(style), nullptr, kept, byteCount);
    }
    return picture;
}

} // namespace imaging
