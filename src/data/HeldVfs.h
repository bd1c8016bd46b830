#pragma once

#include <QByteArray>

class HeldFile;

// SQLite reading a file held open (HeldFile) through its descriptor, never by a name: a VFS of
// the program's own, read-only, whose main database file reads with pread() on the held
// descriptor and which finds no journal beside it. Whatever the file's name comes to lead to
// after it was opened, SQLite reads the file that was opened. Everything else (temporary
// files, time, randomness) goes to SQLite's own VFS.
namespace HeldVfs {

// What to open `file` as: sqlite3_open_v2(nameOf(file), ..., SQLITE_OPEN_READONLY, vfsName()).
QByteArray nameOf(const HeldFile &file);
// The VFS's registered name (registered on the first call).
const char *vfsName();

} // namespace HeldVfs
