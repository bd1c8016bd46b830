/*
 * Holds a list of students compactly, one packed record per row in large memory blocks, for a list
 * window. Each record is the row id (8 bytes), one length byte per column, a 4-byte length for
 * every cell of at least longCell bytes, then the UTF-8 texts of all columns back to back. Rows
 * are reached through chunks of record pointers, filled as appendRecord adds each record. read()
 * fills a table from a query and notes, per column, whether the held text is byte for byte what
 * the database returned.
 */
#include "students/StudentTable.h"

#include "data/Connection.h"
#include "data/RowCursor.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {
// The first block holds a class or two; each next one doubles up to the size
// of a huge page, so a short list claims little and a long one few blocks.
constexpr qsizetype firstBlock = 64 * 1024;
// Blocks stop doubling here: 64 KiB, 128 KiB, and so on up to 2 MiB, then 2 MiB each.
constexpr qsizetype hugePage = 2 * 1024 * 1024;

// ORs every byte together, so a single byte with the high bit set makes the view non-ASCII; an
// empty view counts as ASCII.
bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Copied rather than cast because records are packed back to back at any byte offset, so the field
// may be unaligned.
quint32 readLength(const unsigned char *p)
{
    quint32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
} // namespace

void StudentTable::Block::operator()(char *block) const
{
    std::free(block);
}

// The source's counters and pointer are reset and its lists cleared, so the moved-from table is
// left as an empty table that can be filled again.
StudentTable &StudentTable::operator=(StudentTable &&other) noexcept
{
    if (this == &other)
        return *this;
    m_blocks = std::move(other.m_blocks);
    m_blockSize = std::exchange(other.m_blockSize, 0);
    m_free = std::exchange(other.m_free, 0);
    m_next = std::exchange(other.m_next, nullptr);
    m_index = std::move(other.m_index);
    m_count = std::exchange(other.m_count, 0);
    m_verbatim = std::exchange(other.m_verbatim, {});
    other.m_blocks.clear();
    other.m_index.clear();
    return *this;
}

StudentTable::StudentTable(const QList<Student> &students)
{
    reserve(int(students.size()));
    for (const Student &s : students)
        append(s);
}

// The start of a column is the sum of the lengths before it; a length byte equal to longCell means
// the real length is the next 4-byte field in order. For example, with lengths 3, longCell (long
// field 300) and 2, column 2 begins 303 bytes into the text and is 2 bytes long.
QByteArrayView StudentTable::utf8(int row, int column) const
{
    const auto *start = reinterpret_cast<const unsigned char *>(record(row));
    const unsigned char *lengths = start + sizeof(qint64);
    const unsigned char *longLengths = lengths + columnCount;
    qsizetype begin = 0, length = 0;
    int longs = 0;
    for (int c = 0; c < columnCount; ++c) {
        const qsizetype n = lengths[c] < longCell ? lengths[c] : readLength(longLengths + 4 * longs++);
        if (c < column)
            begin += n;
        else if (c == column)
            length = n;
    }
    const auto *text = reinterpret_cast<const char *>(longLengths + 4 * longs);
    return QByteArrayView(text + begin, length);
}

// The id is copied out for the same reason as readLength: the record may be unaligned.
qint64 StudentTable::id(int row) const
{
    qint64 id;
    std::memcpy(&id, record(row), sizeof id);
    return id;
}

Student StudentTable::student(int row) const
{
    Student s;
    for (int c = 0; c < columnCount; ++c)
        s.setValueAt(c, text(row, c));
    s.setId(id(row));
    return s;
}

// A bump allocator: when the record does not fit, the rest of the current block is left unused and
// a new one is taken. A record larger than the next block gets a block rounded up to whole huge
// pages (3 MiB becomes 4 MiB). Failure throws std::bad_alloc.
char *StudentTable::allocate(qsizetype size)
{
    if (size > m_free) {
        qsizetype block = m_blocks.empty() ? firstBlock : std::min(2 * m_blockSize, hugePage);
        if (size > block)
            block = (size + hugePage - 1) / hugePage * hugePage;
        const size_t alignment = block >= hugePage ? size_t(hugePage) : alignof(std::max_align_t);
        char *memory = static_cast<char *>(std::aligned_alloc(alignment, size_t(block)));
        if (!memory)
            throw std::bad_alloc();
        if (block >= hugePage)
            madvise(memory, size_t(block), MADV_HUGEPAGE); // a hint: without huge pages it is the same memory
        // m_blocks owns the block, and Block releases it with std::free, matching aligned_alloc.
        m_blocks.emplace_back(memory);
        m_blockSize = block;
        m_next = memory;
        m_free = block;
    }
    char *out = m_next;
    m_next += size;
    m_free -= size;
    return out;
}

void StudentTable::appendRecord(qint64 id, const QByteArrayView (&cells)[columnCount])
{
    int longs = 0;
    qsizetype textLength = 0;
    for (const QByteArrayView &cell : cells) {
        // A cell longer than any length field could say is held cut short; SQLite
        // itself holds no text that long.
        textLength += std::min<qsizetype>(cell.size(), std::numeric_limits<quint32>::max());
        if (cell.size() >= longCell)
            ++longs;
    }
    // For example, one 300-byte cell with the other cells totalling 40 bytes needs 8 + columnCount
    // + 4 + 340 bytes.
    const qsizetype size = qsizetype(sizeof(qint64)) + columnCount + 4 * longs + textLength;
    char *start = allocate(size);
    std::memcpy(start, &id, sizeof id);
    auto *lengths = reinterpret_cast<unsigned char *>(start + sizeof id);
    char *longLengths = start + sizeof id + columnCount;
    char *text = longLengths + 4 * longs;
    for (int c = 0; c < columnCount; ++c) {
        const quint32 n = quint32(std::min<qsizetype>(cells[c].size(), std::numeric_limits<quint32>::max()));
        if (n < longCell) {
            lengths[c] = static_cast<unsigned char>(n);
        } else {
            lengths[c] = longCell;
            std::memcpy(longLengths, &n, sizeof n);
            longLengths += sizeof n;
        }
        if (n > 0)
            std::memcpy(text, cells[c].data(), n);
        text += n;
    }
    // A new chunk of pointers is added every indexChunk rows; its slots are left uninitialised and
    // each is written as its row is added.
    if (m_count % indexChunk == 0)
        m_index.push_back(std::make_unique_for_overwrite<const char *[]>(indexChunk));
    m_index.back()[size_t(m_count % indexChunk)] = start;
    ++m_count;
}

void StudentTable::append(const Student &student)
{
    // The converted texts stay alive in this array until appendRecord has copied them.
    std::array<QByteArray, columnCount> texts;
    QByteArrayView cells[columnCount];
    for (int c = 0; c < columnCount; ++c) {
        texts[size_t(c)] = student.valueAt(c).toUtf8();
        cells[c] = texts[size_t(c)];
    }
    appendRecord(student.id(), cells);
}

void StudentTable::append(const StudentTable &other, int row)
{
    QByteArrayView cells[columnCount];
    for (int c = 0; c < columnCount; ++c)
        cells[c] = other.utf8(row, c);
    appendRecord(other.id(row), cells);
}

Result<StudentTable> StudentTable::read(Connection &db, const QString &sql, const QList<Value> &params)
{
    StudentTable table;
    // Result ordinals are looked up by column name once, on the first row; a column missing from
    // the result stays empty and is marked not verbatim.
    std::array<int, columnCount> at{};
    int idAt = -1;
    bool first = true;
    std::array<QByteArray, columnCount> converted;
    table.m_verbatim.fill(true);
    // A cell view points either into the row's own buffer or into converted, which is reused for
    // the next row; this works only because appendRecord copies the bytes before the callback
    // returns.
    const Result<int> rows = db.forEachRow(sql, params, [&](const RowCursor &row) {
        if (first) {
            first = false;
            const QStringList &names = Student::columns();
            for (int i = 0; i < columnCount; ++i)
                at[size_t(i)] = row.ordinal(names[i]);
            idAt = row.ordinal(QStringLiteral("id"));
        }
        QByteArrayView cells[columnCount];
        for (int c = 0; c < columnCount; ++c) {
            const int ordinal = at[size_t(c)];
            if (ordinal < 0) {
                table.m_verbatim[size_t(c)] = false;
                continue;
            }
            QByteArrayView &cell = cells[c];
            if (row.text(ordinal, &cell)) {
                // Nearly every cell is ASCII and taken as it is; any other goes
                // through QString once, so that what is held is what a list
                // shows (a broken sequence replaced) and is searched as such.
                if (isAscii(cell))
                    continue;
                converted[size_t(c)] = QString::fromUtf8(cell).toUtf8();
                if (converted[size_t(c)] != cell)
                    table.m_verbatim[size_t(c)] = false;
            } else {
                // A value that is not text (a number or null) is held as its display text, so that
                // column is no longer verbatim.
                converted[size_t(c)] = row.value(ordinal).displayText().toUtf8();
                table.m_verbatim[size_t(c)] = false;
            }
            cell = converted[size_t(c)];
        }
        qint64 id = 0;
        if (idAt >= 0) {
            const Value v = row.value(idAt);
            // A missing or non-integer id is held as 0.
            if (v.type() == Value::Type::Integer)
                id = v.integer();
        }
        table.appendRecord(id, cells);
    });
    // On a query failure the partly filled table is dropped and only the failure is returned.
    if (!rows)
        return Result<StudentTable>::failure(rows);
    return table;
}
