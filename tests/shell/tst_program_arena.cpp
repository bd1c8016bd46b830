#include "ForkedCost.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

// The program itself (the built executable, as the clerk starts it) allocates from one malloc
// arena for every thread and gives a freed large block back, as the test programs do, and a
// write past the file size limit it runs under fails rather than ending it: started with a
// library preloaded that, where main hands over to the event loop, writes past a small limit,
// has a few threads allocate at once, counts the arenas and frees a large block
// (program_arena_probe).
class tst_program_arena : public QObject
{
    Q_OBJECT
    ForkedCost::Ended m_ended;
    QStringList m_said; // the probe's lines
private slots:
    void initTestCase();
    void programAllocatesAsTheTestsDo();
    void programOutlivesAWritePastItsSizeLimit();
};

void tst_program_arena::initTestCase()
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
    m_ended = ended;
    QVERIFY(ended.waited);
    QFile said(count);
    QVERIFY(said.open(QIODevice::ReadOnly));
    m_said = QString::fromUtf8(said.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_program_arena::programAllocatesAsTheTestsDo()
{
    QCOMPARE(m_said.value(0), QStringLiteral("arenas 1, freed large block given back 1"));
}

// Under `prlimit --fsize`, a write that reaches the limit fails with EFBIG, which the saves
// name; the program goes on.
void tst_program_arena::programOutlivesAWritePastItsSizeLimit()
{
    QVERIFY2(!WIFSIGNALED(m_ended.status), strsignal(WTERMSIG(m_ended.status)));
    QVERIFY(m_ended.succeeded());
    QCOMPARE(m_said.value(1), QStringLiteral("a write past the file size limit: EFBIG"));
}

ZELVANO_TEST_APPLESS_MAIN(tst_program_arena)
#include "tst_program_arena.moc"
