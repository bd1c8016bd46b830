#pragma once

#include "imaging/standin/StdPicture.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// BMP, ICO and CUR files written in code for the bitmap and icon decoders' tests.
namespace fixtures {

// The image flags word kept with a managed picture (0 for a plain one).
quint32 flagsOf(const imaging::standin::PicturePtr &pic);

// The test pattern: pixel (x, y) shows colour index patternIndex(x, y) of patternColor,
// eight colours whose channels are 0 or 255 (so every bit depth stores them exactly).
int patternIndex(int x, int y);
QRgb patternColor(int index);
// The colour a file of this depth shows at (x, y): palette depths of 1 bit use two colours.
QRgb expectedPattern(int bits, int x, int y);

// Stored pixel rows of the pattern (bottom-up unless topDown) for 1, 4, 8, 16 (5-5-5 or,
// with rgb565, 5-6-5 bit fields), 24 and 32 bits; alpha is the fourth byte of 32-bit pixels.
QByteArray patternRows(int bits, int width, int height, bool topDown = false, bool rgb565 = false, quint8 alpha = 0);
// The pattern as run-length data (8 or 4 bits): a literal run, then repeated runs, per row.
QByteArray patternRle(int bits, int width, int height);

struct BmpSpec
{
    int headerSize = 40; // 12: core header; 16 and up: info header
    int bits = 24;
    quint32 compression = 0;
    int width = 5;
    int height = 3; // negative: top-down
    quint32 colorsUsed = 0;
    int paletteEntries = -1; // entries written; -1: colorsUsed, or 2^bits for 8 bits and fewer
    QList<quint32> masks;    // after a header of 40 bytes or fewer, inside a larger one
    qint32 xPelsPerMeter = 0;
    int gap = 0;           // bytes between the colour table and the pixels
    qint64 imageSize = -1; // -1: the length of pixels
    QByteArray pixels;
};
// A BMP file; its pixel offset field points at the pixels (after the gap).
QByteArray bmp(const BmpSpec &spec);
// A BMP of the test pattern at the given header size, depth and compression.
QByteArray patternBmp(int headerSize, int bits, quint32 compression = 0, int width = 5, int height = 3);

struct IconImage
{
    QByteArray data; // a DIB (header, table, colour rows, mask rows) or a PNG file
    quint16 planesOrHotX = 1;
    quint16 bitsOrHotY = 32;
};
// An icon (type 1) or cursor (type 2) file of the images, in order.
QByteArray iconFile(int type, const QList<IconImage> &images);
// One DIB icon image of the pattern: colour rows of the depth and an AND mask whose bit is
// set where maskedAt says (32 bits: alpha as given).
QByteArray iconDib(int bits, int width, int height, quint8 alpha = 0, bool maskLeftColumn = false);
// A PNG icon image: the pattern with alpha 255, its left column transparent.
QByteArray iconPng(int width, int height);

} // namespace fixtures
