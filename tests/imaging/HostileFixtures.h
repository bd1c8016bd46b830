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

// Bytes that are not pixels.
// A 32 x 32 PNG followed by compressed text chunks, each inflating to just under 8 MB, until
// the file holds `bytes` bytes.
QByteArray textChunkPng(qint64 bytes);
// A 32 x 32 PNG whose image data is preceded by zero-length IDAT chunks, or by tEXt chunks of
// a few bytes each, to `bytes` bytes.
QByteArray zeroLengthIdatPng(qint64 bytes);
QByteArray smallTextChunkPng(qint64 bytes);
// An icon file of one image, that PNG.
QByteArray iconOfPng(const QByteArray &png);
// An 8 x 8 JPEG with `bytes` bytes of segments put after its start: APP1 EXIF blocks (each
// with an orientation tag) or Huffman tables (each defined again and again).
QByteArray jpegBehindExif(qint64 bytes);
QByteArray jpegBehindTables(qint64 bytes);
// An 8 x 8 JPEG whose header lies past its first 128 KB (comments before it) and whose
// file holds `bytes` bytes (zeros after its end).
QByteArray jpegHeaderPastItsStart(qint64 bytes);

// Scans that cost the decoder most: a progressive 4:4:4 colour JPEG of noise at quality 20,
// 8 scans a component (DC in two passes, AC over the whole band in six), 24 in all.
QByteArray noiseJpeg24Scans(QSize size);
// A progressive grey JPEG of noise: DC in two passes, then the whole AC band first at a
// point transform of 5 and refined down to 0, 8 scans in all.
QByteArray greyNoiseRefinedJpeg(QSize size);
// Colour noise at that quality, every component at full resolution unless `fullColour` is
// false (colour halved both ways): in one sequential scan, in libjpeg's progressive script,
// or in one arithmetic-coded scan. Noise has the most coefficients for its blocks and the
// most compressed bytes for its coefficients.
enum class NoiseScans { Sequential, Progressive, Arithmetic };
QByteArray colourNoiseJpeg(QSize size, int quality, NoiseScans scans, bool fullColour = true);
// And beside them a camera's photo (fixtures::cameraPixels) as cameras and editors write it:
// sequential or in libjpeg's progressive script, its colour halved both ways or kept whole.
QByteArray cameraJpeg(QSize size, int quality, bool progressive, bool fullColour);
// A picture like a photo of a scene: light and shade across the frame, shapes with hard and soft
// edges, texture at three scales and a sensor's grain, in colour. Neither flat nor noise: it
// compresses as a photo does (about 2.5 bits a pixel at quality 90, its colour halved). Row y of
// a picture of that size, as RGB samples; the same rows for the same size.
void photoLikeRow(QSize size, int y, unsigned char *rgb);
// Those rows as a JPEG written as the common encoders write it: sequential, or in libjpeg's
// progressive script (what cjpeg -progressive and ImageMagick's progressive write), its colour
// halved both ways or kept whole (ImageMagick at quality 90 and more).
QByteArray photoLikeJpeg(QSize size, int quality, bool progressive, bool fullColour);
// A picture with a photo's shading and grain (2000 x 2000 of it about 8 MB as a PNG), and as a
// PNG at that zlib compression (0 best, as libpng writes it; 100 fastest).
QImage grainyPicture(QSize size);
QByteArray photoLikePng(QSize size, int compression = 0);

} // namespace fixtures::hostile
