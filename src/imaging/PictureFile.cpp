#include "imaging/PictureFile.h"

#include "imaging/MemoryRoom.h"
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

struct PictureFile::Open
{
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
    file.shown = shown;
    int error = 0;
    file.fd = SystemReason::openRegular(path, &error);
    if (file.fd < 0)
        return refused(error == ENOENT || error == ENOTDIR
                           ? DoorTexts::missing(shown)
                           : DoorTexts::unreadable(shown, SystemReason::reasonOf(error)));
    if (::fstat(file.fd, &file.info) != 0)
        return refused(DoorTexts::unreadable(shown, SystemReason::reasonOf(errno)));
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
        return refused(DoorTexts::unreadable(shown, SystemReason::reasonOf(errno)));
    if ((have < wanted && have != size) || have > size)
        return refused(DoorTexts::changed(shown));
    out.bytes.truncate(have);
    // The start looked at before the rest is read. A refusal of what the bytes say stands only
    // for a file that held still meanwhile; one that changed is named so.
    out.kind = pictureKind(out.bytes);
    if (out.kind == PictureKind::None && !out.bytes.isEmpty())
        return refused(out.held(DoorTexts::unknown(row, out.bytes, shown)));
    if (out.kind == PictureKind::Metafile && !row.metafiles)
        return refused(out.held(DoorTexts::notAPicture(row, shown)));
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
    return PictureBytes::ofFile(m_open->fd, m_open->info.st_size, bytes);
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
    const QString &shown = file->shown;
    const auto refuse = [&](const PictureRefusal &why) {
        bytes = QByteArray();
        refused = why;
        return false;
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
    if (have <= size) {
        const qint64 n = readFileAt(file->fd, data + have, have, size + 1 - have);
        if (n < 0)
            return refuse(DoorTexts::unreadable(shown, SystemReason::reasonOf(errno)));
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
