#include "TestMain.h"

#include "platform/FileNumbers.h"

#include <QCoreApplication>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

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
    std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:", program);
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

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage(argv[0], nullptr);
    const Entry *entry = nullptr;
    for (const Entry &e : entries())
        if (e.name == argv[1])
            entry = &e;
    if (!entry)
        return usage(argv[0], argv[1]);

    // The test sees the program's name and the options after the test's name.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = int(args.size());
    args.push_back(nullptr);

    // As the program's executables do, whatever locale the tests run under.
    useFileNumbers();
    entry->init();
    switch (entry->kind) {
    case testmain::AppKind::Program: return runWith<ProgramApplication>(*entry, count, args.data());
    case testmain::AppKind::Guiless: return runWith<QCoreApplication>(*entry, count, args.data());
    case testmain::AppKind::Appless: break;
    }
    return entry->run(count, args.data());
}
