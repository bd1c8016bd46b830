#include "reports/engine/PdfPageBox.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <vector>

namespace reports {

namespace {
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
    qsizetype at;  // offset in the old file after which bytes move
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
} // namespace

bool setExactPageBox(const QString &pdfPath, QSizeF points)
{
    QFile in(pdfPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = in.readAll();
    in.close();

    const QByteArray box = "/MediaBox [0 0 " + number(points.width()) + ' ' + number(points.height()) + ']';
    static const QRegularExpression pattern(QStringLiteral(R"(/MediaBox \[0 0 [0-9.]+ [0-9.]+\])"));
    QByteArray out;
    out.reserve(old.size() + 64);
    std::vector<Shift> shifts;
    qsizetype copied = 0;
    const QString latin = QString::fromLatin1(old);
    for (auto it = pattern.globalMatch(latin); it.hasNext();) {
        const auto match = it.next();
        out += old.mid(copied, match.capturedStart() - copied);
        out += box;
        shifts.push_back({match.capturedStart(), box.size() - match.capturedLength()});
        copied = match.capturedEnd();
    }
    if (shifts.empty())
        return false;
    out += old.mid(copied);

    // The cross-reference table: "xref\n0 N\n" then N entries of 20 bytes, then "startxref\n<offset>".
    const qsizetype xrefOld = old.lastIndexOf("\nxref\n") + 1;
    const qsizetype startOld = old.lastIndexOf("startxref\n");
    if (xrefOld <= 0 || startOld < xrefOld)
        return false;
    qsizetype xref = moved(xrefOld, shifts);
    const qsizetype headerEnd = out.indexOf('\n', xref + 5);
    const QList<QByteArray> header = out.mid(xref + 5, headerEnd - xref - 5).split(' ');
    if (header.size() != 2)
        return false;
    const int count = header[1].toInt();
    qsizetype entry = headerEnd + 1;
    for (int i = 0; i < count; ++i, entry += 20) {
        if (out.at(entry + 17) != 'n')
            continue;
        bool ok = false;
        const qsizetype offset = out.mid(entry, 10).toLongLong(&ok);
        if (!ok)
            return false;
        out.replace(entry, 10, QByteArray::number(moved(offset, shifts)).rightJustified(10, '0'));
    }
    const qsizetype start = moved(startOld, shifts) + 10;
    const qsizetype startEnd = out.indexOf('\n', start);
    out.replace(start, startEnd - start, QByteArray::number(xref));

    QSaveFile save(pdfPath);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size())
        return false;
    return save.commit();
}

} // namespace reports
