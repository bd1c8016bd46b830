#pragma once

#include <QByteArray>

#include <memory>

namespace imaging::standin {

// One copy of a file's bytes with a read position, shared by every decoder of a load
// and by the managed picture that keeps the original bytes. The last shared_ptr frees it.
class ByteStream
{
public:
    explicit ByteStream(QByteArray data = {});

    const QByteArray &data() const { return m_data; }
    qint64 size() const { return m_data.size(); }
    qint64 position() const { return m_pos; }
    // Moves to an absolute position, clamped to the data.
    void seek(qint64 pos);
    // Reads up to n bytes from the position and advances it.
    QByteArray read(qint64 n);
    // A second stream over the same bytes with its own position (starting where this one is).
    std::shared_ptr<ByteStream> clone() const;

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

using StreamPtr = std::shared_ptr<ByteStream>;

} // namespace imaging::standin
