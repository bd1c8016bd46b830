#pragma once

#include "imaging/MetafileMeasure.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <optional>

namespace imaging::standin {

// Windows metafiles as the platform's picture loading reads them: placeable WMF files
// (22-byte header naming their size) through libwmf, EMF files through libemf2svg, drawn by
// our helper program at the size asked (MetafileHelper). The headers are checked by our own
// readers (sizes, record counts, lengths within the file) and the file size is capped before
// either library sees the bytes.
class Metafile
{
public:
    static constexpr qint64 MaxFileBytes = qint64(16) * 1024 * 1024;
    static constexpr quint32 PlaceableKey = 0x9AC6CDD7;

    struct Header
    {
        bool enhanced = false;
        QSize himetric;  // display size in HIMETRIC (0.01 mm)
        double dpi = 96; // units per inch (WMF) or the recording device's resolution (EMF)
        QRectF frame;    // bounding box (WMF, logical units) or frame (EMF, HIMETRIC)
    };

    // The checked header of a placeable WMF or an EMF; none for anything else or damage.
    static std::optional<Header> readHeader(const QByteArray &bytes);
    // The same walk, measuring what drawing the records will cost; none for damage.
    static std::optional<MetafileMeasure> measure(const QByteArray &bytes);
    // True for bytes that look like a (placeable) WMF or an EMF, before any check.
    static bool looksLikeWmf(const QByteArray &bytes);
    static bool looksLikeEmf(const QByteArray &bytes);

    // The display size at 96 dpi of a metafile of that header.
    static QSize displayPixels(const Header &header);
    // The part `view` (fractions of the whole picture) drawn at `pixels` over transparency,
    // as premultiplied ARGB32; null when the header check, the measure or the helper refuses
    // it, or the size is over the metafile cap.
    static QImage draw(const QByteArray &bytes, const QSize &pixels, const QRectF &view = QRectF(0, 0, 1, 1));
    // True when the helper refused to draw the file for the work its drawing asks.
    static bool refusedAsTooComplex(const QByteArray &bytes);

    // The 22-byte placeable header for a bounding box of (0, 0, right, bottom) at 1440
    // units per inch, with its checksum (XOR of the ten words before it).
    static QByteArray placeableHeader(qint32 right, qint32 bottom);
    static quint16 placeableChecksum(const QByteArray &header);
    // A WMF body (header, records, end) that stretches the image over (0, 0, right, bottom)
    // in one bitmap record, for behind a placeable header.
    static QByteArray wmfBodyWithImage(const QImage &image, qint32 right, qint32 bottom);
};

} // namespace imaging::standin
