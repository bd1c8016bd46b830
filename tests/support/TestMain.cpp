#include "TestMain.h"

#include "platform/FileNumbers.h"
#include "platform/Threads.h"
#include "platform/WriteLimit.h"

#include <QCoreApplication>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Compiled into each folder's test program, so the application made for a test class
// is the one QTEST_MAIN would make with what that program links.
#if defined(QT_WIDGETS_LIB)
using ProgramApplication = QApplication;
#elif defined(QT_GUI_LIB)
using ProgramApplication = QGuiApplication;
#else
using ProgramApplication = QCoreApplication;
#endif

namespace {

struct Entry
{
    std::string name;
    testmain::AppKind kind;
    testmain::InitFn init;
    testmain::RunFn run;
};

// Filled while static objects are made, before main(): a function-local list has no
// order of initialisation to worry about.
std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}

std::string stem(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int usage(const char *program, const char *unknown)
{
    if (unknown)
        std::fprintf(stderr, "%s: no test named %s\n", program, unknown);
    std::fprintf(stderr, "usage: %s <test> [QtTest options]\n       %s --each <test>...\ntests:", program, program);
    for (const Entry &e : entries())
        std::fprintf(stderr, " %s", e.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

template <typename App> int runWith(const Entry &entry, int argc, char **argv)
{
    App app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return entry.run(argc, argv);
}

} // namespace

bool testmain::add(const char *file, AppKind kind, InitFn init, RunFn run)
{
    entries().push_back({stem(file), kind, init, run});
    return true;
}

namespace {

const Entry *find(const char *name)
{
    for (const Entry &e : entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

// QtTest's options that choose one output format for the whole run; a run given one of
// them cannot take a second output besides.
bool choosesItsFormat(const char *option)
{
    static const char *const formats[] = {"-txt",      "-csv",      "-xml",      "-xunitxml",
                                          "-junitxml", "-lightxml", "-teamcity", "-tap"};
    for (const char *format : formats)
        if (std::strcmp(option, format) == 0)
            return true;
    return false;
}

// With ZELVANO_SKIP_LOG_DIR set (scripts/test.sh sets it), QtTest also writes its results
// as TAP into a file of that folder, <test>.<process id>.tap, where a skip is a line of its
// own ("ok 4 - rows(tag) # SKIP reason"): a run that passes says nothing of its skips to
// ctest, and the script fails the run for every skip not made by design. The usual output
// still goes to the standard output.
std::vector<std::string> skipLogOptions(const Entry &entry, int argc, char **argv)
{
    const char *folder = std::getenv("ZELVANO_SKIP_LOG_DIR");
    if (!folder || !*folder)
        return {};
    bool outputGiven = false;
    for (int i = 2; i < argc; ++i) {
        if (choosesItsFormat(argv[i]))
            return {};
        outputGiven = outputGiven || std::strcmp(argv[i], "-o") == 0;
    }
    std::vector<std::string> options;
    if (!outputGiven)
        options = {"-o", "-,txt"};
    options.emplace_back("-o");
    options.push_back(std::string(folder) + '/' + entry.name + '.' + std::to_string(getpid()) + ".tap,tap");
    return options;
}

// One test with the options after its name, as the process's whole work.
int runOne(const Entry &entry, int argc, char **argv)
{
    // The test sees the program's name and the options after the test's name.
    std::vector<std::string> logOptions = skipLogOptions(entry, argc, argv);
    std::vector<char *> args{argv[0]};
    for (std::string &option : logOptions)
        args.push_back(option.data());
    args.insert(args.end(), argv + 2, argv + argc);
    int count = int(args.size());
    args.push_back(nullptr);

    // As the program's executables do, whatever locale the tests run under, and whatever file
    // size limit they run under.
    useFileNumbers();
    ignoreFileSizeSignal();
    entry.init();
    switch (entry.kind) {
    case testmain::AppKind::Program: return runWith<ProgramApplication>(entry, count, args.data());
    case testmain::AppKind::Guiless: return runWith<QCoreApplication>(entry, count, args.data());
    case testmain::AppKind::Appless: break;
    }
    return entry.run(count, args.data());
}

// `--each tst_a tst_b ...`: each test in a process of its own, one after the other, as
// if each were started alone. Loading the program's libraries costs a short test more
// than its work, so the processes are forked from this one once they are loaded, before
// anything of a test is made; a copy of this program is started instead if a library
// has started a thread (its locks could stay held in a forked child). A test that fails
// or crashes is named at the end; the others still run.
int runEach(int argc, char **argv)
{
    for (int i = 2; i < argc; ++i)
        if (!find(argv[i]))
            return usage(argv[0], argv[i]);
    const pid_t parent = getpid();
    std::vector<std::string> failed;
    for (int i = 2; i < argc; ++i) {
        std::fflush(nullptr);
        // Run in the forked copy of this process, or in a fresh start of this program.
        const bool runHere = singleThreaded();
        const pid_t child = fork();
        if (child < 0) {
            std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], argv[i], std::strerror(errno));
            failed.emplace_back(argv[i]);
            continue;
        }
        if (child == 0) {
            // Ended with this process, as ctest ends a test that hangs.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            char *one[] = {argv[0], argv[i], nullptr};
            if (!runHere) {
                execv("/proc/self/exe", one);
                _exit(127);
            }
            std::exit(runOne(*find(argv[i]), 2, one));
        }
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        if (waited != child)
            std::fprintf(stderr, "%s: %s not waited for: %s\n", argv[0], argv[i], std::strerror(errno));
        else if (WIFSIGNALED(status))
            std::fprintf(stderr, "%s: %s ended by signal %d\n", argv[0], argv[i], WTERMSIG(status));
        else
            std::fprintf(stderr, "%s: %s failed (exit status %d)\n", argv[0], argv[i], WEXITSTATUS(status));
        failed.emplace_back(argv[i]);
    }
    if (failed.empty())
        return 0;
    std::fprintf(stderr, "%s: failed:", argv[0]);
    for (const std::string &name : failed)
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // One malloc arena for every thread, as app/main.cpp sets it before any thread: the tests
    // measure memory under the program's own allocator (tst_one_arena holds it).
    mallopt(M_ARENA_MAX, 1);
    if (argc < 2)
        return usage(argv[0], nullptr);
    if (std::strcmp(argv[1], "--each") == 0)
        return argc > 2 ? runEach(argc, argv) : usage(argv[0], nullptr);
    const Entry *entry = find(argv[1]);
    if (!entry)
        return usage(argv[0], argv[1]);
    return runOne(*entry, argc, argv);
}
