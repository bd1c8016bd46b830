#include "imaging/standin/ImageHeaders.h"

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
        return offset >= 0 && n >= 0 && m_begin + offset + n <= m_end && m_begin + offset >= m_begin;
    }
    quint8 u8(qint64 offset) const { return has(offset, 1) ? quint8(m_data[m_begin + offset]) : 0; }
    quint16 u16(qint64 offset) const
    {
        if (!has(offset, 2))
            return 0;
        const quint16 a = u8(offset), b = u8(offset + 1);
        return m_big ? quint16(a << 8 | b) : quint16(b << 8 | a);
    }
    quint32 u32(qint64 offset) const
    {
        if (!has(offset, 4))
            return 0;
        const quint32 a = u16(offset), b = u16(offset + 2);
        return m_big ? (a << 16 | b) : (b << 16 | a);
    }
    QByteArray bytes(qint64 offset, qint64 n) const
    {
        return has(offset, n) ? m_data.mid(m_begin + offset, n) : QByteArray();
    }
    qint64 length() const { return m_end - m_begin; }
    bool bigEndian() const { return m_big; }

private:
    const QByteArray &m_data;
    qint64 m_begin;
    qint64 m_end;
    bool m_big;
};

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
    const quint32 ifd = r.u32(4);
    if (!r.has(ifd, 2))
        return std::nullopt;
    const int count = qMin<int>(r.u16(ifd), ImageHeaders::MaxTiffEntries);
    for (int i = 0; i < count; ++i) {
        const qint64 e = qint64(ifd) + 2 + qint64(i) * 12;
        if (!r.has(e, 12))
            return std::nullopt;
        if (r.u16(e) != wanted)
            continue;
        ImageHeaders::Tag tag;
        tag.type = r.u16(e + 2);
        const qint64 n = r.u32(e + 4);
        const int size = tiffTypeSize(tag.type);
        if (size == 0)
            return tag;
        const qint64 total = n * size;
        if (total > ImageHeaders::MaxTagBytes)
            return std::nullopt;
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

quint32 le32(const QByteArray &v, int index)
{
    const int o = index * 4;
    if (o + 4 > v.size())
        return 0;
    return quint32(quint8(v[o])) | quint32(quint8(v[o + 1])) << 8 | quint32(quint8(v[o + 2])) << 16 |
           quint32(quint8(v[o + 3])) << 24;
}

std::optional<Reader> tiffReader(const QByteArray &data, qint64 begin, qint64 end)
{
    Reader probe(data, begin, end, false);
    if (!probe.has(0, 8))
        return std::nullopt;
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
    const int value = quint8(tag->value[0]) | quint8(tag->value[1]) << 8;
    return value >= 1 && value <= 8 ? value : 1;
}

quint32 ImageHeaders::pngCrc(const char *typeAndData, qint64 size)
{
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
    quint32 c = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        c = table[(c ^ quint8(typeAndData[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::optional<ImageHeaders::Resolution> ImageHeaders::readTiffResolution(const QByteArray &data)
{
    const auto r = tiffReader(data, 0, data.size());
    if (!r)
        return std::nullopt;
    const auto xr = tiffTag(*r, 282);
    if (!xr || xr->type != 5 || xr->value.size() < 8)
        return std::nullopt;
    const auto yr = tiffTag(*r, 283);
    const auto unitTag = tiffTag(*r, 296);
    int unit = 2;
    if (unitTag && unitTag->type == 3 && unitTag->value.size() >= 2)
        unit = quint8(unitTag->value[0]) | quint8(unitTag->value[1]) << 8;
    if (unit != 2 && unit != 3)
        return std::nullopt;
    auto rational = [](const QByteArray &v) {
        const quint32 num = le32(v, 0), den = le32(v, 1);
        return den == 0 ? 0.0 : double(num) / double(den);
    };
    const double f = unit == 3 ? 2.54 : 1.0;
    const double x = rational(xr->value) * f;
    const double y = (yr && yr->type == 5 && yr->value.size() >= 8) ? rational(yr->value) * f : x;
    if (x <= 0)
        return std::nullopt;
    return Resolution{x, y > 0 ? y : x};
}

ImageHeaders::Gif ImageHeaders::readGif(const QByteArray &data)
{
    Gif out;
    Reader r(data, 0, data.size(), false);
    const QByteArray sig = r.bytes(0, 6);
    if (sig != "GIF87a" && sig != "GIF89a")
        return out;
    if (!r.has(0, 13))
        return out;
    out.screen = QSize(r.u16(6), r.u16(8));
    out.canvas = QRect(QPoint(0, 0), out.screen);
    qint64 pos = 13;
    const quint8 screenFlags = r.u8(10);
    if (screenFlags & 0x80)
        pos += 3 * (qint64(2) << (screenFlags & 7));
    quint32 pendingDelay = 0;

    // Skips a chain of sub-blocks; false on damage.
    auto skipBlocks = [&](qint64 &p) {
        while (r.has(p, 1)) {
            const quint8 n = r.u8(p);
            p += 1 + n;
            if (n == 0)
                return true;
        }
        return false;
    };

    while (r.has(pos, 1) && out.delays.size() < MaxGifImages) {
        const quint8 kind = r.u8(pos);
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            const quint8 label = r.u8(pos + 1);
            qint64 p = pos + 2;
            if (label == 0xF9 && r.u8(p) >= 4 && r.has(p, 5)) {
                pendingDelay = r.u16(p + 2);
            } else if (label == 0xFF && r.u8(p) == 11 && r.bytes(p + 1, 11) == "NETSCAPE2.0") {
                const qint64 sub = p + 12;
                if (r.u8(sub) >= 3 && r.u8(sub + 1) == 1 && r.has(sub, 4))
                    out.loopCount = r.u16(sub + 2);
            }
            if (!skipBlocks(p))
                break;
            pos = p;
        } else if (kind == 0x2C) {
            if (!r.has(pos, 10))
                break;
            const quint8 flags = r.u8(pos + 9);
            // Readers draw each image on a canvas that holds the screen and the image.
            out.canvas |= QRect(0, 0, r.u16(pos + 1) + r.u16(pos + 5), r.u16(pos + 3) + r.u16(pos + 7));
            qint64 p = pos + 10;
            if (flags & 0x80)
                p += 3 * (qint64(2) << (flags & 7));
            p += 1; // LZW minimum code size
            if (!skipBlocks(p))
                break;
            out.delays.append(pendingDelay);
            pendingDelay = 0;
            pos = p;
        } else {
            break;
        }
    }
    return out;
}

} // namespace imaging::standin
