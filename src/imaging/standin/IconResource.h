#pragma once

#include "imaging/standin/GdiHandles.h"

#include <QImage>

#include <optional>

namespace imaging::standin {

// One image of an icon or cursor file, as the system reads it (CreateIconFromResourceEx): a
// device-independent bitmap (header, masks, colour table, colour rows, AND mask rows) or a
// whole PNG file. Every read stays inside the bytes given; nothing is written to them.
class IconResource
{
public:
    struct Bits
    {
        QImage color; // top-down; ARGB32 with the stored fourth byte for 32 bits, else RGB32
        QImage mask;  // Format_Mono, top-down, 1 = transparent
        int bitCount = 0;
    };

    static bool isPng(const uchar *bytes, qint64 size);
    // The bitmap form: nothing when the header is not one of an icon image or the bytes do
    // not hold every colour and mask row it declares.
    static std::optional<Bits> decodeDib(const uchar *bytes, qint64 size);
    // The PNG form as straight ARGB32; null when it does not decode or is larger than allowed.
    static QImage decodePng(const uchar *bytes, qint64 size);
    // What the system shows of a bitmap image: its own alpha when a 32-bit image has any,
    // else the AND mask (set bits transparent).
    static QImage appearance(const Bits &bits);

    // An icon or cursor handle from one image; a cursor's bytes start with its hot spot (x, y,
    // 16 bits each). cx, cy 0: the image's own size, else scaled to it. 0 on failure. A PNG
    // image the caller has decoded already is given as `png`, and not decoded again.
    static Handle create(const uchar *bytes, qint64 size, bool isIcon, int cx, int cy, const QImage &png = QImage());
};

} // namespace imaging::standin
