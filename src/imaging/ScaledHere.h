#pragma once

#include <QImage>
#include <QSize>

namespace imaging {

// Pictures made smaller or larger, and given other pixels, on the calling thread and nowhere
// else. Qt's smooth scaling, many of its conversions between formats and its painter's blends
// of a large picture hand their rows to threads of Qt's global pool and wait for every one of
// them: a thread the system cannot start (an address space nearly spent, a process at its
// limit of threads) never takes its rows, and the caller waits for ever, the pool counting the
// thread that never ran as busy from then on. Every picture from outside is brought to the
// size it is shown or stored at through these, so that its road ends in a picture or in the
// memory refused, never in that wait.

// `picture` at `size`: each pixel of a smaller picture the average of the area of the picture
// it covers (as Qt's smooth scaling shrinks), the colours weighted by their alpha; each of a
// larger one drawn between its four nearest pixels (a picture a whole number of times the size
// asked, both ways alike, is shrunk by RowPicture's box sums, which are that average). Grayscale8, RGB32, ARGB32 and
// ARGB32_Premultiplied keep their format; any other picture becomes RGB32, or ARGB32 when it has alpha. Null when its
// memory is refused (or either is empty).
QImage scaledHere(const QImage &picture, QSize size);

// `picture` in `format` (a format of 8 bits a pixel or more, as QImage::convertToFormat makes
// it), converted a row at a time. Null when its memory is refused.
QImage convertedHere(const QImage &picture, QImage::Format format);

} // namespace imaging
