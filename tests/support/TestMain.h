#pragma once

// The tests of one folder are built into one program; each test class registers itself
// here under the name of its source file, and the program runs the one named first on
// its command line: `tests_data tst_database [QtTest options]`.
//
// ZELVANO_TEST_MAIN, ZELVANO_TEST_GUILESS_MAIN and ZELVANO_TEST_APPLESS_MAIN take the
// place of QtTest's QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN and set up
// the same application object before the test class is made.

#include <QtTest/qtest.h>

// A test waits for the state it stands for, never for a stretch of time; a limit on
// such a wait is only met when something is wrong. QtTest's own limit (5 s for the
// QTRY_* macros and QTest::qWaitForWindowActive/Exposed) is too short on a loaded
// machine, so the suite's waits allow a minute.
namespace testmain {
constexpr int kEventWaitMs = 60000;
} // namespace testmain

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, testmain::kEventWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, testmain::kEventWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, testmain::kEventWaitMs)

namespace testmain {

enum class AppKind {
    Program, // the application of the folder's program: widgets, or GUI, or core only
    Guiless, // QCoreApplication
    Appless, // no application object
};

using InitFn = void (*)();
using RunFn = int (*)(int argc, char **argv);

// Keeps a test class for main(); `file` is its source file's path.
bool add(const char *file, AppKind kind, InitFn init, RunFn run);

} // namespace testmain

#define ZELVANO_TEST_REGISTER(TestObject, kind)                                                                        \
    namespace {                                                                                                        \
    const bool zelvanoTestRegistered_##TestObject = testmain::add(                                                     \
        __FILE__, kind, [] { QTest::Internal::callInitMain<TestObject>(); },                                           \
        [](int argc, char **argv) {                                                                                    \
            TestObject tc;                                                                                             \
            QTest::setMainSourcePath(__FILE__);                                                                        \
            return QTest::qExec(&tc, argc, argv);                                                                      \
        });                                                                                                            \
    }

#define ZELVANO_TEST_MAIN(TestObject) ZELVANO_TEST_REGISTER(TestObject, testmain::AppKind::Program)
#define ZELVANO_TEST_GUILESS_MAIN(TestObject) ZELVANO_TEST_REGISTER(TestObject, testmain::AppKind::Guiless)
#define ZELVANO_TEST_APPLESS_MAIN(TestObject) ZELVANO_TEST_REGISTER(TestObject, testmain::AppKind::Appless)
