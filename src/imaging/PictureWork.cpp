#include "imaging/PictureWork.h"

#include "imaging/PictureCaps.h"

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
        if (++pages > PictureCaps::MaxTiffPages)
            return QStringLiteral("berkas TIFF ini terdiri atas lebih dari %1 halaman").arg(PictureCaps::MaxTiffPages);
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
            if (pieces > quint64(PictureCaps::MaxTiffPieces))
                return QStringLiteral("halaman %1 berkas TIFF ini terbagi atas %2 bagian (paling banyak %3)")
                    .arg(pages)
                    .arg(pieces)
                    .arg(PictureCaps::MaxTiffPieces);
        }
        const qint64 next = at + countBytes + qint64(entries) * entryBytes;
        directory = bigTiff ? u64(next) : u32(next);
    }
    return {};
}

} // namespace

QString PictureWork::excess(const QByteArray &bytes)
{
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) {
        const qsizetype frames = standin::ImageHeaders::readGif(bytes).delays.size();
        if (frames > PictureCaps::MaxGifFrames)
            return QStringLiteral("berkas GIF ini terdiri atas lebih dari %1 gambar").arg(PictureCaps::MaxGifFrames);
        return {};
    }
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) || startsWith(bytes, "II+\0", 4) ||
        startsWith(bytes, "MM\0+", 4))
        return tiffExcess(bytes);
    if ((startsWith(bytes, "\0\0\1\0", 4) || startsWith(bytes, "\0\0\2\0", 4)) && bytes.size() >= 6) {
        const int images = qFromLittleEndian<quint16>(bytes.constData() + 4);
        if (images > PictureCaps::MaxIconImages)
            return QStringLiteral("berkas ikon ini memuat %1 gambar (paling banyak %2)")
                .arg(images)
                .arg(PictureCaps::MaxIconImages);
    }
    return {};
}

} // namespace imaging
