#include "CrashRuns.h"
#include "DbFiles.h"
#include "LayoutFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

// A designer Save killed at any moment (SIGKILL, so nothing of the program runs
// afterwards) and followed by the next start leaves the images folder and the
// tables a Save writes either all as they were before the Save or all as the whole
// Save leaves them, and no file of its own behind.
//
// The helper does the Save and pauses at each point it names from inside the work:
// its start, each call that changes a file or a name (the staged pictures, SQLite's
// journal and pages, the renames, links and removals), and its end. At each, the
// test takes the folder as a kill there leaves it (a SIGKILL loses nothing the
// kernel was given: the files are all there is). Then, for each point, it puts that
// folder back, runs the next start's repair in the helper too, and looks at the
// folder. Where the killed Save left work for the start, the start is itself killed
// at each of its points the same way, and the start after it must end whole too.
// Each run is a child forked from one prepared helper (CrashRuns), not a process
// start.
class tst_SaveCrash : public QObject
{
    Q_OBJECT

    // The tables a Save writes, every row, and the images and database folders, every name and byte.
    struct FolderState
    {
        QStringList tables;
        QMap<QString, QByteArray> images;
        QStringList database;
        bool operator==(const FolderState &) const = default;
    };

    static FolderState stateOf(const QString &folder)
    {
        FolderState state;
        const QString db = folder + QStringLiteral("/database/base.db");
        const QStringList tables{"ukuran", "ukuran2", "ukuran3", "tblspasi", "templete", "templete2", "tblsetting"};
        // Read once for each contents of the database and its journal: a read-only look
        // at the same files sees the same rows.
        static QHash<QByteArray, QList<QStringList>> seen;
        const QByteArray key = DbFiles::contentKey(db);
        auto found = seen.constFind(key);
        if (found == seen.cend())
            found = seen.insert(key, DbFiles::tableRows(db, tables));
        const QList<QStringList> &rows = *found;
        for (qsizetype t = 0; t < tables.size(); ++t)
            state.tables << tables.at(t) + QLatin1Char(':') + rows.at(t).join(QLatin1Char('\n'));
        const QDir images(folder + QStringLiteral("/images"));
        for (const QFileInfo &entry :
             images.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            state.images.insert(entry.fileName(), entry.isFile() ? TestFiles::read(entry.filePath()) : "<other>");
        for (const QFileInfo &entry :
             QDir(folder + QStringLiteral("/database"))
                 .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A kill before SQLite has written its journal's first byte (it writes the
            // header's first bytes last) leaves a journal SQLite ignores, and writes over
            // at the next change.
            if (entry.fileName() == QLatin1String("base.db-journal")) {
                const QByteArray first = TestFiles::read(entry.filePath()).left(1);
                if (first.isEmpty() || first.at(0) == '\0')
                    continue;
            }
            state.database << entry.fileName();
        }
        return state;
    }

    static QByteArray png(int width, QColor colour)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        LayoutFixture::solid(width, 5, colour).save(&buffer, "PNG");
        return bytes;
    }

    // A program folder with a layout, an old logo (replaced by the Save), an old
    // front background (the Save picks a new one under a new name) and no stamp
    // (the Save adds one), and the pictures the helper picks.
    static bool makeProgramFolder(const QString &folder)
    {
        if (!QDir().mkpath(folder + QStringLiteral("/database")) ||
            !DbFiles::createFromSchema(folder + QStringLiteral("/database/base.db"),
                                       QStringLiteral("update tblsetting set latar1 = 'depan.jpg';")))
            return false;
        TestFiles::write(folder + QStringLiteral("/images/logo.gif"), png(5, Qt::blue));
        TestFiles::write(folder + QStringLiteral("/images/depan.jpg"), png(6, Qt::blue));
        TestFiles::write(folder + QStringLiteral("/images/ttd.gif"), png(7, Qt::blue));
        TestFiles::write(folder + QStringLiteral("/picked/logo.png"), png(9, Qt::red));
        TestFiles::write(folder + QStringLiteral("/picked/bg990.jpg"), png(10, Qt::red));
        TestFiles::write(folder + QStringLiteral("/picked/stempel.png"), png(11, Qt::red));
        return !QTest::currentTestFailed();
    }

    static QByteArray run(const QString &what, const QString &folder, int stop)
    {
        return CrashRuns::runTo(QStringLiteral(SAVECRASH_HELPER), {what, folder}, stop);
    }

    // The next start, run whole, then what it left: all old or all new.
    static void startAndCheck(const QString &folder, const FolderState &before, const FolderState &after,
                              const QByteArray &killedAt, int *olds, int *news)
    {
        const QByteArray line = run(QStringLiteral("start"), folder, CrashRuns::kMaxPoints);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(line.startsWith("finished "));
        const FolderState now = stateOf(folder);
        if (now == before)
            ++*olds;
        else if (now == after)
            ++*news;
        else
            QFAIL(qPrintable(
                QStringLiteral("after a kill at '%1' and the next start, the folder is neither as before "
                               "the Save nor as after it: tables %2, images %3 (%4; a whole Save leaves %5), "
                               "database folder %6")
                    .arg(QString::fromLatin1(killedAt))
                    .arg(now.tables == before.tables  ? "old"
                         : now.tables == after.tables ? "new"
                                                      : "?")
                    .arg(now.images == before.images  ? "old"
                         : now.images == after.images ? "new"
                                                      : "?")
                    .arg(now.images.keys().join(QLatin1Char(' ')))
                    .arg(after.images.keys().join(QLatin1Char(' ')))
                    .arg(now.database.join(QLatin1Char(' ')))));
    }

private slots:
    void killedSaveEndsAllOldOrAllNewAfterTheNextStart()
    {
        QTemporaryDir dir;
        const QString pristine = dir.filePath(QStringLiteral("pristine"));
        const QString work = dir.filePath(QStringLiteral("work"));
        QVERIFY(makeProgramFolder(pristine));
        const FolderState before = stateOf(pristine);

        // The whole Save, for what it leaves.
        QVERIFY(CrashRuns::restoreFolder(pristine, work));
        const QByteArray whole = run(QStringLiteral("save"), work, CrashRuns::kMaxPoints);
        QVERIFY(whole.startsWith("finished "));
        const FolderState after = stateOf(work);
        QCOMPARE(after.images.keys(), (QStringList{"bg990.jpg", "depan.jpg", "logo.gif", "ttd.gif", "ttd2.gif"}));
        QCOMPARE(after.images.value(QStringLiteral("logo.gif")), png(9, Qt::red));
        QCOMPARE(after.database, QStringList{"base.db"});
        // The logo's frame (ukuran), the card text (templete), the background's name (tblsetting).
        for (int t : {0, 4, 6})
            QVERIFY2(before.tables.at(t) != after.tables.at(t), qPrintable(before.tables.at(t).left(20)));

        int olds = 0, news = 0, startsKilled = 0, stop = 0;
        // One run through the whole Save, the folder as a kill leaves it taken at each point.
        QVERIFY(CrashRuns::restoreFolder(pristine, work));
        std::vector<std::pair<QByteArray, CrashRuns::FolderSnapshot>> kills;
        const QByteArray last = CrashRuns::runPausing(
            QStringLiteral(SAVECRASH_HELPER), {QStringLiteral("save"), work}, [&](const QByteArray &line) {
                if (int(kills.size()) >= CrashRuns::kMaxPoints) {
                    QTest::qFail("the Save did not finish", __FILE__, __LINE__);
                    return false;
                }
                kills.emplace_back(line, CrashRuns::FolderSnapshot({work}));
                return !QTest::currentTestFailed();
            });
        QVERIFY(!last.isEmpty());
        QCOMPARE(last, whole);
        QCOMPARE(stateOf(work), after);
        for (; stop < int(kills.size()); ++stop) {
            const QByteArray &line = kills[size_t(stop)].first;
            const CrashRuns::FolderSnapshot &killed = kills[size_t(stop)].second;
            QVERIFY(killed.putBack());
            // Work left for the start: where the pictures or SQLite's journal were about to
            // change name (each picture moved, the commit, the end), the start is killed at
            // each of its points, and then run whole.
            const bool moving = line.endsWith(" rename") || line.endsWith(" link") || line.endsWith(" unlink");
            if (moving && QFileInfo::exists(work + QStringLiteral("/images/.save-journal"))) {
                // One run through the whole start, the folder taken at each point after its first.
                std::vector<std::pair<QByteArray, CrashRuns::FolderSnapshot>> startKills;
                const QByteArray started =
                    CrashRuns::runPausing(QStringLiteral(SAVECRASH_HELPER), {QStringLiteral("start"), work},
                                          [&](const QByteArray &startLine) {
                                              if (int(startKills.size()) >= CrashRuns::kMaxPoints) {
                                                  QTest::qFail("the start did not finish", __FILE__, __LINE__);
                                                  return false;
                                              }
                                              if (!startLine.startsWith("stopped 0 "))
                                                  startKills.emplace_back(startLine, CrashRuns::FolderSnapshot({work}));
                                              return !QTest::currentTestFailed();
                                          });
                QVERIFY(!started.isEmpty());
                for (const auto &[startLine, startKilled] : startKills) {
                    QVERIFY(startKilled.putBack());
                    ++startsKilled;
                    startAndCheck(work, before, after, line + " then the start at " + startLine, &olds, &news);
                    if (QTest::currentTestFailed())
                        return;
                }
                QVERIFY(killed.putBack());
            }
            startAndCheck(work, before, after, line, &olds, &news);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("killed the Save at each of %d points and the start at %d points; all old %d times, all new %d times; "
              "%d helper starts for %d runs",
              stop, startsKilled, olds, news, CrashRuns::helperStarts(), CrashRuns::runs());
        // The kills reached both sides of the commit, and into the start's own work.
        QVERIFY(olds > 0 && news > 0);
        QVERIFY(startsKilled > 0);
    }
};

ZELVANO_TEST_MAIN(tst_SaveCrash)
#include "tst_savecrash.moc"
