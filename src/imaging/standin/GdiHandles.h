#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace imaging::standin {

// A 32-bit handle to a bitmap or an icon owned by the process-wide handle table; 0 is no handle.
using Handle = quint32;

// What GetObject reports for a bitmap.
struct BitmapInfo
{
    int width = 0;
    int height = 0;
    int widthBytes = 0;
    int planes = 1;
    int bitsPixel = 0;
    bool hasBits = false; // a DIB section: its pixels are reachable in memory
};

struct IconData
{
    QImage color;       // ARGB32, straight alpha
    QImage mask;        // 1 bit per pixel, 1 = transparent; may be null
    bool isIcon = true; // false for a cursor
    QPoint hotspot;
};

// A metafile: its file bytes and its drawing at its display size (96 dpi), with that size.
struct MetafileData
{
    QImage drawing;        // premultiplied ARGB32, transparent where nothing is drawn
    QByteArray bits;       // the metafile's own bytes (placeable WMF or EMF)
    QSize himetric;        // display size, 0.01 mm
    bool enhanced = false; // EMF rather than WMF
};

// The bitmaps and icons of the process. A DIB section keeps its pixels as a top-down
// QImage; 32-bit pixels are stored byte for byte (B, G, R, A) whatever alpha they carry.
// A device-dependent bitmap keeps its pixels too, but reports no reachable memory.
class GdiHandles
{
public:
    // A DIB section over the given pixels (any 32-bit format, or RGB32 declared 24-bit).
    static Handle createDibSection(const QImage &pixels, int bitsPixel = 32);
    // A device-dependent bitmap, as the plain picture loader and GDI itself make them.
    static Handle createDeviceBitmap(const QImage &pixels, int bitsPixel);
    // CreateBitmap: a device-dependent bitmap, black, of the given depth.
    static Handle createBitmap(int width, int height, int planes, int bitsPixel);
    static Handle createIcon(const IconData &icon);
    static Handle createMetafile(const MetafileData &metafile);

    static bool getObject(Handle h, BitmapInfo *info);
    static bool getIconInfo(Handle h, IconData *icon);
    static bool getMetafile(Handle h, MetafileData *metafile);
    // The bitmap's pixels (shared, read-only use); null for anything else.
    static QImage bitmapPixels(Handle h);
    // CopyImage with LR_CREATEDIBSECTION: a DIB section of the same size and depth; 0 on failure.
    static Handle copyAsDibSection(Handle h);
    static bool deleteObject(Handle h);
    // Number of live handles (tests check that nothing leaks).
    static int liveCount();
};

} // namespace imaging::standin
