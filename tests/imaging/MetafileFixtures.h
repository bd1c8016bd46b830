#pragma once

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

// Tiny metafiles written by our own code for the picture loader's tests: one solid
// rectangle (no outline) on an otherwise untouched picture.
namespace fixtures {

// A placeable WMF: bounding box (0, 0, size) in logical units at `inch` units per inch.
QByteArray wmf(const QSize &size, int inch, const QRect &filled, QRgb color);
// An EMF drawn in pixels of a 96 dpi device; its frame covers `size` pixels.
QByteArray emf(const QSize &size, const QRect &filled, QRgb color);
// The same with a line of text in the named face, drawn in black from (2, 2).
QByteArray emfWithText(const QSize &size, const QRect &filled, QRgb color, const QString &face, const QString &text);

// One EMF+ record; the errors are added to its size and data size fields as written.
QByteArray emfPlusRecord(quint16 type, quint16 flags, const QByteArray &data, qint32 sizeError = 0,
                         qint32 dataSizeError = 0);
// The EMF+ header record of a dual file (its EMF records draw the same picture).
QByteArray emfPlusHeader();
// An EMF whose first record is an EMF+ comment holding `plusRecords`, the comment's data
// size field off by `commentSizeError`; the rectangle follows as EMF records.
QByteArray emfWithPlus(const QSize &size, const QRect &filled, QRgb color, const QByteArray &plusRecords,
                       qint32 commentSizeError = 0);

// Files of many small records (a square of `side` pixels each, along the diagonals), whose
// drawing is work that grows with their content: a WMF, an EMF and an EMF+ file (one record
// a comment).
QByteArray wmfWithRectangles(const QSize &size, int count, int side = 1);
QByteArray emfWithRectangles(const QSize &size, int count, int side = 1);
QByteArray emfPlusWithRectangles(const QSize &size, int count);

// WMF files that ask their reader for work of one kind: polygons of `corners` corners
// scattered within `spread` pixels of their centres; diagonal lines `length` pixels across,
// drawn with a one-pixel pen; text runs of `height` pixels; one bitmap stretched over the
// picture, its header declaring width x height pixels (the pixels themselves only when
// asked for).
QByteArray wmfWithPolygons(const QSize &size, int count, int corners, int spread);
QByteArray wmfWithLines(const QSize &size, int count, int length);
QByteArray wmfWithText(const QSize &size, int runs, const QByteArray &text, int height);
QByteArray wmfWithBitmap(const QSize &size, int width, int height, bool withBits);
// The same for EMF: small polygons (16-bit corners), text runs, a bitmap.
QByteArray emfWithPolygons(const QSize &size, int count, int corners);
QByteArray emfWithTextRuns(const QSize &size, int runs, const QString &text);
QByteArray emfWithBitmap(const QSize &size, int width, int height, bool withBits);

} // namespace fixtures
