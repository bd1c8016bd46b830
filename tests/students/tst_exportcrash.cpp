#include "CrashRuns.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/SheetReader.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The export killed at any moment (SIGKILL) while it writes its workbook over an
// earlier one leaves under the workbook's name either the earlier workbook, byte
// for byte, or the whole new one: never no workbook, never a part of one.
//
// The helper writes the workbook and pauses at each point it names from inside the
// work (its start, each call that changes a file or a name, its end), where the
// test looks at the folder as a kill there leaves it.
class tst_ExportCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedExportLeavesTheOldWorkbookOrTheNewOne()
    {
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("Export Data.xlsx"));
        const QByteArray old("the workbook of an earlier export");
        TestFiles::write(workbook, old);
        int olds = 0, news = 0;
        QString wrong;
        const QByteArray last =
            CrashRuns::runPausing(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, [&](const QByteArray &line) {
                if (olds + news >= CrashRuns::kMaxPoints) {
                    wrong = QStringLiteral("the export did not finish");
                    return false;
                }
                if (TestFiles::read(workbook) == old) {
                    ++olds;
                    return true;
                }
                // Not the old one: it must be the whole new workbook.
                const Result<QList<SheetReader::Row>> rows = SheetReader::readFirstSheet(workbook, 10);
                if (!rows || rows->size() != 301) {
                    wrong = QStringLiteral("killed at '%1': the workbook is neither the old one nor the whole new "
                                           "one (%2)")
                                .arg(QString::fromLatin1(line),
                                     QFileInfo::exists(workbook)
                                         ? (rows ? QStringLiteral("%1 rows").arg(rows->size()) : rows.message())
                                         : QStringLiteral("not there"));
                    return false;
                }
                ++news;
                return true;
            });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(last.startsWith("finished "));
        qInfo("killed the export at each of %d points: the old workbook %d times, the new one %d times", olds + news,
              olds, news);
        QVERIFY(olds > 0 && news > 0);
        // Nothing of the work is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Export Data.xlsx"});
    }

    // Exports killed at every point where their hidden copy stands beside the
    // workbook leave one copy each; the next export removes them all, and only
    // them: names of another shape, another workbook's copies, links, another
    // user's file and a file of other modes stay.
    void theNextExportRemovesWhatKilledExportsLeft()
    {
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("Export [1] Data.xlsx"));
        TestFiles::write(workbook, "the workbook of an earlier export");
        const QRegularExpression copyName(QStringLiteral("^\\.Export \\[1\\] Data\\.xlsx\\.[A-Za-z0-9]{6}$"));
        auto copies = [&] {
            QStringList found;
            for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (copyName.match(name).hasMatch())
                    found.append(name);
            return found;
        };
        QList<int> copyStanding;
        const QByteArray last =
            CrashRuns::runPausing(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, [&](const QByteArray &line) {
                if (!copies().isEmpty())
                    copyStanding.append(line.split(' ').value(1).toInt());
                return copyStanding.size() < CrashRuns::kMaxPoints;
            });
        QVERIFY(last.startsWith("finished "));
        QVERIFY(!copyStanding.isEmpty());

        const QStringList others{QStringLiteral(".Export [1] Data.xlsx.abc12"),
                                 QStringLiteral(".Export [1] Data.xlsx.abc123.bak"),
                                 QStringLiteral(".Export 1 Data.xlsx.abc123"),
                                 QStringLiteral("Export [1] Data.xlsx.abc123"), QStringLiteral(".Other.xlsx.abc123")};
        for (const QString &name : others)
            TestFiles::write(dir.filePath(name), "not the export's");
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        TestFiles::write(target, "a link's target");
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral(".Export [1] Data.xlsx.Link12"))));
        const QString otherModes = dir.filePath(QStringLiteral(".Export [1] Data.xlsx.Mode12"));
        TestFiles::write(otherModes, "kept by hand");
        QVERIFY(QFile::setPermissions(otherModes, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QStringList kept = others;
        kept << QStringLiteral(".Export [1] Data.xlsx.Link12") << QStringLiteral(".Export [1] Data.xlsx.Mode12")
             << QStringLiteral("target.txt");
        if (::geteuid() == 0) {
            const QString anothers = dir.filePath(QStringLiteral(".Export [1] Data.xlsx.User12"));
            TestFiles::write(anothers, "another user's");
            QCOMPARE(::chown(QFile::encodeName(anothers).constData(), 65534, 65534), 0);
            kept << QStringLiteral(".Export [1] Data.xlsx.User12");
        }

        for (const int point : std::as_const(copyStanding))
            QVERIFY(CrashRuns::runTo(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, point).startsWith("stopped "));
        QStringList left = copies();
        for (const QString &name : std::as_const(kept))
            left.removeOne(name);
        QVERIFY2(!left.isEmpty(), "the killed exports left no copy");

        const QByteArray done = CrashRuns::runTo(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, CrashRuns::kMaxPoints);
        QVERIFY2(done.startsWith("finished "), done.constData());
        const Result<QList<SheetReader::Row>> rows = SheetReader::readFirstSheet(workbook, 10);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 301);
        QStringList expected = kept;
        expected << QStringLiteral("Export [1] Data.xlsx");
        expected.sort();
        QStringList there =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        there.sort();
        QCOMPARE(there, expected);
    }

    // The workbook is built in the temporary folder, which a killed export leaves holding
    // the students' data. The next export removes all it left there, and only that: a
    // running export's folder (its lock held), names of another shape, other modes, a
    // link, a folder holding more than an export puts there, another user's folder stay.
    void theNextExportRemovesWhatKilledExportsLeftInTheTemporaryFolder()
    {
        QTemporaryDir temporary;
        QTemporaryDir dir;
        QVERIFY(temporary.isValid() && dir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        const QString workbook = dir.filePath(QStringLiteral("Export Data.xlsx"));
        QStringList kept; // what the test put there
        // What an export has there: every name but those, with the bytes under it.
        const auto exportsOwn = [&] {
            qint64 bytes = 0;
            QStringList names;
            QDirIterator it(temporary.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString name = it.next().mid(temporary.path().size() + 1);
                if (kept.contains(name))
                    continue;
                names.append(name);
                QDirIterator inside(it.filePath(), QDir::Files | QDir::Hidden | QDir::System,
                                    QDirIterator::Subdirectories);
                while (inside.hasNext())
                    bytes += inside.nextFileInfo().size();
                bytes += it.fileInfo().isFile() ? it.fileInfo().size() : 0;
            }
            return std::pair{names, bytes};
        };
        // Every point where the export has something there, and those where it holds data.
        QList<int> standing;
        int holdingData = 0;
        const QByteArray last = CrashRuns::runPausing(
            QStringLiteral(EXPORTCRASH_HELPER), {workbook},
            [&](const QByteArray &line) {
                const auto [names, bytes] = exportsOwn();
                if (!names.isEmpty()) {
                    standing.append(line.split(' ').value(1).toInt());
                    holdingData += bytes > 0 ? 1 : 0;
                }
                return standing.size() < CrashRuns::kMaxPoints;
            },
            environment);
        QVERIFY(last.startsWith("finished "));
        QVERIFY(holdingData > 0);
        QCOMPARE(exportsOwn().first, QStringList());

        // What is not a killed export's, each folder holding a workbook.
        const auto makeFolder = [&](const QString &name, QFile::Permissions mode) {
            const QString path = temporary.filePath(name);
            QVERIFY(QDir().mkdir(path));
            TestFiles::write(path + QStringLiteral("/book.xlsx"), "not the export's");
            QVERIFY(QFile::setPermissions(path, mode));
            kept.append(name);
        };
        const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QString live = QStringLiteral("zelvano-export-Live12");
        makeFolder(live, own);
        makeFolder(QStringLiteral("zelvano-export-Mode12"), own | QFile::ReadGroup | QFile::ExeGroup);
        makeFolder(QStringLiteral("zelvano-export-More12"), own);
        TestFiles::write(temporary.filePath(QStringLiteral("zelvano-export-More12/notes.txt")), "someone's notes");
        makeFolder(QStringLiteral("zelvano-export-abc12"), own);
        makeFolder(QStringLiteral("zelvano-export-abc123.bak"), own);
        makeFolder(QStringLiteral("other-export-abc123"), own);
        makeFolder(QStringLiteral("target"), own);
        QVERIFY(QFile::link(temporary.filePath(QStringLiteral("target")),
                            temporary.filePath(QStringLiteral("zelvano-export-Link12"))));
        kept.append(QStringLiteral("zelvano-export-Link12"));
        if (::geteuid() == 0) {
            makeFolder(QStringLiteral("zelvano-export-User12"), own);
            const QByteArray path = QFile::encodeName(temporary.filePath(kept.last()));
            QCOMPARE(::chown((path + "/book.xlsx").constData(), 65534, 65534), 0);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }
        // A running export holds the lock on its folder.
        const int held = ::open(QFile::encodeName(temporary.filePath(live)).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);

        // Each export removes what the one killed before it left, then leaves its own.
        int leftData = 0;
        for (const int point : std::as_const(standing)) {
            QVERIFY(CrashRuns::runTo(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, point, environment)
                        .startsWith("stopped "));
            const auto [names, bytes] = exportsOwn();
            QVERIFY2(names.size() <= 1, qPrintable(names.join(QStringLiteral(", "))));
            leftData += bytes > 0 ? 1 : 0;
        }
        QVERIFY(leftData > 0);

        const QByteArray done =
            CrashRuns::runTo(QStringLiteral(EXPORTCRASH_HELPER), {workbook}, CrashRuns::kMaxPoints, environment);
        ::close(held);
        QVERIFY2(done.startsWith("finished "), done.constData());
        const Result<QList<SheetReader::Row>> rows = SheetReader::readFirstSheet(workbook, 10);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 301);
        QCOMPARE(exportsOwn().first, QStringList());
        // What the test put there is there whole.
        QStringList there =
            QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        there.sort();
        kept.sort();
        QCOMPARE(there, kept);
        for (const QString &name : std::as_const(kept))
            QCOMPARE(TestFiles::read(temporary.filePath(name + QStringLiteral("/book.xlsx"))),
                     QByteArray("not the export's"));
        QCOMPARE(TestFiles::read(temporary.filePath(QStringLiteral("zelvano-export-More12/notes.txt"))),
                 QByteArray("someone's notes"));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_ExportCrash)
#include "tst_exportcrash.moc"
