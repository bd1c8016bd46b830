#include "CrashRuns.h"
#include "DbFiles.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <utility>
#include <vector>

// A restore or a backup killed at any moment (SIGKILL, so nothing of the program
// runs afterwards) leaves the file it replaces either as it was or as the full new
// copy, and never damaged.
//
// The helper does the work and pauses at each point it names from inside the work:
// its start, each call that changes a file or a name (SQLite's page writes of the
// copy, its journal's creation and removal, every rename, link and unlink among
// them), and its end. At each, the test takes the file's folder as a kill there
// leaves it (a kill loses nothing the kernel was given, so the files are all there
// is). Then, for each point in order, it puts that folder back, looks at the file,
// runs the next start's clean-up of the database folder (in the helper too) and
// looks again: every point, whatever the machine's load. Its syncs return at once,
// and each run is a child forked from one prepared helper, so a point costs a copy
// of a small folder and a fork, not disk time or process starts. The databases are small, but larger than several
// 16 KB pieces.
class tst_RestoreCrash : public QObject
{
    Q_OBJECT

    static constexpr int rowsA = 40;
    static constexpr int rowsB = 120;

    // Which of the two files `path` is now, as the program finds it at its next start
    // (a journal left beside it played back first): 'A', 'B', or '?' for neither.
    // One connection for every look at it, the first one writable, as the start's.
    static char identify(const QString &path)
    {
        const DbFiles::Reader db(path, true);
        if (!db.isOpen())
            return '?';
        const auto column = [&db](const char *sql) { return db.column(sql); };
        if (column("select count(*) from sqlite_master") == QLatin1String("<error>"))
            return '?';
        if (column("pragma integrity_check") != QLatin1String("ok"))
            return '?';
        const QString tags = column("select distinct nama from tblanggota");
        const QString count = column("select count(*) from tblanggota");
        if (tags == QLatin1String("A") && count == QString::number(rowsA))
            return 'A';
        if (tags == QLatin1String("B") && count == QString::number(rowsB))
            return 'B';
        return '?';
    }

    static void removeWithCompanions(const QString &path)
    {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }

    // What the next start finds, after its clean-up of the database folder when
    // `programFolder` is given: the identity of `target`, and no leftover of the work.
    static char afterTheNextStart(const QString &programFolder, const QString &target)
    {
        if (programFolder.isEmpty())
            return identify(target);
        if (CrashRuns::runTo(QStringLiteral(RESTORECRASH_HELPER), {QStringLiteral("start"), programFolder},
                             CrashRuns::kMaxPoints)
                .isEmpty())
            return '?';
        const QDir folder(QFileInfo(target).absolutePath());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (name == QLatin1String("base.db"))
                continue;
            // A database the restore kept is whole: the one it replaced.
            if (!name.startsWith(QLatin1String("base-before-restore-")) || identify(folder.filePath(name)) != 'A') {
                QTest::qFail(qPrintable(QStringLiteral("left after the start: %1").arg(name)), __FILE__, __LINE__);
                return '?';
            }
        }
        return identify(target);
    }

    // Stops the work at each of its points in turn, with `target` put back to file A
    // before each run; B is the source. With `programFolder`, the next start's
    // clean-up runs after each kill.
    static void killAtEveryPoint(const QStringList &arguments, const QString &target, const QString &a,
                                 const QString &programFolder = QString())
    {
        const QString folder = QFileInfo(target).absolutePath();
        int writesBeforeRename = 0;
        bool renameSeen = false;
        QByteArray renameAt;
        // Back to A, without what an earlier run left beside it.
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder + QLatin1Char('/') + name);
        removeWithCompanions(target);
        TestFiles::write(target, TestFiles::read(a));

        // One run through the whole work, the folder as a kill leaves it taken at each point.
        std::vector<std::pair<QByteArray, CrashRuns::FolderSnapshot>> kills;
        const QByteArray last =
            CrashRuns::runPausing(QStringLiteral(RESTORECRASH_HELPER), arguments, [&](const QByteArray &line) {
                if (int(kills.size()) >= CrashRuns::kMaxPoints) {
                    QTest::qFail("the work did not finish", __FILE__, __LINE__);
                    return false;
                }
                kills.emplace_back(line, CrashRuns::FolderSnapshot({folder}));
                return !QTest::currentTestFailed();
            });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(identify(target) == 'B', "the finished work did not leave the new file");
        QCOMPARE(last, "finished " + QByteArray::number(qsizetype(kills.size())));

        int stop = 0;
        for (; stop < int(kills.size()); ++stop) {
            const QByteArray &line = kills[size_t(stop)].first;
            QVERIFY(kills[size_t(stop)].second.putBack());
            const char found = identify(target);
            if (found == '?')
                QFAIL(qPrintable(QStringLiteral("killed at '%1' (before it), '%2' is damaged, mixed or missing")
                                     .arg(QString::fromLatin1(line), target)));
            if (line.endsWith(" rename") && !renameSeen) {
                renameSeen = true;
                renameAt = line;
                // Up to the first rename, the old file stays.
                QVERIFY2(found == 'A', line.constData());
            }
            if (!renameSeen && line.endsWith(" write"))
                ++writesBeforeRename;
            const char started = afterTheNextStart(programFolder, target);
            if (QTest::currentTestFailed())
                return;
            if (started != found)
                QFAIL(qPrintable(QStringLiteral("killed at '%1', the next start found '%2' as %3, not %4")
                                     .arg(QString::fromLatin1(line), target)
                                     .arg(QLatin1Char(started))
                                     .arg(QLatin1Char(found))));
        }
        qInfo("killed at each of %d points; the first rename at '%s', after %d writes; %d helper starts for %d runs "
              "so far",
              stop, renameAt.constData(), writesBeforeRename, CrashRuns::helperStarts(), CrashRuns::runs());
        // The points must lie inside the copy itself, not only around it.
        QVERIFY2(renameSeen, "the work renamed nothing");
        QVERIFY2(writesBeforeRename >= 8, "too few points inside the copy");
    }

private slots:
    void killedRestoreLeavesTheOldOrTheNewDatabase()
    {
        TestFolder folder;
        const QString live = folder.file(QStringLiteral("database/base.db"));
        const QString a = folder.file(QStringLiteral("a.db"));
        const QString b = folder.file(QStringLiteral("b.db"));
        QVERIFY(DbFiles::createFromSchema(a, DbFiles::fillStudents(QStringLiteral("A"), rowsA)));
        QVERIFY(DbFiles::createFromSchema(b, DbFiles::fillStudents(QStringLiteral("B"), rowsB)));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("database"))));
        killAtEveryPoint({QStringLiteral("restore"), folder.path(), b}, live, a, folder.path());
    }

    void killedBackupLeavesTheOldOrTheNewCopy()
    {
        TestFolder folder;
        const QString copy = folder.file(QStringLiteral("Backup/base.db"));
        const QString a = folder.file(QStringLiteral("a.db"));
        const QString b = folder.file(QStringLiteral("b.db"));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Backup"))));
        QVERIFY(DbFiles::createFromSchema(a, DbFiles::fillStudents(QStringLiteral("A"), rowsA)));
        QVERIFY(DbFiles::createFromSchema(b, DbFiles::fillStudents(QStringLiteral("B"), rowsB)));
        killAtEveryPoint({QStringLiteral("backup"), copy, b}, copy, a);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_RestoreCrash)
#include "tst_restorecrash.moc"
