#include "students/Workbooks.h"

#include "data/SafeReplace.h"
#include "platform/SystemFile.h"
#include "platform/SystemReason.h"
#include "students/SheetReader.h"
#include "students/XlsxWriterLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Workbooks {

namespace {

using SystemReason::Cause;
using SystemReason::causeOfErrno;

// Words for what libxlsxwriter's code says went wrong; `cell` names the cell being written
// when it failed there ("" when it failed elsewhere), `temporary` the temporary folder.
QString writerText(lxw_error error, const QString &cell, const QString &temporary)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("memori tidak cukup untuk membuat file Excel");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("file Excel tidak dapat dibuat di folder sementara %1").arg(temporary);
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("file sementara tidak dapat dibuat di folder %1").arg(temporary);
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("file sementara di folder %1 tidak dapat dibaca").arg(temporary);
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("arsip file Excel tidak dapat ditulis di folder sementara %1").arg(temporary);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("teks sel %1 lebih panjang dari 32.767 karakter, batas Excel").arg(cell);
    default: break;
    }
    return cell.isEmpty() ? QStringLiteral("file Excel tidak dapat dibuat (kode penulis %1)").arg(int(error))
                          : QStringLiteral("sel %1 tidak dapat ditulis (kode penulis %2)").arg(cell).arg(int(error));
}

// Why the temporary folder could not hold what the library wrote there, where that can be
// told afterwards (its scratch files have no name once made, and it neither reports their
// failed writes nor leaves their errno): a part of the package (`largestPart`, the largest
// one written or the least the sheet needs) as large as the file-size limit was cut by it; a
// folder with less room left than the sheet alone takes was full.
Cause causeInTemporaryFolder(qint64 largestPart, const QByteArray &folder, qint64 leastSheetBytes, qint64 *limit,
                             qint64 *room)
{
    rlimit fileSize{};
    if (largestPart >= 0 && ::getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur != RLIM_INFINITY &&
        largestPart >= qint64(fileSize.rlim_cur)) {
        *limit = qint64(fileSize.rlim_cur);
        return Cause::TooLarge;
    }
    struct statvfs space
    {
    };
    if (::statvfs(folder.constData(), &space) == 0 &&
        qint64(space.f_bavail) * qint64(space.f_frsize) < leastSheetBytes) {
        *room = qint64(space.f_bavail) * qint64(space.f_frsize);
        return Cause::DiskFull;
    }
    return Cause::Other;
}

// Every cell of a sheet takes at least this many bytes of its part (`<c r="A1" t="s"><v>0</v></c>`
// is 28): the least room the library's scratch file of the sheet needs.
constexpr qint64 leastBytesPerCell = 24;

// Where the rows read back differ from `rows` as written (row r of `rows` is sheet row r + 1; a
// row of empty texts is no row), in words for the user; "" when every row and every cell is
// there, equal, and nothing else.
QString differenceFrom(const QList<QStringList> &rows, const QList<SheetReader::Row> &read)
{
    qsizetype next = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        if (std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return cell.isEmpty(); }))
            continue;
        if (next >= read.size() || read[next].number != r + 1)
            return QStringLiteral("baris %1 tidak ada (%2 dari %3 baris terbaca)")
                .arg(r + 1)
                .arg(read.size())
                .arg(rows.size());
        // Compared in place: a copy of a text would write to memory the caller's list shares.
        static const QString none;
        const QStringList &cells = read[next].cells;
        for (qsizetype c = 0; c < std::max(cells.size(), row.size()); ++c)
            if ((c < cells.size() ? cells.at(c) : none) != (c < row.size() ? row.at(c) : none))
                return QStringLiteral("sel %1%2 terbaca berbeda dari yang ditulis")
                    .arg(SheetReader::columnName(int(c)))
                    .arg(r + 1);
        ++next;
    }
    if (next < read.size())
        return QStringLiteral("baris %1 terbaca, padahal tidak ditulis").arg(read[next].number);
    return QString();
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

// The library builds the workbook in a private folder of the temporary folder: this
// prefix and six letters and digits, mode 0700, holding the workbook under this name
// and the library's scratch files. An export holds a lock on its folder (flock) for as
// long as it works there, so that a folder whose lock can be taken is one an export
// left when it was killed.
constexpr char WorkFolderPrefix[] = "zelvano-export-";
constexpr char BuiltName[] = "book.xlsx";

// The names an export gives what it puts in its folder: the workbook and the library's
// scratch files.
bool isWorkFile(const char *name)
{
    static const QRegularExpression own(QStringLiteral("^(book\\.xlsx|tmp\\.[A-Za-z0-9]+)$"));
    return own.match(QLatin1String(name)).hasMatch();
}

// What the folder open as `fd` holds of an export's: the names of the workbook and of
// the library's scratch files ("tmp." and letters and digits), each a plain file; and
// whether it holds anything else.
struct WorkFiles
{
    QList<QByteArray> names;
    bool others = false;
};
WorkFiles workFilesIn(int fd)
{
    WorkFiles found;
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); // a listing of its own
    DIR *folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        found.others = true;
        return found;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st
        {
        };
        if (isWorkFile(name) && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found.names.append(name);
        else
            found.others = true;
    }
    ::closedir(folder);
    return found;
}

// The folder of one export, made and locked at once, removed with all in it when the
// export ends.
class WorkFolder
{
public:
    WorkFolder()
    {
        // Another export's clean-up may take an unlocked folder of this name for a
        // leftover in the moment between its making and its lock: made again then.
        for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
            QByteArray name = QFile::encodeName(QDir::tempPath()) + '/' + WorkFolderPrefix + "XXXXXX";
            if (!::mkdtemp(name.data())) {
                m_error = errno;
                return;
            }
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                m_error = errno;
                continue;
            }
            // On a file system without locks the folder stays unlocked, and no clean-up
            // can take its lock either: nothing there is ever taken for a leftover.
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat st
            {
            };
            if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
                m_fd = fd;
                m_path = name;
                m_error = 0;
            } else {
                m_error = ENOENT;
                ::close(fd);
            }
        }
    }
    ~WorkFolder()
    {
        if (m_fd < 0)
            return;
        SafeReplace::removeTree(QFile::decodeName(m_path));
        ::close(m_fd); // the lock goes with it
    }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool isValid() const { return m_fd >= 0; }
    int error() const { return m_error; }
    QByteArray path() const { return m_path; }
    QString built() const { return QFile::decodeName(m_path + '/' + BuiltName); }

private:
    int m_fd = -1;
    int m_error = 0;
    QByteArray m_path;
};

// Removes the folders killed exports of this user left in the temporary folder: those
// of the export's name and mode whose lock no running export holds, with the workbook
// in them. A folder holding anything else stays whole, as does every other name.
void removeWorkLeftovers()
{
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    DIR *folder = ::opendir(temporary.constData());
    if (!folder)
        return;
    static const QRegularExpression own(QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QLatin1String(WorkFolderPrefix)));
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        if (!own.match(QLatin1String(name)).hasMatch())
            continue;
        const int fd = ::openat(::dirfd(folder), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const WorkFiles files = workFilesIn(fd);
            if (!files.others) {
                for (const QByteArray &file : files.names)
                    ::unlinkat(fd, file.constData(), 0);
                ::unlinkat(::dirfd(folder), name, AT_REMOVEDIR);
            }
        }
        ::close(fd);
    }
    ::closedir(folder);
}

Result<bool> stoppedWriting(const QString &shown)
{
    return Result<bool>::told(QStringLiteral("Export ke %1 dibatalkan; file itu tidak diubah.").arg(shown), 0,
                              Cause::Other);
}

} // namespace

Result<bool> writeStrings(const QString &path, const QList<QStringList> &rows, const QList<int> &textColumns,
                          bool fitWidths, Watch *watch)
{
    Watch unwatched;
    if (!watch)
        watch = &unwatched;
    const QString shown = QDir::toNativeSeparators(path);
    if (watch->stopped())
        return stoppedWriting(shown);
    QString unavailable;
    const XlsxWriterLibrary *lxw = XlsxWriterLibrary::get(&unavailable);
    if (!lxw)
        return Result<bool>::failure(unavailable);
    removeLeftovers(path);
    removeWorkLeftovers();
    // The library writes to a name of its own choosing, in steps the program cannot
    // flush or see fail one by one: it writes into a private folder, and the whole
    // workbook then takes the place of the old one in one step.
    const QString temporary = QDir::toNativeSeparators(QDir::tempPath());
    const WorkFolder work;
    if (!work.isValid())
        return Result<bool>::systemFailure(temporary, work.error());
    const QString built = work.built();
    const QByteArray file = QFile::encodeName(built);
    // The library's own scratch files, which it names and removes itself, go into the
    // folder too, so that a kill between their making and their removal leaves them
    // where the next export finds them.
    QByteArray scratch = work.path();
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook *book = lxw->workbook_new_opt(file.constData(), &options);
    if (!book)
        return Result<bool>::failure(shown + QStringLiteral(": ") +
                                     writerText(LXW_ERROR_MEMORY_MALLOC_FAILED, QString(), temporary));
    lxw_worksheet *sheet = lxw->workbook_add_worksheet(book, "Sheet1");
    lxw_format *text = lxw->workbook_add_format(book);
    lxw->format_set_num_format(text, "@");

    int width = 0;
    for (const QStringList &r : rows)
        width = std::max(width, int(r.size()));
    QList<int> longest(width, 0);
    lxw_error failed = LXW_NO_ERROR;
    QString failedCell;
    qint64 cells = 0;
    for (int r = 0; r < rows.size() && !failed; ++r) {
        if (watch->stopped())
            break;
        watch->written.store(r, std::memory_order_relaxed);
        const QStringList &row = rows[r];
        for (int c = 0; c < row.size() && !failed; ++c) {
            if (row[c].isEmpty())
                continue;
            ++cells;
            longest[c] = std::max(longest[c], int(row[c].size()));
            const QByteArray utf8 = row[c].toUtf8();
            failed = lxw->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(),
                                                 textColumns.contains(c) ? text : nullptr);
            if (failed)
                failedCell = SheetReader::columnName(c) + QString::number(r + 1);
        }
    }
    for (int c = 0; c < width && !failed; ++c) {
        const bool isText = textColumns.contains(c);
        if (!fitWidths && !isText)
            continue;
        const double w = fitWidths ? std::clamp(longest[c] * 1.1 + 2.0, 4.0, 255.0) : LXW_DEF_COL_WIDTH;
        failed = lxw->worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w, isText ? text : nullptr);
    }
    watch->written.store(int(rows.size()), std::memory_order_relaxed);
    errno = 0;
    const lxw_error closed = lxw->workbook_close(book);
    const int closeErrno = errno;
    if (watch->stopped())
        return stoppedWriting(shown);
    const qint64 leastSheetBytes = cells * leastBytesPerCell;
    if (failed || closed) {
        const lxw_error error = failed ? failed : closed;
        Cause cause = causeOfErrno(closed ? closeErrno : 0);
        qint64 limit = 0, room = 0;
        if (closed && cause == Cause::Other)
            cause = causeInTemporaryFolder(leastSheetBytes, scratch, leastSheetBytes, &limit, &room);
        QString detail = shown + QStringLiteral(": ") + writerText(error, failed ? failedCell : QString(), temporary);
        if (closed && closeErrno != 0)
            detail += QStringLiteral(" (%1)").arg(SystemReason::systemText(closeErrno));
        return Result<bool>::failure(detail, int(error), cause);
    }
    SystemFile whole;
    const QByteArray bytes = whole.openToRead(built) ? whole.readAll() : QByteArray();
    if (whole.systemError() != 0)
        return Result<bool>::systemFailure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(built),
                                                                        SystemReason::systemText(whole.systemError())),
                                           whole.systemError());

    // The library does not see its scratch files fail to grow (a full temporary folder, a
    // file-size limit), and the zip it makes of them may still fit: what it wrote is proved by
    // reading it back with the import's own reader, every row and every cell equal to what was
    // written, before it replaces anything.
    qint64 largestPart = -1;
    const Result<QList<SheetReader::Row>> read = SheetReader::readBack(bytes, width, &largestPart, &watch->readBack);
    if (watch->stopped())
        return stoppedWriting(shown);
    const QString difference = read ? differenceFrom(rows, *read) : read.message();
    if (!difference.isEmpty()) {
        qint64 limit = 0, room = 0;
        const Cause cause =
            causeInTemporaryFolder(std::max(largestPart, leastSheetBytes), scratch, leastSheetBytes, &limit, &room);
        QString text;
        if (cause == Cause::TooLarge)
            text = QStringLiteral("%1 (%2 byte): file sementara di folder %3 terpotong ketika %4 dibuat, sehingga "
                                  "file Excel yang dibuat tidak utuh ketika dibaca kembali (%5)")
                       .arg(SystemReason::causeText(cause), QString::number(limit), temporary, shown, difference);
        else if (cause == Cause::DiskFull)
            text = QStringLiteral("%1: folder sementara %2 hanya memiliki %3 KB kosong, file sementara terpotong "
                                  "ketika %4 dibuat, sehingga file Excel yang dibuat tidak utuh ketika dibaca kembali "
                                  "(%5)")
                       .arg(SystemReason::causeText(cause), temporary, QString::number(room / 1024), shown, difference);
        else
            text = QStringLiteral("File Excel yang dibuat untuk %1 tidak utuh ketika dibaca kembali (%2)")
                       .arg(shown, difference);
        return Result<bool>::told(text, 0, cause);
    }
    // The proved bytes are read back from their own copy too before it takes the name.
    if (watch->stopped())
        return stoppedWriting(shown);
    const Result<QString> staged = SafeReplace::writeBeside(path, bytes);
    if (!staged)
        return Result<bool>::failure(staged);
    SystemFile copy;
    const bool same = copy.openToRead(*staged) && copy.readAll() == bytes && copy.systemError() == 0;
    const int readError = copy.systemError();
    copy.close();
    if (!same) {
        SafeReplace::removed(*staged);
        return Result<bool>::told(QStringLiteral("File Excel %1 tidak utuh ketika dibaca kembali dari disk (%2)")
                                      .arg(shown, readError != 0
                                                      ? SystemReason::fromErrno(readError)
                                                      : QStringLiteral("isinya tidak sama dengan yang ditulis")),
                                  0, SystemReason::causeOfErrno(readError));
    }
    if (!watch->mayReplace()) {
        SafeReplace::removed(*staged);
        return stoppedWriting(shown);
    }
    return SafeReplace::renameOver(*staged, path);
}

} // namespace Workbooks
