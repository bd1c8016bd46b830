/*
 * Rebuilds whole picture files from resource bytes that lack their file headers: a packed bitmap
 * gets a 14-byte BMP header, and an icon or cursor group gets an ICO or CUR directory built over
 * its images. Every field is read through one bounds check that raises error 9, and a size too
 * large for its header field raises error 6. iconFile takes its bit counts from groupEntries and
 * writes the images one after another behind the directory.
 */
#include "imaging/ResourceFiles.h"

#include "imaging/RuntimeError.h"

#include <QtEndian>

namespace imaging {

namespace {

// A negative offset, or a field reaching past the end, raises error 9 instead of reading outside
// the bytes.
const uchar *at(const QByteArray &b, qint64 offset, qint64 length)
{
    if (offset < 0 || offset + length > b.size())
        throw RuntimeError(9);
    return reinterpret_cast<const uchar *>(b.constData()) + offset;
}

quint16 le16(const QByteArray &b, qint64 offset)
{
    return qFromLittleEndian<quint16>(at(b, offset, 2));
}

quint32 le32(const QByteArray &b, qint64 offset)
{
    return qFromLittleEndian<quint32>(at(b, offset, 4));
}

// Writes are not checked: callers size the file before writing into it.
void put16(QByteArray &b, qint64 offset, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + offset);
}

void put32(QByteArray &b, qint64 offset, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + offset);
}

} // namespace

QByteArray ResourceFiles::bitmapFile(const QByteArray &packed)
{
    qint64 headerSize = le32(packed, 0);
    qint64 pixels = 0; // offset of the pixels within the packed bitmap
    // A 12-byte header has 3-byte palette entries, so 8 bits puts the pixels at 12 + 3 x 256 =
    // 780.
    if (headerSize == 12) {
        const int bits = le16(packed, 10);
        pixels = bits <= 8 ? 12 + 3 * (qint64(1) << bits) : 12;
    } else {
        const int bits = le16(packed, 14);
        const qint64 used = le32(packed, 32);
        if (bits > 8) {
            // Bitfield compression with a 40-byte header is followed by three 4-byte masks, which
            // the offset must skip.
            if (*at(packed, 16, 1) == 3 && (bits == 16 || bits == 32) && headerSize == 40)
                headerSize = 52; // three colour masks follow the header
            pixels = headerSize + 4 * used;
        } else {
            // A used count of 0 means a full palette: 4 bits with a 40-byte header gives 40 + 64 =
            // 104, and the file header then says 118.
            pixels = headerSize + 4 * (used ? used : qint64(1) << bits);
        }
    }
    const qint64 fileSize = 14 + qint64(packed.size());
    if (pixels + 14 > 0xFFFFFFFFLL || fileSize > 0xFFFFFFFFLL)
        throw RuntimeError(6);
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, quint32(fileSize));
    put32(file, 10, quint32(pixels + 14));
    return file + packed;
}

QList<ResourceFiles::GroupEntry> ResourceFiles::groupEntries(const QByteArray &group)
{
    QList<GroupEntry> entries;
    // A trailing part-entry shorter than 14 bytes is dropped.
    for (qint64 e = 6; e + 14 <= group.size(); e += 14)
        entries.append({*at(group, e + 6, 1), le16(group, e + 12)});
    return entries;
}

QByteArray ResourceFiles::iconFile(const QByteArray &group, const QList<QByteArray> &images, bool cursor)
{
    const QList<GroupEntry> entries = groupEntries(group);
    const qint64 skip = cursor ? 4 : 0;
    // Images or entries beyond the shorter list are left out.
    const qint64 n = qMin<qint64>(entries.size(), images.size());
    // Sized from the images as they are, whatever the group says about them.
    qint64 total = 6 + 16 * n;
    for (qint64 i = 0; i < n; ++i) {
        if (images[i].size() < skip)
            throw RuntimeError(9);
        total += images[i].size() - skip;
    }
    if (total > 0x7FFFFFFFLL)
        throw RuntimeError(6);
    QByteArray file(total, '\0');
    file.replace(0, 6, QByteArray(reinterpret_cast<const char *>(at(group, 0, 6)), 6));
    qint64 offset = 6 + 16 * n;
    for (qint64 i = 0; i < n; ++i) {
        const QByteArray image = images[i].mid(skip);
        qint64 width = 0, height = 0;
        int bits = 0;
        // A PNG's width, height, bit depth and colour type are read from its image header chunk;
        // colour types 4 and 6 carry alpha.
        if (image.startsWith("\x89PNG")) {
            width = qFromBigEndian<quint32>(at(image, 16, 4));
            height = qFromBigEndian<quint32>(at(image, 20, 4));
            const int declared = entries[i].bitCount;
            const int colourType = *at(image, 25, 1);
            bits = !cursor && declared >= 1 && declared <= 32 ? declared
                   : colourType == 4 || colourType == 6       ? 32
                   : colourType == 2                          ? 24
                                                              : *at(image, 24, 1);
        } else {
            width = qint32(le32(image, 4));
            // The stored height covers the colour and the mask, so it is halved.
            height = qint32(le32(image, 8)) / 2;
            bits = le16(image, 14);
        }
        const qint64 entry = 6 + 16 * i;
        // A side of 256 or more is written as 0.
        file[entry] = char(width > 255 ? 0 : width & 0xFF);
        file[entry + 1] = char(height > 255 ? 0 : height & 0xFF);
        // 4 bits gives a colour count of 16; 8 bits or more gives 0.
        file[entry + 2] = char(bits >= 0 && bits < 8 ? 1 << bits : 0);
        if (cursor) {
            // The cursor's 4-byte hot spot takes the place of the planes and bit count.
            file.replace(entry + 4, 4, images[i].left(4));
        } else {
            put16(file, entry + 4, 1);
            put16(file, entry + 6, quint16(bits & 0xFF));
        }
        put32(file, entry + 8, quint32(image.size()));
        put32(file, entry + 12, quint32(offset));
        file.replace(offset, image.size(), image);
        offset += image.size();
    }
    return file;
}

} // namespace imaging
