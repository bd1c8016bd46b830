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
// such a wait is only met when something is wrong. QtTest's own limit (5 s for its QTRY_*
// macros, QTest::qWaitFor and QTest::qWaitForWindowActive/Exposed) is too short on a
// loaded machine, so the suite waits through its own calls below, which allow a minute;
// QtTest's own are not used in the tests (scripts/check-waits.sh holds to that).
namespace testmain {
constexpr int kEventWaitMs = 60000;

// Processes events until `done` returns true, up to the suite's limit; false if it never
// did. QtTest's own loop looks again every 10 to 50 ms, so every wait would cost at least
// that much even when the event came at once; this one looks again after every
// millisecond of event processing (the limit counts those milliseconds, so a loaded
// machine's slow steps only lengthen it). Nothing is processed when `done` already holds.
template <typename Predicate> [[nodiscard]] bool waitFor(Predicate done)
{
    if (done())
        return true;
    QTest::qWait(0);
    for (int waited = 0; !done(); ++waited) {
        if (waited >= kEventWaitMs)
            return false;
        QTest::qWait(1);
    }
    return true;
}

#if defined(QT_GUI_LIB)
[[nodiscard]] inline bool waitForWindowActive(QWindow *window)
{
    return QTest::qWaitForWindowActive(window, kEventWaitMs);
}
[[nodiscard]] inline bool waitForWindowExposed(QWindow *window)
{
    return QTest::qWaitForWindowExposed(window, kEventWaitMs);
}
#endif
#if defined(QT_WIDGETS_LIB)
[[nodiscard]] inline bool waitForWindowActive(QWidget *widget)
{
    return QTest::qWaitForWindowActive(widget, kEventWaitMs);
}
[[nodiscard]] inline bool waitForWindowExposed(QWidget *widget)
{
    return QTest::qWaitForWindowExposed(widget, kEventWaitMs);
}
#endif
} // namespace testmain

// QVERIFY, QVERIFY2 and QCOMPARE once the expression holds, or once the suite's limit is
// met: the check then fails with QtTest's own message.
#define ZWAIT_VERIFY(expr)                                                                                             \
    do {                                                                                                               \
        (void)testmain::waitFor([&] { return bool(expr); });                                                           \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define ZWAIT_VERIFY2(expr, messageExpression)                                                                         \
    do {                                                                                                               \
        (void)testmain::waitFor([&] { return bool(expr); });                                                           \
        QVERIFY2(expr, messageExpression);                                                                             \
    } while (false)
#define ZWAIT_COMPARE(actual, expected)                                                                                \
    do {                                                                                                               \
        (void)testmain::waitFor([&] { return bool((actual) == (expected)); });                                         \
        QCOMPARE(actual, expected);                                                                                    \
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
