#include "TestMain.h"
#include "WindowProbe.h"
#include "platform/OffThread.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <semaphore>

// Work run off the window's thread: its result comes back on the window's thread, once, only to
// the asker that still waits for it; the busy cursor shows while any work runs.
class tst_OffThread : public QObject
{
    Q_OBJECT

private slots:
    void resultComesBackOnTheAskersThread()
    {
        OffThread reads;
        std::binary_semaphore go(0);
        std::atomic<QThread *> ranOn = nullptr;
        QThread *doneOn = nullptr;
        int result = 0;
        reads.start<int>(
            1,
            [&] {
                ranOn = QThread::currentThread();
                go.acquire();
                return 42;
            },
            [&](int r) {
                doneOn = QThread::currentThread();
                result = r;
            });
        // Back here before the work ends: the thread that asked is free, and says it works.
        QVERIFY(reads.running(1));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        WindowProbe probe;
        probe.start();
        ZWAIT_VERIFY(probe.answers() > 0); // the event loop runs while the work waits
        QCOMPARE(result, 0);
        go.release();
        ZWAIT_VERIFY(!reads.running(1));
        QCOMPARE(result, 42);
        QCOMPARE(doneOn, QThread::currentThread());
        QVERIFY(ranOn.load() != QThread::currentThread());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Started again under the same key, cancelled, or its asker gone: the older result is dropped.
    void droppedResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("started again") << "again";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("asker closed") << "closed";
    }
    void droppedResults()
    {
        QFETCH(QString, how);
        auto reads = std::make_unique<OffThread>();
        std::binary_semaphore go(0);
        QList<int> got;
        reads->start<int>(
            7,
            [&] {
                go.acquire();
                return 1;
            },
            [&](int r) { got << r; });
        if (how == QLatin1String("again"))
            reads->start<int>(
                7, [] { return 2; }, [&](int r) { got << r; });
        else if (how == QLatin1String("cancel"))
            reads->cancel(7);
        else
            reads.reset();
        go.release();
        if (how == QLatin1String("again")) {
            ZWAIT_VERIFY(!reads->running());
            QCOMPARE(got, QList<int>{2});
        }
        // The dropped result has come back (the busy cursor goes with it), and went nowhere.
        ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
        QCoreApplication::processEvents();
        QVERIFY(!got.contains(1));
    }

    // Work that never ends (a read of a share that stopped answering), given up by its asker:
    // the busy cursor goes at once, and the program ends without waiting for it.
    void workGivenUpHoldsNeitherTheCursorNorTheEnd()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(OFFTHREAD_END_HELPER), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(program.waitForStarted(60000));
        const bool ended = testmain::waitFor([&] { return program.state() == QProcess::NotRunning; });
        if (!ended) {
            program.kill();
            program.waitForFinished(60000);
        }
        QVERIFY2(ended, "the program still waits for the work given up");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("given up"));
    }

    // A program that can start no thread more (memory short, or its threads exhausted): work
    // handed off its window's thread is done all the same and its result comes back, whether
    // the work a window waits for or the drawings a picture load waits for.
    void workComesBackWhenNoThreadStarts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("work off the window's thread") << "work";
        QTest::newRow("a picture load's drawings") << "drawings";
    }
    void workComesBackWhenNoThreadStarts()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address checker needs unlimited address space");
#endif
        QFETCH(QString, mode);
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(THREADLESS_HELPER),
                      {QStringLiteral("-platform"), QStringLiteral("offscreen"), mode});
        QVERIFY(program.waitForStarted(60000));
        const bool ended = testmain::waitFor([&] { return program.state() == QProcess::NotRunning; });
        if (!ended) {
            program.kill();
            program.waitForFinished(60000);
        }
        const QByteArray said = program.readAllStandardOutput().trimmed();
        QVERIFY2(
            ended,
            qPrintable(
                QStringLiteral("the program still waits for its work; it said \"%1\"").arg(QString::fromUtf8(said))));
        QCOMPARE(said, QByteArray("delivered"));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

ZELVANO_TEST_MAIN(tst_OffThread)
#include "tst_offthread.moc"
