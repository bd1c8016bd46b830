#include "students/Workbooks.h"

#include <QFile>
#include <QFileInfo>

#include "students/XlsxWriterLibrary.h"

#include <algorithm>

namespace Workbooks {

Result<bool> writeStrings(const QString &path, const QList<QStringList> &rows, const QList<int> &textColumns,
                          bool fitWidths)
{
    QString unavailable;
    const XlsxWriterLibrary *lxw = XlsxWriterLibrary::get(&unavailable);
    if (!lxw)
        return Result<bool>::failure(unavailable);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook *book = lxw->workbook_new(file.constData());
    if (!book)
        return Result<bool>::failure(QStringLiteral("Cannot create %1").arg(QFileInfo(path).fileName()));
    lxw_worksheet *sheet = lxw->workbook_add_worksheet(book, "Sheet1");
    lxw_format *text = lxw->workbook_add_format(book);
    lxw->format_set_num_format(text, "@");

    int width = 0;
    for (const QStringList &r : rows)
        width = std::max(width, int(r.size()));
    QList<int> longest(width, 0);
    lxw_error failed = LXW_NO_ERROR;
    for (int r = 0; r < rows.size() && !failed; ++r) {
        const QStringList &row = rows[r];
        for (int c = 0; c < row.size() && !failed; ++c) {
            if (row[c].isEmpty())
                continue;
            longest[c] = std::max(longest[c], int(row[c].size()));
            const QByteArray utf8 = row[c].toUtf8();
            failed = lxw->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(),
                                                 textColumns.contains(c) ? text : nullptr);
        }
    }
    for (int c = 0; c < width && !failed; ++c) {
        const bool isText = textColumns.contains(c);
        if (!fitWidths && !isText)
            continue;
        const double w = fitWidths ? std::clamp(longest[c] * 1.1 + 2.0, 4.0, 255.0) : LXW_DEF_COL_WIDTH;
        failed = lxw->worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w, isText ? text : nullptr);
    }
    const lxw_error closed = lxw->workbook_close(book);
    if (failed || closed) {
        QFile::remove(partial);
        return Result<bool>::failure(QString::fromUtf8(lxw->lxw_strerror(failed ? failed : closed)));
    }
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        return Result<bool>::failure(QStringLiteral("Cannot replace %1").arg(QFileInfo(path).fileName()));
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return Result<bool>::failure(QStringLiteral("Cannot write %1").arg(QFileInfo(path).fileName()));
    }
    return true;
}

} // namespace Workbooks
