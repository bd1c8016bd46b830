#pragma once

#include <QByteArray>
#include <QSize>

// Picture files that are small and well formed but ask the decoder for far more work than
// any camera, scanner or drawing program writes. Each is made in code, from its parts.
namespace fixtures::hostile {

// A progressive grey JPEG of one flat colour: its DC scan, then its one AC scan (all
// coefficients at once, which a decoder takes again without a warning) written `repeats` times.
QByteArray scanRepeatJpeg(QSize size, int repeats);
// `jpeg` with `segment` put right after its start-of-image marker (a segment of length 0 or 1,
// or bytes that are no segment at all: the decoder skips them and reads on).
QByteArray withSegmentAfterStart(const QByteArray &jpeg, const QByteArray &segment);
// A progressive CMYK JPEG of 97 scans (the DC scan, then each component's AC coefficients in
// twelve bands, each band a first scan and a refinement): a smooth picture in Huffman coding,
// or noise in arithmetic coding (tens of megabytes at 4096 x 3072).
QByteArray manyScanCmykJpeg(QSize size, bool arithmeticNoise);
// A smooth progressive grey JPEG of 99 scans (the DC scan, then 49 bands each scanned twice).
QByteArray manyScanGreyJpeg(QSize size);
// A 16-bit RGBA PNG of patterns that compress well, optionally Adam7-interlaced.
QByteArray rgba16Png(QSize size, bool interlaced);
// A lossless WebP of one colour; empty when no WebP writer is at hand.
QByteArray flatWebp(QSize size);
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
