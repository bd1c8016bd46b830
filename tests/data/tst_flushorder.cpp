#include "CrashPoints.h"
#include "ForkedCost.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "data/SafeReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>

// The order of the file calls of a replacement, which a kill cannot see and a power cut
// can: the new file flushed before it takes its name (else the name can come back from
// the disk holding nothing), and the folder flushed after the rename (else the old name
// can come back). The calls are those the crash tests trap (CrashPoints), told instead.
class tst_FlushOrder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder; // m_dir's path as the system names it, links resolved

    QString path(const char *name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }

    // The calls `work` makes, as "<what> <paths>", in a forked child whose file calls are
    // told (the filter that traps them stays with the process that installs it). They are
    // told on the standard output, which the child points at a file in memory and hands back.
    static QStringList callsOf(const std::function<void()> &work)
    {
        const ForkedCost::Cost child = ForkedCost::runSaying([&]() -> QByteArray {
            const int told = ::memfd_create("told", MFD_CLOEXEC);
            if (told < 0 || ::dup2(told, 1) < 0)
                return "no file for the calls";
            CrashPoints::begin(CrashPoints::kTellEach, false);
            work();
            CrashPoints::end();
            std::fflush(stdout);
            QByteArray calls;
            char buffer[4096];
            for (off_t at = 0;;) {
                const ssize_t n = ::pread(told, buffer, sizeof buffer, at);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                calls.append(buffer, n);
                at += n;
            }
            return calls;
        });
        if (!child.ran)
            return {QStringLiteral("the child failed: ") + QString::fromLatin1(child.ending())};
        QStringList calls;
        for (const QByteArray &line : child.said.split('\n'))
            if (line.startsWith("call "))
                calls << QString::fromLocal8Bit(line).section(QLatin1Char(' '), 2).trimmed();
        return calls;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = QFileInfo(m_dir.path()).canonicalFilePath();
        QVERIFY(!m_folder.isEmpty());
    }

    void cleanup()
    {
        for (const QString &name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(m_folder + QLatin1Char('/') + name));
    }

    // Each way a file takes its name over an old one: the new file is flushed under its
    // hidden name, renamed, and, where the function says so, the folder flushed after.
    void theNewFileIsFlushedBeforeItsRenameAndTheFolderAfter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("folderFlushed"); // copyFile leaves that to its caller
        QTest::newRow("writeWhole, its renameOver") << "writeWhole" << true;
        QTest::newRow("copyFile") << "copyFile" << false;
    }

    void theNewFileIsFlushedBeforeItsRenameAndTheFolderAfter()
    {
        QFETCH(QString, how);
        QFETCH(bool, folderFlushed);
        const QString target = path("target.db");
        TestFiles::write(target, "old");
        TestFiles::write(path("source.db"), "new bytes");
        const QStringList calls = callsOf([&] {
            bool done = false;
            if (how == QLatin1String("writeWhole"))
                done = bool(SafeReplace::writeWhole(target, "new bytes"));
            else
                done = bool(SafeReplace::copyFile(path("source.db"), target));
            if (!done)
                ::_exit(1);
        });
        QVERIFY2(!calls.isEmpty() && calls.first() == QLatin1String("start"),
                 qPrintable(calls.join(QLatin1Char('\n'))));
        QCOMPARE(TestFiles::read(target), QByteArray("new bytes"));

        // The one rename onto the target, and the file it renamed (by its inode:
        // a temporary file can be made without a name and named later).
        const QStringList renames = calls.filter(
            QRegularExpression(QStringLiteral("^rename \\d+ .* %1$").arg(QRegularExpression::escape(target))));
        QVERIFY2(renames.size() == 1, qPrintable(calls.join(QLatin1Char('\n'))));
        const int rename = int(calls.indexOf(renames.first()));
        const QString inode = renames.first().section(QLatin1Char(' '), 1, 1);
        QVERIFY(inode != QLatin1String("0"));
        const auto onTheFile = [&](const char *what) {
            return QRegularExpression(QStringLiteral("%1 %2 .*").arg(QLatin1String(what), inode));
        };

        // The renamed file's bytes all written, then flushed, before the rename, and not
        // flushed after it (under its new name) instead. (QStringList::indexOf takes a
        // regular expression as a whole match.)
        const int flushed = int(calls.indexOf(onTheFile("sync")));
        QVERIFY2(flushed >= 0 && flushed < rename, qPrintable(calls.join(QLatin1Char('\n'))));
        QVERIFY2(calls.lastIndexOf(onTheFile("write")) < flushed, qPrintable(calls.join(QLatin1Char('\n'))));
        QVERIFY2(calls.lastIndexOf(onTheFile("sync")) < rename, qPrintable(calls.join(QLatin1Char('\n'))));

        // The folder that holds the new name, flushed after the rename.
        const QRegularExpression folderFlush(
            QStringLiteral("^sync \\d+ %1$").arg(QRegularExpression::escape(m_folder)));
        const int folderFlushedAt = int(calls.indexOf(folderFlush, rename));
        if (folderFlushed)
            QVERIFY2(folderFlushedAt > rename, qPrintable(calls.join(QLatin1Char('\n'))));
        else
            QCOMPARE(folderFlushedAt, -1);
    }

    // A second name for a file is written down in its folder at once.
    void aKeptNameIsFollowedByTheFolderFlush()
    {
        const QString file = path("base.db");
        const QString kept = path("base-before.db");
        TestFiles::write(file, "old");
        const QStringList calls = callsOf([&] {
            if (!SafeReplace::keepAs(file, kept))
                ::_exit(1);
        });
        const int link = int(calls.indexOf(
            QRegularExpression(QStringLiteral("^link \\d+ %1 %2$")
                                   .arg(QRegularExpression::escape(file), QRegularExpression::escape(kept)))));
        QVERIFY2(link > 0, qPrintable(calls.join(QLatin1Char('\n'))));
        const int folderFlushed = int(calls.indexOf(
            QRegularExpression(QStringLiteral("^sync \\d+ %1$").arg(QRegularExpression::escape(m_folder))), link));
        QVERIFY2(folderFlushed > link, qPrintable(calls.join(QLatin1Char('\n'))));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_FlushOrder)
#include "tst_flushorder.moc"
