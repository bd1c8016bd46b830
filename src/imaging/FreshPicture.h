#pragma once

#include <QImage>
#include <QSize>

namespace imaging {

// A picture a decoder is about to write every byte of. A large one is given memory the kernel
// may back with large pages where it gives them: a fault for each small page (a 48 MB picture
// has 12288 of them, and a picture turned as it is decoded meets each of them far apart)
// costs more than the rows written into it. Small pictures are allocated as usual. Null when
// the memory is refused.
QImage freshPicture(QSize size, QImage::Format format);

} // namespace imaging
