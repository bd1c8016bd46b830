#include "CrashRuns.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/SheetReader.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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
};

ZELVANO_TEST_GUILESS_MAIN(tst_ExportCrash)
#include "tst_exportcrash.moc"
