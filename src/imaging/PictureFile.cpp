#include "imaging/PictureFile.h"

#include "imaging/JpegDecoder.h"
#include "imaging/MemoryRoom.h"
#include "imaging/PictureKind.h"
#include "imaging/PngDecoder.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>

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

// Reads `count` bytes at `at` of the file into `out`, as many calls as it takes: what was read
// (less at the file's end), or -1 with errno set.
qint64 readAt(int fd, char *out, qint64 at, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, size_t(count - done), off_t(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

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

} // namespace

PictureFile PictureFile::read(Door door, const QString &path)
{
    const DoorRow &row = DoorTexts::row(door);
    const QString shown = QDir::toNativeSeparators(path);
    PictureFile out;
    const auto refused = [&](const PictureRefusal &why) {
        out.bytes = QByteArray();
        out.refused = why;
        return out;
    };
    if (path.isEmpty())
        return refused(DoorTexts::missing(shown));
    // Looked at before it is opened: a change the opening sets off (a writer woken by it)
    // comes after this look, and shows.
    struct stat looked;
    const bool lookedAt = ::stat(QFile::encodeName(path).constData(), &looked) == 0;
    Descriptor file;
    int error = 0;
    file.fd = SystemReason::openRegular(path, &error);
    if (file.fd < 0)
        return refused(error == ENOENT || error == ENOTDIR
                           ? DoorTexts::missing(shown)
                           : DoorTexts::unreadable(shown, SystemReason::fromErrno(error)));
    struct stat info;
    if (::fstat(file.fd, &info) != 0)
        return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
    if (lookedAt && !same(looked, info))
        return refused(DoorTexts::changed(shown));
    const qint64 size = info.st_size;
    // A file that says it is over the cap is refused by its size, before any of it is read.
    if (size > row.maxBytes)
        return refused(DoorTexts::overCap(row, shown));
    // Read from its start, a refusal of what the bytes say stands only for a file that held
    // still meanwhile; one that changed is named so.
    const auto refusedByItsBytes = [&](const PictureRefusal &why) {
        return refused(sameAsBefore(file.fd, info) ? why : DoorTexts::changed(shown));
    };
    if (size + 1 > memoryRoom())
        return refused(DoorTexts::outOfMemory(shown));
    // Room for the file's own size and one byte more, to see a file that grew; pages not yet
    // read are not touched.
    out.bytes = QByteArray(size + 1, Qt::Uninitialized);
    if (out.bytes.isNull())
        return refused(DoorTexts::outOfMemory(shown));
    char *data = out.bytes.data();
    // A large file's buffer in large pages where the kernel gives them, as a large picture's
    // pixels are (FreshPicture): a fault for each small page costs more than reading into it.
    if (size + 1 >= 2 * LargePage) {
        const auto first = (reinterpret_cast<quintptr>(data) + LargePage - 1) & ~quintptr(LargePage - 1);
        const auto end = (reinterpret_cast<quintptr>(data) + quintptr(size) + 1) & ~quintptr(LargePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
    }
    qint64 have = readAt(file.fd, data, 0, qMin(size + 1, HeadBytes));
    if (have < 0)
        return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
    if (have < qMin(size + 1, HeadBytes) && have != size)
        return refused(DoorTexts::changed(shown));
    // The start looked at before the rest is read.
    {
        const QByteArray head = QByteArray::fromRawData(data, qMin(have, size));
        const PictureKind kind = pictureKind(head);
        QString why;
        if (kind == PictureKind::None && head.size() > 0)
            return refusedByItsBytes(DoorTexts::unknown(row, head, shown));
        if (kind == PictureKind::Metafile && !row.metafiles)
            return refusedByItsBytes(DoorTexts::notAPicture(row, shown));
        if (kind == PictureKind::Jpeg && JpegDecoder::refusedFromItsStart(head, &why))
            return refusedByItsBytes(DoorTexts::tooMuchWork(why, shown));
        while (kind == PictureKind::Png && have < size) {
            if (PngDecoder::chunks(reinterpret_cast<const uchar *>(data), have) > PngDecoder::MaxChunks)
                return refusedByItsBytes(DoorTexts::ofPng(row, PngDecoder::Outcome::TooMuchWork, shown));
            const qint64 step = qMin(PngStepBytes, size + 1 - have);
            const qint64 n = readAt(file.fd, data + have, have, step);
            if (n < 0)
                return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
            have += n;
            if (n < step)
                break;
        }
    }
    if (have <= size) {
        const qint64 n = readAt(file.fd, data + have, have, size + 1 - have);
        if (n < 0)
            return refused(DoorTexts::unreadable(shown, SystemReason::fromErrno(errno)));
        have += n;
    }
    // Shorter or longer than it said when it was opened, or changed in place: being written,
    // cut or replaced.
    if (have != size || !sameAsBefore(file.fd, info))
        return refused(DoorTexts::changed(shown));
    out.bytes.truncate(size);
    return out;
}

} // namespace imaging
