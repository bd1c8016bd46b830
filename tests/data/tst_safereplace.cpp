/*
 * Checks the SafeReplace helpers: how repairFolder finishes a folder replacement that was cut
 * short at each step, how replaceFolder leaves the old tree, keepAs and writeWhole, and how
 * copyFile and the writers fail through an injected write call. Every test works in the one
 * QTemporaryDir member, and cleanup empties it after each test and each data row, so names() lists
 * only what that test left. The write call is put back to the default with an empty function
 * before any check runs. A failed check therefore returns without leaving later tests with a
 * failing write.
 */
#include "TestFiles.h"
#include "TestMain.h"

#include "data/SafeReplace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// What the replace-safely piece leaves when a folder replacement was cut short at each
// of its steps, and what its repair makes of it; the kills themselves are the crash
// tests' (tst_restorecrash, tst_savecrash, tst_backupcrash, tst_importcrash).
class tst_SafeReplace : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Each test folder holds a file "which" whose bytes, "old" or "new", tell which copy of the
    // folder it is.
    QByteArray marker(const char *folder) const { return TestFiles::read(path(folder) + QStringLiteral("/which")); }
    // Hidden entries and folders are listed too, so a temporary or an aside folder left beside the
    // target shows up in a comparison.
    QStringList names() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // Qt Test runs this after every test function and every data row, so each row starts in an
    // empty folder.
    void cleanup()
    {
        for (const QString &name : names())
            QVERIFY(SafeReplace::removeTree(m_dir.filePath(name)));
    }

    // Each state a replacement passes through: `incoming` written, the old one set
    // aside, the new one in, the old one partly removed.
    void aFolderReplacementCutShortEndsWholeAfterTheRepair_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QByteArray>("expected"); // what `target` holds after the repair
        // With no default given, "incoming" holds "new" and every other name holds "old".
        // "name:text" sets the contents instead, so "target:new" is a target that already holds
        // the new copy.
        QTest::newRow("new being written") << QStringList{"incoming", "target"} << QByteArray("old");
        // An empty expected value means the repair must leave nothing at all, not even "target".
        QTest::newRow("first of all") << QStringList{"incoming"} << QByteArray();
        QTest::newRow("old set aside") << QStringList{"incoming", "aside"} << QByteArray("new");
        QTest::newRow("new in, old aside") << QStringList{"target:new", "aside"} << QByteArray("new");
        QTest::newRow("exchanged, old being removed") << QStringList{"target:new", "incoming:old"} << QByteArray("new");
    }

    void aFolderReplacementCutShortEndsWholeAfterTheRepair()
    {
        QFETCH(QStringList, present);
        QFETCH(QByteArray, expected);
        // Each folder also gets a nested sub/more, so the repair has to move or remove whole trees
        // and not just single files.
        for (const QString &entry : present) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            // section(':', 1) is the text after the colon, or empty when the entry has none.
            QByteArray holds = entry.section(QLatin1Char(':'), 1).toUtf8();
            if (holds.isEmpty())
                holds = name == QLatin1String("incoming") ? "new" : "old";
            TestFiles::write(m_dir.filePath(name) + QStringLiteral("/which"), holds);
            TestFiles::write(m_dir.filePath(name) + QStringLiteral("/sub/more"), "more");
        }
        SafeReplace::repairFolder(path("incoming"), path("target"), path("aside"));
        QCOMPARE(names(), expected.isEmpty() ? QStringList() : QStringList{"target"});
        if (!expected.isEmpty())
            QCOMPARE(marker("target"), expected);
    }

    void aFolderTakesItsNameWithTheOldOneGone_data()
    {
        QTest::addColumn<bool>("oldThere");
        QTest::newRow("no old one") << false;
        QTest::newRow("old one there") << true;
    }

    void aFolderTakesItsNameWithTheOldOneGone()
    {
        QFETCH(bool, oldThere);
        // The old target has a file in "sub" that the new one lacks. That makes the final check
        // show the old tree was dropped and not merged in.
        TestFiles::write(path("incoming") + QStringLiteral("/which"), "new");
        if (oldThere)
            TestFiles::write(path("target") + QStringLiteral("/sub/which"), "old");
        QVERIFY(SafeReplace::replaceFolder(path("incoming"), path("target"), path("aside")));
        QCOMPARE(names(), QStringList{"target"});
        QCOMPARE(marker("target"), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(path("target") + QStringLiteral("/sub")));
    }

    void aFileIsKeptAndReplacedWhole()
    {
        TestFiles::write(path("file"), "old");
        QVERIFY(SafeReplace::keepAs(path("file"), path("kept")));
        // A second keepAs onto an existing "kept" fails with EEXIST and does not overwrite the
        // first copy.
        const Result<bool> kept = SafeReplace::keepAs(path("file"), path("kept"));
        QVERIFY(!kept);
        QCOMPARE(kept.systemError(), EEXIST);
        QVERIFY(SafeReplace::writeWhole(path("file"), "new"));
        QCOMPARE(TestFiles::read(path("file")), QByteArray("new"));
        QCOMPARE(TestFiles::read(path("kept")), QByteArray("old"));
        // No temporary is left beside the file after writeWhole.
        QCOMPARE(names(), (QStringList{"file", "kept"}));
    }

    void aFailedCopyLeavesTheOldFileAndNoTemporary()
    {
        TestFiles::write(path("source"), QByteArray(100000, 's'));
        TestFiles::write(path("target"), "old");
        // Every write fails with ENOSPC, so the copy cannot succeed.
        SafeReplace::setWriteCall([](int, const char *, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        });
        QString failedPath;
        const Result<bool> copied = SafeReplace::copyFile(path("source"), path("target"), &failedPath);
        SafeReplace::setWriteCall({});
        QVERIFY(!copied);
        QCOMPARE(copied.systemError(), ENOSPC);
        // The path reported for the failure is the target's, not the source's.
        QCOMPARE(failedPath, path("target"));
        QCOMPARE(TestFiles::read(path("target")), QByteArray("old"));
        // The failed copy leaves no temporary beside the target.
        QCOMPARE(names(), (QStringList{"source", "target"}));
        QVERIFY(SafeReplace::copyFile(path("source"), path("target")));
        QCOMPARE(TestFiles::read(path("target")), QByteArray(100000, 's'));
        // A successful copy gives the target the source's modification time.
        QCOMPARE(QFileInfo(path("target")).lastModified(), QFileInfo(path("source")).lastModified());
    }

    // A failure carries the errno it met, as the system's error and not as a
    // database code (EACCES is SQLite's "full"), and what the user reads from it
    // is the Indonesian reason first, the path and the system's words after it.
    void aFailureCarriesItsErrno_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        for (const char *step : {"writeWhole", "copyFile", "writeBeside"}) {
            QTest::addRow("%s, disk full", step) << step << int(ENOSPC) << "Disk penuh";
            QTest::addRow("%s, no permission", step) << step << int(EACCES) << "Tidak ada izin akses";
            QTest::addRow("%s, read-only", step) << step << int(EROFS) << "Tempat penyimpanan hanya dapat dibaca";
            QTest::addRow("%s, I/O error", step) << step << int(EIO) << "Disk gagal membaca atau menulis data";
        }
    }
    void aFailureCarriesItsErrno()
    {
        QFETCH(QString, step);
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFiles::write(path("source"), "new bytes");
        TestFiles::write(path("target"), "old");
        // The lambda captures nothing, so this row's errno reaches it through a static.
        static int failWith = 0;
        failWith = error;
        SafeReplace::setWriteCall([](int, const char *, qint64) -> qint64 {
            errno = failWith;
            return -1;
        });
        // Each branch below replaces this value. It starts out as a success so the check that
        // follows can only pass on a real failure.
        Result<bool> failed = true;
        if (step == QLatin1String("writeWhole"))
            failed = SafeReplace::writeWhole(path("target"), "new bytes");
        else if (step == QLatin1String("copyFile"))
            failed = SafeReplace::copyFile(path("source"), path("target"));
        else
            failed = Result<bool>::failure(SafeReplace::writeBeside(path("target"), "new bytes"));
        SafeReplace::setWriteCall({});
        QVERIFY(!failed);
        QCOMPARE(failed.systemError(), error);
        // A code of 0 shows the errno was not stored as a database code.
        QCOMPARE(failed.code(), 0);
        const QString shown = failed.message();
        // The message opens with the Indonesian reason followed by " (", and the path and the
        // system's text come after it.
        QVERIFY2(shown.startsWith(reason + QStringLiteral(" (")), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(path("target"))), qPrintable(shown));
        QVERIFY2(shown.contains(QString::fromLocal8Bit(strerror(error))), qPrintable(shown));
        QCOMPARE(TestFiles::read(path("target")), QByteArray("old"));
        QCOMPARE(names(), (QStringList{"source", "target"}));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_SafeReplace)
#include "tst_safereplace.moc"
