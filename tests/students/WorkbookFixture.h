#pragma once

// Workbooks written with libxlsxwriter for the import's tests and benchmark.
#include "students/XlsxWriterLibrary.h"

#include <QFile>
#include <QList>
#include <QString>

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

} // namespace WorkbookFixture
