#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging::standin {

// 16-bit grey and RGB PNG files with a transparent colour (a tRNS chunk) are decoded here
// through libpng: the transparent colour is matched on all 16 bits of each sample, as the
// format says, and the samples are then rounded to 8 bits. Qt's own reader gets this kind
// wrong (garbled pixels reported as success).
class Png16Transparency
{
public:
    // True for a PNG of that kind (header and tRNS chunk read, nothing decoded).
    static bool applies(const QByteArray &png);
    // The picture as non-premultiplied ARGB32; null for damage or a size over the caps.
    static QImage decode(const QByteArray &png);
    // Any PNG the same way: for those whose pixels are more than Qt's reader takes at once.
    static QImage decodeAny(const QByteArray &png);
};

} // namespace imaging::standin
