#include "CrashRuns.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/SheetReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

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
};

ZELVANO_TEST_GUILESS_MAIN(tst_ExportCrash)
#include "tst_exportcrash.moc"
