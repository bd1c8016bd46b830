#include "imaging/BmpDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace imaging {

namespace {

constexpr qint64 FileHeaderBytes = 14;
constexpr qint64 WindowBytes = 256 * 1024;

quint16 le16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

// One channel of a bit field, as 8 bits.
struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    quint32 most = 0; // the channel's largest value
    explicit Channel(quint32 m) : mask(m)
    {
        if (mask) {
            shift = std::countr_zero(mask);
            most = mask >> shift;
        }
    }
    int of(quint32 v) const { return most == 0 ? 0 : int((((v & mask) >> shift) * 255u + most / 2) / most); }
};

// The colour table, 256 entries of which those past the file's are black.
struct Table
{
    QRgb colours[256];
};

bool readTable(const PictureBytes &bytes, const BmpDecoder::Header &h, Table *table)
{
    std::fill(std::begin(table->colours), std::end(table->colours), qRgb(0, 0, 0));
    const int entries = std::min(h.tableEntries, 256);
    if (entries == 0)
        return true;
    const qint64 length = qint64(entries) * h.tableEntryBytes;
    uchar raw[256 * 4];
    if (bytes.readAt(h.tableAt, raw, length) != length)
        return false;
    for (int i = 0; i < entries; ++i) {
        const uchar *e = raw + qsizetype(i) * h.tableEntryBytes;
        table->colours[i] = qRgb(e[2], e[1], e[0]);
    }
    return true;
}

// One stored row of direct colour or of indices made the picture's pixels.
void rowOf(const BmpDecoder::Header &h, const Table &table, const uchar *in, uchar *out)
{
    auto *pixels = reinterpret_cast<QRgb *>(out);
    const int width = h.size.width();
    switch (h.bits) {
    case 1:
    case 4:
    case 8: {
        const int bits = h.bits, perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = 0; x < width; ++x)
            pixels[x] = table.colours[(in[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask];
        return;
    }
    case 24:
        for (int x = 0; x < width; ++x, in += 3)
            pixels[x] = qRgb(in[2], in[1], in[0]);
        return;
    default: break;
    }
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    const bool transparent = h.pixels == RowPicture::Pixels::Alpha;
    for (int x = 0; x < width; ++x) {
        const quint32 v = h.bits == 16 ? le16(in + qsizetype(x) * 2) : le32(in + qsizetype(x) * 4);
        pixels[x] = transparent ? qRgba(red.of(v), green.of(v), blue.of(v), alpha.of(v))
                                : qRgb(red.of(v), green.of(v), blue.of(v));
    }
}

PictureReason readRows(const PictureBytes &bytes, const BmpDecoder::Header &h, const Table &table, RowPicture &picture)
{
    const qint64 rowBytes = h.rowBytes();
    ByteWindow window(bytes, std::max(WindowBytes, rowBytes));
    const int height = h.size.height();
    for (int s = 0; s < height; ++s) {
        qint64 available = 0;
        const uchar *in = window.at(h.pixelsAt + qint64(s) * rowBytes, rowBytes, &available);
        if (!in || available < rowBytes)
            return PictureReason::Damaged;
        const int y = h.topDown ? s : height - 1 - s;
        rowOf(h, table, in, picture.row(y));
        picture.put(y);
    }
    return PictureReason::None;
}

// Run-length data, 8 or 4 bits: runs of a colour, literal runs, ends of rows and moves down
// and to the right; pixels no run reaches take the table's first colour.
PictureReason readRuns(const PictureBytes &bytes, const BmpDecoder::Header &h, const Table &table, RowPicture &picture)
{
    const int width = h.size.width(), height = h.size.height();
    const bool four = h.bits == 4;
    const std::unique_ptr<uchar[]> indices(new (std::nothrow) uchar[size_t(width)]());
    if (!indices)
        return PictureReason::OutOfMemory;
    ByteWindow window(bytes, WindowBytes);
    qint64 at = h.pixelsAt;
    const auto next = [&]() -> int {
        qint64 available = 0;
        const uchar *p = window.at(at, 1, &available);
        if (!p)
            return -1;
        ++at;
        return *p;
    };
    int x = 0, s = 0; // the column, and the row counted in the file's order
    // Whether a run reached the row: the rows none reaches (those a move down or the end of the
    // picture passes over, thousands in a file of a few bytes) are all of the first colour.
    bool reached = false;
    // `n` rows ended: the row a run may have reached, then rows of the first colour.
    const auto endRows = [&](int n) {
        if (n > 0 && reached) {
            const int y = h.topDown ? s : height - 1 - s;
            auto *pixels = reinterpret_cast<QRgb *>(picture.row(y));
            for (int i = 0; i < width; ++i)
                pixels[i] = table.colours[indices[i]];
            picture.put(y);
            std::memset(indices.get(), 0, size_t(width));
            reached = false;
            ++s;
            --n;
        }
        const int y = h.topDown ? s : height - 1 - s;
        picture.putFilled(y, n, h.topDown ? 1 : -1, reinterpret_cast<const uchar *>(&table.colours[0]));
        s += n;
    };
    const auto set = [&](int n, const auto &indexOf) {
        for (int i = 0; i < n && x + i < width; ++i) {
            indices[x + i] = uchar(indexOf(i));
            reached = true;
        }
        x += n;
    };
    while (s < height) {
        const int count = next(), value = next();
        if (count < 0 || value < 0)
            return PictureReason::Damaged; // cut short
        if (count > 0) {
            set(count, [&](int i) { return four ? (i % 2 ? value & 15 : value >> 4) : value; });
            continue;
        }
        if (value == 0) { // end of the row
            endRows(1);
            x = 0;
        } else if (value == 1) { // end of the picture
            endRows(height - s);
        } else if (value == 2) { // a move right and down
            const int dx = next(), dy = next();
            if (dx < 0 || dy < 0)
                return PictureReason::Damaged;
            endRows(std::min(dy, height - s));
            x += dx;
        } else { // a literal run, padded to a whole word
            const int stored = four ? (value + 1) / 2 : value;
            qint64 available = 0;
            const uchar *p = window.at(at, stored, &available);
            if (!p || available < stored)
                return PictureReason::Damaged;
            set(value, [&](int i) { return four ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]; });
            at += stored + (stored & 1);
        }
    }
    return PictureReason::None;
}

} // namespace

BmpDecoder::Header BmpDecoder::readHeader(const PictureBytes &bytes)
{
    Header h;
    // The file header, the largest info header read and the masks after a short one.
    uchar d[FileHeaderBytes + 124 + 12] = {};
    const qint64 n = bytes.readAt(0, d, sizeof d);
    if (n < 18 || d[0] != 'B' || d[1] != 'M')
        return h;
    h.refused.reason = PictureReason::Damaged;
    const quint32 headerSize = le32(d + 14);
    qint64 width = 0, height = 0;
    int planes = 0;
    quint32 colorsUsed = 0;
    if (headerSize == 12) {
        if (n < 26)
            return h;
        width = le16(d + 18);
        height = le16(d + 20);
        planes = le16(d + 22);
        h.bits = le16(d + 24);
        h.tableEntryBytes = 3;
    } else if (headerSize >= 16) {
        if (n < FileHeaderBytes + std::min<qint64>(headerSize, 124))
            return h;
        width = qint32(le32(d + 18));
        height = qint32(le32(d + 22));
        planes = le16(d + 26);
        h.bits = le16(d + 28);
        h.compression = headerSize >= 20 ? le32(d + 30) : 0;
        colorsUsed = headerSize >= 36 ? le32(d + 46) : 0;
    } else {
        return h;
    }
    const int bits = h.bits;
    const quint32 c = h.compression;
    h.wrapsPicture = planes == 1 && bits == 0 && (c == 4 || c == 5);
    if (planes != 1 || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return h;
    if (!(c == 0 || (c == 1 && bits == 8) || (c == 2 && bits == 4) || (c == 3 && (bits == 16 || bits == 32))))
        return h;
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return h;
    h.topDown = height < 0;
    height = std::abs(height);
    h.size = QSize(int(std::min<qint64>(width, std::numeric_limits<qint32>::max())), int(height));
    if (!RowPicture::withinSize(width, height)) {
        h.refused = {PictureReason::TooLarge, {}};
        return h;
    }
    // Bit fields inside a header that holds them (Adobe's of 52 and 56 bytes, Windows' of 108
    // and 124), else in the 12 bytes after it.
    qint64 afterHeader = FileHeaderBytes + headerSize;
    if (c == 3) {
        const bool inside = headerSize == 52 || headerSize == 56 || headerSize >= 108;
        const uchar *masks = inside ? d + 54 : d + afterHeader;
        if (!inside && n < afterHeader + 12)
            return h;
        for (int i = 0; i < 3; ++i)
            h.masks[i] = le32(masks + 4 * i);
        h.masks[3] = inside && headerSize != 52 ? le32(d + 66) : 0;
        if (!inside)
            afterHeader += 12;
    } else if (bits == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (bits == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
    }
    h.pixels = h.masks[3] ? RowPicture::Pixels::Alpha : RowPicture::Pixels::Opaque;
    h.tableAt = afterHeader;
    h.tableEntries = int(std::min<quint32>(colorsUsed ? colorsUsed : bits <= 8 ? 1u << bits : 0, 1u << 24));
    const qint64 computed = h.tableAt + qint64(h.tableEntries) * h.tableEntryBytes;
    // The file's own offset of its rows, as Qt's reader takes it, where it points past the
    // header and into the file.
    const qint64 declared = le32(d + 10);
    h.pixelsAt = declared >= FileHeaderBytes + headerSize && declared < bytes.size() ? declared : computed;
    // Rows as stored that the file cannot hold: cut short, known before any row is read.
    if (c != 1 && c != 2 && h.pixelsAt + h.rowBytes() * height > bytes.size())
        return h;
    h.refused = {};
    return h;
}

qint64 BmpDecoder::workingBytes(const Header &header, int scale, int)
{
    return RowPicture::workingBytes(header.size, scale, header.pixels) + std::max(WindowBytes, header.rowBytes()) +
           header.size.width();
}

BmpDecoder::Result BmpDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int)
{
    Result result;
    result.refused = header.refused;
    if (header.refused.refused())
        return result;
    Table table;
    if (header.bits <= 8 && !readTable(bytes, header, &table)) {
        result.refused.reason = PictureReason::Damaged;
        return result;
    }
    RowPicture picture(header.size, scale, header.pixels);
    if (!picture.ready()) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    const bool runs = header.compression == 1 || header.compression == 2;
    result.refused.reason = runs ? readRuns(bytes, header, table, picture) : readRows(bytes, header, table, picture);
    if (!result.refused.refused())
        result.image = picture.picture();
    return result;
}

} // namespace imaging
