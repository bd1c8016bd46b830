#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace imaging {

// A picture's bytes as its plan and its decoders read them: whole in memory, or read from its
// open file as they are asked for (PictureFile::stream), so that a door whose caller keeps no
// bytes never holds the file. Either way the decoders see the same bytes and make the same
// picture. A file read shorter than it said it was (cut while read) is noted: cutShort().
// Copies share one file; reads are positioned (pread), so any copy may read anywhere.
class PictureBytes
{
public:
    PictureBytes() = default;
    // The bytes in memory.
    explicit PictureBytes(const QByteArray &bytes);
    // `fd`, `size` bytes long, read as asked (kept open by the caller while this is read);
    // `start` its first bytes, as read when it was opened (see start()).
    static PictureBytes ofFile(int fd, qint64 size, const QByteArray &start);

    qint64 size() const { return m_size; }
    bool inMemory() const { return m_fd < 0; }
    // In memory: the bytes whole. Of a file: its start, as read when it was opened (up to
    // 64 KB): enough to know its kind.
    const QByteArray &start() const { return m_bytes; }
    // Whether `other` are these very bytes: the same array in memory, or the same open file.
    bool sameAs(const PictureBytes &other) const;
    // Reads up to `count` bytes at `at` into `out`: as many as there are up to the end, or -1
    // for a read the system refused (errno set). A file that ends before its size is noted.
    qint64 readAt(qint64 at, void *out, qint64 count) const;
    // True when a read of the file found it shorter than its size, or the system refused one.
    bool cutShort() const;

private:
    QByteArray m_bytes; // whole, or the start of a file
    int m_fd = -1;
    qint64 m_size = 0;
    std::shared_ptr<bool> m_cut; // shared by copies: any of them may read the file
};

// Reads `count` bytes at `at` of the open file `fd` into `out`, as many calls as it takes: what
// was read (less at the file's end), or -1 for a read the system refused (errno set).
qint64 readFileAt(int fd, void *out, qint64 at, qint64 count);

// Reads forward through a picture's bytes a window at a time: at(offset, count) points at
// least at `count` bytes there (fewer only at the end), read into a buffer of its own for a
// file, the bytes themselves in memory. A walk over segments or chunks holds one window.
class ByteWindow
{
public:
    explicit ByteWindow(const PictureBytes &bytes, qint64 windowBytes = 64 * 1024);
    // The bytes at `offset`; *available (at least `count` unless the end comes first, and
    // never more than the window) how many follow it there. Null past the end or on an error.
    const uchar *at(qint64 offset, qint64 count, qint64 *available);
    qint64 size() const { return m_bytes.size(); }

private:
    const PictureBytes &m_bytes;
    QByteArray m_buffer;
    qint64 m_start = 0;  // the window's offset in the bytes
    qint64 m_length = 0; // bytes in it
};

} // namespace imaging
