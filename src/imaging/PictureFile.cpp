#include "imaging/PictureFile.h"

#include "imaging/JpegDecoder.h"
#include "imaging/MemoryRoom.h"
#include "imaging/PngDecoder.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

namespace {

// Bytes read of a file's start before the rest: the headers the early checks read lie in them.
constexpr qint64 HeadBytes = 64 * 1024;
constexpr qint64 LargePage = 2 * 1024 * 1024;
// A PNG's rest is read in steps, its chunks counted after each.
constexpr qint64 PngStepBytes = 1024 * 1024;

// Whether two looks at a file saw the same file, of the same size, neither written nor cut
// nor its data changed between them. The system gives a change after a look a time of its own,
// finer than its clock's tick.
bool same(const struct stat &before, const struct stat &now)
{
    return now.st_ino == before.st_ino && now.st_dev == before.st_dev && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

bool sameAsBefore(int fd, const struct stat &before)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && same(before, now);
}

quint32 bigEndian32(const uchar *d)
{
    return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
}

// A JPEG of the segments the readers of headers read, taken from the file's segments before its
// first scan: its start, its first JFIF block (the density), its first EXIF block (the
// orientation) and its frame (the components). Segments are read by their lengths alone; the
// rest is passed over unread.
QByteArray jpegHeader(const PictureBytes &file)
{
    QByteArray header("\xFF\xD8", 2);
    bool jfif = false, exif = false, frame = false;
    qint64 at = 2;
    for (int segments = 0; segments <= JpegDecoder::MaxSegments && at + 4 <= file.size(); ++segments) {
        uchar d[4 + 6];
        if (file.readAt(at, d, 4) != 4 || d[0] != 0xFF)
            break;
        const uchar marker = d[1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        qint64 length = d[2] << 8 | d[3];
        if (length < 2)
            length = 2;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        bool wanted = isFrame && !frame;
        if ((marker == 0xE0 && !jfif) || (marker == 0xE1 && !exif)) {
            const qint64 n = file.readAt(at + 4, d + 4, 6);
            if (marker == 0xE0 && n >= 5 && std::memcmp(d + 4, "JFIF\0", 5) == 0)
                wanted = jfif = true;
            if (marker == 0xE1 && n >= 6 && std::memcmp(d + 4, "Exif\0\0", 6) == 0)
                wanted = exif = true;
        }
        if (wanted) {
            frame = frame || isFrame;
            const qsizetype from = header.size();
            header.resize(from + qsizetype(2 + length));
            if (file.readAt(at, header.data() + from, 2 + length) != 2 + length) {
                header.truncate(from);
                break;
            }
        }
        at += 2 + length;
    }
    return header + QByteArray("\xFF\xD9", 2);
}

// A PNG of the chunks the readers of headers read, taken from the file's chunks before its
// image data: its signature, IHDR, PLTE, tRNS and pHYs, and an end. Chunks are read by their
// lengths alone; the rest is passed over unread.
QByteArray pngHeader(const PictureBytes &file)
{
    QByteArray header(8, Qt::Uninitialized);
    if (file.readAt(0, header.data(), 8) != 8)
        return {};
    for (qint64 at = 8, chunks = 0; chunks <= PngDecoder::MaxChunks && at + 12 <= file.size(); ++chunks) {
        uchar d[8];
        if (file.readAt(at, d, 8) != 8)
            break;
        const quint32 length = bigEndian32(d);
        if (length > 0x7FFFFFFFu || std::memcmp(d + 4, "IDAT", 4) == 0 || std::memcmp(d + 4, "IEND", 4) == 0)
            break;
        const bool wanted = std::memcmp(d + 4, "IHDR", 4) == 0 || std::memcmp(d + 4, "PLTE", 4) == 0 ||
                            std::memcmp(d + 4, "tRNS", 4) == 0 || std::memcmp(d + 4, "pHYs", 4) == 0;
        if (wanted && length <= PngDecoder::MaxChunkBytes) {
            const qsizetype from = header.size();
            header.resize(from + qsizetype(12 + length));
            if (file.readAt(at, header.data() + from, 12 + qint64(length)) != 12 + qint64(length)) {
                header.truncate(from);
                break;
            }
        }
        at += 12 + qint64(length);
    }
    return header + QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
}

} // namespace

struct PictureFile::Open
{
    Door door = Door::Loader;
    QString shown;
    int fd = -1;
    struct stat info = {};
    ~Open()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

PictureFile PictureFile::open(Door door, const QString &path)
{
    const DoorRow &row = DoorTexts::row(door);
    const QString shown = QDir::toNativeSeparators(path);
    PictureFile out;
    const auto refused = [&](const PictureRefusal &why) {
        out.bytes = QByteArray();
        out.refused = why;
        out.m_open.reset();
        return out;
    };
    if (path.isEmpty())
        return refused(DoorTexts::missing(shown));
    // Looked at before it is opened: a change the opening sets off (a writer woken by it)
    // comes after this look, and shows.
    struct stat looked;
    const bool lookedAt = ::stat(QFile::encodeName(path).constData(), &looked) == 0;
    out.m_open = std::make_shared<Open>();
    Open &file = *out.m_open;
    file.door = door;
    file.shown = shown;
    int error = 0;
    file.fd = SystemReason::openRegular(path, &error);
    if (file.fd < 0)
        return refused(error == ENOENT || error == ENOTDIR
                           ? DoorTexts::missing(shown)
                           : DoorTexts::unreadable(shown, SystemReason::fromErrno(error)));
    if (::fstat(file.fd, &file.info) != 0)
        return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
    if (lookedAt && !same(looked, file.info))
        return refused(DoorTexts::changed(shown));
    const qint64 size = file.info.st_size;
    // A file that says it is over the cap is refused by its size, before any of it is read.
    if (size > row.maxBytes)
        return refused(DoorTexts::overCap(row, shown));
    // One byte more than the file says it has, to see a file that grew.
    const qint64 wanted = qMin(size + 1, HeadBytes);
    out.bytes = QByteArray(wanted, Qt::Uninitialized);
    const qint64 have = readFileAt(file.fd, out.bytes.data(), 0, wanted);
    if (have < 0)
        return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
    if ((have < wanted && have != size) || have > size)
        return refused(DoorTexts::changed(shown));
    out.bytes.truncate(have);
    // The start looked at before the rest is read. A refusal of what the bytes say stands only
    // for a file that held still meanwhile; one that changed is named so.
    out.kind = pictureKind(out.bytes);
    QString why;
    if (out.kind == PictureKind::None && !out.bytes.isEmpty())
        return refused(out.held(DoorTexts::unknown(row, out.bytes, shown)));
    if (out.kind == PictureKind::Metafile && !row.metafiles)
        return refused(out.held(DoorTexts::notAPicture(row, shown)));
    if (out.kind == PictureKind::Jpeg && JpegDecoder::refusedFromItsStart(out.bytes, &why))
        return refused(out.held(DoorTexts::tooMuchWork(why, shown)));
    return out;
}

PictureFile PictureFile::read(Door door, const QString &path)
{
    PictureFile file = open(door, path);
    if (!file.refused.refused())
        file.readRest();
    return file;
}

PictureBytes PictureFile::stream() const
{
    if (!m_open)
        return PictureBytes(bytes);
    const PictureBytes whole = PictureBytes::ofFile(m_open->fd, m_open->info.st_size, QByteArray());
    const QByteArray header = kind == PictureKind::Jpeg  ? jpegHeader(whole)
                              : kind == PictureKind::Png ? pngHeader(whole)
                                                         : bytes;
    return PictureBytes::ofFile(m_open->fd, m_open->info.st_size, header);
}

PictureRefusal PictureFile::held(const PictureRefusal &why) const
{
    if (!m_open || sameAsBefore(m_open->fd, m_open->info))
        return why;
    return DoorTexts::changed(m_open->shown);
}

bool PictureFile::readRest()
{
    if (!m_open)
        return !refused.refused();
    // Let go of the file however this ends: what was read is all there is of it.
    const std::shared_ptr<Open> file = std::exchange(m_open, nullptr);
    const DoorRow &row = DoorTexts::row(file->door);
    const QString &shown = file->shown;
    const auto refuse = [&](const PictureRefusal &why) {
        bytes = QByteArray();
        refused = why;
        return false;
    };
    const auto refusedByItsBytes = [&](const PictureRefusal &why) {
        return refuse(sameAsBefore(file->fd, file->info) ? why : DoorTexts::changed(shown));
    };
    const qint64 size = file->info.st_size;
    const QByteArray head = bytes;
    if (!roomFor(size + 1))
        return refuse(DoorTexts::outOfMemory(shown));
    // Room for the file's own size and one byte more, to see a file that grew; pages not yet
    // read are not touched.
    bytes = QByteArray(size + 1, Qt::Uninitialized);
    if (bytes.isNull())
        return refuse(DoorTexts::outOfMemory(shown));
    char *data = bytes.data();
    // A large file's buffer in large pages where the kernel gives them, as a large picture's
    // pixels are (FreshPicture): a fault for each small page costs more than reading into it.
    if (size + 1 >= 2 * LargePage) {
        const auto first = (reinterpret_cast<quintptr>(data) + LargePage - 1) & ~quintptr(LargePage - 1);
        const auto end = (reinterpret_cast<quintptr>(data) + quintptr(size) + 1) & ~quintptr(LargePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
    }
    std::memcpy(data, head.constData(), size_t(head.size()));
    qint64 have = head.size();
    while (kind == PictureKind::Png && have < size) {
        if (PngDecoder::chunks(reinterpret_cast<const uchar *>(data), have) > PngDecoder::MaxChunks)
            return refusedByItsBytes(DoorTexts::ofPng(row, PngDecoder::Outcome::TooMuchWork, shown));
        const qint64 step = qMin(PngStepBytes, size + 1 - have);
        const qint64 n = readFileAt(file->fd, data + have, have, step);
        if (n < 0)
            return refuse(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
        have += n;
        if (n < step)
            break;
    }
    if (have <= size) {
        const qint64 n = readFileAt(file->fd, data + have, have, size + 1 - have);
        if (n < 0)
            return refuse(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
        have += n;
    }
    // Shorter or longer than it said when it was opened, or changed in place: being written,
    // cut or replaced.
    if (have != size || !sameAsBefore(file->fd, file->info))
        return refuse(DoorTexts::changed(shown));
    bytes.truncate(size);
    return true;
}

} // namespace imaging
