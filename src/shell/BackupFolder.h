#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace backup {
struct Unusable;
}

// A backup folder as a restore reads it. The folder is opened once, and every name the restore
// reads inside it is looked at and opened relative to that handle (openat), never through a
// symbolic link; the sub-folders Photos/ and Images/ are opened the same way and held. A backup
// never holds a link: one found there, wherever it leads, is refused by name. A file is looked
// at first (what it is, its device and inode, unopened), then opened once and checked on that
// handle to be the very file looked at; what is read of it is read from that handle.
class BackupFolder
{
public:
    explicit BackupFolder(const QString &path);
    ~BackupFolder();
    BackupFolder(const BackupFolder &) = delete;
    BackupFolder &operator=(const BackupFolder &) = delete;

    const QString &path() const { return m_path; }

    // Looks at the file `name` directly in the backup folder ("base.db", "daftar-foto.txt"):
    // what keeps it from being read as a file of the backup (a link, a pipe, a device, a
    // socket, a folder), or nothing, also when no name is there.
    std::optional<backup::Unusable> look(const QString &name);
    // Looks at the sub-folder `folder` and each name in it `pattern` matches (case ignored,
    // hidden names and sub-folders passed over): what keeps the folder or such a file from
    // being read as part of the backup. A folder that is not there has nothing to tell here.
    QList<backup::Unusable> lookInto(const QString &folder, const QString &pattern);
    // Whether lookInto() looked at `folder` already.
    bool lookedInto(const QString &folder) const { return m_files.contains(folder) || m_folderErrors.contains(folder); }
    // The files lookInto() found in `folder`, as "Photos/8.jpg", in name order.
    QStringList filesIn(const QString &folder) const;
    // The errno that kept `folder` from being opened (ENOENT when it is not there, ENOTDIR when
    // it is no folder), 0 when it was opened; lookInto() first.
    int folderError(const QString &folder) const;
    // Every name in `folder` but a folder's, hidden names too.
    QStringList namesIn(const QString &folder);

    // Opens `name` ("base.db", "Photos/8.jpg") to read: relative to its folder's handle, never
    // through a link, a regular file only, and the file looked at (same device and inode) when
    // it was. The descriptor, or -1 with *unusable saying why.
    int open(const QString &name, backup::Unusable *unusable);

private:
    struct Looked
    {
        dev_t device = 0;
        ino_t inode = 0;
    };
    // The handle of `folder` ("" for the backup folder itself), opened at need.
    int folderHandle(const QString &folder, int *error);
    std::optional<backup::Unusable> lookAt(int handle, const QString &folder, const QString &fileName);
    backup::Unusable linkText(const QString &name) const;

    QString m_path;
    QString m_canonical; // where the folder is, links on the way resolved, for telling where a link leads
    int m_root = -1;
    int m_rootError = 0;
    QHash<QString, int> m_folders;      // sub-folder -> handle
    QHash<QString, int> m_folderErrors; // sub-folder -> errno of its open
    QHash<QString, Looked> m_looked;    // "Photos/8.jpg" -> the file looked at
    QHash<QString, QStringList> m_files;
};
