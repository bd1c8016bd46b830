#include "CrashRuns.h"
#include "DbFiles.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <utility>
#include <vector>

// A backup killed at any moment (SIGKILL, so nothing of the program runs afterwards)
// leaves its destination either as it was or holding the whole new backup under the
// dated name, and after the next start no hidden folder of its own there.
//
// The helper makes the backup (passes as the window's, then the dated name) and
// pauses at each point it names from inside the work: its start, each call that
// changes a file or a name (the note in the program folder, every copied file,
// SQLite's pages of the database copy, the folders' exchange and the old backup's
// removal), and its end. At each, the test takes the destination and the program
// folder as a kill there leaves them (a SIGKILL loses nothing the kernel was given).
// Then, for each point, it puts them back, looks at the destination, runs the next
// start's clean-up (in the helper too) and looks again. The destination already holds a backup of
// the same day, which must stay whole until the new one takes its name.
class tst_BackupCrash : public QObject
{
    Q_OBJECT

    static constexpr const char *dated = "Backup - 2024.08.08";

    // What the clerk finds in the destination: every file under its names that are not
    // hidden, by path and bytes, a database by its rows (a copy's bytes may differ);
    // and, apart, the hidden names at its top.
    struct Destination
    {
        QMap<QString, QByteArray> files;
        QStringList hidden;
    };

    static Destination stateOf(const QString &folder)
    {
        Destination state;
        const QDir top(folder);
        for (const QFileInfo &entry :
             top.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.fileName().startsWith(QLatin1Char('.'))) {
                state.hidden << entry.fileName();
                continue;
            }
            if (!entry.isDir()) {
                state.files.insert(entry.fileName(), TestFiles::read(entry.filePath()));
                continue;
            }
            state.files.insert(entry.fileName() + QLatin1Char('/'), QByteArray());
            QDirIterator it(entry.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo file(it.next());
                const QString name = file.filePath().mid(folder.size() + 1);
                if (file.isDir())
                    state.files.insert(name + QLatin1Char('/'), QByteArray());
                else if (file.fileName() == QLatin1String("base.db"))
                    state.files.insert(name, databaseRows(file.filePath()));
                else
                    state.files.insert(name, TestFiles::read(file.filePath()));
            }
        }
        return state;
    }

    // The integrity check's answer and the students by name, through one connection;
    // looked up again, for files of the same contents, where the test looked already.
    static QByteArray databaseRows(const QString &path)
    {
        static QHash<QByteArray, QByteArray> seen;
        const QByteArray key = DbFiles::contentKey(path);
        if (const auto found = seen.constFind(key); found != seen.cend())
            return *found;
        return seen[key] = readDatabaseRows(path);
    }

    static QByteArray readDatabaseRows(const QString &path)
    {
        const DbFiles::Reader db(path);
        const auto rows = [&db](const char *sql) { return db.rows(sql); };
        const auto integrity = rows("pragma integrity_check");
        const auto students = rows("select nama || ':' || count(*) from tblanggota group by nama");
        return (QStringLiteral("db ") +
                (!integrity ? QStringLiteral("<error>") : integrity->value(0, QStringLiteral("<none>"))) +
                QLatin1Char(' ') + (students ? students->join(QLatin1Char(',')) : QStringLiteral("<error>")))
            .toUtf8();
    }

    static QString describe(const Destination &state)
    {
        return QStringList(state.files.keys()).join(QLatin1Char(' ')) + QStringLiteral(" | hidden: ") +
               state.hidden.join(QLatin1Char(' '));
    }

private slots:
    void killedBackupLeavesTheOldOrTheWholeNewBackup()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString pristine = dir.filePath(QStringLiteral("pristine"));
        const QString destination = dir.filePath(QStringLiteral("destination"));
        const QString old = pristine + QLatin1Char('/') + QLatin1String(dated);

        // The program folder, small so that the points stay few: a database, two photos
        // (one in a sub-folder), a picture.
        QVERIFY(QDir().mkpath(program + QStringLiteral("/database")));
        QVERIFY(DbFiles::createFromSchema(program + QStringLiteral("/database/base.db"),
                                          DbFiles::fillStudents(QStringLiteral("B"), 8)));
        TestFiles::write(program + QStringLiteral("/photos/1.jpg"), QByteArray(20000, 'n'));
        TestFiles::write(program + QStringLiteral("/photos/kelas/3.jpg"), QByteArray(10000, 'k'));
        TestFiles::write(program + QStringLiteral("/images/logo.gif"), "new logo");
        // The destination: the same day's earlier backup, an older backup and a file of the user's.
        QVERIFY(QDir().mkpath(old));
        QVERIFY(DbFiles::createFromSchema(old + QStringLiteral("/base.db"),
                                          DbFiles::fillStudents(QStringLiteral("A"), 20)));
        TestFiles::write(old + QStringLiteral("/Photos/1.jpg"), "old photo one");
        TestFiles::write(old + QStringLiteral("/Photos/gone.jpg"), "a photo only the old backup has");
        TestFiles::write(old + QStringLiteral("/Images/logo.gif"), "old logo");
        TestFiles::write(pristine + QStringLiteral("/Backup - 2024.08.01/base.db"), "an older backup");
        TestFiles::write(pristine + QStringLiteral("/catatan.txt"), "the user's own file");
        const Destination before = stateOf(pristine);

        const QString helper = QStringLiteral(BACKUPCRASH_HELPER);
        auto backUp = [&](int stop) {
            return CrashRuns::runTo(helper, {QStringLiteral("backup"), program, destination}, stop);
        };
        auto notes = [&] {
            return QDir(program).entryList({QStringLiteral(".backup-unfinished*")}, QDir::Files | QDir::Hidden);
        };

        // The whole backup, for what it leaves.
        QVERIFY(TestFiles::copyFolder(pristine, destination));
        const QByteArray whole = backUp(CrashRuns::kMaxPoints);
        QVERIFY(whole.startsWith("finished "));
        const Destination after = stateOf(destination);
        QCOMPARE(after.hidden, QStringList());
        QCOMPARE(notes(), QStringList());
        const QString in = QLatin1String(dated) + QLatin1Char('/');
        QCOMPARE(after.files.value(in + QStringLiteral("base.db")), QByteArray("db ok B:8"));
        QCOMPARE(after.files.value(in + QStringLiteral("Photos/1.jpg")), QByteArray(20000, 'n'));
        QCOMPARE(after.files.value(in + QStringLiteral("Photos/kelas/3.jpg")), QByteArray(10000, 'k'));
        QCOMPARE(after.files.value(in + QStringLiteral("Images/logo.gif")), QByteArray("new logo"));
        QCOMPARE(after.files.value(in + QStringLiteral("Photos/gone.jpg")),
                 QByteArray("a photo only the old backup has"));
        QCOMPARE(after.files.value(QStringLiteral("catatan.txt")), QByteArray("the user's own file"));
        QCOMPARE(before.files.value(in + QStringLiteral("base.db")), QByteArray("db ok A:20"));

        int olds = 0, news = 0, hiddenLeft = 0, stop = 0;
        // One run through the whole backup, the destination and the program folder (its
        // note) as a kill leaves them taken at each point.
        QVERIFY(TestFiles::copyFolder(pristine, destination));
        for (const QString &note : notes())
            QVERIFY(QFile::remove(program + QLatin1Char('/') + note));
        std::vector<std::pair<QByteArray, CrashRuns::FolderSnapshot>> kills;
        const QByteArray last = CrashRuns::runPausing(
            helper, {QStringLiteral("backup"), program, destination}, [&](const QByteArray &line) {
                if (int(kills.size()) >= CrashRuns::kMaxPoints) {
                    QTest::qFail("the backup did not finish", __FILE__, __LINE__);
                    return false;
                }
                kills.emplace_back(line, CrashRuns::FolderSnapshot({destination, program}));
                return !QTest::currentTestFailed();
            });
        QVERIFY(!last.isEmpty());
        QCOMPARE(last, whole);
        const Destination finished = stateOf(destination);
        QCOMPARE(finished.files, after.files);
        QCOMPARE(finished.hidden, QStringList());
        for (; stop < int(kills.size()); ++stop) {
            const QByteArray &line = kills[size_t(stop)].first;
            QVERIFY(kills[size_t(stop)].second.putBack());
            const Destination killed = stateOf(destination);
            if (killed.files == before.files)
                ++olds;
            else if (killed.files == after.files)
                ++news;
            else
                QFAIL(qPrintable(QStringLiteral("killed at '%1', the destination holds neither the old nor the "
                                                "whole new backup: %2")
                                     .arg(QString::fromLatin1(line), describe(killed))));
            if (!killed.hidden.isEmpty())
                ++hiddenLeft;

            // The next start removes what the kill left, and nothing else.
            const QByteArray started =
                CrashRuns::runTo(helper, {QStringLiteral("start"), program}, CrashRuns::kMaxPoints);
            QVERIFY(started.startsWith("finished "));
            const Destination next = stateOf(destination);
            if (next.files != killed.files || !next.hidden.isEmpty() || !notes().isEmpty())
                QFAIL(qPrintable(QStringLiteral("killed at '%1', after the next start: %2 (notes: %3)")
                                     .arg(QString::fromLatin1(line), describe(next), notes().join(QLatin1Char(' ')))));
        }
        qInfo("killed the backup at each of %d points: the old backup %d times, the new one %d times; "
              "a hidden folder left %d times",
              stop, olds, news, hiddenLeft);
        // The kills reached into the writing, and past the moment the new backup took its name.
        QVERIFY(olds > 10 && news > 0 && hiddenLeft > 10);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_BackupCrash)
#include "tst_backupcrash.moc"
