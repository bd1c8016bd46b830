/*
 * Reads header facts from TIFF-structured EXIF data and computes PNG chunk CRCs. tiffReader checks
 * the byte-order mark and the 42 magic and yields a Reader. Every read goes through the Reader's
 * bounds, with offsets relative to its origin and the end clamped to the array. tiffTag walks the
 * first directory for one tag and copies its value in little-endian element order. exifOrientation
 * then interprets that value as one SHORT.
 */
#include "imaging/standin/ImageHeaders.h"

#include "imaging/Orientation.h"

#include <array>

namespace imaging::standin {

namespace {

// Bounded reads over a byte array; a read past the end answers 0 and marks the reader bad.
class Reader
{
public:
    Reader(const QByteArray &data, qint64 begin, qint64 end, bool bigEndian)
        : m_data(data), m_begin(begin), m_end(qMin<qint64>(end, data.size())), m_big(bigEndian)
    {
    }
    bool has(qint64 offset, qint64 n) const
    {
        // A range is valid only when it lies wholly between the origin and the clamped end.
        return offset >= 0 && n >= 0 && m_begin + offset + n <= m_end && m_begin + offset >= m_begin;
    }
    quint8 u8(qint64 offset) const { return has(offset, 1) ? quint8(m_data[m_begin + offset]) : 0; }
    quint16 u16(qint64 offset) const
    {
        if (!has(offset, 2))
            return 0;
        const quint16 a = u8(offset), b = u8(offset + 1);
        // Bytes 12 34 give 0x1234 when big-endian and 0x3412 when little-endian.
        return m_big ? quint16(a << 8 | b) : quint16(b << 8 | a);
    }
    quint32 u32(qint64 offset) const
    {
        if (!has(offset, 4))
            return 0;
        // Two bounded 16-bit halves are combined, high half first in big-endian order.
        const quint32 a = u16(offset), b = u16(offset + 2);
        return m_big ? (a << 16 | b) : (b << 16 | a);
    }
    bool bigEndian() const { return m_big; }

private:
    const QByteArray &m_data;
    qint64 m_begin;
    qint64 m_end;
    bool m_big;
};

// Gives the byte size of one element of a TIFF field type, with 0 for codes not listed.
int tiffTypeSize(quint16 type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11: return 4;
    case 5:
    case 10:
    case 12: return 8;
    default: return 0;
    }
}

// Finds a tag in the first directory of a TIFF structure starting at the reader's origin.
std::optional<ImageHeaders::Tag> tiffTag(const Reader &r, quint16 wanted)
{
    // The offset of the first directory sits at byte 4 of the header.
    const quint32 ifd = r.u32(4);
    if (!r.has(ifd, 2))
        return std::nullopt;
    const int count = qMin<int>(r.u16(ifd), ImageHeaders::MaxTiffEntries);
    for (int i = 0; i < count; ++i) {
        // Each entry is 12 bytes after the 2-byte count: tag, type, count, then value or offset.
        const qint64 e = qint64(ifd) + 2 + qint64(i) * 12;
        if (!r.has(e, 12))
            return std::nullopt;
        if (r.u16(e) != wanted)
            continue;
        ImageHeaders::Tag tag;
        tag.type = r.u16(e + 2);
        const qint64 n = r.u32(e + 4);
        const int size = tiffTypeSize(tag.type);
        // A tag of unknown type is returned with an empty value.
        if (size == 0)
            return tag;
        // A count of up to 2^32-1 times 8 still fits in qint64 before the cap is applied.
        const qint64 total = n * size;
        if (total > ImageHeaders::MaxTagBytes)
            return std::nullopt;
        // Values of four bytes or fewer are held in the entry itself; longer ones are at an offset
        // from the origin.
        const qint64 at = total <= 4 ? e + 8 : qint64(r.u32(e + 8));
        if (!r.has(at, total))
            return std::nullopt;
        // Elements in little-endian order, as image properties hand them out.
        const int elem = (tag.type == 5 || tag.type == 10) ? 4 : size;
        tag.value.resize(total);
        for (qint64 k = 0; k < total; k += elem) {
            for (int b = 0; b < elem; ++b) {
                const qint64 src = r.bigEndian() ? at + k + (elem - 1 - b) : at + k + b;
                tag.value[k + b] = char(r.u8(src));
            }
        }
        return tag;
    }
    return std::nullopt;
}

std::optional<Reader> tiffReader(const QByteArray &data, qint64 begin, qint64 end)
{
    Reader probe(data, begin, end, false);
    if (!probe.has(0, 8))
        return std::nullopt;
    // "II" marks little-endian data and "MM" big-endian; anything else is refused.
    const quint8 a = probe.u8(0), b = probe.u8(1);
    bool big;
    if (a == 'I' && b == 'I')
        big = false;
    else if (a == 'M' && b == 'M')
        big = true;
    else
        return std::nullopt;
    Reader r(data, begin, end, big);
    if (r.u16(2) != 42)
        return std::nullopt;
    return r;
}

} // namespace

int ImageHeaders::exifOrientation(const QByteArray &tiff)
{
    const auto r = tiffReader(tiff, 0, tiff.size());
    const auto tag = r ? tiffTag(*r, 0x112) : std::nullopt;
    if (!tag || tag->type != 3 || tag->value.size() != 2)
        return 1;
    // tiffTag has already normalised the value to little-endian, so it is assembled low byte
    // first.
    return Orientation(quint8(tag->value[0]) | quint8(tag->value[1]) << 8).tag();
}

quint32 ImageHeaders::pngCrc(const char *typeAndData, qint64 size)
{
    // The lookup table is built once, on the first call, as a function-local static.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts with all bits set and is inverted at the end, as PNG's CRC requires.
    quint32 c = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        c = table[(c ^ quint8(typeAndData[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace imaging::standin
