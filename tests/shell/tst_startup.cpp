/*
 * Checks how the main window starts: the scrolling banner and clock texts, the splash's ticks, the
 * relaunch rule for "/admin", the one-copy lock on a program folder, how the database is opened,
 * upgraded or made new, how a designer Save that was cut short is finished or undone, and the
 * wallpaper. Each slot makes its own TestFolder and checks the files the program leaves in it.
 * init installs scripted dialogs, so every message box and shell request is recorded, not shown.
 * cleanup closes the database and removes those dialogs again, so no slot sees another slot's
 * connection or messages. The one-copy slots start a separate helper process for each start,
 * because a process holds the lock, and they read the lines that helper prints.
 */
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "MetafileFixtures.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "WallpaperWork.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "layout/SaveJournal.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Twips.h"
#include "ribbon/ACPRibbon.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

// The only state shared between slots is m_dialogs, and init replaces it before every slot. Any
// other state a slot needs lives in its own locals, above all its TestFolder.
class tst_Startup : public QObject
{
    Q_OBJECT

    ScriptedDialogs *m_dialogs = nullptr;

    // Writes a JPEG whose left half (x < width/2) is blue and whose right half is red: for 40 x
    // 20, columns 0 to 19 are blue and 20 to 39 red. A stretched copy keeps one blue half and one
    // red half, while a tiled copy would repeat them. Quality 95 keeps the colours near enough for
    // the later checks against 150. QVERIFY here only returns from this helper, so the caller goes
    // on after a failed save.
    static void writeWallpaper(const QString &path, QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        // a blue left half, to tell stretching from tiling
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                img.setPixelColor(x, y, QColor(30, 30, 200));
        QVERIFY(img.save(path, "JPG", 95));
    }

    // A start of the program on `folder` as far as its one-copy lock goes (a
    // separate process): "open" while it holds what it claimed, until its input
    // closes, or "refused" with what the user is told, and it ends.
    struct Copy
    {
        // Held by unique_ptr because a QProcess can be neither copied nor moved, and a Copy must
        // still leave startCopy by value.
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        // The first line the helper printed, "open" or "refused". After "refused" comes a newline
        // and the rest of the helper's output, which is the text the user is told.
        QString said;
    };
    // Starts the helper with the folder and the command line, then waits up to 60 s for a whole
    // line. If the helper never starts, said stays empty, and every comparison made by a caller
    // fails on it.
    static Copy startCopy(const QString &folder, const QString &commandLine)
    {
        Copy copy;
        copy.process->start(QStringLiteral(SINGLECOPY_HELPER), {folder, commandLine});
        if (!copy.process->waitForStarted(60000))
            return copy;
        // The empty body only waits: it stops once a whole line is buffered, or when no more
        // output comes within 60 s. In that second case readLine returns whatever arrived, which
        // may be nothing.
        while (!copy.process->canReadLine() && copy.process->waitForReadyRead(60000)) {
        }
        copy.said = QString::fromUtf8(copy.process->readLine()).trimmed();
        // A refused copy ends by itself, so wait for it and add the rest of its output. An open
        // copy keeps running until endCopy closes its input.
        if (copy.said == QLatin1String("refused")) {
            copy.process->waitForFinished(60000);
            copy.said += QLatin1Char('\n') + QString::fromUtf8(copy.process->readAll()).trimmed();
        }
        return copy;
    }
    // Closing the helper's input is what makes an open copy give up the lock and end. Exit code 0
    // tells a normal end apart from the code 3 of a refusal.
    static void endCopy(Copy &copy)
    {
        copy.process->closeWriteChannel();
        QVERIFY(copy.process->waitForFinished(60000));
        QCOMPARE(copy.process->exitCode(), 0);
    }

private slots:
    void init() { m_dialogs = &ScriptedDialogs::install(); }
    void cleanup()
    {
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }

    // Traced with L = 5 and Panjang = 140. At ticks 1 to 5 the first n characters show. Past 5 the
    // whole text shows with n − 5 blanks after it, so tick 144 gives 139 blanks. At tick 145 (L +
    // 140) the text is empty and the counter goes back to 0. A counter of 0 gives empty text and
    // stays at 0.
    void tulisJalan_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("counterAfter");
        const QString s = QStringLiteral("ABCDE"); // L = 5, Panjang = 140
        QTest::newRow("tick 1: first character") << 1 << "A" << 1;
        QTest::newRow("tick L: whole text") << 5 << s << 5;
        QTest::newRow("tick L+1: one blank behind") << 6 << s + QLatin1Char(' ') << 6;
        QTest::newRow("tick L+139") << 144 << s + QString(139, QLatin1Char(' ')) << 144;
        QTest::newRow("tick L+140: blank, counter reset") << 145 << "" << 0;
        QTest::newRow("tick 0") << 0 << "" << 0;
    }

    void tulisJalan()
    {
        QFETCH(int, tick);
        QFETCH(QString, expected);
        QFETCH(int, counterAfter);
        // TulisJalan updates the counter through its reference, so its value after the call is
        // checked as well as the text returned.
        qint16 counter = qint16(tick);
        QCOMPARE(MDIForm1::TulisJalan(counter, QStringLiteral("ABCDE"), 140), expected);
        QCOMPARE(int(counter), counterAfter);
    }

    // The start draws no logo, so it reads none, whatever the logo files hold: a metafile
    // (measured and drawn by the helper only when a card or the designer shows it) or a
    // camera's photo put in the logo's place.
    void startReadsNoLogo_data()
    {
        QTest::addColumn<QByteArray>("logo");
        QTest::newRow("a metafile over the logo") << fixtures::wmfWithPolygons(QSize(400, 300), 9800, 6, 5);
        // A camera's photo of 4000 x 3000, made when the tests were built.
        QTest::newRow("a photo over the logo") << fixtures::madeAtBuild("camera-12mp-q95.jpg");
    }
    // All five logo names hold the same bytes. An inotify watch on the images folder records every
    // open of a file in it. After the load, the show, one clock tick and twenty banner ticks, none
    // of those names may have been opened.
    void startReadsNoLogo()
    {
        QFETCH(QByteArray, logo);
        QVERIFY(!logo.isEmpty());
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        const QString images = folder.file(QStringLiteral("images/"));
        QVERIFY(QDir().mkpath(images));
        const QStringList logos{"logo.gif", "logo2.gif", "ttd.gif", "ttd2.gif", "lain.gif"};
        for (const QString &name : logos)
            TestFiles::write(images + name, logo);
        // Non-blocking, so the read loop below ends as soon as the queue is empty instead of
        // waiting for an event that never comes.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY2(watch >= 0, std::strerror(errno));
        // The guard closes the descriptor on every way out, a failed QVERIFY included.
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(images).constData(), IN_OPEN) >= 0);

        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        w.show();
        QVERIFY(testmain::waitForWindowExposed(&w));
        w.Timer1_Timer();
        for (int i = 0; i < 20; ++i)
            w.Timer2_Timer();
        // Runs the events the load and the ticks posted, so any open they would cause happens
        // before the queue is read.
        QCoreApplication::processEvents();

        QStringList opened;
        // Aligned for inotify_event, because each record is read in place through a cast.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event about the folder itself has len 0 and no name, so it is skipped.
                if (event->len > 0 && logos.contains(QString::fromUtf8(event->name)))
                    opened << QString::fromUtf8(event->name);
                // Each record is the header plus len bytes of name, so the next record starts that
                // far on.
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        QCOMPARE(opened, QStringList());
    }

    // One timer tick shows one more character of the banner. A whole cycle lasts L + 140 ticks,
    // and then the banner starts again from its first character.
    void bannerCyclesThroughTheTimer()
    {
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        auto *panel = w.findChild<QLabel *>(QStringLiteral("Panel5"));
        const QString text = MDIForm1::bannerText();
        const int L = int(text.size());
        w.Timer2_Timer();
        QCOMPARE(panel->text(), text.left(1));
        // The loop runs L + 139 more times after the first tick, which makes L + 140 ticks in all.
        // At that point the panel is blank, as in the tick-145 row of tulisJalan.
        for (int i = 1; i < L + 140; ++i)
            w.Timer2_Timer();
        QCOMPARE(panel->text(), QString());
        w.Timer2_Timer();
        QCOMPARE(panel->text(), text.left(1));
    }

    // The rows expect a relaunch unless the command line contains "/admin" in that exact case,
    // anywhere in it. The relaunch passes the old command line with "/admin" appended, so "x"
    // becomes "x/admin".
    void relaunchRule_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("relaunch");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("empty") << "" << true << "/admin";
        QTest::newRow("single argument") << "x" << true << "x/admin";
        QTest::newRow("inside a longer word") << "foo/adminbar" << false << "";
        QTest::newRow("other capitalisation") << "/Admin" << true << "/Admin/admin";
        QTest::newRow("exact") << "/admin" << false << "";
    }

    void relaunchRule()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, relaunch);
        QFETCH(QString, parameters);
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        QCOMPARE(MDIForm1::needsRelaunch(commandLine), relaunch);

        MDIForm1 w(commandLine);
        // The load reports false when it relaunches, because that copy goes no further.
        QCOMPARE(w.MDIForm_Load(), !relaunch);
        // The relaunch is asked of the shell with the "runas" verb and the program's own path. The
        // scripted dialogs record that request and run nothing.
        const QList<ShellRequest> shell = m_dialogs->shellRequests();
        if (relaunch) {
            QCOMPARE(shell.size(), 1);
            QCOMPARE(shell.first().verb, QStringLiteral("runas"));
            QCOMPARE(shell.first().file, QCoreApplication::applicationFilePath());
            QCOMPARE(shell.first().parameters, parameters);
            QVERIFY(!BukaData::db().isOpen()); // the relaunching copy opens nothing
        } else {
            QVERIFY(shell.isEmpty());
            QVERIFY(BukaData::db().isOpen());
        }
    }

    // The timer is stopped and started again, so it is active, but nothing here runs events until
    // the end. Ticks therefore come only from the calls made by hand. Ten ticks fill the bar in
    // steps of 10. The eleventh calls the callback once, stops the timer and sets the bar back to
    // 0. A late twelfth tick calls nothing, and the splash then deletes itself.
    void splashFillsInTenTicksAndOpensOnTheEleventh()
    {
        int opened = 0;
        auto *splash = new FrmProses([&] { ++opened; });
        QPointer<FrmProses> guard(splash);
        splash->timer()->stop(); // stepped by hand
        splash->timer()->start();
        splash->show();
        QList<int> values;
        for (int i = 0; i < 10; ++i) {
            splash->Timer1_Timer();
            values.append(splash->progressBar()->value());
        }
        QCOMPARE(values, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        QCOMPARE(opened, 0);
        splash->Timer1_Timer();
        QCOMPARE(opened, 1);
        QVERIFY(!splash->timer()->isActive());
        QCOMPARE(splash->progressBar()->value(), 0);
        splash->Timer1_Timer(); // a late tick does not come back
        QCOMPARE(opened, 1);
        ZWAIT_VERIFY(guard.isNull()); // closed and gone
    }

    // With interval 0, ticks come as fast as the event loop allows. The loop stops at the first
    // opening, or after 11 ticks. Exactly 11 ticks with one opening shows that the timer stopped
    // at the opening and gave no twelfth tick.
    void splashRunsOnItsOwnTimer()
    {
        int opened = 0;
        auto *splash = new FrmProses([&] { ++opened; });
        QVERIFY(splash->timer()->isActive());
        QCOMPARE(splash->timer()->interval(), 100);
        // Counted in the timer's ticks, not in time, which a busy machine stretches; so the
        // ticks may come as fast as the machine gives them.
        splash->timer()->setInterval(0);
        QSignalSpy ticks(splash->timer(), &QTimer::timeout);
        while (opened == 0 && ticks.size() < 11) {
            // The wait only ends a hang (a timer that never ticks).
            QVERIFY2(ticks.wait(60000), "the splash's timer stopped");
        }
        QCOMPARE(ticks.size(), 11);
        QCOMPARE(opened, 1);
    }

    // Sizes are set in twips and checked through Twips::toPixels. The pattern matches Panel
    // followed by one digit, and five such panels are expected. The first clock tick fills panel 1
    // with the date.
    void mainWindowCaptionAndPanels()
    {
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(w.windowTitle(), QStringLiteral("Zelvano V.1.9.7  Build08082024"));
        auto *bar = w.findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        QVERIFY(bar);
        const QList<QLabel *> panels = bar->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Panel\\d$")));
        QCOMPARE(panels.size(), 5);
        auto panel = [&](int n) { return w.findChild<QLabel *>(QStringLiteral("Panel%1").arg(n)); };
        QCOMPARE(panel(5)->width(), Twips::toPixels(8300));
        QVERIFY(panel(5)->alignment() & Qt::AlignRight);
        QCOMPARE(panel(3)->text(), QStringLiteral("CAPS"));
        QCOMPARE(panel(4)->text(), QStringLiteral("NUM"));
        QCOMPARE(w.ribbon()->objectName(), QStringLiteral("ACPRibbon1"));
        QCOMPARE(w.ribbon()->height(), Twips::toPixels(1740));
        w.Timer1_Timer();
        QVERIFY(panel(1)->text().startsWith(QStringLiteral("Tanggal: ")));
        QVERIFY(m_dialogs->messages().isEmpty()); // a current database upgrades silently
    }

    // At 32 x 32 the centre must be opaque and the corner transparent. An icon that is only a
    // filled square or an empty one fails this.
    void mainWindowHasTheProgramIcon()
    {
        MDIForm1 w(QStringLiteral("/admin"));
        const QIcon icon = w.windowIcon();
        QVERIFY(!icon.isNull());
        const QImage small = icon.pixmap(QSize(32, 32)).toImage();
        QCOMPARE(small.size(), QSize(32, 32));
        QVERIFY(small.pixelColor(16, 16).alpha() == 255); // drawn, not an empty square
        QVERIFY(small.pixelColor(0, 0).alpha() == 0);
    }

    // A 12-hour clock with a space before and after the text. Midnight shows as 12 Am and noon as
    // 12 Pm.
    void clockTexts_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << QTime(9, 5, 7) << " 09:05:07 Am ";
        QTest::newRow("midnight") << QTime(0, 0, 0) << " 12:00:00 Am ";
        QTest::newRow("noon") << QTime(12, 30, 0) << " 12:30:00 Pm ";
        QTest::newRow("evening") << QTime(23, 59, 59) << " 11:59:59 Pm ";
    }

    void clockTexts()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(MDIForm1::clockTimeText(time), expected);
        // The tests run in the C locale (see cmake/ZelvanoTest.cmake): English month names.
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the date text is checked in the C locale");
        // The year is padded to four digits: 987 becomes 0987.
        QCOMPARE(MDIForm1::clockDateText(QDate(2024, 8, 3)), QStringLiteral("Tanggal: 03 August 2024 "));
        QCOMPARE(MDIForm1::clockDateText(QDate(987, 12, 31)), QStringLiteral("Tanggal: 31 December 0987 "));
    }

    // A second start on the same program folder says, in Indonesian, that the
    // program is already open and stops; another folder is another program; a
    // copy that was killed leaves nothing that keeps the next start out.
    void aSecondCopyOnTheSameFolderSaysSoAndStops()
    {
        // The same folder is tried with "/admin" and with an empty command line, and both are
        // refused with exit code 3 while the first copy holds the lock.
        TestFolder folder;
        QTemporaryDir elsewhere; // another program folder
        Copy first = startCopy(folder.path(), QStringLiteral("/admin"));
        QCOMPARE(first.said, QStringLiteral("open"));

        const QString refused = QStringLiteral("refused\n") + alreadyOpenMessage();
        QVERIFY(refused.contains(QStringLiteral("sudah dibuka")));
        for (const QString &commandLine : {QStringLiteral("/admin"), QString()}) {
            Copy second = startCopy(folder.path(), commandLine);
            QCOMPARE(second.said, refused);
            QCOMPARE(second.process->exitCode(), 3);
        }
        Copy other = startCopy(elsewhere.path(), QStringLiteral("/admin"));
        QCOMPARE(other.said, QStringLiteral("open"));
        endCopy(other);

        // Killed, the first copy gets no chance to clean up.
        first.process->kill();
        QVERIFY(first.process->waitForFinished(60000));
        // The lock file is still there after the kill. That the next start still opens shows the
        // lock does not rest on the file merely being there.
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("zelvano.lock"))));
        Copy next = startCopy(folder.path(), QStringLiteral("/admin"));
        QCOMPARE(next.said, QStringLiteral("open"));
        endCopy(next);
    }

    // The start that relaunches itself with "/admin" holds nothing, so the copy it
    // starts opens while it is still ending; that copy then keeps every other out.
    void theRelaunchWithAdminIsNotASecondCopy()
    {
        // The starter with an empty command line says "open" yet holds nothing, so the "/admin"
        // copy opens beside it. "x/admin" is then refused, because the "/admin" copy holds the
        // folder.
        TestFolder folder;
        Copy starter = startCopy(folder.path(), QString());
        QCOMPARE(starter.said, QStringLiteral("open"));
        Copy relaunched = startCopy(folder.path(), QStringLiteral("/admin"));
        QCOMPARE(relaunched.said, QStringLiteral("open"));
        Copy another = startCopy(folder.path(), QStringLiteral("x/admin"));
        QCOMPARE(another.said, QStringLiteral("refused\n") + alreadyOpenMessage());
        endCopy(starter);
        endCopy(relaunched);
    }

    void missingDatabaseShowsOneMessageAndOpensAllTheSame()
    {
        // With no database file there is one message, the load still goes on and reports true, and
        // no file is made at that path.
        TestFolder folder; // no database file
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        // The file named, and the reason in Indonesian, without the system's English.
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Database %1 tidak dapat dibuka: File atau folder tidak ditemukan")
                     .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("database/base.db")))));
        QCOMPARE(boxes.first().title, QStringLiteral("Zelvano"));
        QCOMPARE(boxes.first().buttons, MsgButtons::OKOnly);
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("database/base.db"))));
        w.show();
        QVERIFY(testmain::waitForWindowExposed(&w));
    }

    // A 0-byte database: the user is told once that it was empty and made new, and
    // the program works on the new file.
    void anEmptyDatabaseFileIsReportedOnceAndMadeNew()
    {
        // A 0-byte base.db is made new by the load. The insert shows the new file can be written,
        // and the one row in ukuran comes from the new file's setup.
        TestFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("database"))));
        QFile empty(folder.file(QStringLiteral("database/base.db")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text,
                 BukaData::emptyFileMessage(folder.file(QStringLiteral("database/base.db")), QString()));
        QCOMPARE(boxes.first().title, QStringLiteral("Zelvano"));
        QCOMPARE(boxes.first().icon, MsgIcon::Exclamation);
        QVERIFY(BukaData::db().execute(QStringLiteral("insert into t_kelas (kelas) values ('7A')")));
        QCOMPARE(folder.queryRaw(QStringLiteral("select count(*) from ukuran")), QStringLiteral("1"));
    }

    // A designer Save cut short after it placed the new logo (the old one kept
    // aside) and before it placed the new stamp: the main window's load brings the
    // pictures to the side the tables are on, and no file of the Save is left,
    // a staged file from before the Save wrote its journal included.
    void aSaveCutShortIsFinishedOrUndoneAtTheStart_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("the tables were committed") << true;
        QTest::newRow("the tables were not committed") << false;
    }

    // Each journal entry names the final file, its staged copy and the old file kept aside, if
    // any. The logo's staged copy is already gone because it was placed; the stamp's staged copy
    // is still there. If the journal's digest matches the tables, the staged stamp becomes
    // ttd2.gif, and the kept old logo and the stray staged .bg990 file are removed. If not, the
    // old logo goes back and every staged file is removed.
    void aSaveCutShortIsFinishedOrUndoneAtTheStart()
    {
        QFETCH(bool, committed);
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        const QString images = folder.file(QStringLiteral("images/"));
        TestFiles::write(images + QStringLiteral("logo.gif"), "new logo");
        TestFiles::write(images + QStringLiteral(".logo.gif.lama.AbCdEf"), "old logo");
        TestFiles::write(images + QStringLiteral(".ttd2.gif.GhIjKl"), "new stamp");
        TestFiles::write(images + QStringLiteral(".bg990.jpg.MnOpQr"), "staged before the journal");
        QVERIFY(BukaData::OpenDatabaseFile());
        const Result<QByteArray> tables = SaveJournal::tablesDigest(BukaData::db());
        QVERIFY(tables);
        // Closed before the journal is written, so the window's load opens the database itself and
        // runs the recovery.
        BukaData::closeDatabase();
        // An empty return from SaveJournal::write means the journal was written. The uncommitted
        // row gives a digest that differs from the tables.
        QCOMPARE(SaveJournal::write(committed ? *tables : QByteArray(32, 'x'),
                                    {{QStringLiteral("logo.gif"), QStringLiteral(".logo.gif.AbCdEf"),
                                      QStringLiteral(".logo.gif.lama.AbCdEf")},
                                     {QStringLiteral("ttd2.gif"), QStringLiteral(".ttd2.gif.GhIjKl"), QString()}}),
                 QString());

        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        QVERIFY(m_dialogs->messages().isEmpty());
        const QStringList left = QDir(images).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (committed) {
            QCOMPARE(left, (QStringList{"logo.gif", "ttd2.gif"}));
            QCOMPARE(TestFiles::read(images + QStringLiteral("logo.gif")), "new logo");
            QCOMPARE(TestFiles::read(images + QStringLiteral("ttd2.gif")), "new stamp");
        } else {
            QCOMPARE(left, QStringList{"logo.gif"});
            QCOMPARE(TestFiles::read(images + QStringLiteral("logo.gif")), "old logo");
        }
    }

    void wallpaperIsStretchedToTheChildArea()
    {
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        QDir(folder.path()).mkpath(QStringLiteral("images"));
        writeWallpaper(folder.file(QStringLiteral("images/latar.jpg")), QSize(40, 20));
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        // picture3 is the wallpaper as read, 40 x 20. It is read off the window's thread, so the
        // size is waited for.
        ZWAIT_COMPARE(w.picture3().size(), QSize(40, 20)); // read off the window's thread
        w.resize(1200, 700);
        w.show();
        QVERIFY(testmain::waitForWindowExposed(&w));
        // picture2 is the wallpaper stretched to the MDI viewport. Each resize must stretch it
        // again.
        ZWAIT_COMPARE(w.picture2().size(), w.mdiArea()->viewport()->size());
        w.resize(1300, 500);
        ZWAIT_COMPARE(w.picture2().size(), w.mdiArea()->viewport()->size());
        // stretched, not tiled: the left half is blue, the right half red, once
        const QImage img = w.picture2().toImage();
        QVERIFY(img.pixelColor(img.width() / 4, img.height() / 2).blue() > 150);
        QVERIFY(img.pixelColor(img.width() * 3 / 4, img.height() / 2).red() > 150);

        // Each activation stretches the wallpaper again.
        QImage green(10, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QString greenPath = folder.file(QStringLiteral("images/hijau.png"));
        QVERIFY(green.save(greenPath));
        bool shown = false;
        // The callback only reports that the new picture was read. picture2 keeps the old stretch
        // until something stretches again, so its centre is not green yet.
        w.readWallpaper(greenPath, [&](const MDIForm1::WallpaperRead &read) { shown = read.shown; });
        ZWAIT_VERIFY(shown); // not drawn until something stretches it
        const auto centre = [&] {
            const QImage now = w.picture2().toImage();
            return now.pixelColor(now.width() / 2, now.height() / 2);
        };
        QVERIFY(centre().green() < 150);
        // Making another window active and then this one again is the activation that must stretch
        // the green picture into picture2.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&other));
        w.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&w));
        ZWAIT_VERIFY(centre().green() > 200 && centre().red() < 60);
    }

    // A wallpaper that is missing leaves the plain look in silence; one the picture check
    // refuses is said once at start, and the window keeps its plain look.
    void wallpaperNotShownLeavesThePlainFill_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << false << QByteArray() << QString();
        QTest::newRow("wide-screen GIF") << true << TestFiles::gifWithScreen(5860, 16764)
                                         << "Gambar terlalu besar (5860 x 16764 titik) dan tidak dibuka";
        QTest::newRow("one AC scan 5000 times")
            << true << fixtures::hostile::scanRepeatJpeg(QSize(4000, 4000), 5000)
            << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen warna dalam lebih dari 8 scan";
        QTest::newRow("not a picture") << true << QByteArray("no picture here") << "Gambar tidak dapat dibaca: ";
    }

    // A missing file gives no message. A refused file gives one message that starts with the row's
    // text and names latar.jpg. In both cases nothing is kept as the wallpaper, and picture2 is
    // filled with the palette's Shadow colour.
    void wallpaperNotShownLeavesThePlainFill()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        if (present) {
            QDir(folder.path()).mkpath(QStringLiteral("images"));
            TestFiles::write(folder.file(QStringLiteral("images/latar.jpg")), bytes);
        }
        MDIForm1 w(QStringLiteral("/admin"));
        QVERIFY(w.MDIForm_Load());
        // Waits for the read in the background to end, so the message count below is final.
        ZWAIT_VERIFY(!wallpaperBusy(w));
        const qsizetype said = says.isEmpty() ? 0 : 1;
        QCOMPARE(m_dialogs->messages().size(), said);
        if (said) {
            const MessageBoxRequest box = m_dialogs->messages().first();
            QVERIFY2(box.text.startsWith(says) && box.text.contains(QLatin1String("latar.jpg")), qPrintable(box.text));
            QCOMPARE(box.title, QStringLiteral("Zelvano"));
        }
        QVERIFY(w.picture3().isNull());
        w.resize(400, 300);
        w.show();
        QVERIFY(testmain::waitForWindowExposed(&w));
        ZWAIT_VERIFY(!w.picture2().isNull());
        QCOMPARE(w.picture2().toImage().pixel(5, 5), w.palette().color(QPalette::Shadow).rgb());
        // Still the same count after showing the window, so the message is said once, at start,
        // and not on each drawing.
        QCOMPARE(m_dialogs->messages().size(), said);
    }

    // One start brings a file of an older build up to date and keeps what it holds.
    void startUpgradesAnOlderFile()
    {
        // The dropped columns stand for a file from an older build. The insert and the update give
        // data that must survive the upgrade.
        TestFolder folder;
        QVERIFY(folder.createDatabase(
            QStringLiteral("insert into t_kelas (kelas) values ('7A'); update ukuran set PhotoLeft = 100;"
                           "alter table tblsetting drop column lain; alter table ukuran3 drop column check9;"
                           "alter table tblspasi drop column text5_8;")));
        const QString columns = QStringLiteral("select count(*) from pragma_table_info('%1') where name = '%2'");
        QCOMPARE(folder.queryRaw(columns.arg(QStringLiteral("ukuran3"), QStringLiteral("check9"))),
                 QStringLiteral("0"));
        {
            MDIForm1 w(QStringLiteral("/admin"));
            QVERIFY(w.MDIForm_Load());
        }
        BukaData::closeDatabase();
        QCOMPARE(folder.queryRaw(columns.arg(QStringLiteral("tblsetting"), QStringLiteral("lain"))),
                 QStringLiteral("1"));
        QCOMPARE(folder.queryRaw(columns.arg(QStringLiteral("ukuran3"), QStringLiteral("check9"))),
                 QStringLiteral("1"));
        QCOMPARE(folder.queryRaw(columns.arg(QStringLiteral("tblspasi"), QStringLiteral("text5_8"))),
                 QStringLiteral("1"));
        QCOMPARE(folder.queryRaw(QStringLiteral("select kelas from t_kelas")), QStringLiteral("7A"));
        QCOMPARE(folder.queryRaw(QStringLiteral("select PhotoLeft from ukuran")), QStringLiteral("100"));
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    // Closing the main window ends the program, even with other windows still loaded.
    void closingTheMainWindowEndsTheProgram()
    {
        // The window must end the event loop by itself, although another window stays open. exec
        // returns 0 from that end. A timeout instead exits with 1 after kEventWaitMs.
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        QPointer<MDIForm1> w = new MDIForm1(QStringLiteral("/admin"));
        QVERIFY(w->MDIForm_Load());
        w->show();
        QWidget other; // a window of its own, left open
        other.show();
        QTimer::singleShot(0, w.data(), &QWidget::close);
        bool timedOut = false;
        QTimer::singleShot(testmain::kEventWaitMs, [&] { // only against a hang
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
        // The window deletes itself on close, so the guard is waited on until it becomes null.
        ZWAIT_VERIFY(w.isNull()); // deleted on close
    }

    void closingDropsTheConnection()
    {
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        auto *w = new MDIForm1(QStringLiteral("/admin"));
        QVERIFY(w->MDIForm_Load());
        QVERIFY(BukaData::db().isOpen());
        // Closing the window closes the shared connection at once, with no event loop run in
        // between.
        w->close();
        QVERIFY(!BukaData::db().isOpen());
    }

    void aDatabaseHeldByAnotherProgramIsToldOnceInIndonesian()
    {
        // Another connection holds an exclusive transaction, so this program cannot take the
        // database.
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        Connection other;
        QVERIFY(other.openDatabase(folder.file(QStringLiteral("database/base.db"))));
        QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
        // The busy wait is saved, set to 1 ms so the load gives up at once, and then put back for
        // later slots.
        const int wait = Connection::busyWaitMs();
        Connection::setBusyWaitMs(1);
        {
            MDIForm1 w(QStringLiteral("/admin"));
            QVERIFY(w.MDIForm_Load());
        }
        Connection::setBusyWaitMs(wait);
        QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
        // Only what the user can act on: the database is in use, close the other program.
        QCOMPARE(m_dialogs->messageTexts(), QStringList{Connection::busyMessage()});
    }
};

ZELVANO_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
