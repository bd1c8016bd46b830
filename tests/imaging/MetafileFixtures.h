#pragma once

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QSize>

// Tiny metafiles written by our own code for the picture loader's tests: one solid
// rectangle (no outline) on an otherwise untouched picture.
namespace fixtures {

// A placeable WMF: bounding box (0, 0, size) in logical units at `inch` units per inch.
QByteArray wmf(const QSize &size, int inch, const QRect &filled, QRgb color);
// An EMF drawn in pixels of a 96 dpi device; its frame covers `size` pixels.
QByteArray emf(const QSize &size, const QRect &filled, QRgb color);

} // namespace fixtures
