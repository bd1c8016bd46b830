#include "DbFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// A restore or a backup killed at any moment (SIGKILL, so nothing of the program
// runs afterwards) leaves the file it replaces either as it was or as the full new
// copy, and never damaged.
//
// The kill moments are spread over one whole round of the helper as measured in
// that same run (it announces each round), so a slow or loaded machine stretches
// the window with the work; rounds go on until both outcomes were seen.
class tst_RestoreCrash : public QObject
{
    Q_OBJECT

    static constexpr int rowsA = 4000;
    static constexpr int rowsB = 6000;
    static constexpr int minRounds = 12;
    static constexpr int maxRounds = 400;

    static QString fill(const QString &tag, int rows)
    {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                              "INSERT INTO tblanggota (NIS, nama, alamat, status) "
                              "SELECT '%1' || i, '%1', printf('%.300c', '%1'), '0' FROM n;")
            .arg(tag)
            .arg(rows);
    }

    // Reads lines of the helper until one starting with "round <n>" arrives.
    static bool waitForRound(QProcess &helper, int n)
    {
        const QByteArray wanted = "round " + QByteArray::number(n) + '\n';
        while (true) {
            while (helper.canReadLine()) {
                if (helper.readLine() == wanted)
                    return true;
            }
            if (!helper.waitForReadyRead(120000))
                return false;
        }
    }

    // Which of the two files `path` now is: 'A', 'B', or a failure.
    static char identify(const QString &path)
    {
        if (DbFiles::query(path, QStringLiteral("pragma integrity_check")) != QLatin1String("ok"))
            return '?';
        const QString tag = DbFiles::query(path, QStringLiteral("select distinct nama from tblanggota"));
        const QString count = DbFiles::query(path, QStringLiteral("select count(*) from tblanggota"));
        if (tag == QLatin1String("A") && count == QString::number(rowsA))
            return 'A';
        if (tag == QLatin1String("B") && count == QString::number(rowsB))
            return 'B';
        return '?';
    }

    static void killRepeatedly(const QString &mode, const QString &where, const QString &target, const QString &a,
                               const QString &b)
    {
        int sawA = 0;
        int sawB = 0;
        int round = 0;
        for (; round < maxRounds && (round < minRounds || sawA == 0 || sawB == 0); ++round) {
            QProcess helper;
            helper.setProgram(QStringLiteral(RESTORECRASH_HELPER));
            helper.setArguments({mode, where, round % 2 ? a : b, round % 2 ? b : a});
            helper.start();
            QVERIFY(helper.waitForStarted());
            // Round 0 puts one file in place; the kill falls somewhere in round 1,
            // which puts the other, at a moment drawn over the length of round 0.
            QVERIFY2(waitForRound(helper, 0), "the helper did not start");
            QElapsedTimer timer;
            timer.start();
            QVERIFY2(waitForRound(helper, 1), qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
            const qint64 period = timer.elapsed();
            QTest::qSleep(int(QRandomGenerator::global()->bounded(period + 1)));
            helper.kill(); // SIGKILL
            QVERIFY(helper.waitForFinished(60000));
            QVERIFY2(helper.exitStatus() == QProcess::CrashExit,
                     qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));

            switch (identify(target)) {
            case 'A': ++sawA; break;
            case 'B': ++sawB; break;
            default: QFAIL(qPrintable(QStringLiteral("round %1 left '%2' damaged or mixed").arg(round).arg(target)));
            }
        }
        qInfo("after %d kills: %d times the first file, %d the second", round, sawA, sawB);
        QVERIFY2(sawA > 0 && sawB > 0, "one of the two outcomes never came up");
    }

private slots:
    void killedRestoreLeavesTheOldOrTheNewDatabase()
    {
        TestFolder folder;
        const QString live = folder.file(QStringLiteral("database/base.db"));
        const QString a = folder.file(QStringLiteral("a.db"));
        const QString b = folder.file(QStringLiteral("b.db"));
        QVERIFY(DbFiles::createFromSchema(a, fill(QStringLiteral("A"), rowsA)));
        QVERIFY(DbFiles::createFromSchema(b, fill(QStringLiteral("B"), rowsB)));
        QVERIFY(QFile::copy(a, live));
        killRepeatedly(QStringLiteral("restore"), folder.path(), live, a, b);
    }

    void killedBackupLeavesTheOldOrTheNewCopy()
    {
        TestFolder folder;
        const QString copy = folder.file(QStringLiteral("Backup/base.db"));
        const QString a = folder.file(QStringLiteral("a.db"));
        const QString b = folder.file(QStringLiteral("b.db"));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Backup"))));
        QVERIFY(DbFiles::createFromSchema(a, fill(QStringLiteral("A"), rowsA)));
        QVERIFY(DbFiles::createFromSchema(b, fill(QStringLiteral("B"), rowsB)));
        killRepeatedly(QStringLiteral("backup"), copy, copy, a, b);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_RestoreCrash)
#include "tst_restorecrash.moc"
