#include "reports/engine/PdfPageBox.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace reports {

namespace {
constexpr qsizetype chunkBytes = 1 << 20;
constexpr qsizetype longestBox = 64; // "/MediaBox [0 0 nnnn.nnn nnnn.nnn]" fits well inside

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

qsizetype moved(qsizetype offset, const std::vector<Shift> &shifts)
{
    qsizetype result = offset;
    for (const Shift &s : shifts)
        if (offset > s.at)
            result += s.by;
    return result;
}

bool isBoxNumbers(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const char c = bytes.at(i);
        if (!((c >= '0' && c <= '9') || c == '.' || c == ' '))
            return false;
    }
    return true;
}
} // namespace

bool setExactPageBox(const QString &pdfPath, QSizeF points)
{
    QFile in(pdfPath);
    if (!in.open(QIODevice::ReadOnly) || in.size() < 32)
        return false;
    const qsizetype size = in.size();

    // Where the cross-reference table starts: the number after the last "startxref".
    in.seek(size - std::min<qsizetype>(size, 64));
    const QByteArray tail = in.read(64);
    const qsizetype startKeyword = tail.lastIndexOf("startxref");
    if (startKeyword < 0)
        return false;
    bool ok = false;
    const qsizetype xrefOld = tail.mid(startKeyword + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xrefOld <= 0 || xrefOld >= size)
        return false;

    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray key = "/MediaBox [0 0 ";
    const QByteArray box = key + number(points.width()) + ' ' + number(points.height()) + ']';
    std::vector<Shift> shifts;

    // Everything before the table, in chunks, with each page box rewritten.
    in.seek(0);
    QByteArray buffer;
    qsizetype bufferStart = 0;
    while (bufferStart + buffer.size() < xrefOld) {
        buffer += in.read(std::min(chunkBytes, xrefOld - (bufferStart + buffer.size())));
        const bool last = bufferStart + buffer.size() >= xrefOld;
        qsizetype from = 0;
        for (qsizetype at = buffer.indexOf(key); at >= 0; at = buffer.indexOf(key, from)) {
            const qsizetype close = buffer.indexOf(']', at);
            if (close < 0 || close - at > longestBox)
                break;
            if (!isBoxNumbers(buffer, at + key.size(), close)) {
                from = close;
                continue;
            }
            out.write(buffer.constData() + from, at - from);
            out.write(box);
            shifts.push_back({bufferStart + at, box.size() - (close + 1 - at)});
            from = close + 1;
        }
        const qsizetype keep = last ? 0 : std::min(longestBox, buffer.size() - from);
        out.write(buffer.constData() + from, buffer.size() - from - keep);
        bufferStart += buffer.size() - keep;
        buffer = buffer.right(keep);
        if (in.atEnd() && !last)
            return false;
    }
    if (shifts.empty()) {
        out.cancelWriting();
        return false;
    }

    // The table: "xref\n0 N\n" then N entries of 20 bytes, the trailer, "startxref\n<offset>".
    QByteArray table = in.readAll();
    if (!table.startsWith("xref\n"))
        return false;
    const qsizetype headerEnd = table.indexOf('\n', 5);
    const QList<QByteArray> header = table.mid(5, headerEnd - 5).split(' ');
    if (header.size() != 2)
        return false;
    const int count = header[1].toInt();
    qsizetype entry = headerEnd + 1;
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
    table.replace(start + 10, numberEnd - start - 10, QByteArray::number(moved(xrefOld, shifts)));
    out.write(table);
    return out.commit();
}

} // namespace reports
