#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

// Spreadsheet files of the register, without any window.
namespace Workbooks {

// Writes an .xlsx with one sheet "Sheet1": each entry of `rows` one row from
// row 1, every cell a string (an empty text leaves the cell blank). Columns in
// `textColumns` (0-based) carry the text number format "@"; column widths are
// fitted to the longest text. The workbook is made whole first and then takes
// the place of `path` in one step (SafeReplace::writeWhole), so a failure or a
// kill leaves an existing file as it was. Before that, the workbook the library
// made is read back with the import's reader (SheetReader::readBack) and must
// hold every row and every cell of `rows`, equal: one that reads back short or
// different (the library's scratch files cut by a full temporary folder or a
// file-size limit, a text the format reads otherwise) is refused, naming the
// file and, where it can be told, the cause. A failure carries its cause: the
// errno of the write, else libxlsxwriter's code (lxw_error) as code().
Result<bool> writeStrings(const QString &path, const QList<QStringList> &rows, const QList<int> &textColumns = {},
                          bool fitWidths = true);

} // namespace Workbooks
