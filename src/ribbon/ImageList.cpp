/*
 * Keeps pictures in the order added and returns them by 1-based number, with a null pixmap for any
 * number outside 1..count().
 */
#include "ribbon/ImageList.h"

ImageList::ImageList(QObject *parent) : QObject(parent) {}

void ImageList::add(const QPixmap &picture)
{
    m_pictures.append(picture);
}

int ImageList::count() const
{
    return int(m_pictures.size());
}

bool ImageList::contains(int number) const
{
    return number >= 1 && number <= count();
}

QPixmap ImageList::picture(int number) const
{
    return contains(number) ? m_pictures.at(number - 1) : QPixmap();
}
