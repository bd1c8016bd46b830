#pragma once

// Workbooks written with libxlsxwriter for the import's tests and benchmark, and
// hostile ones written part by part.
#include "students/XlsxWriterLibrary.h"

#include <QFile>
#include <QList>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <zlib.h>

#include <algorithm>
#include <variant>

namespace WorkbookFixture {

// A formula with the result Excel would have saved.
struct Formula
{
    const char *formula;
    double result;
};
// A cell: nothing, a text, a number or a formula.
using Cell = std::variant<std::monostate, QString, double, Formula>;
using SheetRows = QList<QList<Cell>>;

// Writes one sheet of rows, row 1 first.
inline bool writeBook(const QString &path, const SheetRows &rows)
{
    const XlsxWriterLibrary *lxw = XlsxWriterLibrary::get();
    if (!lxw)
        return false;
    lxw_workbook *book = lxw->workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = lxw->workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const Cell &cell = rows[r][c];
            if (const auto *text = std::get_if<QString>(&cell))
                lxw->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text->toUtf8().constData(), nullptr);
            else if (const auto *number = std::get_if<double>(&cell))
                lxw->worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *number, nullptr);
            else if (const auto *f = std::get_if<Formula>(&cell))
                lxw->worksheet_write_formula_num(sheet, lxw_row_t(r), lxw_col_t(c), f->formula, nullptr, f->result);
        }
    }
    return lxw->workbook_close(book) == LXW_NO_ERROR;
}

// A zip entry holding `head`, then `body` `times` over, then `tail`.
struct RepeatedPart
{
    QString name;
    QByteArray head, body;
    qint64 times = 1;
    QByteArray tail;
};

// Writes a zip of such entries without ever holding an entry whole: each piece
// is deflated once, ending in a full flush so that the compressed body can be
// repeated as it is, and the checksum is combined. A few megabytes on disk can
// so inflate to gigabytes.
inline bool writeRepeatedZip(const QString &path, const QList<RepeatedPart> &parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RepeatedPart &part : parts) {
        z_stream z{};
        if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        const auto pump = [&z](const QByteArray &in, int flush) {
            QByteArray out;
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
            z.avail_in = uInt(in.size());
            char buffer[65536];
            int rc = Z_OK;
            do {
                z.next_out = reinterpret_cast<Bytef *>(buffer);
                z.avail_out = sizeof buffer;
                rc = deflate(&z, flush);
                out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
            } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
            return out;
        };
        const QByteArray head = pump(part.head, Z_FULL_FLUSH);
        const QByteArray firstBody = pump(part.body, Z_FULL_FLUSH);
        const QByteArray body = pump(part.body, Z_FULL_FLUSH);
        const QByteArray tail = pump(part.tail, Z_FINISH);
        deflateEnd(&z);
        if (part.times > 1 && body != firstBody)
            return false;

        const auto crcOf = [](const QByteArray &b) {
            return crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size()));
        };
        // The bodies' checksum by doubling: that of 2^k bodies from that of 2^(k-1).
        uLong bodiesCrc = 0;
        uLong powerCrc = crcOf(part.body);
        qint64 powerSize = part.body.size();
        for (qint64 n = part.times; n > 0; n >>= 1) {
            if (n & 1)
                bodiesCrc = crc32_combine(bodiesCrc, powerCrc, z_off_t(powerSize));
            powerCrc = crc32_combine(powerCrc, powerCrc, z_off_t(powerSize));
            powerSize *= 2;
        }
        uLong crc = crcOf(part.head);
        crc = crc32_combine(crc, bodiesCrc, z_off_t(part.body.size() * part.times));
        crc = crc32_combine(crc, crcOf(part.tail), z_off_t(part.tail.size()));

        QuaZipNewInfo info(part.name);
        info.uncompressedSize = ulong(part.head.size() + part.body.size() * part.times + part.tail.size());
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, quint32(crc), Z_DEFLATED, 9, true))
            return false;
        bool written = file.write(head) == head.size();
        // Short bodies are written many at a time.
        const qint64 perWrite = std::min(part.times, std::max<qint64>(1, 65536 / std::max<qsizetype>(body.size(), 1)));
        const QByteArray bodies = body.repeated(qsizetype(perWrite));
        qint64 left = part.times;
        for (; written && perWrite > 0 && left >= perWrite; left -= perWrite)
            written = file.write(bodies) == bodies.size();
        const QByteArray rest = body.repeated(qsizetype(left));
        written = written && file.write(rest) == rest.size();
        written = written && file.write(tail) == tail.size();
        file.close();
        if (!written || file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

// A workbook whose first sheet and shared strings are the given parts.
inline QList<RepeatedPart> workbookParts(const RepeatedPart &sheet, const RepeatedPart &sharedStrings)
{
    const QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="Siswa" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(</Relationships>)";
    return {{QStringLiteral("xl/workbook.xml"), workbook, {}, 0, {}},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), rels, {}, 0, {}},
            sheet,
            sharedStrings};
}

// Three workbooks of a few megabytes that inflate to `megabytes` (3 GB unless
// told) each: a sheet of blanks, one shared string, and student rows.
enum class Bomb { Blanks, LongString, Rows };

inline bool writeBomb(const QString &path, Bomb bomb, qint64 megabytes = 3072)
{
    const QByteArray sheetHead =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    const QByteArray sheetTail = "</sheetData></worksheet>";
    const QByteArray stringsHead =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    const QByteArray stringsTail = "</sst>";
    const QByteArray one = "<si><t>No</t></si>";
    constexpr qint64 megabyte = 1024 * 1024;
    const qint64 times = megabytes; // bodies of 1 MB
    RepeatedPart sheet{QStringLiteral("xl/worksheets/sheet1.xml"), sheetHead, {}, 0, sheetTail};
    RepeatedPart strings{QStringLiteral("xl/sharedStrings.xml"), stringsHead + one, {}, 0, stringsTail};
    switch (bomb) {
    case Bomb::Blanks:
        sheet.body = QByteArray(megabyte, ' ');
        sheet.times = times;
        break;
    case Bomb::LongString:
        strings.head = stringsHead + "<si><t>";
        strings.body = QByteArray(megabyte, 'A');
        strings.times = times;
        strings.tail = "</t></si>" + stringsTail;
        break;
    case Bomb::Rows: {
        const QByteArray row =
            "<row><c><v>1</v></c><c><v>3201010101010101</v></c><c t=\"inlineStr\"><is><t>0012345678</t>"
            "</is></c><c t=\"inlineStr\"><is><t>Nama Siswa Yang Cukup Panjang</t></is></c><c "
            "t=\"inlineStr\"><is><t>Bandung, 1 Januari 2008</t></is></c><c t=\"inlineStr\"><is><t>"
            "Islam</t></is></c><c t=\"inlineStr\"><is><t>L</t></is></c><c t=\"inlineStr\"><is><t>"
            "Jl. Mawar No. 12</t></is></c><c t=\"inlineStr\"><is><t>X IPA</t></is></c><c><v>12.5</v>"
            "</c><c t=\"inlineStr\"><is><t>X-1</t></is></c></row>";
        QByteArray block;
        while (block.size() < megabyte - row.size())
            block += row;
        sheet.body = block;
        sheet.times = megabytes * megabyte / block.size();
        break;
    }
    }
    return writeRepeatedZip(path, workbookParts(sheet, strings));
}

} // namespace WorkbookFixture
