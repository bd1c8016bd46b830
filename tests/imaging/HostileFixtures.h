#pragma once

#include <QByteArray>
#include <QSize>

// Picture files that are small and well formed but ask the decoder for far more work than
// any camera, scanner or drawing program writes. Each is made in code, from its parts.
namespace fixtures::hostile {

// A progressive grey JPEG of one flat colour: its DC scan, then its one AC scan (all
// coefficients at once, which a decoder takes again without a warning) written `repeats` times.
QByteArray scanRepeatJpeg(QSize size, int repeats);
// A flat grey PNG (colour type 0) of that bit depth (8 or 16), optionally Adam7-interlaced.
QByteArray flatGreyPng(QSize size, int bitDepth, bool interlaced = false);
// An animated GIF of `frames` frames, each covering the whole screen with one colour.
QByteArray manyFrameGif(QSize screen, int frames);
// An animated PNG of `frames` frames, each covering the whole canvas.
QByteArray manyFrameApng(QSize canvas, int frames);
// A TIFF of `pages` one-pixel pages, each directory pointing at the next.
QByteArray longTiffChain(int pages);
// A one-page grey TIFF of that size cut into strips of `rowsPerStrip` rows.
QByteArray manyStripTiff(QSize size, int rowsPerStrip);
// A one-page grey TIFF of that size cut into square tiles of `side` pixels.
QByteArray manyTileTiff(QSize size, int side);
// An icon file whose directory lists `entries` images, all pointing at one 32-bit image of
// `side` x `side` pixels.
QByteArray manyEntryIcon(int entries, int side);

} // namespace fixtures::hostile
