#include "ArenaCount.h"
#include "TestMain.h"

#include <QTest>

// Built into every test program: its memory figures are measured under the allocator the
// program runs with: one arena for every thread, set in the tests' main as in the program's,
// and a large block given back to the system when freed, as malloc does unless told otherwise
// (tst_program_arena reads the same of the program).
class tst_one_arena : public QObject
{
    Q_OBJECT
private slots:
    void threadsShareOneArena();
    void freedLargeBlockGoesBack();
};

void tst_one_arena::threadsShareOneArena()
{
    QCOMPARE(arenacount::afterThreads(4), 1);
}

void tst_one_arena::freedLargeBlockGoesBack()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address checker allocates through its own allocator, which holds what is freed for a while");
#endif
    QCOMPARE(arenacount::freedLargeBlockGivenBack(), 1);
}

ZELVANO_TEST_APPLESS_MAIN(tst_one_arena)
#include "tst_one_arena.moc"
