/*
 * Tests the "Back Up" window (Frmbackup) by calling its timer slot Timer1_Timer directly, so that
 * each call runs one pass. Each test starts from a throw-away program folder that holds a
 * two-student database, two photos and two images, and from a fresh temporary destination.
 * ScriptedDialogs answers the folder picker and records every message box, so the tests check
 * messages, the progress bar and the names left in the destination. The date is fixed through
 * Frmbackup::setToday, so the dated folder name is known in advance. Failures come from removed
 * sources, files standing where folders go, a replaced write call that fails with ENOSPC, a 2 MB
 * tmpfs or a file size limit.
 */
#include "DbFiles.h"
#include "LoadedWindows.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "platform/ScriptedDialogs.h"
#include "shell/BackupFolder.h"
#include "shell/Frmbackup.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"
#include "shell/backup.h"
#include "students/FakeCamera.h"
#include "students/frmAggota.h"
#include "students/frmWebcame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// "Back Up": the passes, what they write, what they show, and how they fail.
class tst_Backup : public QObject
{
    Q_OBJECT

    ScriptedDialogs *m_dialogs = nullptr;
    // Made fresh in init and reset in cleanup, so no test sees another test's database or photos.
    std::unique_ptr<TestFolder> m_folder;
    // The backup destination, a new empty temporary folder for each test, removed with its
    // contents in cleanup.
    std::unique_ptr<QTemporaryDir> m_target;

    QString destination() const { return m_target->path(); }
    // The name a whole backup takes: "Backup - " and the date with dots. The default matches the
    // date that init gives Frmbackup::setToday.
    QString dated(const char *date = "2024.08.08") const
    {
        return destination() + QStringLiteral("/Backup - ") + QLatin1String(date);
    }

    // Where the backup is written until it is whole.
    QString unfinished(const char *date = "2024.08.08") const
    {
        // Tests build this hidden ".part" path to break the target between passes, because the
        // passes write here before the rename.
        return destination() + QStringLiteral("/.Backup - ") + QLatin1String(date) + QStringLiteral(".part");
    }
    // Every name in the destination, hidden ones too.
    QStringList destinationNames() const
    {
        // QDir::System also lists special files and broken links, so nothing a backup leaves
        // behind can escape the name checks.
        return QDir(destination()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Chooses the destination through the folder picker, as the user does.
    void choose(Frmbackup &window, const QString &folder)
    {
        // The queued answer must be in place before the click, because cmdbrowse_Click opens the
        // folder picker, which takes the next answer from folderAnswers.
        m_dialogs->folderAnswers.enqueue(folder);
        window.cmdbrowse_Click();
    }

    // Each helper finds its widget by object name and returns null if the form names it
    // differently.
    static QProgressBar *bar(Frmbackup &w) { return w.findChild<QProgressBar *>(QStringLiteral("progStat")); }
    static QLabel *label(Frmbackup &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name)); }
    static QLineEdit *destinationBox(Frmbackup &w)
    {
        return w.findChild<QLineEdit *>(QStringLiteral("txtDestination"));
    }

    // Keeps only the texts of the recorded messages with the given title, in the order they were
    // shown.
    QStringList messagesWithTitle(const QString &title) const
    {
        QStringList out;
        for (const MessageBoxRequest &m : m_dialogs->messages())
            if (m.title == title)
                out.append(m.text);
        return out;
    }

private slots:
    void init()
    {
        // install returns the ScriptedDialogs now in use. m_dialogs points at it until cleanup
        // installs nullptr.
        m_dialogs = &ScriptedDialogs::install();
        // Clears any open-failure handler a test may have left.
        BukaData::setOpenFailureHandler({});
        m_folder = std::make_unique<TestFolder>();
        // Two students, one with status '0' and one 'Tercetak', so the copy has rows to compare
        // against.
        QVERIFY(m_folder->createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, status) values ('1', 'Ani', '0');"
                           "insert into tblanggota (NIS, nama, status) values ('2', 'Budi', 'Tercetak');")));
        QVERIFY(BukaData::OpenDatabaseFile());
        // One photo directly in photos/ and one in a subfolder. Only the direct one goes into the
        // photo record, as the ten-pass test checks.
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), "photo one");
        TestFiles::write(m_folder->file(QStringLiteral("photos/old/2.jpg")), "photo two");
        TestFiles::write(m_folder->file(QStringLiteral("images/logo.gif")), "logo");
        TestFiles::write(m_folder->file(QStringLiteral("images/temp.jpg")), "placeholder");
        m_target = std::make_unique<QTemporaryDir>();
        // A fixed day makes every dated name "2024.08.08".
        Frmbackup::setToday([] { return QDate(2024, 8, 8); });
    }

    void cleanup()
    {
        // Each hook goes back to its default for the next test. The database is closed before the
        // folder holding it is removed, and the dialogs are uninstalled last.
        backup::setWriteCall({});
        Frmbackup::setToday({});
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        m_folder.reset();
        m_target.reset();
        Dialogs::install(nullptr);
    }

    // The full run with no faults: ten passes, then the dated folder, the photo record, one
    // closing message and an accepted dialog.
    void tenPassesWriteTheDatedFolderThenSayComplete()
    {
        Frmbackup window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Back Up"));
        QCOMPARE(window.sourcePath(), m_folder->file(QStringLiteral("database/base.db")));
        choose(window, destination());
        // The first request the picker recorded is the folder choice made by choose.
        QCOMPARE(m_dialogs->asked.first().title, QStringLiteral("Select backup path"));
        // The program keeps writing while it is open; the copy still holds everything committed.
        QVERIFY(BukaData::db().execute(QStringLiteral("insert into tblanggota (NIS, nama) values ('3', 'Citra')")));

        // Ten calls are exactly the ten passes. Each one moves the bar by 10, as
        // percentageFollowsTheBar traces.
        for (int pass = 1; pass <= 10; ++pass)
            window.Timer1_Timer();

        // The chosen folder is shown with a trailing separator added.
        QCOMPARE(destinationBox(window)->text(), destination() + QLatin1Char('/'));
        const QString copy = dated() + QStringLiteral("/base.db");
        // Citra, inserted after the window opened but before the passes, is in the copy, and the
        // copy passes SQLite's integrity check.
        QCOMPARE(DbFiles::query(copy, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(DbFiles::column(copy, QStringLiteral("select nama from tblanggota order by id")),
                 QStringLiteral("Ani,Budi,Citra"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/1.jpg")), QByteArray("photo one"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/old/2.jpg")), QByteArray("photo two"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Images/logo.gif")), QByteArray("logo"));
        // Exactly four entries: the database, the photo record and the two capitalised folders.
        QCOMPARE(QDir(dated()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"base.db", "daftar-foto.txt", "Images", "Photos"}));
        // The record of the photos it holds: the files directly in Photos/, which a restore copies back.
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/daftar-foto.txt")),
                 QByteArray("Zelvano: foto di dalam backup ini\n1.jpg\n"));
        BackupFolder made(dated());
        // Reading the record back through the backup module gives the same answer a restore would
        // get: whole, one name and nothing lacking.
        const backup::PhotoRecord record = backup::readPhotoRecord(made);
        QCOMPARE(record.state, backup::PhotoRecord::State::Whole);
        QCOMPARE(record.names, 1);
        QCOMPARE(record.lacking.count, 0);
        // Only the dated name remains. The hidden ".part" folder has been renamed and the note in
        // the program folder removed.
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral(".backup-unfinished"))));

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest done = m_dialogs->messages().first();
        QCOMPARE(done.text, QStringLiteral("Backup database complete"));
        QCOMPARE(done.title, QStringLiteral("Backup"));
        QCOMPARE(done.icon, MsgIcon::Information);
        // Completion accepts the dialog.
        QCOMPARE(window.result(), int(QDialog::Accepted));

        // Ticks that still arrive change nothing.
        window.Timer1_Timer();
        // An eleventh tick leaves the bar at 100 and shows no second message.
        QCOMPARE(bar(window)->value(), 100);
        QCOMPARE(m_dialogs->messages().size(), 1);
    }

    void percentageFollowsTheBar()
    {
        Frmbackup window;
        // With no destination chosen, a tick writes nothing and leaves the bar and both labels
        // hidden.
        window.Timer1_Timer(); // no destination yet: nothing happens
        QVERIFY(bar(window)->isHidden());
        QVERIFY(label(window, "lblInform")->isHidden());
        QVERIFY(label(window, "lblCount")->isHidden());
        QCOMPARE(QDir(destination()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

        choose(window, destination());
        QStringList seen;
        // Each pass adds 10. For example, pass 3 leaves the bar at 30 and the count label at
        // "(30%)...".
        for (int pass = 1; pass <= 10; ++pass) {
            window.Timer1_Timer();
            seen.append(QStringLiteral("%1 %2").arg(bar(window)->value()).arg(label(window, "lblCount")->text()));
            QVERIFY(!bar(window)->isHidden());
            QVERIFY(!label(window, "lblInform")->isHidden());
        }
        QCOMPARE(seen, (QStringList{"10 (10%)...", "20 (20%)...", "30 (30%)...", "40 (40%)...", "50 (50%)...",
                                    "60 (60%)...", "70 (70%)...", "80 (80%)...", "90 (90%)...", "100 (100%)..."}));
        QCOMPARE(label(window, "lblInform")->text(), QStringLiteral("Creating backup......."));
    }

    void theTimerRunsTheBackupByItself()
    {
        Frmbackup window;
        window.show();
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        // The window's own timer is already running once it is shown.
        QVERIFY(timer->isActive());
        // Counted in the timer's ticks, not in time, which a busy machine stretches; so the
        // ticks may come as fast as the machine gives them (the window's own 25 ms apart).
        timer->setInterval(0);
        QSignalSpy ticks(timer, &QTimer::timeout);
        choose(window, destination());
        // Followed tick by tick; the wait only ends a hang (a timer that stopped).
        while (window.isVisible())
            QVERIFY2(ticks.wait(60000), "the timer stopped before the backup was complete");
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        QCOMPARE(bar(window)->value(), 100);
        QVERIFY(QFileInfo::exists(dated() + QStringLiteral("/base.db")));
    }

    // Checks that ticks arriving while the closing message is up neither start an eleventh pass
    // nor reset the bar.
    void aTickDuringTheClosingMessageStartsNoPass()
    {
        // The message box runs its own event loop: ticks arrive while it is open.
        struct Reentrant : ScriptedDialogs
        {
            Frmbackup *window = nullptr;
            int valueSeen = -1;
            // Runs two extra passes while the message is being shown, then records the bar as it
            // stands at that moment.
            MsgResult messageBox(QWidget *owner, const MessageBoxRequest &request) override
            {
                window->Timer1_Timer();
                window->Timer1_Timer();
                valueSeen = window->findChild<QProgressBar *>(QStringLiteral("progStat"))->value();
                return ScriptedDialogs::messageBox(owner, request);
            }
        };
        auto owned = std::make_unique<Reentrant>();
        Reentrant &dialogs = *owned;
        Dialogs::install(std::move(owned));
        // m_dialogs must point at the new instance before choose, which queues its answer there.
        m_dialogs = &dialogs;

        Frmbackup window;
        dialogs.window = &window;
        choose(window, destination());
        for (int pass = 1; pass <= 10; ++pass)
            window.Timer1_Timer();
        // The bar is still 100 inside the message, only one message was shown, and afterwards the
        // timer has stopped.
        QCOMPARE(dialogs.valueSeen, 100);
        QCOMPARE(window.percentage(), qint16(100));
        QCOMPARE(dialogs.messageTexts(), QStringList{"Backup database complete"});
        QVERIFY(!window.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    }

    void aBackupAcrossMidnightStaysInOneFolder()
    {
        QDate day(2024, 8, 8);
        // day is captured by reference, so changing it after the first pass changes what the
        // window reads as today.
        Frmbackup::setToday([&day] { return day; });
        Frmbackup window;
        choose(window, destination());
        window.Timer1_Timer();
        day = day.addDays(1);
        for (int pass = 2; pass <= 10; ++pass)
            window.Timer1_Timer();
        // The folder date is the one read at the first pass, so all ten passes write into one
        // folder.
        QCOMPARE(window.folderDate(), QDate(2024, 8, 8));
        QCOMPARE(QDir(destination()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Backup - 2024.08.08"});
    }

    void aSecondBackupOnTheSameDayReplacesTheFirst()
    {
        // An earlier backup of the same day: a different photo 1.jpg, a photo the source lacks,
        // and a database holding 'Old'.
        TestFiles::write(dated() + QStringLiteral("/Photos/1.jpg"), "an older photo");
        TestFiles::write(dated() + QStringLiteral("/Photos/gone.jpg"), "kept");
        QVERIFY(DbFiles::createFromSchema(dated() + QStringLiteral("/base.db"),
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('9', 'Old');")));
        Frmbackup window;
        choose(window, destination() + QLatin1Char('/')); // already ends with the separator: no second one
        for (int pass = 1; pass <= 10; ++pass)
            window.Timer1_Timer();
        QCOMPARE(destinationBox(window)->text(), destination() + QLatin1Char('/'));
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        // The new database and photo replace the old ones, while gone.jpg, which has no source, is
        // still there.
        QCOMPARE(DbFiles::column(dated() + QStringLiteral("/base.db"),
                                 QStringLiteral("select nama from tblanggota order by id")),
                 QStringLiteral("Ani,Budi"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/1.jpg")), QByteArray("photo one"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/gone.jpg")), QByteArray("kept"));
    }

    void aFailedCopyStopsTheBackupAndIsShown_data()
    {
        // breakage says what is broken before the failing pass, failingPass says which pass meets
        // it, and reason is a text the message must contain.
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<int>("failingPass");
        QTest::addColumn<QString>("reason");
        QTest::newRow("database missing") << "database" << 1 << "base.db";
        QTest::newRow("photos missing") << "photos" << 1 << "photos";
        QTest::newRow("images missing") << "images" << 1 << "images";
        // A file takes the dated name, so the folder cannot be made there.
        QTest::newRow("dated folder cannot be made") << "folder" << 1 << "Backup - 2024.08.08";
        // What the passes write goes into the unfinished folder: broken there after the first pass.
        QTest::newRow("database cannot be written") << "database target" << 2 << "base.db";
        QTest::newRow("photos cannot be written") << "photos target" << 2 << "Photos";
        // Passes 1 to 3 run with images present, and the images are removed before pass 4, so a
        // later pass still reads the source images.
        QTest::newRow("images vanish after three passes") << "images" << 4 << "images";
        // The reason in Indonesian first, the OS's words after it, never "Unknown error".
        QTest::newRow("disk full while copying photos")
            << "disk full" << 1 << QStringLiteral("Disk penuh (%1)").arg(QString::fromLocal8Bit(strerror(ENOSPC)));
    }

    void aFailedCopyStopsTheBackupAndIsShown()
    {
        QFETCH(QString, breakage);
        QFETCH(int, failingPass);
        QFETCH(QString, reason);
        Frmbackup window;
        choose(window, destination());
        // The passes before the failing one run cleanly. For example, with failingPass 2 the bar
        // is at 10 before the break.
        for (int pass = 1; pass < failingPass; ++pass)
            window.Timer1_Timer();
        QCOMPARE(bar(window)->value(), (failingPass - 1) * 10);

        // Tests run as root, who may write anywhere: a file stands where a folder must go.
        if (breakage == QLatin1String("database"))
            QVERIFY(QFile::remove(m_folder->file(QStringLiteral("database/base.db"))));
        else if (breakage == QLatin1String("photos") || breakage == QLatin1String("images"))
            QVERIFY(QDir(m_folder->file(breakage)).removeRecursively());
        else if (breakage == QLatin1String("folder"))
            TestFiles::write(dated(), "a file, not a folder");
        else if (breakage == QLatin1String("database target"))
            QVERIFY(QFile::remove(unfinished() + QStringLiteral("/base.db")) &&
                    QDir().mkpath(unfinished() + QStringLiteral("/base.db/inside")));
        else if (breakage == QLatin1String("photos target")) {
            QVERIFY(QDir(unfinished() + QStringLiteral("/Photos")).removeRecursively());
            TestFiles::write(unfinished() + QStringLiteral("/Photos"), "a file, not a folder");
        } else if (breakage == QLatin1String("disk full"))
            backup::setWriteCall([](int, const char *, qint64) -> qint64 {
                errno = ENOSPC;
                return -1;
            });

        // The failing pass, which must show exactly one critical message.
        window.Timer1_Timer();
        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("Backup gagal: ")), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
        QCOMPARE(shown.title, QStringLiteral("Backup"));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QVERIFY2(!shown.text.contains(QStringLiteral("Unknown error")), qPrintable(shown.text));
        // The message names the dated path, never the hidden ".part" one.
        QVERIFY2(!shown.text.contains(QStringLiteral(".part")), qPrintable(shown.text));
        // A file that could not be written leaves no half-written temporary behind.
        QCOMPARE(
            QDir(dated() + QStringLiteral("/Photos")).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
            QStringList());
        // Nothing named like a backup that is not whole, and no unfinished folder.
        QCOMPARE(destinationNames(),
                 breakage == QLatin1String("folder") ? QStringList{"Backup - 2024.08.08"} : QStringList());
        // A failed backup also removes the note in the program folder.
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral(".backup-unfinished"))));

        // Stopped: no further pass, nothing reported as done, the window stays open.
        for (int tick = 0; tick < 12; ++tick)
            window.Timer1_Timer();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(!m_dialogs->messageTexts().contains(QStringLiteral("Backup database complete")));
        // The failure resets the window: the bar goes back to 0 and is hidden, the destination box
        // is emptied, and the result stays 0, neither accepted nor rejected.
        QCOMPARE(bar(window)->value(), 0);
        QVERIFY(bar(window)->isHidden());
        QVERIFY(destinationBox(window)->text().isEmpty());
        QCOMPARE(window.result(), 0);
    }

    void theDatedNameAppearsOnlyWhenTheBackupIsWhole()
    {
        Frmbackup window;
        choose(window, destination());
        // Through passes 1 to 9 the destination holds only the hidden ".part" folder and the note
        // exists. The 10th pass renames the folder and removes the note.
        for (int pass = 1; pass <= 9; ++pass) {
            window.Timer1_Timer();
            QCOMPARE(destinationNames(), QStringList{".Backup - 2024.08.08.part"});
            QVERIFY(QFileInfo::exists(m_folder->file(QStringLiteral(".backup-unfinished"))));
        }
        QCOMPARE(TestFiles::read(unfinished() + QStringLiteral("/Photos/1.jpg")), QByteArray("photo one"));
        window.Timer1_Timer();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral(".backup-unfinished"))));
    }

    // A destination that does not exist yet is made, two levels deep, and ends up holding only the
    // dated folder.
    void aDestinationNotThereYetIsMade()
    {
        Frmbackup window;
        choose(window, destination() + QStringLiteral("/baru/lagi"));
        for (int pass = 1; pass <= 10; ++pass)
            window.Timer1_Timer();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        QCOMPARE(QDir(destination() + QStringLiteral("/baru/lagi"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Backup - 2024.08.08"});
    }

    void closingBetweenPassesKeepsTheWholeBackup()
    {
        Frmbackup window;
        choose(window, destination());
        for (int pass = 1; pass <= 3; ++pass)
            window.Timer1_Timer();
        // Closing after three of the ten passes rejects the dialog, yet the test finds the whole
        // dated backup with database and logo, and no message shown.
        window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Images/logo.gif")), QByteArray("logo"));
        QCOMPARE(DbFiles::column(dated() + QStringLiteral("/base.db"),
                                 QStringLiteral("select nama from tblanggota order by id")),
                 QStringLiteral("Ani,Budi"));
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    void anotherDestinationBetweenPassesGetsTheRemainingPasses()
    {
        QTemporaryDir second;
        Frmbackup window;
        choose(window, destination());
        for (int pass = 1; pass <= 4; ++pass)
            window.Timer1_Timer();
        // Choosing another folder after four passes: both destinations end up with a whole dated
        // backup and no ".part" folder.
        choose(window, second.path());
        for (int pass = 5; pass <= 10; ++pass)
            window.Timer1_Timer();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        // Each holds a whole backup under the dated name, and nothing unfinished.
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        QCOMPARE(QDir(second.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Backup - 2024.08.08"});
        for (const QString &folder : {dated(), second.path() + QStringLiteral("/Backup - 2024.08.08")})
            QCOMPARE(TestFiles::read(folder + QStringLiteral("/Photos/old/2.jpg")), QByteArray("photo two"));
    }

    // A backup of the day already there stays as it was when the new one fails.
    void aFailedBackupLeavesTheEarlierOneOfTheDay_data()
    {
        QTest::addColumn<int>("failingPass");
        QTest::newRow("first pass") << 1;
        QTest::newRow("last pass") << 10;
    }

    void aFailedBackupLeavesTheEarlierOneOfTheDay()
    {
        QFETCH(int, failingPass);
        // An earlier backup of the same day, each file of it different from the source, so any
        // overwrite would show.
        TestFiles::write(dated() + QStringLiteral("/Photos/1.jpg"), "an older photo");
        TestFiles::write(dated() + QStringLiteral("/Images/logo.gif"), "an older logo");
        QVERIFY(DbFiles::createFromSchema(dated() + QStringLiteral("/base.db"),
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('9', 'Old');")));
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), QByteArray(5000, 'p'));
        Frmbackup window;
        choose(window, destination());
        for (int pass = 1; pass < failingPass; ++pass)
            window.Timer1_Timer();
        // Every write from here on fails with ENOSPC, and passes before failingPass already ran
        // without it.
        backup::setWriteCall([](int, const char *, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        });
        // A changed photo is written again by the failing pass.
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), QByteArray(6000, 'q'));
        window.Timer1_Timer();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().text.contains(QString::fromLocal8Bit(strerror(ENOSPC))),
                 qPrintable(m_dialogs->messages().first().text));
        // The earlier folder is left exactly as it was: old photo, old logo, old database, and no
        // photo record added.
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/1.jpg")), QByteArray("an older photo"));
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Images/logo.gif")), QByteArray("an older logo"));
        QCOMPARE(DbFiles::column(dated() + QStringLiteral("/base.db"), QStringLiteral("select nama from tblanggota")),
                 QStringLiteral("Old"));
        QCOMPARE(QDir(dated()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"base.db", "Images", "Photos"}));
    }

    // A destination too small for the backup: a real file system that fills up (a
    // 2 MB tmpfs, where mounting is allowed), and a limit on the size of a file any
    // process may set for itself.
    void aFullDestinationLeavesNothingNamedLikeABackup_data()
    {
        // kind chooses how the destination fills up, and error is the errno the message must quote
        // for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("2 MB tmpfs") << "tmpfs" << ENOSPC;
        QTest::newRow("file size limit") << "limit" << EFBIG;
    }

    void aFullDestinationLeavesNothingNamedLikeABackup()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        // 100 photos of 30 KB: more than 2 MB.
        for (int i = 0; i < 100; ++i) {
            QByteArray bytes(30000, Qt::Uninitialized);
            for (qsizetype b = 0; b < bytes.size(); ++b)
                bytes[b] = char((b * 31 + i * 7) & 0xff);
            TestFiles::write(m_folder->file(QStringLiteral("photos/%1.jpg").arg(2025000000 + i)), bytes);
        }
        // One photo larger than the database: it stops where the database copy still fits.
        const qint64 limit = QFileInfo(m_folder->file(QStringLiteral("database/base.db"))).size() + 8192;
        TestFiles::write(m_folder->file(QStringLiteral("photos/besar.jpg")), QByteArray(int(limit) + 10000, 'b'));
        QString mounted;
        struct rlimit previous
        {
        };
        if (kind == QLatin1String("tmpfs")) {
            // The tmpfs is mounted over the destination folder itself, so everything the backup
            // writes lands on it.
            if (::mount("tmpfs", QFile::encodeName(destination()).constData(), "tmpfs", 0, "size=2m") != 0) {
                // Mounting needs root: a normal user is refused, and the file size limit
                // below still fills a destination. Root that cannot mount is a fault.
                const int refused = errno;
                const QString why = QString::fromLocal8Bit(strerror(refused));
                if (refused == EPERM && ::geteuid() != 0)
                    QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: %1").arg(why)));
                QFAIL(qPrintable(QStringLiteral("a 2 MB tmpfs could not be mounted as root: %1").arg(why)));
            }
            // Remembered so the guard unmounts it. The earlier backup written next therefore lies
            // inside the tmpfs.
            mounted = destination();
        }
        // The guard runs on every way out of the test, including a failed QVERIFY, and detaches
        // the mount even while it is still in use.
        auto unmount = qScopeGuard([&] {
            if (!mounted.isEmpty())
                ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
        });
        // An earlier backup of the day, which must stay as it is.
        TestFiles::write(dated() + QStringLiteral("/Photos/1.jpg"), "an older photo");

        Frmbackup window;
        choose(window, destination());
        // The limit is set only around the one pass, after the picker has run, and restored
        // straight after it.
        if (kind == QLatin1String("limit")) {
            // Files of this process stop growing past `limit`: the database copy fits, a photo does not
            // (a write past it fails with EFBIG: the signal it raises is ignored, as the program does).
            ::getrlimit(RLIMIT_FSIZE, &previous);
            struct rlimit small = previous;
            small.rlim_cur = rlim_t(limit);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        window.Timer1_Timer();
        if (kind == QLatin1String("limit")) {
            ::setrlimit(RLIMIT_FSIZE, &previous);
        }

        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString shown = m_dialogs->messages().first().text;
        QVERIFY2(shown.startsWith(QStringLiteral("Backup gagal: ")), qPrintable(shown));
        // The message quotes the OS text for the expected errno. For ENOSPC it also says "Disk
        // penuh".
        QVERIFY2(shown.contains(QString::fromLocal8Bit(strerror(error))), qPrintable(shown));
        if (error == ENOSPC)
            QVERIFY2(shown.contains(QStringLiteral("Disk penuh")), qPrintable(shown));
        // The file as it stands in the backup, and where the backup was going; no hidden name.
        QVERIFY2(shown.contains(QStringLiteral(".jpg tidak dapat ditulis ke %1.\n").arg(destination())),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Backup gagal: Photos/")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral(".part")), qPrintable(shown));
        QCOMPARE(destinationNames(), QStringList{"Backup - 2024.08.08"});
        // The earlier dated folder still holds only its Photos/1.jpg, unchanged.
        QCOMPARE(QDir(dated()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Photos"});
        QCOMPARE(
            QDir(dated() + QStringLiteral("/Photos")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"1.jpg"});
        QCOMPARE(TestFiles::read(dated() + QStringLiteral("/Photos/1.jpg")), QByteArray("an older photo"));
    }

    // What a killed backup left (its unfinished folder, the note naming it) goes at the
    // next start, and at the next backup into the same destination without the note.
    void whatAKilledBackupLeftGoes_data()
    {
        // atStart chooses whether a program start or a new backup into the same destination clears
        // what is left.
        QTest::addColumn<bool>("atStart");
        QTest::newRow("the next start") << true;
        QTest::newRow("the next backup") << false;
    }

    void whatAKilledBackupLeftGoes()
    {
        QFETCH(bool, atStart);
        TestFiles::write(unfinished("2024.08.07") + QStringLiteral("/Photos/1.jpg"), "half a backup");
        TestFiles::write(dated("2024.08.07") + QStringLiteral("/Photos/1.jpg"), "a whole earlier backup");
        TestFiles::write(destination() + QStringLiteral("/.hidden file of the user's"), "kept");
        if (atStart) {
            // The note holds the unfinished folder's path and a newline. Loading the main window
            // reads it and removes the folder and the note.
            TestFiles::write(m_folder->file(QStringLiteral(".backup-unfinished")),
                             unfinished("2024.08.07").toUtf8() + '\n');
            registerProgramWindows();
            MDIForm1 main(QStringLiteral("/admin"));
            // main lives on the stack, so it must not delete itself on close.
            main.setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(main.MDIForm_Load());
            QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral(".backup-unfinished"))));
        } else {
            Frmbackup window;
            choose(window, destination());
            // A single pass into the same destination is enough to remove the other day's ".part"
            // folder.
            window.Timer1_Timer();
        }
        // Only the unfinished folder goes. The whole earlier backup and the user's hidden file
        // stay as they were.
        QVERIFY(!QFileInfo::exists(unfinished("2024.08.07")));
        QCOMPARE(TestFiles::read(dated("2024.08.07") + QStringLiteral("/Photos/1.jpg")),
                 QByteArray("a whole earlier backup"));
        QCOMPARE(TestFiles::read(destination() + QStringLiteral("/.hidden file of the user's")), QByteArray("kept"));
    }

    void aBackupIntoItsOwnPhotoFolderEnds()
    {
        Frmbackup window;
        // The destination lies inside the photo folder being copied. The run still completes, and
        // the backup folder is not copied into itself.
        choose(window, m_folder->file(QStringLiteral("photos")));
        for (int pass = 1; pass <= 10; ++pass)
            window.Timer1_Timer();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Backup database complete"});
        const QString inside = m_folder->file(QStringLiteral("photos/Backup - 2024.08.08/Photos"));
        QCOMPARE(TestFiles::read(inside + QStringLiteral("/1.jpg")), QByteArray("photo one"));
        QVERIFY(!QFileInfo::exists(inside + QStringLiteral("/Backup - 2024.08.08")));
    }

    void ribbonCommandsShowBackupAndRestoreModally_data()
    {
        // The ribbon command id, the object name of the window it opens, and that window's
        // caption.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("3") << "3"
                           << "Frmbackup"
                           << "Back Up";
        QTest::newRow("4") << "4"
                           << "Frmrestore"
                           << "Restore";
    }

    void ribbonCommandsShowBackupAndRestoreModally()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        registerProgramWindows();
        MDIForm1 main(QStringLiteral("/admin"));
        main.setAttribute(Qt::WA_DeleteOnClose, false);
        bool seen = false;
        // The call runs inside the modal loop that ButtonClick starts. Clicking the window's close
        // button (Command1 or Command2) ends that loop so ButtonClick returns, and seen shows the
        // checks ran.
        QTimer::singleShot(0, this, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            QVERIFY(shown);
            seen = true;
            QCOMPARE(shown->objectName(), name);
            QCOMPARE(shown->windowTitle(), caption);
            QCOMPARE(shown->parentWidget(), &main);
            QVERIFY(shown->isModal());
            QTest::mouseClick(shown->findChild<QWidget *>(name == QLatin1String("Frmbackup")
                                                              ? QStringLiteral("Command1")
                                                              : QStringLiteral("Command2")),
                              Qt::LeftButton);
        });
        main.ACPRibbon1_ButtonClick(id, caption);
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void localWebcameOpensTheWebcamWindow()
    {
        // One fake camera device, so the webcam window has a camera to list without hardware.
        CameraBackend::setFactory([] { return std::make_unique<FakeCamera>(QStringList{QStringLiteral("Kamera A")}); });
        registerProgramWindows();
        frmAggota::showForm();
        // The "Local" action of the student window opens the webcam window as a top-level window
        // with no parent.
        frmAggota::instance()->findChild<QAction *>(QStringLiteral("Local"))->trigger();
        QVERIFY(isLoaded<frmWebcame>());
        QVERIFY(frmWebcame::instance()->isVisible());
        QVERIFY(!frmWebcame::instance()->parentWidget());
        QCOMPARE(frmWebcame::instance()->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
                 QStringLiteral(" Ready for camera selection"));
        // Both windows are deleted here so they do not outlive the test, and the camera factory
        // goes back to its default.
        delete frmWebcame::instance();
        delete frmAggota::instance();
        CameraBackend::setFactory({});
    }
};

// Runs the tst_Backup slots, with init and cleanup around each test.
ZELVANO_TEST_MAIN(tst_Backup)
#include "tst_backup.moc"
