#include "ForkedCost.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The program itself (the built executable, as the clerk starts it) allocates from one malloc
// arena for every thread and gives a freed large block back, as the test programs do: started
// with a library preloaded that, where main hands over to the event loop, has a few threads
// allocate at once, counts the arenas and frees a large block (program_arena_probe).
class tst_program_arena : public QObject
{
    Q_OBJECT
private slots:
    void programAllocatesAsTheTestsDo();
};

void tst_program_arena::programAllocatesAsTheTestsDo()
{
    const QString built = QStringLiteral(ZELVANO_PROGRAM_DIR "/zelvano");
    QVERIFY2(QFile::exists(built), qPrintable(built));
    // A program folder of its own (the program's folder is its executable's), beside the built one.
    QTemporaryDir folder(QStringLiteral(ZELVANO_PROGRAM_DIR "/../program-arena-XXXXXX"));
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("zelvano"));
    QVERIFY(::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) == 0 ||
            QFile::copy(built, program));
    const QString count = folder.filePath(QStringLiteral("arenas"));
    const ForkedCost::Ended ended = ForkedCost::runProgram(
        {QFile::encodeName(program)}, {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" PROGRAM_ARENA_PROBE,
                                       "ZELVANO_ARENA_PROBE=" + QFile::encodeName(count)});
    QVERIFY(ended.succeeded());
    QFile said(count);
    QVERIFY(said.open(QIODevice::ReadOnly));
    QCOMPARE(said.readAll().trimmed(), QByteArray("arenas 1, freed large block given back 1"));
}

ZELVANO_TEST_APPLESS_MAIN(tst_program_arena)
#include "tst_program_arena.moc"
