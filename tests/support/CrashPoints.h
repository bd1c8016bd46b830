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
//
// With `stop` kPauseAtEach instead, the process pauses at every point: it prints
// "paused <n> <what>" and waits for a byte on its standard input before it makes
// the call, so that whoever runs it can look at the files as a kill there would
// leave them, one run for all the points.
//
// With `stop` kTellEach, the process stops nowhere: at every point it prints
// "call <n> <what> <paths>" and goes on, so that a test can read the order in which
// files are flushed and named. <paths> is, for a call on a descriptor, "<inode>
// <name>" (a file made without a name has none that lasts: the inode tells the
// files apart); for a rename or a link, "<inode> <from> <to>", the inode of the
// file named first; else the path the call names.
namespace CrashPoints {

constexpr long kPauseAtEach = -2;
constexpr long kTellEach = -3;

// Starts counting (point 0 is "start"). With `nonAtomic`, every rename copies
// the file over its destination in place instead, 16 KB at a time, each piece a
// point, and an exchange of two folders is made in three renames, each a point:
// the torn replacements a crash test exists to catch.
void begin(long stop, bool nonAtomic);
// The last point ("end"); gives the number of points the work had.
long end();

// A line on standard output, written so that it is no point itself.
void say(const char *text);

// The end of a helper's work: the last point, then "finished <points>" said, 0 given;
// or, with a `failure`, that text on standard error and 1 given.
int finish(const char *failure);

// A helper's main after its set-up: `work` does one run (its arguments as the
// helper's own, argv[0] first). Called as `helper --serve`, the helper is a
// prepared server instead: it reads one run a line from its standard input (the
// arguments, each ended by a tab) and forks a child that runs `work` and exits at
// once with what it gives (no exit handlers run: what a run leaves on disk is
// what its work wrote by its end point); the server
// itself kills the child at its point (SIGKILL) and answers on its standard output
// with the child's line ("stopped <n> <what>", "finished <points>"), or with
// "failed <status> <line>" when the child ended any other way. A run whose stop
// is kPauseAtEach passes each of the child's "paused" lines on the same way and
// lets the child go on at the next line "go" of its own input. It returns 0 at
// the end of its input. Without --serve, it gives work(argc, argv). Either way the
// helper dies with the process that started it, and SQLite is started before any run.
//
// `prepare`, when given, runs in the server before each fork with the run's
// arguments (as `work` gets them): set-up that writes nothing, such as reading what
// the work starts from, made there once and kept for the children instead of again
// in each. Without --serve it runs just before `work`.
int serve(int argc, char **argv, int (*work)(int argc, char **argv), void (*prepare)(int argc, char **argv) = nullptr);

} // namespace CrashPoints
