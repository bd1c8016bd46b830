/*
 * Registers, once, an SQLite VFS beside the default one: a name made of "held-" and a descriptor
 * number opens as a read-only main database read with pread() on that descriptor, and every other
 * name and call is handed to the default VFS. nameOf builds such a name from a HeldFile and
 * vfsName registers on first use, so both go into one sqlite3_open_v2 call. The descriptor stays
 * the HeldFile's, which therefore has to stay open while SQLite reads through it.
 */
#include "data/HeldVfs.h"

#include "data/HeldFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace HeldVfs {

namespace {

constexpr char kVfsName[] = "zelvano-held";
// The names this VFS opens by descriptor: the prefix, then the descriptor's number.
constexpr char kPrefix[] = "held-";
// sizeof counts the terminating NUL, hence the minus one: 5 for "held-".
constexpr size_t kPrefixSize = sizeof kPrefix - 1;

sqlite3_vfs *sqliteVfs()
{
    // With a null name SQLite returns its default VFS; this one is registered as non-default, so
    // that stays SQLite's own.
    return sqlite3_vfs_find(nullptr);
}

bool isHeldName(const char *name)
{
    return name && std::strncmp(name, kPrefix, kPrefixSize) == 0;
}

// The main database file: the held descriptor (not owned: the HeldFile closes it).
struct File
{
    // base comes first so the sqlite3_file pointer SQLite passes in can be cast to File.
    sqlite3_file base;
    int fd;
};

int fdOf(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->fd;
}

// Nothing to release: the descriptor is closed by its HeldFile.
int closeFile(sqlite3_file *)
{
    return SQLITE_OK;
}

int readFile(sqlite3_file *file, void *into, int amount, sqlite3_int64 offset)
{
    auto *out = static_cast<char *>(into);
    int done = 0;
    while (done < amount) {
        // pread reads at an explicit offset and leaves the descriptor's position alone; the loop
        // retries on EINTR and keeps going after short reads.
        const ssize_t got = ::pread(fdOf(file), out + done, size_t(amount - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SQLITE_IOERR_READ;
        // Zero bytes means end of file: the rest is filled with zeros below.
        if (got == 0)
            break;
        done += int(got);
    }
    if (done == amount)
        return SQLITE_OK;
    // SQLite reads past the end of a file as zeros, and is told so.
    std::memset(out + done, 0, size_t(amount - done));
    return SQLITE_IOERR_SHORT_READ;
}

// Writing and truncating are refused, as is any open for writing in openFile.
int writeFile(sqlite3_file *, const void *, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int truncateFile(sqlite3_file *, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int syncFile(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    struct stat info;
    if (::fstat(fdOf(file), &info) != 0)
        return SQLITE_IOERR_FSTAT;
    *size = info.st_size;
    return SQLITE_OK;
}

// Read only, and never written through this VFS: there is nothing to lock against.
int lockFile(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file *)
{
    // A fixed 4096-byte sector is reported whatever the device.
    return 4096;
}

int deviceCharacteristics(sqlite3_file *)
{
    // IMMUTABLE tells SQLite the file cannot change while open, so it does no locking and no
    // change detection on it.
    return SQLITE_IOCAP_IMMUTABLE;
}

// A version-1 method table: lockFile serves as both xLock and xUnlock, and the shared-memory
// methods are null, so no WAL index can be opened on a held file.
const sqlite3_io_methods kMethods = {
    1,        closeFile,         readFile,    writeFile,  truncateFile,          syncFile, fileSize, lockFile,
    lockFile, checkReservedLock, fileControl, sectorSize, deviceCharacteristics, nullptr,  nullptr,  nullptr,
    nullptr,  nullptr,           nullptr};

int openFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // Other names are opened by the default VFS into the same sqlite3_file buffer, which is why
    // szOsFile below takes the larger size.
    if (!isHeldName(name))
        return sqliteVfs()->xOpen(sqliteVfs(), name, file, flags, outFlags);
    // Only the held database itself: a journal, a log or anything written beside it is not.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)))
        return SQLITE_CANTOPEN;
    char *end = nullptr;
    // Only digits up to the end are accepted: "held-7" gives 7, while "held-", "held-7x" and
    // "held--1" fail.
    const long fd = std::strtol(name + kPrefixSize, &end, 10);
    if (end == name + kPrefixSize || *end != '\0' || fd < 0)
        return SQLITE_CANTOPEN;
    auto *held = reinterpret_cast<File *>(file);
    held->fd = int(fd);
    held->base.pMethods = &kMethods;
    // The caller is told the file is open read-only whatever it asked for.
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs *, const char *name, int syncFolder)
{
    // A held file is never deleted through SQLite.
    if (isHeldName(name))
        return SQLITE_IOERR_DELETE;
    return sqliteVfs()->xDelete(sqliteVfs(), name, syncFolder);
}

int accessFile(sqlite3_vfs *, const char *name, int flags, int *result)
{
    if (isHeldName(name)) { // no journal beside a held file
        *result = 0;
        return SQLITE_OK;
    }
    return sqliteVfs()->xAccess(sqliteVfs(), name, flags, result);
}

int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    if (!isHeldName(name))
        return sqliteVfs()->xFullPathname(sqliteVfs(), name, size, out);
    // The held name is already its own full path; it must fit with its NUL, so a length equal to
    // size fails.
    if (int(std::strlen(name)) >= size)
        return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

// Loading extensions, randomness, sleep and time all go straight to the default VFS.
void *dlOpen(sqlite3_vfs *, const char *name)
{
    return sqliteVfs()->xDlOpen(sqliteVfs(), name);
}

void dlError(sqlite3_vfs *, int size, char *message)
{
    sqliteVfs()->xDlError(sqliteVfs(), size, message);
}

void (*dlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return sqliteVfs()->xDlSym(sqliteVfs(), library, symbol);
}

void dlClose(sqlite3_vfs *, void *library)
{
    sqliteVfs()->xDlClose(sqliteVfs(), library);
}

int randomness(sqlite3_vfs *, int size, char *out)
{
    return sqliteVfs()->xRandomness(sqliteVfs(), size, out);
}

int sleepFor(sqlite3_vfs *, int microseconds)
{
    return sqliteVfs()->xSleep(sqliteVfs(), microseconds);
}

int currentTime(sqlite3_vfs *, double *now)
{
    return sqliteVfs()->xCurrentTime(sqliteVfs(), now);
}

int lastError(sqlite3_vfs *, int size, char *message)
{
    return sqliteVfs()->xGetLastError(sqliteVfs(), size, message);
}

int currentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return sqliteVfs()->xCurrentTimeInt64(sqliteVfs(), now);
}

sqlite3_vfs *registered()
{
    // Static storage, so SQLite's pointer to this struct stays valid; call_once keeps concurrent
    // first calls from registering it twice.
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs *own = sqliteVfs();
        // Version 2 takes in xCurrentTimeInt64 but not the version-3 system-call hooks.
        vfs.iVersion = 2;
        // Room for SQLite's own file too: files other than the held one are its own.
        vfs.szOsFile = std::max(int(sizeof(File)), own->szOsFile);
        vfs.mxPathname = own->mxPathname;
        vfs.zName = kVfsName;
        vfs.xOpen = openFile;
        vfs.xDelete = deleteFile;
        vfs.xAccess = accessFile;
        vfs.xFullPathname = fullPathname;
        vfs.xDlOpen = dlOpen;
        vfs.xDlError = dlError;
        vfs.xDlSym = dlSym;
        vfs.xDlClose = dlClose;
        vfs.xRandomness = randomness;
        vfs.xSleep = sleepFor;
        vfs.xCurrentTime = currentTime;
        vfs.xGetLastError = lastError;
        vfs.xCurrentTimeInt64 = currentTimeInt64;
        // Registered as non-default (0): only connections that name this VFS use it.
        sqlite3_vfs_register(&vfs, 0);
    });
    return &vfs;
}

} // namespace

QByteArray nameOf(const HeldFile &file)
{
    // The descriptor number goes into the name: descriptor 7 becomes "held-7".
    return QByteArray(kPrefix) + QByteArray::number(file.fd());
}

const char *vfsName()
{
    // Going through registered() makes sure the VFS exists before its name is handed out.
    return registered()->zName;
}

} // namespace HeldVfs
