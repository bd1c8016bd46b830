/*
 * Holds one byte array with a read position kept within [0, size]; clone makes a separate stream
 * over the same bytes that starts at the same position.
 */
#include "imaging/standin/ByteStream.h"

namespace imaging::standin {

ByteStream::ByteStream(QByteArray data) : m_data(std::move(data)) {}

void ByteStream::seek(qint64 pos)
{
    m_pos = qBound<qint64>(0, pos, m_data.size());
}

QByteArray ByteStream::read(qint64 n)
{
    if (n <= 0)
        return {};
    // Because seek keeps m_pos within the data, take is never negative; at the end it is 0 and an
    // empty array comes back.
    const qint64 take = qMin<qint64>(n, m_data.size() - m_pos);
    QByteArray out = m_data.mid(m_pos, take);
    m_pos += take;
    return out;
}

std::shared_ptr<ByteStream> ByteStream::clone() const
{
    auto c = std::make_shared<ByteStream>(m_data);
    c->m_pos = m_pos;
    return c;
}

} // namespace imaging::standin
