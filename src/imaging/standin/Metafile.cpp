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

// The records of a WMF body (after any placeable header) lie within the bytes and end
// with an end-of-file record.
std::optional<WmfBody> walkWmfBody(const QByteArray &d, qint64 start)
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
        pos += recordBytes;
        if (function == 0) {
            body.end = pos;
            return body;
        }
    }
    return std::nullopt;
}

bool wmfBodyIntact(const QByteArray &d, qint64 start)
{
    return walkWmfBody(d, start).has_value();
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

// An EMF+ comment record: identifier, then EMF+ records (type, flags, size, data size) that
// tile its data exactly, each with a known type and its data within its own size. Other
// comments pass as they are.
bool emfPlusIntact(const QByteArray &d, qint64 record, qint64 recordSize)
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
        pos += size;
    }
    return true;
}

bool emfIntact(const QByteArray &d, Metafile::Header *header)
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
        if (type == EmrEof)
            break;
        if (type == EmrComment && !emfPlusIntact(d, pos, size))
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
    if (bytes.size() > MaxFileBytes)
        return std::nullopt;
    Header header;
    if (looksLikeEmf(bytes)) {
        if (!emfIntact(bytes, &header))
            return std::nullopt;
        return header;
    }
    if (!looksLikeWmf(bytes) || bytes.size() < PlaceableSize + WmfHeaderSize)
        return std::nullopt;
    const qint32 left = s16(bytes, 6), top = s16(bytes, 8), right = s16(bytes, 10), bottom = s16(bytes, 12);
    const quint16 inch = u16(bytes, 14);
    if (right == left || bottom == top || inch == 0 || !wmfBodyIntact(bytes, PlaceableSize))
        return std::nullopt;
    header.frame = QRectF(left, top, right - left, bottom - top);
    header.dpi = inch;
    header.himetric = QSize(int(std::lround(qAbs(right - left) * 2540.0 / inch)),
                            int(std::lround(qAbs(bottom - top) * 2540.0 / inch)));
    if (header.himetric.isEmpty())
        return std::nullopt;
    return header;
}

QSize Metafile::displayPixels(const Header &header)
{
    return QSize(qMax(1, int(std::lround(header.himetric.width() * 96.0 / 2540))),
                 qMax(1, int(std::lround(header.himetric.height() * 96.0 / 2540))));
}

QImage Metafile::draw(const QByteArray &bytes, const QSize &pixels, const QRectF &view)
{
    const auto header = readHeader(bytes);
    if (!header)
        return {};
    // The libraries and the drawing run in our helper process: whatever a file does to them,
    // and however much work it asks for, stays there.
    return MetafileHelper::draw(header->enhanced ? bytes : mendedWmf(bytes), pixels, view);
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
