/*
 * Rounds page sizes the way print systems do, and rewrites the page boxes of a PDF that Qt wrote.
 * The copy finds the cross-reference table from the file's tail and first tries the offset update
 * on a copy. It then streams every byte before the table through a buffer, replacing each numeric
 * /MediaBox and recording each length change as a Shift. Finally it moves the table's offsets and
 * its startxref by those shifts and writes the table. Writer carries every write and stores the
 * failure that ends the copy.
 */
#include "reports/engine/PdfPageBox.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace reports {

QSizeF printSystemPage(QSizeF points)
{
    // Halves go down: 243.5 gives ceil(242.999999) = 243, 243.6 gives 244, and 153 stays 153. The
    // max keeps every side at least 1 point.
    const auto whole = [](double side) { return std::max(1.0, std::ceil(side - 0.5 - 1e-6)); };
    return QSizeF(whole(points.width()), whole(points.height()));
}

namespace {
constexpr qsizetype chunkBytes = 1 << 20;
constexpr qsizetype longestBox = 64;                    // "/MediaBox [0 0 nnnn.nnn nnnn.nnn]" fits well inside
constexpr qsizetype longestTable = qsizetype(64) << 20; // 3 million objects: far beyond any run

// Three decimals, then trailing zeros and a bare point are dropped: 243.5 becomes "243.500" then
// "243.5"; 153 becomes "153.000", then "153.", then "153".
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

struct Shift
{
    qsizetype at; // offset in the old file after which bytes move
    qsizetype by;
};

// Adds the change of each rewrite that began strictly before the offset. With shifts {100, +4} and
// {500, -1}, offset 300 becomes 304 and offset 600 becomes 603.
qsizetype moved(qsizetype offset, const std::vector<Shift> &shifts)
{
    qsizetype result = offset;
    for (const Shift &s : shifts)
        if (offset > s.at)
            result += s.by;
    return result;
}

// Only digits, points and spaces pass, so a box with a sign or other text is left as written.
bool isBoxNumbers(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const char c = bytes.at(i);
        if (!((c >= '0' && c <= '9') || c == '.' || c == ' '))
            return false;
    }
    return true;
}

// Writes all of `bytes` or says why not.
class Writer
{
public:
    Writer(QIODevice &out, PdfFailure *failure) : m_out(out), m_failure(failure) {}
    bool put(const char *data, qsizetype size)
    {
        // Loops because write() may accept only part of the bytes; a return of 0 or -1 counts as
        // failure, with the errno picked up by PdfFailure::of.
        while (size > 0) { // a device may take part of it and then say why not
            const qint64 taken = m_out.write(data, size);
            if (taken <= 0)
                return fail(PdfFailure::of(PdfFailure::Step::Write, m_out));
            data += taken;
            size -= taken;
        }
        return true;
    }
    bool put(const QByteArray &bytes) { return put(bytes.constData(), bytes.size()); }
    bool fail(const PdfFailure &failure)
    {
        if (m_failure)
            *m_failure = failure;
        return false;
    }
    bool failReading(const QIODevice &in) { return fail(PdfFailure::of(PdfFailure::Step::Read, in)); }

private:
    QIODevice &m_out;
    PdfFailure *m_failure;
};

// The file from `from` to its end, unchanged.
bool copyRest(QIODevice &in, qsizetype from, Writer &writer)
{
    if (!in.seek(from))
        return writer.failReading(in);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkBytes);
        // An empty read before atEnd() means the read itself failed, not that the file ended.
        if (chunk.isEmpty())
            return writer.failReading(in);
        if (!writer.put(chunk))
            return false;
    }
    return true;
}

// The cross-reference table ("xref\n0 N\n", N entries of 20 bytes, the trailer,
// "startxref\n<offset>") and where it starts, or nothing when the file is not so.
struct Table
{
    qsizetype start = -1;
    QByteArray bytes;
};

Table readTable(QIODevice &in, qsizetype size)
{
    // Only the last 64 bytes are searched for "startxref"; the first line after it (9 characters
    // on) holds the table's offset.
    const qsizetype tailSize = std::min<qsizetype>(size, 64);
    if (!in.seek(size - tailSize))
        return {};
    const QByteArray tail = in.read(tailSize);
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return {};
    bool ok = false;
    const qsizetype start = tail.mid(keyword + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // Any implausible offset, or a table longer than longestTable, returns a Table with start -1,
    // which the caller treats as "not laid out as expected".
    if (!ok || start <= 0 || start >= size || size - start > longestTable || !in.seek(start))
        return {};
    Table table;
    table.bytes = in.read(size - start);
    // A short read or a table not beginning with "xref\n" is also treated as an unexpected layout.
    if (table.bytes.size() != size - start || !table.bytes.startsWith("xref\n"))
        return {};
    table.start = start;
    return table;
}

// Moves every offset in the table by the page boxes rewritten before it.
bool moveOffsets(QByteArray &table, qsizetype oldStart, const std::vector<Shift> &shifts)
{
    // After "xref\n" (5 bytes) comes the header "0 N". Exactly one subsection is accepted, and N
    // is the number of entries.
    const qsizetype headerEnd = table.indexOf('\n', 5);
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> header = table.mid(5, headerEnd - 5).split(' ');
    if (header.size() != 2)
        return false;
    bool ok = false;
    const int count = header[1].toInt(&ok);
    if (!ok || count < 0)
        return false;
    qsizetype entry = headerEnd + 1;
    // Each entry is 20 bytes: a 10-digit offset, space, generation, space, the type at byte 17,
    // and the line end. Only 'n' entries carry offsets; free ones are skipped.
    for (int i = 0; i < count; ++i, entry += 20) {
        if (entry + 20 > table.size())
            return false;
        if (table.at(entry + 17) != 'n')
            continue;
        const qsizetype offset = table.mid(entry, 10).toLongLong(&ok);
        if (!ok)
            return false;
        table.replace(entry, 10, QByteArray::number(moved(offset, shifts)).rightJustified(10, '0'));
    }
    const qsizetype start = table.lastIndexOf("startxref\n");
    if (start < 0)
        return false;
    const qsizetype numberEnd = table.indexOf('\n', start + 10);
    if (numberEnd < 0)
        return false;
    // startxref receives the table's new start, which moves by every box change before it.
    table.replace(start + 10, numberEnd - start - 10, QByteArray::number(moved(oldStart, shifts)));
    return true;
}
} // namespace

bool copyWithExactPageBox(QIODevice &in, QIODevice &out, QSizeF points, PdfFailure *failure)
{
    Writer writer(out, failure);
    const qsizetype size = in.size();
    Table table = readTable(in, size);
    if (table.start < 0) // not a file Qt wrote as expected: keep it as it is
        return copyRest(in, 0, writer);
    {
        // Offsets the table cannot carry would leave a broken file: check before writing.
        QByteArray probe = table.bytes;
        // A dry run with no shifts, on a copy. A table that cannot be parsed sends the file out
        // unchanged before anything has been written.
        if (!moveOffsets(probe, table.start, {}))
            return copyRest(in, 0, writer);
    }

    const QByteArray key = "/MediaBox [0 0 ";
    // For points 243.5 x 153, this gives "/MediaBox [0 0 243.5 153]".
    const QByteArray box = key + number(points.width()) + ' ' + number(points.height()) + ']';
    std::vector<Shift> shifts;

    // Everything before the table, in chunks, with each page box rewritten.
    if (!in.seek(0))
        return writer.failReading(in);
    QByteArray buffer;
    qsizetype bufferStart = 0;
    // Reads only up to the table's start, never past it; the table is written separately at the
    // end.
    while (bufferStart + buffer.size() < table.start) {
        const QByteArray chunk = in.read(std::min(chunkBytes, table.start - (bufferStart + buffer.size())));
        if (chunk.isEmpty())
            return writer.failReading(in);
        buffer += chunk;
        const bool last = bufferStart + buffer.size() >= table.start;
        qsizetype from = 0;
        for (qsizetype at = buffer.indexOf(key); at >= 0; at = buffer.indexOf(key, from)) {
            const qsizetype close = buffer.indexOf(']', at);
            // A key with no ']' within 64 bytes stops the scan of this buffer; a key near the end
            // of the buffer is carried in the kept tail.
            if (close < 0 || close - at > longestBox)
                break;
            if (!isBoxNumbers(buffer, at + key.size(), close)) {
                from = close;
                continue;
            }
            if (!writer.put(buffer.constData() + from, at - from) || !writer.put(box))
                return false;
            // The shift is recorded at the box's old file offset, with its length change. For
            // example, old "/MediaBox [0 0 244 153]" (23 bytes) becomes "/MediaBox [0 0 243.5
            // 153]" (25 bytes), a shift of +2.
            shifts.push_back({bufferStart + at, box.size() - (close + 1 - at)});
            from = close + 1;
        }
        // Up to 64 trailing bytes stay unwritten so that a key cut between chunks is found whole
        // in the next pass. The last chunk keeps nothing.
        const qsizetype keep = last ? 0 : std::min(longestBox, buffer.size() - from);
        if (!writer.put(buffer.constData() + from, buffer.size() - from - keep))
            return false;
        // bufferStart stays the old-file offset of buffer[0], which is what the Shift offsets
        // need.
        bufferStart += buffer.size() - keep;
        buffer = buffer.right(keep);
    }
    if (!moveOffsets(table.bytes, table.start, shifts))
        return writer.fail({PdfFailure::Step::Layout});
    return writer.put(table.bytes);
}

} // namespace reports
