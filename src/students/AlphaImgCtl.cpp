/*
 * Paints the held picture scaled to fit the widget, aspect kept and centred, and paints nothing
 * for a null one; setPicture and setPlaceholder replace the picture and its source and schedule a
 * repaint.
 */
#include "students/AlphaImgCtl.h"

#include <QPainter>

AlphaImgCtl::AlphaImgCtl(QWidget *parent) : QWidget(parent) {}

void AlphaImgCtl::setPicture(const QImage &picture, const QString &sourceFile)
{
    m_picture = picture;
    m_sourceFile = sourceFile;
    m_placeholder = false;
    update();
}

void AlphaImgCtl::setPlaceholder(const QImage &picture)
{
    m_picture = picture;
    m_sourceFile.clear();
    m_placeholder = true;
    update();
}

void AlphaImgCtl::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, a 400x300 picture in a 200x200 box scales to 200x150 and is drawn at (0,25).
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, m_picture);
}
