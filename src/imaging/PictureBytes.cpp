/*
 * Serves a picture's bytes from one of two places: the array in memory, or positioned reads of an
 * open file. ByteWindow sits over a PictureBytes and keeps one buffer of the file, refilled only
 * when a request falls outside it. It holds the PictureBytes by reference, so that object must
 * outlive the window.
 */
#include "imaging/PictureBytes.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace imaging {

PictureBytes::PictureBytes(const QByteArray &bytes) : m_bytes(bytes), m_size(bytes.size()) {}

PictureBytes PictureBytes::ofFile(int fd, qint64 size, const QByteArray &start)
{
    PictureBytes b;
    b.m_bytes = start;
    b.m_fd = fd;
    b.m_size = size;
    // One flag shared by every copy, so a short read through any copy shows in cutShort() of all
    // of them.
    b.m_cut = std::make_shared<bool>(false);
    return b;
}

qint64 PictureBytes::readAt(qint64 at, void *out, qint64 count) const
{
    // A request out of range gives 0, not -1.
    if (at < 0 || count <= 0 || at >= m_size)
        return 0;
    // With size 100, at 90 and count 20, only 10 bytes are asked for.
    count = qMin(count, m_size - at);
    if (m_fd < 0) {
        std::memcpy(out, m_bytes.constData() + at, size_t(count));
        return count;
    }
    // A refused read returns -1, which also differs from count, so it marks the file cut too.
    const qint64 done = readFileAt(m_fd, out, at, count);
    // Shorter than it said, or a read refused: either way not the file that was opened.
    if (done != count)
        *m_cut = true;
    return done;
}

qint64 readFileAt(int fd, void *out, qint64 at, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, static_cast<char *>(out) + done, size_t(count - done), off_t(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Zero means the file ended early; the caller sees the shorter count.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool PictureBytes::sameAs(const PictureBytes &other) const
{
    if (m_size != other.m_size || inMemory() != other.inMemory())
        return false;
    return inMemory() ? m_bytes.constData() == other.m_bytes.constData() : m_fd == other.m_fd;
}

bool PictureBytes::cutShort() const
{
    return m_cut && *m_cut;
}

ByteWindow::ByteWindow(const PictureBytes &bytes, qint64 windowBytes) : m_bytes(bytes)
{
    if (!bytes.inMemory())
        m_buffer = QByteArray(qsizetype(windowBytes), Qt::Uninitialized);
}

const uchar *ByteWindow::at(qint64 offset, qint64 count, qint64 *available)
{
    *available = 0;
    if (offset < 0 || offset >= m_bytes.size())
        return nullptr;
    if (m_bytes.inMemory()) {
        *available = m_bytes.size() - offset;
        return reinterpret_cast<const uchar *>(m_bytes.start().constData()) + offset;
    }
    // A request never asks for more than the buffer holds; wanted trims it further at the end of
    // the bytes.
    count = qMin<qint64>(count, m_buffer.size());
    const qint64 wanted = qMin(count, m_bytes.size() - offset);
    // Refills only when the span asked for is not wholly inside the current window. The refill
    // then reads a whole buffer starting at offset.
    if (offset < m_start || offset + wanted > m_start + m_length) {
        const qint64 n = m_bytes.readAt(offset, m_buffer.data(), m_buffer.size());
        // On a refused read the window is emptied, so the next call reads again.
        if (n < 0) {
            m_length = 0;
            return nullptr;
        }
        m_start = offset;
        m_length = n;
    }
    *available = m_start + m_length - offset;
    return *available > 0 ? reinterpret_cast<const uchar *>(m_buffer.constData()) + (offset - m_start) : nullptr;
}

} // namespace imaging
