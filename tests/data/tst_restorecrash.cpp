#include "DbFiles.h"
#include "TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// A restore killed at any moment (SIGKILL, so nothing of the program runs
// afterwards) leaves the program's database either as it was or as restored,
// and never damaged.
class tst_RestoreCrash : public QObject
{
    Q_OBJECT

    static QString fill(const QString &tag, int rows)
    {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                              "INSERT INTO tblanggota (NIS, nama, alamat, status) "
                              "SELECT '%1' || i, '%1', printf('%.300c', '%1'), '0' FROM n;")
            .arg(tag)
            .arg(rows);
    }

private slots:
    void killedRestoreLeavesTheOldOrTheNewDatabase()
    {
        TestFolder folder;
        const QString live = folder.file(QStringLiteral("database/base.db"));
        const QString a = folder.file(QStringLiteral("a.db"));
        const QString b = folder.file(QStringLiteral("b.db"));
        constexpr int rowsA = 20000;
        constexpr int rowsB = 30000;
        QVERIFY(DbFiles::createFromSchema(a, fill(QStringLiteral("A"), rowsA)));
        QVERIFY(DbFiles::createFromSchema(b, fill(QStringLiteral("B"), rowsB)));
        QVERIFY(QFile::copy(a, live));

        int sawA = 0;
        int sawB = 0;
        int midCopy = 0;
        constexpr int rounds = 24;
        for (int round = 0; round < rounds; ++round) {
            QProcess helper;
            helper.setProgram(QStringLiteral(RESTORECRASH_HELPER));
            helper.setArguments({folder.path(), round % 2 ? a : b, round % 2 ? b : a});
            helper.start();
            QVERIFY(helper.waitForStarted());
            QVERIFY(helper.waitForReadyRead(10000)); // the first restore has begun
            QTest::qSleep(int(QRandomGenerator::global()->bounded(600)));
            helper.kill(); // SIGKILL
            QVERIFY(helper.waitForFinished(10000));
            QVERIFY2(helper.exitStatus() == QProcess::CrashExit,
                     qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
            if (QFileInfo::exists(folder.file(QStringLiteral("database/.base.db.restore"))))
                ++midCopy;

            QCOMPARE(DbFiles::query(live, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
            const QString tag = DbFiles::query(live, QStringLiteral("select distinct nama from tblanggota"));
            const QString count = DbFiles::query(live, QStringLiteral("select count(*) from tblanggota"));
            if (tag == QLatin1String("A")) {
                QCOMPARE(count, QString::number(rowsA));
                ++sawA;
            } else {
                QCOMPARE(tag, QStringLiteral("B"));
                QCOMPARE(count, QString::number(rowsB));
                ++sawB;
            }
        }
        qInfo("after %d kills: %d times the first file, %d the second, %d killed while copying", rounds, sawA, sawB,
              midCopy);
        QVERIFY(sawA > 0 && sawB > 0);
    }
};

QTEST_GUILESS_MAIN(tst_RestoreCrash)
#include "tst_restorecrash.moc"
