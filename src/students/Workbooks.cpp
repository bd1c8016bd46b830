#include "students/Workbooks.h"

#include "data/SafeReplace.h"
#include "platform/SystemFile.h"
#include "students/XlsxWriterLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Workbooks {

namespace {

using SystemReason::Cause;

// libxlsxwriter's code, with the errno its failing call left behind (the library
// itself reads errno after a failed file or zip step).
Cause causeOfWriter(lxw_error error, int systemErrno)
{
    const Cause named = SystemReason::causeOfErrno(systemErrno);
    if (named != Cause::Other)
        return named;
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE: return Cause::NoPermission; // the library's own reading of it
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return Cause::IoError;
    default: return Cause::Other;
    }
}

// Removes what an export of `path` killed before its new workbook took the name
// left beside it: the hidden copies SafeReplace::writeBeside names after the
// workbook ("." + name + "." + six letters and digits), plain files of this user
// with the modes it gives them. No other name is touched.
void removeLeftovers(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression own(
        QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!own.match(name).hasMatch())
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        struct stat st
        {
        };
        if (::lstat(leftover.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const mode_t mode = st.st_mode & 07777;
        if (mode == 0600 || mode == 0644)
            ::unlink(leftover.constData());
    }
}

} // namespace

Result<bool> writeStrings(const QString &path, const QList<QStringList> &rows, const QList<int> &textColumns,
                          bool fitWidths)
{
    QString unavailable;
    const XlsxWriterLibrary *lxw = XlsxWriterLibrary::get(&unavailable);
    if (!lxw)
        return Result<bool>::failure(unavailable);
    removeLeftovers(path);
    // The library writes to a name of its own choosing, in steps the program cannot
    // flush or see fail one by one: it writes into a private folder, and the whole
    // workbook then takes the place of the old one in one step.
    const QTemporaryDir work;
    if (!work.isValid())
        return Result<bool>::systemFailure(QDir::toNativeSeparators(QDir::tempPath()), errno);
    const QString built = work.filePath(QStringLiteral("book.xlsx"));
    const QByteArray file = QFile::encodeName(built);
    lxw_workbook *book = lxw->workbook_new(file.constData());
    if (!book)
        return Result<bool>::failure(QString::fromUtf8(lxw->lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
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
    errno = 0;
    const lxw_error closed = lxw->workbook_close(book);
    const int closeErrno = errno;
    if (failed || closed) {
        const lxw_error error = failed ? failed : closed;
        QString detail = QString::fromUtf8(lxw->lxw_strerror(error));
        if (closed && closeErrno != 0)
            detail += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(closeErrno)));
        return Result<bool>::failure(detail, int(error), causeOfWriter(error, closed ? closeErrno : 0));
    }
    SystemFile whole;
    const QByteArray bytes = whole.openToRead(built) ? whole.readAll() : QByteArray();
    if (whole.systemError() != 0)
        return Result<bool>::systemFailure(QString::fromLocal8Bit(strerror(whole.systemError())), whole.systemError());
    return SafeReplace::writeWhole(path, bytes);
}

} // namespace Workbooks
