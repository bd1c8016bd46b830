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

// QtTest's own loop looks again every 50 ms, so every wait costs at least that much even
// when the event came at once; the suite's waits look again after every millisecond of
// event processing (the limit still counts those milliseconds, so it is at least a minute).
#define ZELVANO_TRY_IMPL(expr)                                                                                         \
    const int qt_test_step = 1;                                                                                        \
    const int qt_test_timeoutValue = testmain::kEventWaitMs;                                                           \
    {QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step)} QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue,     \
                                                                                       qt_test_step)

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr)                                                                                              \
    do {                                                                                                               \
        ZELVANO_TRY_IMPL(expr)                                                                                         \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define QTRY_VERIFY2(expr, messageExpression)                                                                          \
    do {                                                                                                               \
        ZELVANO_TRY_IMPL(expr)                                                                                         \
        QVERIFY2(expr, messageExpression);                                                                             \
    } while (false)
#define QTRY_COMPARE(expr, expected)                                                                                   \
    do {                                                                                                               \
        ZELVANO_TRY_IMPL((expr) == (expected))                                                                         \
        QCOMPARE(expr, expected);                                                                                      \
    } while (false)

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
