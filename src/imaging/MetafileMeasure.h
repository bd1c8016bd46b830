#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace imaging {

// What drawing a Windows metafile (WMF, EMF) will cost, counted from its records before any
// library reads them: the records, the points of its lines and shapes, its text, its
// bitmaps and the size it declares. The cost of drawing grows with each; a file whose
// weighted sum passes one fixed bound is refused whatever the machine, so the same file is
// drawn, or refused, everywhere.
struct MetafileMeasure
{
    qint64 records = 0;      // every record, EMF+ records inside comments included
    qint64 points = 0;       // corners and control points of lines, polygons and curves
    qint64 textRuns = 0;     // pieces of text drawn
    qint64 characters = 0;   // characters in them
    qint64 bitmapPixels = 0; // pixels of the bitmaps it holds, as their headers declare
    QSize frame;             // its own size at 96 dpi

    // The helper's work for the records, in microseconds of processor time of an ordinary
    // office computer: for one of each (libwmf or libemf2svg, the SVG parse and the drawing
    // of what they make, the dearer of WMF and EMF, measured each kind alone).
    static constexpr qint64 PerRecord = 16;
    static constexpr qint64 PerPoint = 3;
    static constexpr qint64 PerTextRun = 130; // with the fonts it sets up
    static constexpr qint64 PerCharacter = 7;
    static constexpr qint64 BitmapPixelsPerMicrosecond = 2; // made a PNG, read back
    qint64 work() const;
    // The most work accepted. Program and helper together take up to 4 us of processor time
    // for each unit of it on a machine whose every core is busy (about half on a quiet one),
    // and a drawing's start about 0.15 s: the dearest file accepted, of any kind, stays well
    // within a second even then. A logo of 5,800 small polygons (190 KB) is within; one of
    // 20,000 (640 KB, about 680,000) is refused.
    static constexpr qint64 MaxWork = 200000;

    bool withinBounds() const;
    // Why the file is refused, naming it as `file`; empty when it is within the bounds.
    QString refusal(const QString &file) const;
};

} // namespace imaging
