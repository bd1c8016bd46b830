#pragma once

#include <QPoint>
#include <QSize>

namespace imaging {

// How a picture stored in a file stands upright, as the file's orientation tag names it: EXIF's
// tag in a JPEG, the TIFF's own tag (EXIF took its meanings from it). The eight values, and what
// each asks of the stored picture, live here and nowhere else: which lay the picture on its side
// (so that its sides swap), where each stored pixel stands upright, and the turn the loader's
// images take for it. Every decoder that turns a picture as it decodes it, every plan that sizes
// one, and the picture loader ask here.
//
//   1 as stored        2 mirrored across    3 turned half round    4 mirrored upside down
//   5 mirrored on the  6 turned a quarter   7 mirrored on the      8 turned a quarter
//     main diagonal      clockwise            other diagonal         anticlockwise
class Orientation
{
public:
    // A tag's value; anything but 1 to 8 (no tag, a tag past 8) leaves the picture as stored.
    constexpr explicit Orientation(int tag = 1) : m_tag(tag >= 1 && tag <= 8 ? tag : 1) {}

    constexpr int tag() const { return m_tag; }
    // The picture is turned or mirrored at all.
    constexpr bool turns() const { return m_tag != 1; }
    // Laid on its side (5 to 8): upright, its width is the stored height.
    constexpr bool swapsSides() const { return m_tag >= 5; }
    // The size the picture stands upright at.
    constexpr QSize upright(QSize stored) const { return swapsSides() ? stored.transposed() : stored; }

    // Where the stored pixel (x, y) of a picture stored `width` x `height` stands upright.
    constexpr QPoint placed(int x, int y, int width, int height) const
    {
        switch (m_tag) {
        case 2: return {width - 1 - x, y};
        case 3: return {width - 1 - x, height - 1 - y};
        case 4: return {x, height - 1 - y};
        case 5: return {y, x};
        case 6: return {height - 1 - y, x};
        case 7: return {height - 1 - y, width - 1 - x};
        case 8: return {y, width - 1 - x};
        default: return {x, y};
        }
    }

    // The turn the loader's images (GDI+'s RotateFlipType) take to stand the picture upright:
    // quarter turns clockwise in bits 0 and 1, then a mirror across in bit 2.
    constexpr int rotateFlip() const
    {
        constexpr int turns[9] = {0, 0, 4, 2, 6, 5, 1, 7, 3};
        return turns[m_tag];
    }

private:
    int m_tag;
};

} // namespace imaging
