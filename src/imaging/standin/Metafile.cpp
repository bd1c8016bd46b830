#include "imaging/standin/Metafile.h"

#include "imaging/standin/MetafileHelper.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>

namespace imaging::standin {

namespace {

constexpr qint64 PlaceableSize = 22;
constexpr qint64 WmfHeaderSize = 18;
constexpr qint64 EmfHeaderMin = 88;
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EmrComment = 70;
constexpr quint32 EmfPlusIdentifier = 0x2B464D45; // "EMF+"
constexpr qint64 EmfPlusRecordMin = 12;
constexpr quint16 EmfPlusFirstType = 0x4001; // header
constexpr quint16 EmfPlusLastType = 0x403A;  // draw string
constexpr qint64 MaxRecords = 1000000;
// A frame larger than this (10 m) is no picture anyone draws.
constexpr qint64 MaxFrameHimetric = 1000000;

quint16 u16(const QByteArray &d, qint64 at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

qint16 s16(const QByteArray &d, qint64 at)
{
    return qint16(u16(d, at));
}

quint32 u32(const QByteArray &d, qint64 at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}

qint32 s32(const QByteArray &d, qint64 at)
{
    return qint32(u32(d, at));
}

struct WmfBody
{
    qint64 end = 0;           // just past the end record
    qint64 largestRecord = 0; // in 16-bit words
};

// A record's bytes [begin, end): reads of its fields stay inside them.
struct Record
{
    const QByteArray &d;
    qint64 begin;
    qint64 end;

    bool has(qint64 at, qint64 length) const { return at >= begin && length >= 0 && at <= end - length; }
    qint64 u16At(qint64 at) const { return has(at, 2) ? u16(d, at) : 0; }
    qint64 u32At(qint64 at) const { return has(at, 4) ? u32(d, at) : 0; }
    qint64 s32AbsAt(qint64 at) const { return has(at, 4) ? qAbs(qint64(s32(d, at))) : 0; }

    // Pixels of a device-independent bitmap whose header starts at `at` (core header or
    // any of the longer ones), as it declares them.
    qint64 dibPixels(qint64 at) const
    {
        const qint64 headerSize = u32At(at);
        if (headerSize == 12)
            return u16At(at + 4) * u16At(at + 6);
        if (headerSize >= 16)
            return s32AbsAt(at + 4) * s32AbsAt(at + 8);
        return 0;
    }
    // The same for a bitmap whose header the record places at `offsetField` (offset, size).
    qint64 placedDibPixels(qint64 offsetField) const
    {
        const qint64 offset = u32At(offsetField), size = u32At(offsetField + 4);
        return has(begin + offset, size) ? Record{d, begin + offset, begin + offset + size}.dibPixels(begin + offset)
                                         : 0;
    }
};

// What a WMF record adds to the measure. Parameters start after the size and function.
void measureWmfRecord(const Record &r, quint16 function, MetafileMeasure &m)
{
    const qint64 p = r.begin + 6;
    // The bitmap records have a short form without their bitmap: (function >> 8) + 3 words.
    const bool withBitmap = r.end - r.begin > qint64((function >> 8) + 3) * 2;
    ++m.records;
    switch (function) {
    case 0x0324: // Polygon
    case 0x0325: // Polyline
        m.points += r.u16At(p);
        break;
    case 0x0538: { // PolyPolygon: the polygons' point counts, then the points
        const qint64 polygons = r.u16At(p);
        for (qint64 i = 0; i < polygons && r.has(p + 2 + 2 * i, 2); ++i)
            m.points += r.u16At(p + 2 + 2 * i);
        break;
    }
    case 0x06FF: // CreateRegion: its scans, as many points as their words
        m.points += (r.end - p) / 4;
        break;
    case 0x0521: // TextOut: length first
        ++m.textRuns;
        m.characters += r.u16At(p);
        break;
    case 0x0A32: // ExtTextOut: y, x, length
        ++m.textRuns;
        m.characters += r.u16At(p + 4);
        break;
    case 0x062F: // DrawText: counted by its bytes
        ++m.textRuns;
        m.characters += r.end - p;
        break;
    case 0x0F43: // StretchDIB: operation, usage, eight words, the bitmap
        m.bitmapPixels += r.dibPixels(p + 22);
        break;
    case 0x0B41: // DIBStretchBlt: operation, eight words
        if (withBitmap)
            m.bitmapPixels += r.dibPixels(p + 20);
        break;
    case 0x0940: // DIBBitBlt: operation, six words
        if (withBitmap)
            m.bitmapPixels += r.dibPixels(p + 16);
        break;
    case 0x0D33: // SetDIBToDev: usage, eight words
        m.bitmapPixels += r.dibPixels(p + 18);
        break;
    case 0x0142: // DIBCreatePatternBrush: style, usage
        m.bitmapPixels += r.dibPixels(p + 4);
        break;
    case 0x0922: // BitBlt with an old-style bitmap: operation, six words, type, width, height
        if (withBitmap)
            m.bitmapPixels += r.u16At(p + 18) * r.u16At(p + 20);
        break;
    case 0x0B23: // StretchBlt, likewise after eight words
        if (withBitmap)
            m.bitmapPixels += r.u16At(p + 22) * r.u16At(p + 24);
        break;
    case 0x01F9: // CreatePatternBrush: type, width, height
        m.bitmapPixels += r.u16At(p + 2) * r.u16At(p + 4);
        break;
    default: break;
    }
}

// The records of a WMF body (after any placeable header) lie within the bytes and end
// with an end-of-file record.
std::optional<WmfBody> walkWmfBody(const QByteArray &d, qint64 start, MetafileMeasure *measure = nullptr)
{
    if (d.size() - start < WmfHeaderSize)
        return std::nullopt;
    const quint16 type = u16(d, start);
    const quint16 headerWords = u16(d, start + 2);
    const quint16 version = u16(d, start + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return std::nullopt;
    // Writers often get the file size and the largest record wrong (counting the placeable
    // header, bytes for words, or leaving them zero); other readers go by the records, and so
    // do we: the walk stays within the bytes there are and needs its end record, and the
    // library is handed a header with the sizes the walk found.
    const qint64 end = d.size();
    WmfBody body;
    qint64 pos = start + WmfHeaderSize;
    for (qint64 n = 0; n < MaxRecords; ++n) {
        if (pos + 6 > end)
            return std::nullopt;
        const qint64 recordBytes = qint64(u32(d, pos)) * 2;
        const quint16 function = u16(d, pos + 4);
        if (recordBytes < 6 || recordBytes > end - pos)
            return std::nullopt;
        body.largestRecord = qMax(body.largestRecord, recordBytes / 2);
        if (measure)
            measureWmfRecord(Record{d, pos, pos + recordBytes}, function, *measure);
        pos += recordBytes;
        if (function == 0) {
            body.end = pos;
            return body;
        }
    }
    return std::nullopt;
}

// The placeable WMF as the library gets it: cut after its end record, with the file size
// and the largest record as the records have them.
QByteArray mendedWmf(const QByteArray &d)
{
    const auto body = walkWmfBody(d, PlaceableSize);
    if (!body)
        return {};
    QByteArray out = d.left(body->end);
    qToLittleEndian(quint32((body->end - PlaceableSize) / 2), out.data() + PlaceableSize + 6);
    qToLittleEndian(quint32(body->largestRecord), out.data() + PlaceableSize + 12);
    return out;
}

// What an EMF record adds to the measure.
void measureEmfRecord(const Record &r, quint32 type, MetafileMeasure &m)
{
    const qint64 at = r.begin;
    ++m.records;
    switch (type) {
    case 2: // PolyBezier, Polygon, Polyline, PolyBezierTo, PolylineTo: bounds, count
    case 3:
    case 4:
    case 5:
    case 6:
    case 85: // and their 16-bit forms
    case 86:
    case 87:
    case 88:
    case 89:
    case 56: // PolyDraw and PolyDraw16
    case 92: m.points += r.u32At(at + 24); break;
    case 7: // PolyPolyline, PolyPolygon (and 16-bit): bounds, polygons, all their points
    case 8:
    case 90:
    case 91: m.points += r.u32At(at + 28); break;
    case 118: // GradientFill: bounds, vertices, triangles or rectangles
        m.points += r.u32At(at + 24) + 3 * r.u32At(at + 28);
        break;
    case 71: // FillRgn, FrameRgn, InvertRgn, PaintRgn, ExtSelectClipRgn: by their rectangles
    case 72:
    case 73:
    case 74:
    case 75: m.points += (r.end - at) / 8; break;
    case 83: // ExtTextOutA, ExtTextOutW: bounds, mode, scales, reference, characters
    case 84:
        ++m.textRuns;
        m.characters += r.u32At(at + 44);
        break;
    case 96: // PolyTextOutA, PolyTextOutW: bounds, mode, scales, strings of 40 bytes each
    case 97: {
        const qint64 strings = r.u32At(at + 36);
        for (qint64 i = 0; i < strings && r.has(at + 40 + 40 * i, 40); ++i) {
            ++m.textRuns;
            m.characters += r.u32At(at + 48 + 40 * i);
        }
        break;
    }
    case 108: // SmallTextOut: reference, characters
        ++m.textRuns;
        m.characters += r.u32At(at + 16);
        break;
    case 76: // BitBlt, StretchBlt, AlphaBlend, TransparentBlt: source bitmap at 84
    case 77:
    case 114:
    case 116: m.bitmapPixels += r.placedDibPixels(at + 84); break;
    case 78: // MaskBlt: source and mask
        m.bitmapPixels += r.placedDibPixels(at + 84) + r.placedDibPixels(at + 112);
        break;
    case 79: // PlgBlt: source and mask
        m.bitmapPixels += r.placedDibPixels(at + 96) + r.placedDibPixels(at + 124);
        break;
    case 80: // SetDIBitsToDevice, StretchDIBits
    case 81: m.bitmapPixels += r.placedDibPixels(at + 48); break;
    case 93: // CreateMonoBrush, CreateDIBPatternBrushPt
    case 94: m.bitmapPixels += r.placedDibPixels(at + 16); break;
    case 95: // ExtCreatePen
        m.bitmapPixels += r.placedDibPixels(at + 12);
        break;
    default: break;
    }
}

// An EMF+ comment record: identifier, then EMF+ records (type, flags, size, data size) that
// tile its data exactly, each with a known type and its data within its own size. Other
// comments pass as they are.
bool emfPlusIntact(const QByteArray &d, qint64 record, qint64 recordSize, MetafileMeasure *measure)
{
    if (recordSize < 12)
        return false;
    const qint64 dataSize = u32(d, record + 8);
    if (dataSize > recordSize - 12)
        return false;
    if (dataSize < 4 || u32(d, record + 12) != EmfPlusIdentifier)
        return true;
    qint64 pos = record + 16;
    const qint64 end = record + 12 + dataSize;
    while (pos < end) {
        if (end - pos < EmfPlusRecordMin)
            return false;
        const quint16 type = u16(d, pos);
        const qint64 size = u32(d, pos + 4);
        const qint64 payload = u32(d, pos + 8);
        if (type < EmfPlusFirstType || type > EmfPlusLastType || size < EmfPlusRecordMin || size % 4 ||
            size > end - pos || payload > size - EmfPlusRecordMin)
            return false;
        if (measure) {
            // Each is read and turned into drawing like an EMF record; its points are what
            // its data can hold.
            ++measure->records;
            measure->points += payload / 8;
        }
        pos += size;
    }
    return true;
}

bool emfIntact(const QByteArray &d, Metafile::Header *header, MetafileMeasure *measure)
{
    if (d.size() < EmfHeaderMin || u32(d, 0) != EmrHeader || u32(d, 40) != EmfSignature)
        return false;
    const qint64 headerSize = u32(d, 4);
    const qint64 total = u32(d, 48);
    const qint64 records = u32(d, 52);
    if (headerSize < EmfHeaderMin || headerSize % 4 || total < headerSize || total > d.size() || records < 2 ||
        records > total / 8 || records > MaxRecords)
        return false;
    const qint64 left = s32(d, 24), top = s32(d, 28), right = s32(d, 32), bottom = s32(d, 36);
    if (right <= left || bottom <= top || right - left > MaxFrameHimetric || bottom - top > MaxFrameHimetric)
        return false;
    qint64 pos = 0;
    for (qint64 n = 0; n < records; ++n) {
        if (pos + 8 > total)
            return false;
        const quint32 type = u32(d, pos);
        const qint64 size = u32(d, pos + 4);
        if (size < 8 || size % 4 || size > total - pos)
            return false;
        if (measure)
            measureEmfRecord(Record{d, pos, pos + size}, type, *measure);
        if (type == EmrEof)
            break;
        if (type == EmrComment && !emfPlusIntact(d, pos, size, measure))
            return false;
        if (n == records - 1)
            return false; // the last record counted must be the end
        pos += size;
    }
    if (header) {
        header->enhanced = true;
        header->frame = QRectF(left, top, right - left, bottom - top);
        header->himetric = QSize(int(right - left), int(bottom - top));
        const qint32 devicePx = s32(d, 72), deviceMm = s32(d, 80);
        header->dpi = devicePx > 0 && deviceMm > 0 ? devicePx * 25.4 / deviceMm : 96;
    }
    return true;
}

// The header of a placeable WMF or an EMF after a walk of all its records, measuring them
// when asked; none for anything else or damage.
std::optional<Metafile::Header> inspect(const QByteArray &bytes, MetafileMeasure *measure)
{
    if (bytes.size() > Metafile::MaxFileBytes)
        return std::nullopt;
    Metafile::Header header;
    if (Metafile::looksLikeEmf(bytes)) {
        if (!emfIntact(bytes, &header, measure))
            return std::nullopt;
        return header;
    }
    if (!Metafile::looksLikeWmf(bytes) || bytes.size() < PlaceableSize + WmfHeaderSize)
        return std::nullopt;
    const qint32 left = s16(bytes, 6), top = s16(bytes, 8), right = s16(bytes, 10), bottom = s16(bytes, 12);
    const quint16 inch = u16(bytes, 14);
    if (right == left || bottom == top || inch == 0 || !walkWmfBody(bytes, PlaceableSize, measure))
        return std::nullopt;
    header.frame = QRectF(left, top, right - left, bottom - top);
    header.dpi = inch;
    header.himetric = QSize(int(std::lround(qAbs(right - left) * 2540.0 / inch)),
                            int(std::lround(qAbs(bottom - top) * 2540.0 / inch)));
    if (header.himetric.isEmpty())
        return std::nullopt;
    return header;
}

} // namespace

bool Metafile::looksLikeWmf(const QByteArray &bytes)
{
    return bytes.size() >= 4 && u32(bytes, 0) == PlaceableKey;
}

bool Metafile::looksLikeEmf(const QByteArray &bytes)
{
    return bytes.size() >= 44 && u32(bytes, 0) == EmrHeader && u32(bytes, 40) == EmfSignature;
}

std::optional<Metafile::Header> Metafile::readHeader(const QByteArray &bytes)
{
    return inspect(bytes, nullptr);
}

std::optional<MetafileMeasure> Metafile::measure(const QByteArray &bytes)
{
    MetafileMeasure measure;
    const auto header = inspect(bytes, &measure);
    if (!header)
        return std::nullopt;
    measure.frame = displayPixels(*header);
    return measure;
}

QSize Metafile::displayPixels(const Header &header)
{
    return QSize(qMax(1, int(std::lround(header.himetric.width() * 96.0 / 2540))),
                 qMax(1, int(std::lround(header.himetric.height() * 96.0 / 2540))));
}

QImage Metafile::draw(const QByteArray &bytes, const QSize &pixels, const QRectF &view)
{
    MetafileMeasure measure;
    const auto header = inspect(bytes, &measure);
    if (!header)
        return {};
    measure.frame = displayPixels(*header);
    // What the records ask for is known before any library sees them: a file over the bound
    // is refused here, the same on every machine.
    if (!measure.withinBounds())
        return {};
    // The libraries and the drawing run in our helper process: whatever a file does to them,
    // and however much work it asks for, stays there.
    return MetafileHelper::draw(header->enhanced ? bytes : mendedWmf(bytes), pixels, view);
}

bool Metafile::refusedAsTooComplex(const QByteArray &bytes)
{
    const auto header = readHeader(bytes);
    return header && MetafileHelper::refusedAsTooComplex(header->enhanced ? bytes : mendedWmf(bytes));
}

quint16 Metafile::placeableChecksum(const QByteArray &header)
{
    quint16 sum = 0;
    for (int i = 0; i < 10 && 2 * i + 1 < header.size(); ++i)
        sum ^= u16(header, 2 * i);
    return sum;
}

QByteArray Metafile::placeableHeader(qint32 right, qint32 bottom)
{
    QByteArray h(22, '\0');
    qToLittleEndian(PlaceableKey, h.data());
    qToLittleEndian(quint16(right & 0xFFFF), h.data() + 10);
    qToLittleEndian(quint16(bottom & 0xFFFF), h.data() + 12);
    qToLittleEndian(quint16(1440), h.data() + 14);
    qToLittleEndian(placeableChecksum(h), h.data() + 20);
    return h;
}

QByteArray Metafile::wmfBodyWithImage(const QImage &image, qint32 right, qint32 bottom)
{
    auto put16 = [](QByteArray &b, quint32 v) {
        const char w[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        b.append(w, 2);
    };
    auto put32 = [&](QByteArray &b, quint32 v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    auto record = [&](quint16 function, const QByteArray &params) {
        QByteArray r;
        put32(r, quint32(3 + params.size() / 2));
        put16(r, function);
        return r + params;
    };
    // A bottom-up 24-bit DIB of the image.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int stride = (rgb.width() * 3 + 3) & ~3;
    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(rgb.width()));
    put32(dib, quint32(rgb.height()));
    put16(dib, 1);
    put16(dib, 24);
    put32(dib, 0);
    put32(dib, quint32(stride * rgb.height()));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const uchar *src = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = char(src[3 * x + 2]);
            row[3 * x + 1] = char(src[3 * x + 1]);
            row[3 * x + 2] = char(src[3 * x]);
        }
        dib += row;
    }
    QByteArray origin, extent, stretch;
    put16(origin, 0);
    put16(origin, 0);
    put16(extent, quint32(bottom & 0xFFFF));
    put16(extent, quint32(right & 0xFFFF));
    put32(stretch, 0x00CC0020); // SRCCOPY
    put16(stretch, 0);          // DIB_RGB_COLORS
    put16(stretch, quint32(rgb.height()));
    put16(stretch, quint32(rgb.width()));
    put16(stretch, 0);
    put16(stretch, 0);
    put16(stretch, quint32(bottom & 0xFFFF));
    put16(stretch, quint32(right & 0xFFFF));
    put16(stretch, 0);
    put16(stretch, 0);
    const QByteArray records =
        record(0x020B, origin) + record(0x020C, extent) + record(0x0F43, stretch + dib) + record(0x0000, {});
    const quint32 stretchWords = quint32(3 + (stretch.size() + dib.size()) / 2);
    QByteArray header;
    put16(header, 1); // in memory
    put16(header, 9); // header words
    put16(header, 0x0300);
    put32(header, quint32((18 + records.size()) / 2));
    put16(header, 0); // objects
    put32(header, stretchWords);
    put16(header, 0);
    return header + records;
}

} // namespace imaging::standin
