#include "CrashRuns.h"
#include "DbFiles.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

// An import killed at any moment (SIGKILL) and followed by the next start leaves either
// nothing stored and the orphan photo where it was, or the students stored and the photo
// in photos/lama/: never a photo set aside for a student that is not there.
//
// The helper stores three students in one transaction as the import does, one of them
// over an orphan photo, and pauses at each point it names from inside the work (its
// start, each call that changes a file or a name, its end), where the test takes the
// folder as a kill there leaves it. Then, for each point, the test puts that folder
// back, runs the next start (in the helper too) and looks at the register and the
// photos.
class tst_ImportCrash : public QObject
{
    Q_OBJECT

    static QByteArray orphan() { return QByteArray("the photo of a student no longer stored"); }

    static bool makeProgramFolder(const QString &folder)
    {
        if ((QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) ||
            !QDir().mkpath(folder + QStringLiteral("/database")) ||
            !DbFiles::createFromSchema(folder + QStringLiteral("/database/base.db"),
                                       QStringLiteral("insert into tblanggota (NIS, nama, status) values "
                                                      "('4100000002', 'Tersimpan', '0');")))
            return false;
        TestFiles::write(folder + QStringLiteral("/photos/4100000005.jpg"), orphan());
        TestFiles::write(folder + QStringLiteral("/photos/4100000002.jpg"), "a stored student's photo");
        return !QTest::currentTestFailed();
    }

    // "old" (nothing stored, the photo in its place) or "new" (stored, the photo aside),
    // else what is wrong.
    static QString stateOf(const QString &folder)
    {
        const QString db = folder + QStringLiteral("/database/base.db");
        const QString students = DbFiles::column(db, QStringLiteral("select nis from tblanggota order by nis"));
        const QDir photos(folder + QStringLiteral("/photos"));
        const QStringList names = photos.entryList(QDir::Files | QDir::Hidden);
        const QDir lama(folder + QStringLiteral("/photos/lama"));
        const QStringList aside = lama.entryList(QDir::Files | QDir::Hidden);
        const bool inPlace = TestFiles::read(photos.filePath(QStringLiteral("4100000005.jpg"))) == orphan();
        if (students == QLatin1String("4100000002") && names == QStringList{"4100000002.jpg", "4100000005.jpg"} &&
            inPlace && aside.isEmpty())
            return QStringLiteral("old");
        if (students == QLatin1String("4100000001,4100000002,4100000005,4100000007") &&
            names == QStringList{"4100000002.jpg"} && aside.size() == 1 &&
            TestFiles::read(lama.filePath(aside.first())) == orphan())
            return QStringLiteral("new");
        return QStringLiteral("stored: %1; photos: %2; aside: %3")
            .arg(students, names.join(QLatin1Char(' ')), aside.join(QLatin1Char(' ')));
    }

private slots:
    void killedImportLeavesNoPhotoAsideForNothingStored()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        const QString helper = QStringLiteral(IMPORTCRASH_HELPER);
        int olds = 0, news = 0, movedBeforeKill = 0, stop = 0;
        // One run through the whole import, the folder as a kill leaves it taken at each point.
        QVERIFY(makeProgramFolder(folder));
        std::vector<std::pair<QByteArray, CrashRuns::FolderSnapshot>> kills;
        const QByteArray last =
            CrashRuns::runPausing(helper, {QStringLiteral("import"), folder}, [&](const QByteArray &line) {
                if (int(kills.size()) >= CrashRuns::kMaxPoints) {
                    QTest::qFail("the import did not finish", __FILE__, __LINE__);
                    return false;
                }
                kills.emplace_back(line, CrashRuns::FolderSnapshot({folder}));
                return !QTest::currentTestFailed();
            });
        QVERIFY(!last.isEmpty());
        QVERIFY(last.startsWith("finished "));
        QCOMPARE(stateOf(folder), QStringLiteral("new"));
        for (; stop < int(kills.size()); ++stop) {
            const QByteArray &line = kills[size_t(stop)].first;
            QVERIFY(kills[size_t(stop)].second.putBack());
            // The photo aside while nothing is stored: what the start has to put right.
            if (!QFileInfo::exists(folder + QStringLiteral("/photos/4100000005.jpg")) &&
                DbFiles::query(folder + QStringLiteral("/database/base.db"),
                               QStringLiteral("select count(*) from tblanggota")) == QLatin1String("1"))
                ++movedBeforeKill;
            const QByteArray started =
                CrashRuns::runTo(helper, {QStringLiteral("start"), folder}, CrashRuns::kMaxPoints);
            QVERIFY(started.startsWith("finished "));
            const QString state = stateOf(folder);
            if (state == QLatin1String("old"))
                ++olds;
            else if (state == QLatin1String("new"))
                ++news;
            else
                QFAIL(qPrintable(
                    QStringLiteral("killed at '%1', after the next start: %2").arg(QString::fromLatin1(line), state)));
        }
        qInfo("killed the import at each of %d points: nothing stored %d times, all stored %d times; "
              "the photo was aside with nothing stored at %d kills",
              stop, olds, news, movedBeforeKill);
        // The kills reached the time the photo was aside and nothing stored yet.
        QVERIFY(movedBeforeKill > 0 && olds > 0 && news > 0);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_ImportCrash)
#include "tst_importcrash.moc"
