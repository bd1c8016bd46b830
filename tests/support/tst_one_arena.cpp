#include "ArenaCount.h"
#include "TestMain.h"

#include <QTest>

// Built into every test program: its memory figures are measured under the allocator the
// program runs with, one arena for every thread, set in the tests' main as in the program's.
class tst_one_arena : public QObject
{
    Q_OBJECT
private slots:
    void threadsShareOneArena();
};

void tst_one_arena::threadsShareOneArena()
{
    QCOMPARE(arenacount::afterThreads(4), 1);
}

ZELVANO_TEST_APPLESS_MAIN(tst_one_arena)
#include "tst_one_arena.moc"
