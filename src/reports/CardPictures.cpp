/*
 * Turns a loaded picture into a QImage, and flattens transparency onto white for controls that
 * print without it; both give a null QImage when there is nothing to show.
 */
#include "reports/CardPictures.h"

#include <QPainter>

namespace reports {

QImage imageOf(const imaging::PicturePtr &picture)
{
    if (!picture || picture->isEmpty())
        return QImage();
    return picture->toImage();
}

QImage onWhite(const QImage &image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return QImage();
    // The new image keeps the source's resolution, so its print size stays the same after
    // flattening.
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace reports
