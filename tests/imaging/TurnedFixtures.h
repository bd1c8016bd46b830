#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures a camera or a scanner stores turned or mirrored, with the orientation tag that stands
// them upright again, for the tests of every road a picture takes to the screen and the card.
namespace fixtures::turned {

// An upright picture of four colours, a quarter each, so that any turn or mirror shows.
QImage quarters(QSize size);
// `stored` turned as the orientation tag `tag` asks (EXIF's meanings of 1 to 8, which TIFF's own
// tag shares): what a viewer shows of a picture stored so.
QImage turnedBy(const QImage &stored, int tag);
// `upright` as a file tagged `tag` stores it: turned the other way, so that the tag turns it back.
QImage storedFor(const QImage &upright, int tag);

// How a TIFF stores its pixels: as scanners and editors write them.
enum class TiffKind { Lzw, TiledDeflate, Jpeg };
const char *nameOf(TiffKind kind);
// `upright` stored for the tag `tag` in a TIFF of that kind, its orientation tag set.
QByteArray taggedTiff(const QImage &upright, int tag, TiffKind kind);

// The data rows "kind" and "tag" of a test that takes each kind of TIFF with each orientation
// tag that turns or mirrors (2 to 8).
void addTaggedTiffRows();

// Empty when `picture` shows `upright`'s four quarters where they are, in proportion; else what
// it shows instead. The proportion may be off by `slack` pixels of the picture's height, for a
// side rounded when the picture was made smaller.
QString quartersMismatch(const QImage &picture, const QImage &upright, int slack = 2);

} // namespace fixtures::turned
