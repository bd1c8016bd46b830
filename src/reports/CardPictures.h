#pragma once

#include "imaging/stdPicEx2.h"

#include <QImage>

namespace reports {

// What a card picture control shows of a loaded picture: nothing for no picture
// or an empty one, else the picture at its own size with its transparency.
QImage imageOf(const imaging::PicturePtr &picture);

// A picture without transparency: drawn onto white (a null image stays null).
QImage onWhite(const QImage &image);

} // namespace reports
