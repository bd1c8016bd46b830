/*
 * Gives the backup code a view of one folder through open handles. The folder is opened once, and
 * its subfolders are opened relative to it; each opened handle or failure is kept for the object's
 * life. look and lookInto check names without following links and record each regular file's
 * device and inode. open then refuses a file whose identity has changed since it was checked.
 * Links are reported with where they lead, through linkText.
 */
#include "shell/BackupFolder.h"

#include "platform/SystemReason.h"
#include "shell/backup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every name in the folder open at `handle` but "." and "..", read through a handle of its own.
QStringList folderNamesAt(int handle)
{
    QStringList names;
    // A duplicate is needed because closedir closes the descriptor it was given; the cached handle
    // stays open for the next call.
    const int own = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    DIR *folder = ::fdopendir(own);
    if (!folder) {
        ::close(own);
        return names;
    }
    // The copy shares its position with `handle`: from the start, whoever read it before.
    ::rewinddir(folder);
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(folder);
    return names;
}

bool isWithin(const QString &path, const QString &folder)
{
    // The added slash keeps a sibling such as /data/dbx from counting as inside /data/db.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

BackupFolder::BackupFolder(const QString &path) : m_path(path)
{
    // The folder the clerk chose the database in: reached as the clerk reached it.
    m_root = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The failure is kept so that folderHandle and folderError can report it on every later call.
    m_rootError = m_root < 0 ? errno : 0;
    char resolved[PATH_MAX];
    // If the path cannot be resolved, the path as given serves as the canonical path that link
    // targets are compared with.
    m_canonical = ::realpath(QFile::encodeName(path).constData(), resolved) ? QFile::decodeName(resolved) : path;
}

BackupFolder::~BackupFolder()
{
    for (const int handle : std::as_const(m_folders))
        ::close(handle);
    if (m_root >= 0)
        ::close(m_root);
}

int BackupFolder::folderHandle(const QString &folder, int *error)
{
    *error = 0;
    if (m_root < 0) {
        *error = m_rootError;
        return -1;
    }
    // The empty name is the root itself; it is never stored in m_folders, so the destructor closes
    // it only once.
    if (folder.isEmpty())
        return m_root;
    // Successes and failures are both cached by folder name, so a folder that failed once reports
    // the same error without a new attempt.
    if (const auto found = m_folders.constFind(folder); found != m_folders.cend())
        return *found;
    if (const auto failed = m_folderErrors.constFind(folder); failed != m_folderErrors.cend()) {
        *error = *failed;
        return -1;
    }
    const int handle = SystemReason::openFolderAt(m_root, folder, error);
    if (handle < 0)
        m_folderErrors.insert(folder, *error);
    else
        m_folders.insert(folder, handle);
    return handle;
}

backup::Unusable BackupFolder::linkText(const QString &name) const
{
    // Where it leads is only told: the link is refused, wherever it leads.
    backup::Unusable found{name, backup::LeadsOutside, QString(), true};
    const QString path = m_path + QLatin1Char('/') + name;
    char resolved[PATH_MAX];
    // realpath follows the whole chain of links. ENOENT means the chain ends at a missing target,
    // so leadsTo falls back to the link's own text. Other failures leave leadsTo empty.
    if (!::realpath(QFile::encodeName(path).constData(), resolved)) {
        found.error = errno;
        if (found.error == ENOENT)
            found.leadsTo = QFileInfo(path).symLinkTarget();
    } else if (const QString real = QFile::decodeName(resolved); isWithin(real, m_canonical)) {
        found.error = backup::LinkInside;
        // For a target inside the folder, leadsTo is relative: with m_canonical /srv/db and real
        // /srv/db/old/a.bak, it is old/a.bak.
        found.leadsTo = real.mid(m_canonical.size() + 1);
    } else {
        found.leadsTo = real;
    }
    return found;
}

std::optional<backup::Unusable> BackupFolder::lookAt(int handle, const QString &folder, const QString &fileName)
{
    const QString name = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    struct stat info
    {
    };
    // AT_SYMLINK_NOFOLLOW inspects a link itself, not its target. A name that is not there is not
    // counted as unusable.
    if (::fstatat(handle, QFile::encodeName(fileName).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return backup::Unusable{name, errno, QString()};
    }
    if (S_ISLNK(info.st_mode))
        return linkText(name);
    if (S_ISDIR(info.st_mode))
        return backup::Unusable{name, EISDIR, QString()};
    if (!S_ISREG(info.st_mode))
        return backup::Unusable{name, SystemReason::NotARegularFile, QString()};
    // open compares against the device and inode recorded here.
    m_looked.insert(name, {info.st_dev, info.st_ino});
    return std::nullopt;
}

std::optional<backup::Unusable> BackupFolder::look(const QString &name)
{
    if (m_root < 0)
        return std::nullopt; // opening it says why
    return lookAt(m_root, QString(), name);
}

QList<backup::Unusable> BackupFolder::lookInto(const QString &folder, const QString &pattern)
{
    int error = 0;
    const int handle = folderHandle(folder, &error);
    if (handle < 0) {
        // A link is refused wherever it leads; a folder not there, or not to be read, the copy tells of.
        if (error == ELOOP)
            return {linkText(folder)};
        return {};
    }
    // Matching ignores case. Sorting gives a stable order to both the reported names and the file
    // list.
    const QRegularExpression matching = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    QStringList names = folderNamesAt(handle);
    names.sort();
    QList<backup::Unusable> found;
    QStringList &files = m_files[folder];
    // Each pass replaces the folder's list, so filesIn shows only the result of the latest
    // lookInto.
    files.clear();
    for (const QString &fileName : std::as_const(names)) {
        if (fileName.startsWith(QLatin1Char('.')) || !matching.match(fileName).hasMatch())
            continue;
        struct stat info
        {
        };
        if (::fstatat(handle, QFile::encodeName(fileName).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode))
            continue; // only files are restored
        if (const auto unusable = lookAt(handle, folder, fileName))
            found.append(*unusable);
        else if (m_looked.contains(folder + QLatin1Char('/') + fileName))
            files.append(folder + QLatin1Char('/') + fileName);
    }
    return found;
}

QStringList BackupFolder::filesIn(const QString &folder) const
{
    // Returns an empty list for a folder never passed to lookInto.
    return m_files.value(folder);
}

int BackupFolder::folderError(const QString &folder) const
{
    // A failed root takes precedence over any subfolder; a folder that never failed gives 0.
    if (m_root < 0)
        return m_rootError;
    return m_folderErrors.value(folder, 0);
}

QStringList BackupFolder::namesIn(const QString &folder)
{
    int error = 0;
    const int handle = folderHandle(folder, &error);
    if (handle < 0)
        return {};
    QStringList names;
    // Unlike lookInto, this keeps links and other non-folders, keeps dot names and does not sort.
    // A name whose fstatat fails is dropped.
    for (const QString &name : folderNamesAt(handle)) {
        struct stat info
        {
        };
        if (::fstatat(handle, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode))
            names.append(name);
    }
    return names;
}

int BackupFolder::open(const QString &name, backup::Unusable *unusable)
{
    *unusable = backup::Unusable{name, 0, QString()};
    // The name is split at its last slash: a/b/c.bak opens c.bak in folder a/b. A name without a
    // slash gives slash -1, so the whole name is the file and the root is the folder.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : name.left(slash);
    const QString fileName = name.mid(slash + 1);
    int error = 0;
    const int handle = folderHandle(folder, &error);
    if (handle < 0) {
        unusable->error = error;
        return -1;
    }
    const int fd = SystemReason::openRegularAt(handle, fileName, &error);
    if (fd < 0) {
        struct stat info
        {
        };
        // ELOOP is reported as a link only when a fresh no-follow fstatat shows that the name is
        // one.
        if (error == ELOOP &&
            ::fstatat(handle, QFile::encodeName(fileName).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode))
            *unusable = linkText(name);
        else
            unusable->error = error;
        return -1;
    }
    // Another file under the name since it was looked at: not the one checked.
    if (const auto looked = m_looked.constFind(name); looked != m_looked.cend()) {
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || info.st_dev != looked->device || info.st_ino != looked->inode) {
            ::close(fd);
            unusable->error = backup::Changed;
            return -1;
        }
    }
    return fd;
}
