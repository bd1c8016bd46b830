#include "CrashPoints.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#if defined(__x86_64__)

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <vector>

// The one place the trapped calls are really made: the filter lets a call through
// when it comes from this stretch of code. It takes the call's number and its six
// arguments and gives what the kernel gave (a negative errno on failure).
extern "C" long crashPointsSyscall(long nr, long a1, long a2, long a3, long a4, long a5, long a6);
extern "C" const char crashPointsSyscallEnd[];
asm(R"(
    .text
    .globl crashPointsSyscall
    .hidden crashPointsSyscall
    .type crashPointsSyscall, @function
crashPointsSyscall:
    movq %rdi, %rax
    movq %rsi, %rdi
    movq %rdx, %rsi
    movq %rcx, %rdx
    movq %r8, %r10
    movq %r9, %r8
    movq 8(%rsp), %r9
    syscall
    ret
    .size crashPointsSyscall, .-crashPointsSyscall
    .globl crashPointsSyscallEnd
    .hidden crashPointsSyscallEnd
crashPointsSyscallEnd:
)");

namespace {

std::atomic<bool> g_counting{false}; // only the work itself has points
std::atomic<long> g_next{0};         // the number the next point gets
long g_stop = -1;
bool g_nonAtomic = false;

long sys(long nr, long a1 = 0, long a2 = 0, long a3 = 0, long a4 = 0, long a5 = 0, long a6 = 0)
{
    return crashPointsSyscall(nr, a1, a2, a3, a4, a5, a6);
}

template <typename T> long arg(T *pointer)
{
    return long(reinterpret_cast<std::uintptr_t>(pointer));
}

void writeOut(const char *text)
{
    const size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        const long n = sys(SYS_write, 1, arg(text + done), long(length - done));
        if (n == -EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// The paths of the call being trapped, for kTellEach.
char g_paths[2 * 4096 + 2];

void point(const char *what)
{
    if (!g_counting)
        return;
    const long n = g_next++;
    if (g_stop == CrashPoints::kTellEach) {
        static char told[sizeof g_paths + 64];
        std::snprintf(told, sizeof told, "call %ld %s %s\n", n, what, g_paths);
        writeOut(told);
        return;
    }
    if (g_stop == CrashPoints::kPauseAtEach) {
        char line[96];
        std::snprintf(line, sizeof line, "paused %ld %s\n", n, what);
        writeOut(line);
        // On at the next byte of the standard input; its end means the server is gone.
        char go = 0;
        long got;
        while ((got = sys(SYS_read, 0, arg(&go), 1)) == -EINTR) {
        }
        if (got != 1)
            sys(SYS_exit_group, 6);
        return;
    }
    if (n != g_stop)
        return;
    char line[96];
    std::snprintf(line, sizeof line, "stopped %ld %s\n", n, what);
    writeOut(line);
    alarm(600); // should the test itself be gone
    for (;;)
        pause(); // until the test's SIGKILL
}

bool isFile(long fd)
{
    struct stat st
    {
    };
    return sys(SYS_fstat, fd, arg(&st)) == 0 && S_ISREG(st.st_mode);
}

bool createsOrCuts(long flags)
{
    return (flags & (O_CREAT | O_TRUNC)) != 0;
}

// The torn exchange of two folders: the one in place goes under another name, then the
// other takes its place, then the first takes the other's old name, each a point.
long exchangeInSteps(long fromDir, long from, long toDir, long to)
{
    static char aside[4096];
    const char *name = reinterpret_cast<const char *>(to);
    if (std::snprintf(aside, sizeof aside, "%s~torn", name) >= int(sizeof aside))
        return -ENAMETOOLONG;
    long result = sys(SYS_renameat, toDir, to, toDir, arg(aside));
    if (result != 0)
        return result;
    point("rename");
    result = sys(SYS_renameat, fromDir, from, toDir, to);
    if (result != 0)
        return result;
    point("rename");
    return sys(SYS_renameat, toDir, arg(aside), fromDir, from);
}

// The torn replacement: the destination overwritten where it lies, piece by piece. A
// folder has no bytes to copy: an exchange of two folders is made in steps, and a plain
// rename of one stays as asked.
long copyInPlace(long fromDir, long from, long toDir, long to, long flags)
{
    struct stat st
    {
    };
    if (sys(SYS_newfstatat, fromDir, from, arg(&st), AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        return (flags & RENAME_EXCHANGE) ? exchangeInSteps(fromDir, from, toDir, to)
                                         : sys(SYS_renameat2, fromDir, from, toDir, to, flags);
    if ((flags & RENAME_NOREPLACE) && sys(SYS_newfstatat, toDir, to, arg(&st), AT_SYMLINK_NOFOLLOW) == 0)
        return -EEXIST;
    const long in = sys(SYS_openat, fromDir, from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return in;
    point("create");
    const long out = sys(SYS_openat, toDir, to, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) {
        sys(SYS_close, in);
        return out;
    }
    static char piece[16 * 1024];
    long written = 0;
    long n;
    long result = 0;
    while ((n = sys(SYS_read, in, arg(piece), long(sizeof piece))) > 0) {
        point("write");
        if (sys(SYS_write, out, arg(piece), n) != n) {
            result = -EIO;
            break;
        }
        written += n;
    }
    if (n < 0)
        result = n;
    if (result == 0) {
        point("truncate");
        result = sys(SYS_ftruncate, out, written);
    }
    sys(SYS_close, in);
    sys(SYS_close, out);
    if (result != 0)
        return result;
    point("unlink");
    return sys(SYS_unlinkat, fromDir, from, 0);
}

// Into g_paths: the file descriptor `fd`'s file, as "<inode> <name>" (the name it has
// now; a file made without a name, as QTemporaryFile makes them, has none that lasts,
// so the inode is what tells one file from another).
void tellDescriptor(long fd)
{
    struct stat st
    {
    };
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%ld", fd);
    char name[4096];
    const long n = sys(SYS_readlinkat, AT_FDCWD, arg(link), arg(name), long(sizeof name - 1));
    name[n > 0 ? n : 0] = '\0';
    const unsigned long inode = sys(SYS_fstat, fd, arg(&st)) == 0 ? st.st_ino : 0;
    std::snprintf(g_paths, sizeof g_paths, "%lu %s", inode, name);
}

// Into g_paths: the paths a call names; for a call that gives a file another name
// ("<inode> <from> <to>"), the inode of the file named first (relative paths are
// given as they are, from the folder the call names).
void tellPaths(long first, long second = 0, long firstDir = AT_FDCWD, int statFlags = -1)
{
    const char *a = first ? reinterpret_cast<const char *>(first) : "";
    if (!second) {
        std::snprintf(g_paths, sizeof g_paths, "%s", a);
        return;
    }
    struct stat st
    {
    };
    const unsigned long inode =
        statFlags >= 0 && sys(SYS_newfstatat, firstDir, first, arg(&st), statFlags) == 0 ? st.st_ino : 0;
    std::snprintf(g_paths, sizeof g_paths, "%lu %s %s", inode, a, reinterpret_cast<const char *>(second));
}

// What a call names, for kTellEach.
void tell(long nr, const long *a)
{
    g_paths[0] = '\0';
    switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_ftruncate:
    case SYS_fallocate:
    case SYS_sendfile:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_sync_file_range:
    case SYS_syncfs: tellDescriptor(a[0]); break;
    case SYS_copy_file_range:
    case SYS_splice: tellDescriptor(a[2]); break;
    case SYS_open:
    case SYS_creat:
    case SYS_mknod:
    case SYS_truncate:
    case SYS_unlink:
    case SYS_rmdir:
    case SYS_mkdir: tellPaths(a[0]); break;
    case SYS_openat:
    case SYS_openat2:
    case SYS_mknodat:
    case SYS_unlinkat:
    case SYS_mkdirat: tellPaths(a[1]); break;
    case SYS_rename: tellPaths(a[0], a[1], AT_FDCWD, AT_SYMLINK_NOFOLLOW); break;
    case SYS_link: tellPaths(a[0], a[1], AT_FDCWD, 0); break;
    case SYS_renameat:
    case SYS_renameat2: tellPaths(a[1], a[3], a[0], AT_SYMLINK_NOFOLLOW); break;
    case SYS_linkat: tellPaths(a[1], a[3], a[0], (a[4] & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW); break;
    case SYS_symlink: tellPaths(a[0], a[1]); break;
    case SYS_symlinkat: tellPaths(a[0], a[2]); break;
    default: break;
    }
}

// Makes the trapped call (or, for a sync, skips it) after its point.
long handle(long nr, const long *a)
{
    if (g_counting && g_stop == CrashPoints::kTellEach)
        tell(nr, a);
    switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
        if (isFile(a[0]))
            point("write");
        break;
    case SYS_ftruncate:
        if (isFile(a[0]))
            point("truncate");
        break;
    case SYS_fallocate:
        if (isFile(a[0]))
            point("fallocate");
        break;
    case SYS_truncate: point("truncate"); break;
    case SYS_sendfile: // out_fd first
        if (isFile(a[0]))
            point("copy");
        break;
    case SYS_copy_file_range:
    case SYS_splice: // fd_in, off_in, fd_out, ...
        if (isFile(a[2]))
            point("copy");
        break;
    case SYS_open:
        if (createsOrCuts(a[1]))
            point("create");
        break;
    case SYS_openat:
        if (createsOrCuts(a[2]))
            point("create");
        break;
    case SYS_openat2: {
        const auto *how = reinterpret_cast<const open_how *>(a[2]);
        if (how && createsOrCuts(long(how->flags)))
            point("create");
        break;
    }
    case SYS_creat:
    case SYS_mknod:
    case SYS_mknodat: point("create"); break;
    case SYS_rename:
        point("rename");
        if (g_counting && g_nonAtomic)
            return copyInPlace(AT_FDCWD, a[0], AT_FDCWD, a[1], 0);
        break;
    case SYS_renameat:
        point("rename");
        if (g_counting && g_nonAtomic)
            return copyInPlace(a[0], a[1], a[2], a[3], 0);
        break;
    case SYS_renameat2:
        point("rename");
        if (g_counting && g_nonAtomic)
            return copyInPlace(a[0], a[1], a[2], a[3], a[4]);
        break;
    case SYS_link:
    case SYS_linkat: point("link"); break;
    case SYS_symlink:
    case SYS_symlinkat: point("symlink"); break;
    case SYS_unlink: point("unlink"); break;
    case SYS_unlinkat: point((a[2] & AT_REMOVEDIR) ? "rmdir" : "unlink"); break;
    case SYS_rmdir: point("rmdir"); break;
    case SYS_mkdir:
    case SYS_mkdirat: point("mkdir"); break;
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_sync_file_range:
    case SYS_syncfs:
    case SYS_sync: point("sync"); return 0;
    default: break;
    }
    return sys(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
}

void onTrap(int, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    greg_t *r = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
    const long a[6] = {long(r[REG_RDI]), long(r[REG_RSI]), long(r[REG_RDX]),
                       long(r[REG_R10]), long(r[REG_R8]),  long(r[REG_R9])};
    r[REG_RAX] = greg_t(handle(info->si_syscall, a));
    errno = savedErrno;
}

const int trappedCalls[] = {
    SYS_write,    SYS_pwrite64, SYS_writev,          SYS_pwritev,         SYS_pwritev2, SYS_ftruncate, SYS_fallocate,
    SYS_truncate, SYS_sendfile, SYS_copy_file_range, SYS_splice,          SYS_open,     SYS_openat,    SYS_openat2,
    SYS_creat,    SYS_mknod,    SYS_mknodat,         SYS_rename,          SYS_renameat, SYS_renameat2, SYS_link,
    SYS_linkat,   SYS_symlink,  SYS_symlinkat,       SYS_unlink,          SYS_unlinkat, SYS_rmdir,     SYS_mkdir,
    SYS_mkdirat,  SYS_fsync,    SYS_fdatasync,       SYS_sync_file_range, SYS_syncfs,   SYS_sync};

// Every thread of the process: each trapped call raises SIGSYS instead, unless it
// comes from crashPointsSyscall.
bool installFilter()
{
    struct sigaction action
    {
    };
    action.sa_sigaction = onTrap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        return false;

    const auto start = reinterpret_cast<std::uintptr_t>(&crashPointsSyscall);
    const auto stop = reinterpret_cast<std::uintptr_t>(crashPointsSyscallEnd);
    if ((start >> 32) != (stop >> 32))
        return false;
    const auto low = [](std::uintptr_t v) { return std::uint32_t(v & 0xffffffffu); };
    const std::uint32_t count = std::uint32_t(std::size(trappedCalls));
    std::vector<sock_filter> f;
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // From the trampoline: let through. (The address after its syscall instruction.)
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, instruction_pointer) + 4));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(start >> 32), 0, 3));
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, instruction_pointer)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, low(start), 0, 1));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, low(stop), 0, std::uint8_t(count + 1)));
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (std::uint32_t i = 0; i < count; ++i)
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(trappedCalls[i]), std::uint8_t(count - i), 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace

namespace CrashPoints {

void begin(long stop, bool nonAtomic)
{
    g_stop = stop;
    g_nonAtomic = nonAtomic;
    if (!installFilter()) {
        std::fprintf(stderr, "the system calls cannot be trapped: %s\n", std::strerror(errno));
        std::exit(3);
    }
    g_counting = true;
    g_paths[0] = '\0';
    point("start");
}

long end()
{
    g_paths[0] = '\0';
    point("end");
    g_counting = false;
    return g_next;
}

void say(const char *text)
{
    writeOut(text);
}

int finish(const char *failure)
{
    const long points = end();
    if (failure) {
        std::fprintf(stderr, "%s\n", failure);
        return 1;
    }
    char line[64];
    std::snprintf(line, sizeof line, "finished %ld\n", points);
    say(line);
    return 0;
}

} // namespace CrashPoints

#else

namespace CrashPoints {

void begin(long, bool)
{
    std::fprintf(stderr, "the crash points trap the system calls of x86-64 only\n");
    std::exit(3);
}

long end()
{
    return 0;
}

void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace CrashPoints

#endif

namespace {

// Whole lines of a descriptor, without their end; false at its end before any byte.
bool readLine(int fd, std::string &line)
{
    line.clear();
    char c;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}

void answer(const std::string &line)
{
    const std::string text = line + '\n';
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(4); // the test is gone
        done += size_t(n);
    }
}

// The server's heap, from its memory map: [start, end); empty when not found.
std::pair<std::uintptr_t, std::uintptr_t> heapRange()
{
    std::pair<std::uintptr_t, std::uintptr_t> range{0, 0};
    if (FILE *maps = std::fopen("/proc/self/maps", "re")) {
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long start = 0, end = 0;
            if (std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &start, &end) == 2) {
                range = {start, end};
                break;
            }
        }
        std::fclose(maps);
    }
    return range;
}

std::string statusText(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace

namespace CrashPoints {

int serve(int argc, char **argv, int (*work)(int argc, char **argv), void (*prepare)(int argc, char **argv))
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test that waits for it
    // SQLite's own start (its functions, its caches) made once, not in each forked run.
    sqlite3_initialize();
    if (argc != 2 || std::strcmp(argv[1], "--serve") != 0) {
        if (prepare)
            prepare(argc, argv);
        return work(argc, argv);
    }
    answer("ready");
    std::string request;
    while (readLine(0, request)) {
        // The run's arguments, each ended by a tab.
        std::vector<std::string> arguments{argv[0]};
        size_t from = 0;
        for (size_t tab; (tab = request.find('\t', from)) != std::string::npos; from = tab + 1)
            arguments.push_back(request.substr(from, tab - from));
        std::vector<char *> runArgv;
        for (std::string &argument : arguments)
            runArgv.push_back(argument.data());
        runArgv.push_back(nullptr);
        if (prepare)
            prepare(int(arguments.size()), runArgv.data());
        const auto heap = heapRange();
        int channel[2];
        int resume[2]; // the server's word to a paused child to go on
        if (pipe2(channel, O_CLOEXEC) != 0) {
            answer("failed pipe " + std::string(std::strerror(errno)));
            continue;
        }
        if (pipe2(resume, O_CLOEXEC) != 0) {
            close(channel[0]);
            close(channel[1]);
            answer("failed pipe " + std::string(std::strerror(errno)));
            continue;
        }
        const pid_t child = fork();
        if (child == 0) {
            // The heap the child shares with the server copied in one call: each
            // page the work's allocations write would otherwise be copied at a fault
            // of its own, and the faults cost more than the copy (on a kernel
            // without MADV_POPULATE_WRITE, the call fails and the faults stay).
            if (heap.second > heap.first)
                madvise(reinterpret_cast<void *>(heap.first), heap.second - heap.first, MADV_POPULATE_WRITE);
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives its server
            if (getppid() == 1)
                std::_Exit(5);
            dup2(channel[1], 1);
            dup2(resume[0], 0);
            close(channel[0]);
            close(channel[1]);
            close(resume[0]);
            close(resume[1]);
            const int status = work(int(arguments.size()), runArgv.data());
            // Ended here, without the exit handlers: every library's clean-up would
            // only copy the server's memory page by page, and the work's files are
            // all written by its end.
            std::fflush(nullptr);
            std::_Exit(status);
        }
        close(channel[1]);
        close(resume[0]);
        if (child < 0) {
            close(channel[0]);
            close(resume[1]);
            answer("failed fork " + std::string(std::strerror(errno)));
            continue;
        }
        std::string line;
        bool testGone = false;
        while (readLine(channel[0], line) && line.rfind("paused ", 0) == 0) {
            answer(line);
            std::string go;
            if (!readLine(0, go) || go != "go" || write(resume[1], "g", 1) != 1) {
                testGone = true;
                break;
            }
        }
        close(resume[1]);
        if (testGone) {
            kill(child, SIGKILL);
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
            close(channel[0]);
            return 0;
        }
        const bool stopped = line.rfind("stopped ", 0) == 0;
        if (stopped)
            kill(child, SIGKILL);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        close(channel[0]);
        if (stopped ? (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    : (line.rfind("finished ", 0) == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0))
            answer(line);
        else
            answer("failed " + statusText(status) + " after '" + line + "'");
    }
    return 0;
}

} // namespace CrashPoints
