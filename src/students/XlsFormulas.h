#pragma once

#include "data/Value.h"

#include <QHash>
#include <QList>
#include <QString>

// The results an .xls (Excel 97-2003) workbook saved for the formulas of its
// first sheet, read from the file's own records: the cell reader (freexl) gives
// no value for a formula cell. Nothing is evaluated. Also the number formats of
// the cell formats, so that a date a formula gives can be told as a date.
namespace XlsFormulas {

struct Saved
{
    enum class Kind { Number, Text, Boolean, Error, None };
    Kind kind = Kind::None; // None: the file holds no result for the formula
    double number = 0;      // Number, and Boolean (0 or 1)
    QString text;           // Text, and Error ("#DIV/0!")
    int format = -1;        // the cell format (index of `Book::formats`)
};

struct Book
{
    QHash<quint32, Saved> cells; // by (row << 16 | column), both from 0
    QList<int> formats;          // per cell format: its number format id
    QHash<int, QString> custom;  // number format id -> format code
    bool from1904 = false;

    static quint32 key(int row, int column) { return quint32(row) << 16 | quint32(column); }
};

// The file must be a compound file holding a BIFF8 workbook; other kinds (an
// Excel 5 book) give an empty Book. A failure names the fault, for the user.
Result<Book> readFirstSheet(const QString &path);

} // namespace XlsFormulas
