#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Reads the cells of a workbook's first sheet as text, without a spreadsheet
// program: an .xlsx through its XML parts (shared strings, inline strings and
// the value Excel saved for a formula; no formula is ever evaluated), an .xls
// (Excel 97-2003) through freexl, with the saved results of its formulas read
// from the file's records. The kind of file is told by its first bytes, not by
// its name.
//
// Cells become text this way: a text as it is; a whole number up to 2^53 in
// plain digits ("3201010101010101", "12345", not "12345.0"); another number as
// the shortest plain decimal of the value Excel shows (15 significant digits),
// never with an exponent; dates as "yyyy-MM-dd" (with " HH:mm:ss" when the cell
// shows a time as well, "HH:mm:ss" alone for a time); TRUE/FALSE; an error as its
// code ("#N/A"). A formula whose file holds no saved result reads empty and is
// named in its row's `unvalued`; so is one whose saved result is empty where
// only a text may be empty (openpyxl writes `<v></v>` for a value it never
// computed).
//
// A workbook is untrusted: it is read as a stream with the limits below checked
// while reading, and any damage (bad zip data, bad XML in any part read, a
// limit passed, something a well-made file never holds: a shared string or a
// cell format past the end of its list, cells or rows out of order or
// repeated, a relationship to a part that is not there) refuses the whole
// workbook, naming the part.
namespace SheetReader {

// Far above what a school's register needs; the README names them.
namespace Limits {
constexpr qint64 partBytes = 256LL * 1024 * 1024;  // one part, uncompressed
constexpr qint64 totalBytes = 512LL * 1024 * 1024; // all parts read, uncompressed
constexpr int rows = 200000;                       // rows holding values
constexpr int rowElements = 1048576;               // rows of any kind, as Excel's own maximum
constexpr int columns = 16384;                     // cells in one row, as Excel's own maximum
constexpr int cellChars = 32768;                   // characters in one cell or shared string
constexpr qint64 textChars = 64LL * 1024 * 1024;   // characters kept in all (about 128 MB)
constexpr int sharedStrings = 2500000;
constexpr qint64 xlsBytes = 128LL * 1024 * 1024; // an .xls file
} // namespace Limits

struct Row
{
    int number = 0;      // the row number in the sheet, 1 for the first row
    QStringList cells;   // column A first, exactly as many as asked for
    QList<int> unvalued; // columns (0 = A) whose formula has no saved result
};

// Shared with a reading that runs on another thread: how far it is, and a
// request to stop (the reading then fails, with `stopped` set).
struct Watch
{
    std::atomic<bool> stop{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> rows{0};     // rows of the sheet read so far
    std::atomic<int> permille{0}; // of the sheet read so far, 0 to 1000
};

// The rows of the first sheet that hold at least one non-empty cell (or a
// formula without a result) among the first `columns` columns, in sheet order.
// A failure tells, in words for the user, why the file could not be read.
Result<QList<Row>> readFirstSheet(const QString &path, int columns, Watch *watch = nullptr);

// The same rows of an .xlsx held in `xlsx`, for a workbook the program has just written and
// reads back before it replaces anything: every other part of the package is read to its end
// as well, each inflated to its checksum and well-formed XML to its last element (every part
// the program writes is XML). `largestPart`, when given, gets the largest size, uncompressed,
// the package's directory declares for a part, also when the reading fails (-1 when the
// package cannot be opened). A failure names the part and what is wrong with it. `watch`, when
// given, follows the sheet's rows and may stop the reading, as for readFirstSheet.
Result<QList<Row>> readBack(const QByteArray &xlsx, int columns, qint64 *largestPart = nullptr, Watch *watch = nullptr);

// A number cell as text (see above).
QString numberText(double value);

// "A" for 0, "AA" for 26.
QString columnName(int column);

} // namespace SheetReader
