#pragma once

#include "imaging/PictureDoor.h"

namespace imaging {

// The text of a picture refused for its size, as the metafile measure words it too.
struct PictureCheck
{
    static QString tooLargeText(const QSize &declared, const QString &file)
    {
        return PictureDoor::tooLargeText(declared, file);
    }
};

} // namespace imaging
