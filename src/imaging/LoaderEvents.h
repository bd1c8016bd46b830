#pragma once

#include "imaging/PicProps.h"
#include "imaging/standin/GpImage.h"
#include "imaging/standin/StdPicture.h"

#include <QString>
#include <QVariant>

class QPainter;

namespace imaging {

// Arguments of PreLoadPicture. A handler may change any member; the loading step goes on
// with the changed values, and abortLoading makes it give no picture.
struct PreLoadPictureEvent
{
    qint32 picType = 0;
    PicProps picProps;
    qint32 manageStyle = -1;
    bool keepOriginalFormat = false;
    qint32 iconIndex = 0;
    qint32 iconCx = 0;
    qint32 iconCy = 0;
    qint32 iconDepth = 0;
    quint32 transparencyFillColor = 0; // OLE colour; high bit set: system colour
    bool abortLoading = false;
    QVariant *loadPicEventParam = nullptr;
};

// Arguments of PreRender, PostRender and OwnerDrawn. hdc is the painter being drawn on;
// a PreRender handler may hand another painter in bufferHdc to draw into instead.
struct RenderEvent
{
    QString key;
    standin::PicturePtr picture;
    QPainter *hdc = nullptr;
    qint32 dstX = 0, dstY = 0, dstCx = 0, dstCy = 0;
    qint32 srcX = 0, srcY = 0, srcCx = 0, srcCy = 0;
    standin::GpImage *gdiplusImage = nullptr;
    QPainter *bufferHdc = nullptr;
    bool ignoreBufferDestParams = true;
    bool doNotRender = false;
};

// Arguments of SetHGraphics: the painter the image is about to be drawn with.
struct GraphicsEvent
{
    QString key;
    QPainter *graphics = nullptr;
    qint32 dstX = 0, dstY = 0, dstCx = 0, dstCy = 0;
    standin::PicturePtr picture;
    standin::GpImage *gdiplusImage = nullptr;
};

} // namespace imaging
