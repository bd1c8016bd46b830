#pragma once

// Numbered stopping points inside a piece of work, for helper processes that a
// crash test kills at one point after another.
//
// A point is the start of the work, its end, and every system call made in
// between that changes a file's contents or a name, whoever makes it (our code,
// Qt, SQLite, the C library's own internal calls): write, pwrite64, writev,
// pwritev(2), ftruncate, truncate, fallocate, sendfile, copy_file_range and
// splice into a regular file; open, openat, openat2 and creat that create a name
// or cut a file (O_CREAT, O_TRUNC), mknod; rename, renameat, renameat2, link,
// linkat, symlink, symlinkat, unlink, unlinkat, rmdir, mkdir, mkdirat; and the
// syncs (fsync, fdatasync, sync_file_range, syncfs, sync), which then return at
// once: a kill loses nothing the kernel was given, so the points, not the disk,
// set how long a run takes.
//
// The calls are caught in the kernel (a seccomp filter that traps them), not by
// the names the C library exports, so none slips past through an internal call.
// At point number `stop` the process prints "stopped <n> <what>" on its standard
// output and waits to be killed, the call of that point not made yet.
namespace CrashPoints {

// Starts counting (point 0 is "start"). With `nonAtomic`, every rename copies
// the file over its destination in place instead, 16 KB at a time, each piece a
// point: the torn replacement a crash test exists to catch.
void begin(long stop, bool nonAtomic);
// The last point ("end"); gives the number of points the work had.
long end();

// A line on standard output, written so that it is no point itself.
void say(const char *text);

} // namespace CrashPoints
