#include "imaging/PictureWork.h"

#include "imaging/standin/ImageHeaders.h"

#include <QSet>
#include <QtEndian>

#include <cstring>

namespace imaging {

namespace {

bool startsWith(const QByteArray &d, const char *s, int n)
{
    return d.size() >= n && std::memcmp(d.constData(), s, size_t(n)) == 0;
}

// A frame header's marker: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool isFrameHeader(uchar m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

QString jpegExcess(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    struct Component
    {
        uchar id;
        qint64 blocks;
    };
    QList<Component> components;
    int scans = 0;
    qint64 visits = 0;
    qsizetype i = 2; // after the start-of-image marker
    while (i + 3 < n) {
        if (p[i] != 0xFF || p[i + 1] == 0xFF) {
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const qsizetype length = p[i + 2] << 8 | p[i + 3];
        const uchar *segment = p + i + 4;
        if (length < 2 || i + 2 + length > n)
            break; // damage: the decoder's own checks say so
        if (isFrameHeader(marker) && components.isEmpty() && length >= 8) {
            const qint64 height = segment[1] << 8 | segment[2];
            const qint64 width = segment[3] << 8 | segment[4];
            const int count = segment[5];
            if (count > PictureWork::MaxJpegComponents)
                return QStringLiteral("berkas JPEG ini memuat %1 komponen warna (paling banyak %2)")
                    .arg(count)
                    .arg(PictureWork::MaxJpegComponents);
            if (length < 8 + 3 * count)
                break;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < count; ++c) {
                hMax = qMax(hMax, segment[7 + 3 * c] >> 4);
                vMax = qMax(vMax, segment[7 + 3 * c] & 15);
            }
            for (int c = 0; c < count; ++c) {
                const int h = qMax(1, segment[7 + 3 * c] >> 4), v = qMax(1, segment[7 + 3 * c] & 15);
                const qint64 w = (width * h + hMax - 1) / hMax, t = (height * v + vMax - 1) / vMax;
                components.append({segment[6 + 3 * c], ((w + 7) / 8) * ((t + 7) / 8)});
            }
        } else if (marker == 0xDA && length >= 3) {
            if (++scans > PictureWork::MaxJpegScans)
                return QStringLiteral("berkas JPEG ini terdiri atas lebih dari %1 scan").arg(PictureWork::MaxJpegScans);
            const int count = segment[0];
            for (int c = 0; c < count && 1 + 2 * c < length - 2; ++c)
                for (const Component &component : std::as_const(components))
                    if (component.id == segment[1 + 2 * c])
                        visits += component.blocks;
            if (visits > PictureWork::MaxJpegBlockVisits)
                return QStringLiteral("scan berkas JPEG ini melewati lebih dari %1 juta blok (%2 scan)")
                    .arg(PictureWork::MaxJpegBlockVisits / (1024 * 1024))
                    .arg(scans);
        }
        i += 2 + length;
        if (marker == 0xDA) { // the scan's data runs to the next marker that is no stuffed byte or restart
            while (i + 1 < n) {
                const void *found = std::memchr(p + i, 0xFF, size_t(n - i - 1));
                if (!found) {
                    i = n;
                    break;
                }
                i = static_cast<const uchar *>(found) - p;
                const uchar next = p[i + 1];
                if (next != 0 && !(next >= 0xD0 && next <= 0xD7))
                    break;
                i += 2;
            }
        }
    }
    return {};
}

QString tiffExcess(const QByteArray &bytes)
{
    const bool big = bytes.startsWith("MM");
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 n = bytes.size();
    auto u16 = [&](qint64 at) -> quint64 {
        return at >= 0 && at + 2 <= n ? (big ? qFromBigEndian<quint16>(p + at) : qFromLittleEndian<quint16>(p + at))
                                      : 0;
    };
    auto u32 = [&](qint64 at) -> quint64 {
        return at >= 0 && at + 4 <= n ? (big ? qFromBigEndian<quint32>(p + at) : qFromLittleEndian<quint32>(p + at))
                                      : 0;
    };
    auto u64 = [&](qint64 at) -> quint64 {
        return at >= 0 && at + 8 <= n ? (big ? qFromBigEndian<quint64>(p + at) : qFromLittleEndian<quint64>(p + at))
                                      : 0;
    };
    const bool bigTiff = u16(2) == 43;
    const int countBytes = bigTiff ? 8 : 2, entryBytes = bigTiff ? 20 : 12;
    quint64 directory = bigTiff ? u64(8) : u32(4);
    QSet<quint64> seen;
    int pages = 0;
    while (directory != 0 && qint64(directory) < n && !seen.contains(directory)) {
        seen.insert(directory);
        if (++pages > PictureWork::MaxTiffPages)
            return QStringLiteral("berkas TIFF ini terdiri atas lebih dari %1 halaman").arg(PictureWork::MaxTiffPages);
        const qint64 at = qint64(directory);
        const quint64 entries = bigTiff ? u64(at) : u16(at);
        if (entries > quint64(n))
            break; // damage
        for (quint64 e = 0; e < entries; ++e) {
            const qint64 entry = at + countBytes + qint64(e) * entryBytes;
            const quint64 tag = u16(entry);
            if (tag != 273 && tag != 324) // strip or tile offsets
                continue;
            const quint64 pieces = bigTiff ? u64(entry + 4) : u32(entry + 4);
            if (pieces > quint64(PictureWork::MaxTiffPieces))
                return QStringLiteral("halaman %1 berkas TIFF ini terbagi atas %2 bagian (paling banyak %3)")
                    .arg(pages)
                    .arg(pieces)
                    .arg(PictureWork::MaxTiffPieces);
        }
        const qint64 next = at + countBytes + qint64(entries) * entryBytes;
        directory = bigTiff ? u64(next) : u32(next);
    }
    return {};
}

} // namespace

QString PictureWork::excess(const QByteArray &bytes)
{
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return jpegExcess(bytes);
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) {
        const qsizetype frames = standin::ImageHeaders::readGif(bytes).delays.size();
        if (frames > MaxGifFrames)
            return QStringLiteral("berkas GIF ini terdiri atas lebih dari %1 gambar").arg(MaxGifFrames);
        return {};
    }
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) || startsWith(bytes, "II+\0", 4) ||
        startsWith(bytes, "MM\0+", 4))
        return tiffExcess(bytes);
    if ((startsWith(bytes, "\0\0\1\0", 4) || startsWith(bytes, "\0\0\2\0", 4)) && bytes.size() >= 6) {
        const int images = qFromLittleEndian<quint16>(bytes.constData() + 4);
        if (images > MaxIconImages)
            return QStringLiteral("berkas ikon ini memuat %1 gambar (paling banyak %2)").arg(images).arg(MaxIconImages);
    }
    return {};
}

} // namespace imaging
