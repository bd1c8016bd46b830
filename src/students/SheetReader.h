#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads the cells of a workbook's first sheet as text, without a spreadsheet
// program: an .xlsx through its XML parts (shared strings, inline strings and
// the value Excel saved for a formula; no formula is ever evaluated), an .xls
// (Excel 97-2003) through freexl. The kind of file is told by its first bytes,
// not by its name.
//
// Cells become text this way: a text as it is; a whole number without decimals
// ("12345", not "12345.0"); other numbers with up to 15 significant digits;
// dates as "yyyy-MM-dd" (with " HH:mm:ss" when the cell shows a time as well,
// "HH:mm:ss" alone for a time); TRUE/FALSE; an error as its code ("#N/A").
// In an .xls, freexl gives no value for a formula cell: it reads empty.
namespace SheetReader {

struct Row
{
    int number = 0;    // the row number in the sheet, 1 for the first row
    QStringList cells; // column A first, exactly as many as asked for
};

// The rows of the first sheet that hold at least one non-empty cell among the
// first `columns` columns, in sheet order. A failure tells, in words for the
// user, why the file could not be read.
Result<QList<Row>> readFirstSheet(const QString &path, int columns);

// A number cell as text (see above).
QString numberText(double value);

} // namespace SheetReader
