/*
 * Tests the restore window and the start-up recovery of the database folder. init builds a fresh
 * program folder for each test: a database with the one student Ani, two photos and a logo. Each
 * test then fills a temporary backup folder through makeBackup or by hand. It runs a restore
 * through Frmrestore's handlers or a program start through MDIForm1::MDIForm_Load, then checks the
 * scripted message boxes, the files left on disk and the students the open database now holds. The
 * write hook and the after-check callback are set inside a test, reset there, and reset again in
 * cleanup so none carries into the next test.
 */
#include "BackupPass.h"
#include "DbFiles.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "ProcessorTime.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseRestore.h"
#include "data/HeldFile.h"
#include "platform/ScriptedDialogs.h"
#include "shell/Frmrestore.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"
#include "students/frmAggota.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes a restore takes as a photo or a picture: a JPEG's mark, then `text` to tell them apart.
QByteArray picture(const char *text)
{
    // The text after the mark is what tests compare, so each call's copy can be told apart by its
    // whole bytes.
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + text;
}

} // namespace

// "Restore": what it refuses, what it puts back, and the program working on
// the restored data straight away.
class tst_Restore : public QObject
{
    Q_OBJECT

    ScriptedDialogs *m_dialogs = nullptr;
    // The program's folder for one test, with database/base.db, photos/ and images/; made in init
    // and removed in cleanup only after the database is closed.
    std::unique_ptr<TestFolder> m_folder;
    // The folder a test fills as the backup; its path, or a file in it, is what most tests type
    // into the restore window's box.
    std::unique_ptr<QTemporaryDir> m_backup;

    // Path of the database the program has open; tests read its bytes before and after a restore
    // to show whether it was replaced.
    QString live() const { return m_folder->file(QStringLiteral("database/base.db")); }
    // Joins with a slash, so names may carry a subfolder such as Photos/7.jpg.
    QString inBackup(const QString &name) const { return m_backup->path() + QLatin1Char('/') + name; }

    // A backup folder as the backup window writes it.
    void makeBackup(const QString &students)
    {
        // The tests read these names back as the restore's rules: 7.jpg, 8.JPG and 9.jpg.bak are
        // copied into photos/, while 10.png and sub/11.jpg are not. Both images, README without an
        // extension too, go to images/. The photos meant to be copied begin with the JPEG mark.
        QVERIFY(DbFiles::createFromSchema(inBackup(QStringLiteral("base.db")), students));
        TestFiles::write(inBackup(QStringLiteral("Photos/7.jpg")), picture("photo seven"));
        TestFiles::write(inBackup(QStringLiteral("Photos/8.JPG")), picture("photo eight"));
        TestFiles::write(inBackup(QStringLiteral("Photos/9.jpg.bak")), picture("photo nine"));
        TestFiles::write(inBackup(QStringLiteral("Photos/10.png")), "not a jpg");
        TestFiles::write(inBackup(QStringLiteral("Photos/sub/11.jpg")), "in a sub-folder");
        TestFiles::write(inBackup(QStringLiteral("Images/logo.gif")), picture("backed-up logo"));
        TestFiles::write(inBackup(QStringLiteral("Images/README")), picture("no extension"));
    }

    // Reads the students from the database the program has open, in id order, so a comparison
    // shows whether the restored data is the one in use and not only on disk.
    QStringList studentsInTheProgram() const
    {
        QStringList names;
        auto rs = BukaData::db().openRecordset(QStringLiteral("select nama from tblanggota order by id"));
        // A failed query gives a null recordset and so an empty list, which fails any test
        // expecting names.
        for (; rs && !rs->eof(); rs->moveNext())
            names.append(rs->field(0)->text());
        return names;
    }

    // The one database a restore kept beside base.db ("" when there is none).
    QString keptDatabase() const
    {
        // Only a single match counts: none or two kept databases both give an empty string, so a
        // test comparing a message against it fails in either case.
        const QStringList kept = QDir(m_folder->file(QStringLiteral("database")))
                                     .entryList({QStringLiteral("base-before-restore-*.db")}, QDir::Files);
        return kept.size() == 1 ? m_folder->file(QStringLiteral("database/") + kept.first()) : QString();
    }

    // The database this restore kept, beside one an earlier restore kept.
    QString keptDatabaseOtherThan(const QString &earlier) const
    {
        QStringList kept = QDir(m_folder->file(QStringLiteral("database")))
                               .entryList({QStringLiteral("base-before-restore-*.db")}, QDir::Files);
        // Dropping the name an earlier restore left leaves only this restore's copy, so it is
        // found even when an older kept database lies beside it.
        kept.removeOne(earlier);
        return kept.size() == 1 ? m_folder->file(QStringLiteral("database/") + kept.first()) : QString();
    }

    QStringList files(const QString &relative) const
    {
        // Without QDir::Hidden the dot-names a restore writes under are not listed here; tests
        // that look for leftovers add Hidden themselves.
        return QDir(m_folder->file(relative)).entryList(QDir::Files, QDir::Name);
    }

    // The restore of the backup as the clerk runs it, each write failing with the errno
    // `failure` gives for the file written (0: written).
    void restoreWritingThrough(const std::function<int(const QString &file)> &failure)
    {
        // Every write the backup code makes goes through this hook. The descriptor's path comes
        // from its /proc/self/fd link. A nonzero errno from `failure` is set and -1 returned, as
        // write(2) does on error; otherwise the bytes are written for real.
        backup::setWriteCall([&](int fd, const char *data, qint64 size) -> qint64 {
            if (const int error = failure(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)))) {
                errno = error;
                return -1;
            }
            return ::write(fd, data, size_t(size));
        });
        // Runs the restore straight from the click handler, without a modal loop, so the hook set
        // above is in force for the whole copy.
        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();
        // Cleared before returning, since the hook captures `failure` by reference and must not
        // outlive this call; cleanup clears it as well.
        backup::setWriteCall({});
    }

    // Every name in photos/ and images/ (hidden ones too) with its bytes.
    QMap<QString, QByteArray> photosAndImages() const
    {
        // Hidden and system entries are included so a half-written temporary file left beside the
        // photos makes the map differ from the one taken before.
        QMap<QString, QByteArray> found;
        for (const QString &folder : {QStringLiteral("photos"), QStringLiteral("images")})
            for (const QString &name :
                 QDir(m_folder->file(folder))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                found.insert(folder + QLatin1Char('/') + name,
                             TestFiles::read(m_folder->file(folder + QLatin1Char('/') + name)));
        return found;
    }

private slots:
    // Runs before each test: scripted dialogs record every message instead of showing it, the
    // open-failure handler is emptied, and a fresh program folder gets a database holding the one
    // student Ani.
    void init()
    {
        m_dialogs = &ScriptedDialogs::install();
        BukaData::setOpenFailureHandler({});
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, status) values ('1', 'Ani', '0');")));
        // The database must be open before a restore, since the restore replaces the one in use
        // and tests read students through it.
        QVERIFY(BukaData::OpenDatabaseFile());
        // photos/1.jpg has no copy in any backup here, so it shows a restore leaves unmatched
        // photos alone; 7.jpg differs from the backup's, so its bytes show whether it was
        // replaced.
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), "photo one");
        TestFiles::write(m_folder->file(QStringLiteral("photos/7.jpg")), "a newer photo seven");
        TestFiles::write(m_folder->file(QStringLiteral("images/logo.gif")), "current logo");
        // A new, empty backup folder per test, left empty until makeBackup or the test fills it.
        m_backup = std::make_unique<QTemporaryDir>();
    }

    // Undoes init in an order that matters: hooks first, then the entry form and the registered
    // windows, then the database is closed before its folder is removed, and the dialogs are
    // uninstalled last.
    void cleanup()
    {
        backup::setWriteCall({});
        Frmrestore::setAfterCheck({});
        // The entry form opened by one test is deleted so the next test starts without it.
        if (frmAggota::isLoaded())
            delete frmAggota::instance();
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        m_folder.reset();
        m_backup.reset();
        Dialogs::install(nullptr);
    }

    // No path typed: the restore answers with one information box and the database in use keeps
    // Ani.
    void anEmptyPathAsksForAFile()
    {
        Frmrestore window;
        window.cmdrestore_Click();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages().first().text, QStringLiteral("Pilih File database terlebihdahulu"));
        QCOMPARE(m_dialogs->messages().first().title, QStringLiteral("Restore"));
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
    }

    void theFileDialogFillsTheBox()
    {
        Frmrestore window;
        // The scripted dialog answers the next file request with this path, spaces and dots in the
        // folder name included.
        m_dialogs->fileAnswers.enqueue(QStringLiteral("/media/usb/Backup - 2024.08.08/base.db"));
        window.Command1_Click();
        QCOMPARE(window.Text1()->text(), QStringLiteral("/media/usb/Backup - 2024.08.08/base.db"));
        const FileDialogRequest asked = m_dialogs->asked.first().file;
        QCOMPARE(asked.title, QStringLiteral("Pilih  Database"));
        QCOMPARE(asked.filter, QStringLiteral("Database File (*.db)"));
        QCOMPARE(asked.folder, QString());
        // Cancelled: the box gets the dialog's earlier name back, over what was typed.
        window.Text1()->setText(QStringLiteral("typed"));
        // No answer is queued for this second request, which is the cancelled case; the box then
        // shows the path from the first request again, not the typed text.
        window.Command1_Click();
        QCOMPARE(window.Text1()->text(), QStringLiteral("/media/usb/Backup - 2024.08.08/base.db"));
    }

    // Each row names a way the chosen file fails and the icon expected: a file that does not exist
    // gets an exclamation, and each file that exists but is refused gets a critical icon.
    void aFileThatIsNotAProgramDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MsgIcon>("icon");
        QTest::newRow("missing") << "missing" << MsgIcon::Exclamation;
        QTest::newRow("not a database") << "text" << MsgIcon::Critical;
        QTest::newRow("another program's database") << "other" << MsgIcon::Critical;
        QTest::newRow("the program's tables with other columns") << "columns" << MsgIcon::Critical;
        QTest::newRow("every table but no card layout") << "no layout" << MsgIcon::Critical;
    }

    void aFileThatIsNotAProgramDatabaseIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(MsgIcon, icon);
        // The backup folder gets photos and images too, so a refusal can be seen to leave the
        // program's photos and logo unchanged.
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        // chosen.db is created only by the branches below; the missing row leaves it absent.
        const QString chosen = inBackup(QStringLiteral("chosen.db"));
        // A hundred copies of a two-line text, so the file is not tiny yet holds no database.
        if (kind == QLatin1String("text"))
            TestFiles::write(chosen, QByteArray("name;class\nAni;7A\n").repeated(100));
        else if (kind == QLatin1String("other"))
            QVERIFY(DbFiles::exec(chosen, QStringLiteral("create table songs (title text, artist text);")));
        else if (kind == QLatin1String("columns"))
            QVERIFY(DbFiles::createFromSchema(chosen,
                                              QStringLiteral("alter table t_kelas rename column kelas to nama_kelas;"
                                                             "drop table ukuran; create table ukuran (id integer);")));
        else if (kind == QLatin1String("no layout"))
            QVERIFY(DbFiles::createFromSchema(
                chosen, QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"
                                       "delete from ukuran; delete from ukuran2; delete from ukuran3;"
                                       "delete from templete; delete from templete2; delete from tblspasi;")));
        // Read before the click to show the database in use is left byte for byte.
        const QByteArray before = TestFiles::read(live());

        Frmrestore window;
        window.Text1()->setText(chosen);
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        // Every refusal names the chosen path, and none claims a completed restore.
        QVERIFY2(shown.text.contains(chosen), qPrintable(shown.text));
        QCOMPARE(shown.title, QStringLiteral("Restore"));
        QCOMPARE(shown.icon, icon);
        QVERIFY2(!shown.text.contains(QStringLiteral("Complete")), qPrintable(shown.text));
        if (kind == QLatin1String("columns")) {
            QVERIFY2(shown.text.contains(QStringLiteral("Kolom tidak ada di tabel t_kelas: kelas")),
                     qPrintable(shown.text));
            QVERIFY2(shown.text.contains(QStringLiteral("Kolom tidak ada di tabel ukuran: idukuran")),
                     qPrintable(shown.text));
        }
        if (kind == QLatin1String("no layout")) {
            QVERIFY2(shown.text.startsWith(QStringLiteral("File ini tidak berisi pengaturan kartu")),
                     qPrintable(shown.text));
            QVERIFY2(shown.text.contains(QStringLiteral("database lama tetap dipakai")), qPrintable(shown.text));
            QVERIFY2(shown.text.endsWith(QStringLiteral("ukuran, ukuran2, ukuran3, templete, templete2, tblspasi")),
                     qPrintable(shown.text));
        }
        // No kept copy and no leftover beside base.db: the refusal comes before anything is
        // written to the database folder.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files), QStringList{"base.db"});
        QCOMPARE(TestFiles::read(live()), before);
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
        // Photos and logo are checked too, since the backup holds a 7.jpg that would replace the
        // program's if the restore had gone on.
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "7.jpg"}));
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), QByteArray("a newer photo seven"));
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("images/logo.gif"))), QByteArray("current logo"));
    }

    // Runs the restore as a clerk does, through the registered window opened modally, while the
    // student entry form already shows the old list.
    void aValidBackupReplacesStudentsPhotosAndPictures()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"
                                  "insert into tblanggota (NIS, nama) values ('8', 'Dewi');"));
        registerProgramWindows();
        frmAggota::showForm();
        auto *list = frmAggota::instance()->findChild<QTreeView *>(QStringLiteral("lv1"));
        // One row, Ani from init, before the restore.
        QCOMPARE(list->model()->rowCount(), 1);

        bool ran = false;
        // WindowRegistry::open blocks in the window's modal loop, so this zero-delay timer fires
        // inside that loop. It fills the box, clicks the button, and closes the window with
        // Command2_Click so open can return.
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<Frmrestore *>(QApplication::activeModalWidget());
            // A QVERIFY here only leaves the lambda; `ran` is what tells the test body the lambda
            // got as far as the click.
            QVERIFY(window);
            window->Text1()->setText(inBackup(QStringLiteral("base.db")));
            // A real mouse click goes through the button's connection, not straight to
            // cmdrestore_Click as in the other tests.
            QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("cmdrestore")), Qt::LeftButton);
            ran = true;
            QVERIFY(window->isVisible()); // the window stays open after a restore
            window->Command2_Click();
        });
        // Read before open(), because the restore runs inside it; the kept copy must equal these
        // bytes.
        const QByteArray before = TestFiles::read(live());
        WindowRegistry::open(QStringLiteral("Frmrestore"), nullptr);
        QVERIFY(ran);

        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString kept = keptDatabase();
        // The message names the kept database, whose exact timestamped path is known only after
        // the restore.
        QCOMPARE(m_dialogs->messageTexts().first(),
                 QStringLiteral("Restore Complete\n\nDatabase sebelum restore disimpan sebagai:\n") + kept);
        QCOMPARE(TestFiles::read(kept), before);
        QCOMPARE(m_dialogs->messages().first().title, QStringLiteral("Restore"));
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);
        QCOMPARE(studentsInTheProgram(), (QStringList{"Citra", "Dewi"}));
        // 1.jpg stays though absent from the backup, 7.jpg is replaced, 8.JPG and 9.jpg.bak
        // arrive, and 10.png and sub/11.jpg are left out.
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "7.jpg", "8.JPG", "9.jpg.bak"}));
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), picture("photo seven"));
        QCOMPARE(files(QStringLiteral("images")), (QStringList{"README", "logo.gif"}));
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("images/logo.gif"))), picture("backed-up logo"));

        // The entry form that was open lists the restored students.
        QVERIFY(frmAggota::isLoaded());
        frmAggota *form = frmAggota::instance();
        QVERIFY(form->isVisible());
        list = form->findChild<QTreeView *>(QStringLiteral("lv1"));
        // Two rows now, Citra first in the name column, showing that the open form reloaded from
        // the new database rather than keeping its old list.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 3).data().toString(), QStringLiteral("Citra"));
    }

    // A backup from before an upgrade: six tblsetting columns and six ukuran3 columns are dropped,
    // and the restore must add them back before the program uses the data.
    void anOlderBackupGainsTheUpgradedColumns()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        const QString db = inBackup(QStringLiteral("base.db"));
        for (const char *column : {"latar1", "latar2", "logo", "logo2", "ttd", "lain"})
            QVERIFY(
                DbFiles::exec(db, QStringLiteral("alter table tblsetting drop column %1").arg(QLatin1String(column))));
        for (const char *column : {"ttd_v", "ttd_h", "ttd_w", "ttd_l", "ttd_t", "check9"})
            QVERIFY(DbFiles::exec(db, QStringLiteral("alter table ukuran3 drop column %1").arg(QLatin1String(column))));

        Frmrestore window;
        window.Text1()->setText(db);
        window.cmdrestore_Click();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messageTexts().first().startsWith(QStringLiteral("Restore Complete\n")),
                 qPrintable(m_dialogs->messageTexts().first()));
        // A select naming the dropped columns succeeds only if each was added back; the QVERIFY
        // fails on a null recordset.
        QVERIFY(BukaData::db().openRecordset(
            QStringLiteral("select latar1, latar2, logo, logo2, ttd, lain from tblsetting")));
        QVERIFY(BukaData::db().openRecordset(
            QStringLiteral("select ttd_v, ttd_h, ttd_w, ttd_l, ttd_t, check9 from ukuran3")));
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
    }

    // Photos/ is removed from the backup. The database and images are still restored, the message
    // is a warning naming the missing folder, and the program's photos stay as they were.
    void aBackupWithoutPhotosSaysSoAndRestoresTheRest()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        QVERIFY(QDir(inBackup(QStringLiteral("Photos"))).removeRecursively());
        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("Database dipulihkan; foto tidak dipulihkan: File atau folder "
                                                      "tidak ditemukan (folder ")),
                 qPrintable(shown.text));
        QVERIFY(shown.text.contains(QStringLiteral("Photos")));
        QVERIFY(!shown.text.contains(QStringLiteral("Complete")));
        // The kept database is still named, as after a complete restore.
        QVERIFY(shown.text.contains(keptDatabase()));
        QCOMPARE(shown.title, QStringLiteral("Restore"));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("images/logo.gif"))), picture("backed-up logo"));
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "7.jpg"}));
    }

    // The disk fills up during the photo copy: the database is restored, the
    // message says how many photos are missing and why, never "Complete".
    void aDiskFullDuringThePhotoCopyIsAPartialRestore()
    {
        // Three more photos make six that the restore counts: 2000, 2001 and 2002, then 7.jpg,
        // 8.JPG and 9.jpg.bak.
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        for (int i = 0; i < 3; ++i)
            TestFiles::write(inBackup(QStringLiteral("Photos/%1.jpg").arg(2000 + i)), picture("more"));
        // Room for the first photo (2000.jpg) only, then the disk is full for photos.
        int photosWritten = 0;
        // The counter counts write calls to paths under /photos/, not files: the first call
        // succeeds, and every later one fails with ENOSPC. Each photo here fits in one call, so
        // 2000.jpg is written and 2001.jpg is refused.
        restoreWritingThrough([&](const QString &file) {
            return file.contains(QLatin1String("/photos/")) && photosWritten++ >= 1 ? ENOSPC : 0;
        });

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        // A line for each photo not copied: the one the full disk refused, and those not tried after it.
        QCOMPARE(shown.text, QStringLiteral("Database dipulihkan; 5 foto tidak dapat disalin\n"
                                            "Photos/2001.jpg tidak dapat ditulis ke folder %1: Disk penuh\n"
                                            "Photos/2002.jpg tidak dicoba: Disk penuh\n"
                                            "Photos/7.jpg tidak dicoba: Disk penuh\n"
                                            "Photos/8.JPG tidak dicoba: Disk penuh\n"
                                            "Photos/9.jpg.bak tidak dicoba: Disk penuh\n"
                                            "Disalin: 1 dari 6 foto, 2 dari 2 gambar.\n\n"
                                            "Database sebelum restore disimpan sebagai:\n%2")
                                 .arg(m_folder->file(QStringLiteral("photos")), keptDatabase()));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
        // What was not copied is as it was, and no half-written file is left.
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), QByteArray("a newer photo seven"));
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "2000.jpg", "7.jpg"}));
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("images/logo.gif"))), picture("backed-up logo"));
        // Counting with Hidden shows no temporary copy of 2001.jpg was left beside the three real
        // photos.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("photos"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Calls the summary builder directly with counts too large to make on disk: 1 failed + 1,878
    // not tried = 1,879 not copied, written with dots as thousands separators.
    void partialCountsAreWrittenTheIndonesianWay()
    {
        backup::CopyReport photos;
        photos.matched = 2000;
        photos.copied = 121;
        // Fields in order: the name, a full path whose folder the message shows, the errno, and a
        // flag left false.
        photos.failed.append({QStringLiteral("x.jpg"), QStringLiteral("/program/photos/x.jpg"), ENOSPC, false});
        for (int i = 0; i < 1878; ++i)
            photos.notTried.append(QStringLiteral("y%1.jpg").arg(i));
        backup::CopyReport pictures;
        pictures.matched = 4;
        pictures.copied = 4;
        // Only five missing photos are listed, the failed one and then four not tried; the other
        // 1,879 - 5 = 1,874 fold into one line.
        QCOMPARE(Frmrestore::restoreSummary(photos, pictures, QString()),
                 QStringLiteral("Database dipulihkan; 1.879 foto tidak dapat disalin\n"
                                "Photos/x.jpg tidak dapat ditulis ke folder /program/photos: Disk penuh\n"
                                "Photos/y0.jpg tidak dicoba: Disk penuh\n"
                                "Photos/y1.jpg tidak dicoba: Disk penuh\n"
                                "Photos/y2.jpg tidak dicoba: Disk penuh\n"
                                "Photos/y3.jpg tidak dicoba: Disk penuh\n"
                                "... dan 1.874 foto lainnya\n"
                                "Disalin: 121 dari 2.000 foto, 4 dari 4 gambar."));
    }

    // What a restore killed during its copy leaves in the database folder goes
    // at the next start or the next restore; the database, the databases kept by
    // earlier restores and the user's own files stay.
    void leftoversOfAKilledRestoreGo_data()
    {
        // One row cleans up at the program's start, the other within a restore; both must leave
        // the same files.
        QTest::addColumn<bool>("restore");
        QTest::newRow("next start") << false;
        QTest::newRow("next restore") << true;
    }

    void leftoversOfAKilledRestoreGo()
    {
        QFETCH(bool, restore);
        // Closed so its bytes can be read whole and used for the cut-short copies below.
        BukaData::closeDatabase();
        const QByteArray database = TestFiles::read(live());
        const QString folder = m_folder->file(QStringLiteral("database/"));
        // A copy cut short with its journal, and a kept copy cut short where no hard link could be made.
        TestFiles::write(folder + QStringLiteral(".base.db.restore"), database.left(database.size() / 2));
        TestFiles::write(folder + QStringLiteral(".base.db.restore-journal"),
                         QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
        // A hidden .part file is a kept copy stopped while being written and counts as a leftover;
        // the whole kept database from an earlier restore does not.
        TestFiles::write(folder + QStringLiteral(".base-before-restore-20240808-101010.db.part"), database.left(4096));
        TestFiles::write(folder + QStringLiteral("base-before-restore-20240101-090000.db"), database);
        // A file of the user's with no restore-like name must survive either way.
        TestFiles::write(folder + QStringLiteral("catatan.txt"), "milik pengguna");

        if (restore) {
            // Reopened because the restore replaces the database in use.
            QVERIFY(BukaData::OpenDatabaseFile());
            makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
            Frmrestore window;
            window.Text1()->setText(inBackup(QStringLiteral("base.db")));
            window.cmdrestore_Click();
            QVERIFY2(m_dialogs->messageTexts().first().startsWith(QStringLiteral("Restore Complete")),
                     qPrintable(m_dialogs->messageTexts().first()));
            QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
        } else {
            // MDIForm_Load runs the start-up checks; with base.db present the start shows no
            // message and keeps Ani.
            MDIForm1 main(QStringLiteral("/admin"));
            QVERIFY(main.MDIForm_Load());
            QVERIFY(m_dialogs->messages().isEmpty());
            QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
        }
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // This restore's own kept database is dropped from the list, so the comparison holds
        // whatever its timestamped name.
        if (restore)
            left.removeOne(
                QFileInfo(keptDatabaseOtherThan(QStringLiteral("base-before-restore-20240101-090000.db"))).fileName());
        // Only the earlier kept database, base.db and the user's file remain; every dot-name
        // leftover is gone.
        QCOMPARE(left, (QStringList{"base-before-restore-20240101-090000.db", "base.db", "catatan.txt"}));
        QCOMPARE(TestFiles::read(folder + QStringLiteral("base-before-restore-20240101-090000.db")), database);
    }

    // base.db missing while a killed restore's files lie beside it (a replacement
    // that was not one step): the next start deletes no whole database. It puts the
    // copy the restore was putting in place under base.db when that copy is whole,
    // else a copy of the database the restore kept, and says which; with neither,
    // it leaves every file as it is.
    void aMissingDatabaseIsBroughtBackAtTheNextStart_data()
    {
        // A whole incoming copy is put in place. A cut-short one with a kept database beside it
        // brings back the kept one's data. With neither, nothing is touched and no students are
        // expected.
        QTest::addColumn<bool>("incomingWhole");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("students"); // in the program after the start
        QTest::newRow("the incoming copy is whole") << true << true << QStringList{"Citra"};
        QTest::newRow("the incoming copy was cut short") << false << true << QStringList{"Ani"};
        QTest::newRow("nothing whole") << false << false << QStringList{};
    }

    void aMissingDatabaseIsBroughtBackAtTheNextStart()
    {
        QFETCH(bool, incomingWhole);
        QFETCH(bool, kept);
        QFETCH(QStringList, students);
        // Closed so base.db can be renamed or removed under the program.
        BukaData::closeDatabase();
        const QString folder = m_folder->file(QStringLiteral("database/"));
        const QString incoming = folder + QStringLiteral(".base.db.restore");
        const QString keptName = QStringLiteral("base-before-restore-20240808-101010.db");
        QVERIFY(DbFiles::createFromSchema(incoming, QStringLiteral("insert into tblanggota (NIS, nama) values "
                                                                   "('7', 'Citra');")));
        // Halving the file and adding a journal makes the incoming copy cut short, so the start
        // must not install it.
        if (!incomingWhole) {
            const QByteArray whole = TestFiles::read(incoming);
            TestFiles::write(incoming, whole.left(whole.size() / 2));
            TestFiles::write(incoming + QStringLiteral("-journal"),
                             QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
        }
        // With `kept` the old base.db becomes the kept database; otherwise it is gone with no copy
        // left.
        if (kept)
            QVERIFY(QFile::rename(live(), folder + keptName));
        else
            QVERIFY(QFile::remove(live()));
        // The file list before the start, compared whole when nothing could be brought back.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        MDIForm1 main(QStringLiteral("/admin"));
        QVERIFY(main.MDIForm_Load());
        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        // No students expected means the nothing-whole row: one box about the missing database,
        // none of the recovery wording, and the folder unchanged.
        if (students.isEmpty()) {
            // The database is missing, as the start always says; nothing was removed.
            QVERIFY(!boxes.first().text.contains(QStringLiteral("Pemulihan")));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
            return;
        }
        // The first line names base.db with native separators; the second line, below, says which
        // copy was put in place.
        const QString cutShort =
            QStringLiteral("Pemulihan database yang lalu terhenti sebelum selesai, dan file database %1 tidak ada.\n")
                .arg(QDir::toNativeSeparators(live()));
        QCOMPARE(boxes.first().text,
                 incomingWhole
                     ? cutShort + QStringLiteral("Database dari cadangan yang sedang dipulihkan sudah utuh dan telah "
                                                 "dipasang.")
                     : cutShort + QStringLiteral("Database lama yang disimpan sebelum pemulihan itu telah dipasang "
                                                 "kembali (disalin dari %1).")
                                      .arg(QDir::toNativeSeparators(folder + keptName)));
        QCOMPARE(boxes.first().icon, MsgIcon::Exclamation);
        QCOMPARE(boxes.first().title, QStringLiteral("Zelvano"));
        QCOMPARE(studentsInTheProgram(), students);
        // The kept database stays as it was, and the restore's leftovers are gone.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{keptName, "base.db"}));
        QCOMPARE(DbFiles::column(folder + keptName, QStringLiteral("select nama from tblanggota")),
                 QStringLiteral("Ani"));
    }

    // 284 students, 100 of whom have a photo. A backup that records its photos
    // (made by the backup itself) is checked against its record: whole, it says
    // "Restore Complete" whatever the students who never had a photo; damaged,
    // it names how many of its photos it lacks, and only those. An older backup
    // without the record says how many students have no photo, as information.
    void photosMissingAreCountedAgainstTheBackupsRecord_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<int>("left");            // photos still in the backup's Photos/
        QTest::addColumn<bool>("oneAlreadyHere"); // one of the lost ones is in photos/ already
        QTest::addColumn<QString>("expected");    // %1: the kept database
        QTest::addColumn<bool>("warning");
        const QString copied = QStringLiteral("Disalin: 23 dari 23 foto, 1 dari 1 gambar.\n");
        // A whole backup with all 100 photos restores complete, whatever the 184 students without
        // a photo.
        QTest::newRow("whole backup") << true << 100 << false << QStringLiteral("Restore Complete\n") << false;
        // 100 - 23 = 77 photos in the record but not in Photos/; only the first five names are
        // listed, then an ellipsis, and 23 of 23 are copied.
        QTest::newRow("damaged backup")
            << true << 23 << false
            << QStringLiteral("Database dipulihkan; 77 foto yang tercatat di backup tidak ada di folder Photos backup "
                              "itu (2025000024.jpg, 2025000025.jpg, 2025000026.jpg, 2025000027.jpg, 2025000028.jpg, "
                              "...)\n") +
                   copied
            << true;
        // A photo taken since does not make up for what the backup lost.
        QTest::newRow("damaged backup, one photo here")
            << true << 99 << true
            << QStringLiteral("Database dipulihkan; 1 foto yang tercatat di backup tidak ada di folder Photos backup "
                              "itu (2025000100.jpg)\nDisalin: 99 dari 99 foto, 1 dari 1 gambar.\n")
            << true;
        // No record: 284 students - 23 photos = 261 without a photo, told as information beside a
        // complete restore.
        QTest::newRow("older backup")
            << false << 23 << false
            << QStringLiteral("Restore Complete\n261 siswa tidak mempunyai foto (NIS 2025000024, 2025000025, "
                              "2025000026, 2025000027, 2025000028, ...). Backup ini tidak mencatat foto yang "
                              "disimpannya, jadi tidak dapat diketahui apakah ada foto yang hilang dari backup.\n")
            << false;
        // The photo of NIS 2025000024 already in photos/ counts here, so 260 remain and the list
        // starts at 2025000025.
        QTest::newRow("older backup, one photo here")
            << false << 23 << true
            << QStringLiteral("Restore Complete\n260 siswa tidak mempunyai foto (NIS 2025000025, 2025000026, "
                              "2025000027, 2025000028, 2025000029, ...). Backup ini tidak mencatat foto yang "
                              "disimpannya, jadi tidak dapat diketahui apakah ada foto yang hilang dari backup.\n")
            << false;
    }
    void photosMissingAreCountedAgainstTheBackupsRecord()
    {
        QFETCH(bool, recorded);
        QFETCH(int, left);
        QFETCH(bool, oneAlreadyHere);
        QFETCH(QString, expected);
        QFETCH(bool, warning);
        // The program the backup is made of: 284 students, the first 100 with a photo.
        const QString source = m_backup->path() + QStringLiteral("/program/");
        QString students;
        // NIS run from 2025000001 to 2025000284; only the first 100 get a photo below.
        for (int i = 1; i <= 284; ++i)
            students += QStringLiteral("insert into tblanggota (NIS, nama) values ('%1', 'Siswa %2');")
                            .arg(2025000000 + i)
                            .arg(i);
        QVERIFY(QDir().mkpath(source + QStringLiteral("database")));
        QVERIFY(DbFiles::createFromSchema(source + QStringLiteral("database/base.db"), students));
        for (int i = 1; i <= 100; ++i)
            TestFiles::write(source + QStringLiteral("photos/%1.jpg").arg(2025000000 + i), picture("photo"));
        TestFiles::write(source + QStringLiteral("images/logo.gif"), picture("backed-up logo"));
        const QDate day(2024, 8, 8);
        // Both calls give a false result on success, as the negated QVERIFYs show.
        QVERIFY(!backupPass(source + QStringLiteral("database/base.db"), source + QStringLiteral("photos"),
                            source + QStringLiteral("images"), m_backup->path() + QLatin1Char('/'), day));
        QVERIFY(!backup::finish(m_backup->path() + QLatin1Char('/'), day));
        const QString made = m_backup->path() + QLatin1Char('/') + backup::datedFolderName(day);
        // The pass must have written the record, so removing it below makes the older-backup case.
        QVERIFY(QFileInfo::exists(made + QLatin1Char('/') + backup::photoListName()));
        if (!recorded)
            QVERIFY(QFile::remove(made + QLatin1Char('/') + backup::photoListName()));
        // The damage: the photos after the first `left` gone (the lost one last, for one).
        for (int i = 1; i <= 100; ++i) {
            // For left 99 only photo 100 is removed; otherwise every photo after the first `left`
            // goes, so left 23 removes 24 to 100.
            const bool keep = left == 99 ? i != 100 : i <= left;
            if (!keep)
                QVERIFY(QFile::remove(made + QStringLiteral("/Photos/%1.jpg").arg(2025000000 + i)));
        }
        if (oneAlreadyHere)
            TestFiles::write(m_folder->file(QStringLiteral("photos/%1.JPG").arg(left == 99 ? 2025000100 : 2025000024)),
                             "taken since");

        Frmrestore window;
        window.Text1()->setText(made + QStringLiteral("/base.db"));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QCOMPARE(shown.text,
                 expected + QStringLiteral("\nDatabase sebelum restore disimpan sebagai:\n%1").arg(keptDatabase()));
        QCOMPARE(shown.icon, warning ? MsgIcon::Exclamation : MsgIcon::Information);
        QCOMPARE(shown.title, QStringLiteral("Restore"));
        // All 284 students arrive whatever happened to the photos.
        QCOMPARE(studentsInTheProgram().size(), 284);
    }

    // A backup whose record of its photos is damaged: a line longer than any file
    // name, bytes without an end, garbage, a record cut short, more names than a
    // photos folder holds. The restore reads the record up to the first line past
    // its bounds, calls it damaged, counts the names it read and checks those, and
    // answers at once with a message of a few lines; a whole record is whole.
    void aDamagedPhotoRecordIsToldAsDamaged_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("said");    // "" for a whole record
        QTest::addColumn<QString>("lacking"); // the record's names the backup lacks, as the box lists them
        QTest::addColumn<int>("names");       // names read
        QTest::addColumn<qint64>("readUpTo"); // bytes the whole restore may read, the database's included
        // The record's first line; a file that does not begin with it is refused as no record at
        // all.
        const QByteArray heading = "Zelvano: foto di dalam backup ini\n";
        // 50 MB of bytes 1 to 255 without a line end; a shorter noise is the start of it.
        const QByteArray noise = fixtures::madeAtBuild("noise-50mb.bin");
        QCOMPARE(noise.size(), qsizetype(50 << 20));
        // The read budget for the restore itself, about a megabyte, against records of up to 50
        // MB, so reading a damaged record to its end fails the row.
        const qint64 restoreItself = 1 << 20;
        QTest::newRow("a line of 2,000,000 characters") << heading + "7.jpg\n" + QByteArray(1999996, 'x') + ".jpg\n"
                                                        << "baris 3 lebih panjang dari nama file (255 byte)"
                                                        << "" << 1 << restoreItself;
        QTest::newRow("15 MB without a line end")
            << heading + "8.JPG\n" + noise.first(15 << 20) << "baris 3 lebih panjang dari nama file (255 byte)"
            << "" << 1 << restoreItself;
        // Garbage from the first byte: the heading check fails and no name is read.
        QTest::newRow("50 MB of garbage") << noise << "baris pertamanya bukan judul catatan foto"
                                          << "" << 0 << restoreItself;
        QTest::newRow("cut short") << heading + "7.jpg\n12.jpg\n8.J"
                                   << "terpotong di baris 4"
                                   << "12.jpg" << 2 << restoreItself;
        QTest::newRow("not a file name") << heading + "7.jpg\n../base.db\n8.JPG\n"
                                         << "baris 3 bukan nama file"
                                         << "" << 1 << restoreItself;
        // 1,000,001 copies of a six-byte line: reading stops after 1,000,000 names, and the budget
        // grows by 6,000,007 bytes because this record must be read that far.
        QTest::newRow("more names than a photos folder holds")
            << heading + QByteArray("7.jpg\n").repeated(1000001) << "lebih dari 1.000.000 nama foto"
            << "" << 1000000 << restoreItself + 6000007;
        // 10.png is in the backup folder, so all four names are present and the restore is
        // complete.
        QTest::newRow("whole") << heading + "7.jpg\n8.JPG\n9.jpg.bak\n10.png\n"
                               << ""
                               << "" << 4 << restoreItself;
    }
    void aDamagedPhotoRecordIsToldAsDamaged()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, said);
        QFETCH(QString, lacking);
        QFETCH(int, names);
        QFETCH(qint64, readUpTo);
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        // Written under the record's name after makeBackup, which writes no record itself.
        TestFiles::write(inBackup(QStringLiteral("daftar-foto.txt")), record);
        // Frees the test's copy, up to 50 MB, before the measured restore.
        record.clear();
        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        // Bytes read and processor time are taken around the click only, so building the backup is
        // not counted.
        const qint64 readBefore = ForkedCost::bytesReadSoFar();
        const ProcessorTime::Span spent;

        window.cmdrestore_Click();

        const qint64 ms = spent.spent();
        const qint64 read = ForkedCost::bytesReadSoFar() - readBefore;
        qInfo("the restore: %lld ms of processor time, %lld bytes read", ms, read);
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        if (said.isEmpty()) {
            QCOMPARE(shown.text, QStringLiteral("Restore Complete\n\nDatabase sebelum restore disimpan sebagai:\n") +
                                     keptDatabase());
            QCOMPARE(shown.icon, MsgIcon::Information);
        } else {
            // The damaged message gives the reason, then the count of names read with Indonesian
            // grouping, so 1000000 shows as 1.000.000.
            QString expected = QStringLiteral("Database dipulihkan; catatan foto backup (daftar-foto.txt) rusak, %1, "
                                              "jadi tidak dapat diketahui apakah ada foto yang hilang dari backup; "
                                              "%2 nama foto terbaca sebelum kerusakan")
                                   .arg(said, QLocale(QLocale::Indonesian).toString(names));
            // Only the cut-short row has a name the backup lacks, and it is one.
            if (!lacking.isEmpty())
                expected += QStringLiteral(", 1 di antaranya tidak ada di folder Photos backup itu (%1)").arg(lacking);
            // The 3 photos (7.jpg, 8.JPG, 9.jpg.bak) and 2 images are still copied.
            expected += QStringLiteral("\nDisalin: 3 dari 3 foto, 2 dari 2 gambar.\n\n"
                                       "Database sebelum restore disimpan sebagai:\n") +
                        keptDatabase();
            QCOMPARE(shown.text, expected);
            QCOMPARE(shown.icon, MsgIcon::Exclamation);
        }
        // Work as for any backup: far under what freezing on the record took.
        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("%1 ms of processor time").arg(ms)));
        // A negative reading skips the byte check.
        if (read >= 0)
            QVERIFY2(read <= readUpTo, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    // The names a restore's message lists are shortened, five at most: a box lays
    // out every character it is given.
    void longNamesAreShortenedInTheMessage()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        // 7.jpg exists in the backup; the seven long names below do not.
        QByteArray record = "Zelvano: foto di dalam backup ini\n7.jpg\n";
        for (int i = 0; i < 7; ++i)
            record += QByteArray(240, char('a' + i)) + "-2025.jpg\n"; // as long as a file name may be, nearly
        TestFiles::write(inBackup(QStringLiteral("daftar-foto.txt")), record);
        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString text = m_dialogs->messages().first().text;
        QVERIFY2(text.size() < 500 + keptDatabase().size(), qPrintable(text));
        // Each name shortens to 27 letters, an ellipsis and its last 12 characters, 40 in all.
        const QString first = QString(27, QLatin1Char('a')) + QChar(0x2026) + QStringLiteral("aaa-2025.jpg");
        QVERIFY2(text.startsWith(QStringLiteral("Database dipulihkan; 7 foto yang tercatat di backup tidak ada di "
                                                "folder Photos backup itu (") +
                                 first + QStringLiteral(", ")),
                 qPrintable(text));
        // Five names give five ellipses; the sixth and seventh are replaced by a single ... after
        // eee-2025.jpg.
        QCOMPARE(text.count(QChar(0x2026)), 5);
        QVERIFY2(text.contains(QStringLiteral("eee-2025.jpg, ...)\n")), qPrintable(text));
    }

    // The database in use chosen as the backup, by its own path or through a
    // link: refused, and nothing changes (no database kept, no photo copied).
    void theDatabaseInUseIsNotRestoredOverItself_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("own path") << "own";
        QTest::newRow("another path to it") << "dots";
        QTest::newRow("symbolic link") << "symlink";
        QTest::newRow("hard link") << "hardlink";
    }
    void theDatabaseInUseIsNotRestoredOverItself()
    {
        QFETCH(QString, how);
        // The database folder looks like a backup folder: a photo beside it.
        TestFiles::write(m_folder->file(QStringLiteral("database/Photos/55.jpg")), "not a backup");
        QString chosen = live();
        if (how == QLatin1String("dots")) {
            // photos/../database/base.db reaches the same file through another path, so comparing
            // path strings would not catch it.
            chosen = m_folder->file(QStringLiteral("photos/../database/base.db"));
        } else if (how == QLatin1String("symlink")) {
            chosen = inBackup(QStringLiteral("base.db"));
            QVERIFY(QFile::link(live(), chosen));
        } else if (how == QLatin1String("hardlink")) {
            chosen = inBackup(QStringLiteral("base.db"));
            // A hard link gives the same file a second name in the backup folder with no link to
            // follow; ::link returns 0 on success.
            QCOMPARE(::link(QFile::encodeName(live()).constData(), QFile::encodeName(chosen).constData()), 0);
        }
        // A backed-up photo that must not be copied when the restore is refused.
        TestFiles::write(inBackup(QStringLiteral("Photos/66.jpg")), "backed-up photo");
        const QByteArray before = TestFiles::read(live());
        const QStringList databaseFolder = files(QStringLiteral("database"));

        Frmrestore window;
        window.Text1()->setText(chosen);
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("File yang dipilih adalah database yang sedang dipakai program "
                                                      "ini:\n")),
                 qPrintable(shown.text));
        QVERIFY(shown.text.contains(QStringLiteral("tidak ada yang diubah")));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(files(QStringLiteral("database")), databaseFolder);
        // No kept database: the refusal comes before the old database is copied aside.
        QCOMPARE(keptDatabase(), QString());
        QCOMPARE(TestFiles::read(live()), before);
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "7.jpg"}));
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
        // The data layer refuses it too, whoever asks.
        const HeldFile held(::open(QFile::encodeName(chosen).constData(), O_RDONLY | O_CLOEXEC), chosen);
        QVERIFY(!DatabaseRestore::restoreDatabase(held));
        QCOMPARE(files(QStringLiteral("database")), databaseFolder);
    }

    // base.db gone, no restore's leftovers beside it, only databases kept by
    // earlier restores: the start puts a copy of the newest whole one in its
    // place, says so, and deletes nothing.
    void aStartWithOnlyKeptDatabasesBringsTheNewestBack_data()
    {
        // The newest by name carries a -2 suffix; when it is cut short, the next newest, holding
        // Tengah, is used.
        QTest::addColumn<bool>("newestDamaged");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("students");
        QTest::newRow("the newest is whole")
            << false << "base-before-restore-20250102-080000-2.db" << QStringList{"Baru"};
        QTest::newRow("the newest is damaged")
            << true << "base-before-restore-20250102-080000.db" << QStringList{"Tengah"};
    }
    void aStartWithOnlyKeptDatabasesBringsTheNewestBack()
    {
        QFETCH(bool, newestDamaged);
        QFETCH(QString, from);
        QFETCH(QStringList, students);
        BukaData::closeDatabase();
        const QString folder = m_folder->file(QStringLiteral("database/"));
        const QString insert = QStringLiteral("insert into tblanggota (NIS, nama) values ('5', '%1');");
        QVERIFY(DbFiles::createFromSchema(folder + QStringLiteral("base-before-restore-20241231-235959.db"),
                                          insert.arg(QStringLiteral("Lama"))));
        QVERIFY(DbFiles::createFromSchema(folder + QStringLiteral("base-before-restore-20250102-080000.db"),
                                          insert.arg(QStringLiteral("Tengah"))));
        const QString newest = folder + QStringLiteral("base-before-restore-20250102-080000-2.db");
        QVERIFY(DbFiles::createFromSchema(newest, insert.arg(QStringLiteral("Baru"))));
        if (newestDamaged) {
            const QByteArray whole = TestFiles::read(newest);
            TestFiles::write(newest, whole.left(whole.size() / 2));
        }
        // The oldest looks newest to the file system.
        QFile oldest(folder + QStringLiteral("base-before-restore-20241231-235959.db"));
        QVERIFY(oldest.open(QIODevice::ReadWrite));
        QVERIFY(oldest.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        oldest.close();
        // base.db is removed with no hidden restore files beside it.
        QVERIFY(QFile::remove(live()));
        QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // Bytes of each kept database before the start, to show none is altered.
        QHash<QString, QByteArray> keptBytes;
        for (const QString &name : before)
            keptBytes.insert(name, TestFiles::read(folder + name));

        MDIForm1 main(QStringLiteral("/admin"));
        QVERIFY(main.MDIForm_Load());
        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(
            boxes.first().text,
            QStringLiteral("File database %1 tidak ada.\nDatabase terbaru yang disimpan sebelum pemulihan dan masih "
                           "utuh telah dipasang kembali (disalin dari %2). Tidak ada file yang dihapus.")
                .arg(QDir::toNativeSeparators(live()), QDir::toNativeSeparators(folder + from)));
        QCOMPARE(boxes.first().icon, MsgIcon::Exclamation);
        QCOMPARE(studentsInTheProgram(), students);
        // base.db is the only new name; every kept file is still there.
        before.append(QStringLiteral("base.db"));
        before.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        for (auto it = keptBytes.cbegin(); it != keptBytes.cend(); ++it)
            QCOMPARE(TestFiles::read(folder + it.key()), it.value());
    }

    // A folder under the incoming copy's hidden name keeps the copy from being written. The
    // restore must stop with a critical message and leave the old database, its students and the
    // photos in place.
    void aFailedReplacementKeepsTheOldDatabaseAndSaysSo()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        // The database folder cannot take the incoming copy: its temporary name is taken by a folder.
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("database/.base.db.restore/x"))));
        const QByteArray before = TestFiles::read(live());

        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.contains(QStringLiteral("database lama tetap dipakai")), qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QCOMPARE(TestFiles::read(live()), before);
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
        // Photos are not copied when the database could not be replaced.
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), QByteArray("a newer photo seven"));
    }

    void aLinkTheRestoreWouldReadIsRefusedWhole_data()
    {
        // Each of three places gets a looping link, a dangling link and one leading out of the
        // backup. Two rows follow: the Photos folder as an outside link, and a photo linking to
        // another photo of the same backup.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // after the name
        const QString loop = QStringLiteral("Tautan simbolik berputar tanpa ujung");
        for (const char *place : {"photo record", "photo", "picture"}) {
            // %s takes the place, giving row names such as "photo, a link that loops".
            QTest::addRow("%s, a link that loops", place) << place << "loop" << loop;
            QTest::addRow("%s, a link to nothing", place) << place << "dangling"
                                                          << "Tautan ke file yang tidak ada (";
            QTest::addRow("%s, a link out of the backup", place) << place << "escaping"
                                                                 << "Tautan ke luar folder backup (";
        }
        QTest::newRow("the Photos folder, a link out of the backup") << "Photos"
                                                                     << "escaping"
                                                                     << "Tautan ke luar folder backup (";
        QTest::newRow("photo, a link to another photo of the backup")
            << "photo"
            << "inside" << QStringLiteral("Tautan ke Photos/7.jpg di dalam folder backup");
    }

    // A backup whose photo record, photo or picture is a link that loops, leads to nothing or
    // leads out of the backup folder (to the program's own database, here) is refused before
    // anything is replaced: the database, the photos and the pictures as they were, each such
    // file named with its reason. A backup never holds a link: one to a file of the backup is
    // refused as well.
    void aLinkTheRestoreWouldReadIsRefusedWhole()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        TestFiles::write(inBackup(QStringLiteral("daftar-foto.txt")),
                         "Zelvano: foto di dalam backup ini\n7.jpg\n8.JPG\n9.jpg.bak\n10.png\n");
        // Maps the place to a path in the backup; the Photos row uses its own name as the path.
        const QString name = place == QLatin1String("photo record") ? QStringLiteral("daftar-foto.txt")
                             : place == QLatin1String("photo")      ? QStringLiteral("Photos/8.JPG")
                             : place == QLatin1String("picture")    ? QStringLiteral("Images/logo.gif")
                                                                    : place;
        const QString path = inBackup(name);
        // A file is removed by QFile::remove, the Photos folder by removeRecursively, so either
        // success will do.
        QVERIFY(QFile::remove(path) || QDir(path).removeRecursively());
        const QByteArray link = QFile::encodeName(path);
        QByteArray target;
        if (kind == QLatin1String("loop"))
            target = QFile::encodeName(QFileInfo(path).fileName()); // itself
        else if (kind == QLatin1String("dangling"))
            target = "hilang.jpg";
        else if (kind == QLatin1String("inside"))
            target = "7.jpg";
        else if (place == QLatin1String("Photos"))
            target = QFile::encodeName(m_folder->file(QStringLiteral("photos"))); // the program's own photos
        else
            target = QFile::encodeName(live()); // the program's own database
        QCOMPARE(::symlink(target.constData(), link.constData()), 0);
        const QByteArray databaseBefore = TestFiles::read(live());
        const QMap<QString, QByteArray> filesBefore = photosAndImages();

        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("Restore dibatalkan, tidak ada yang diubah.")),
                 qPrintable(shown.text));
        // The message names the backup folder.
        QVERIFY2(shown.text.contains(m_backup->path()), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral("\n%1: %2").arg(name, reason)), qPrintable(shown.text));
        // The reasons are the program's own wording; the system's text for ELOOP or ENOENT must
        // not appear.
        for (const int error : {ELOOP, ENOENT})
            QVERIFY2(!shown.text.contains(QString::fromLocal8Bit(strerror(error))), qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QCOMPARE(TestFiles::read(live()), databaseBefore);
        // Only base.db in the database folder: not even a kept copy is made before the refusal.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files), QStringList{"base.db"});
        QCOMPARE(photosAndImages(), filesBefore);
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
    }

    // Photos and a picture the program's folder cannot take (the disk fails to write them): the
    // database is restored, and the summary has a line for each file not copied, naming it and
    // where it could not be written, with the Indonesian reason and no English.
    void eachFileNotCopiedHasALineNamingIt()
    {
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        // Two photos and the logo fail.
        const QStringList failing{QStringLiteral("/photos/7.jpg"), QStringLiteral("/photos/8.JPG"),
                                  QStringLiteral("/images/logo.gif")};
        // Each written under its hidden name beside the target first.
        restoreWritingThrough([&](const QString &file) {
            for (const QString &name : failing)
                if (file.contains(name.section(QLatin1Char('/'), 0, 1) + QStringLiteral("/.") +
                                  name.section(QLatin1Char('/'), 2)))
                    return EIO;
            return 0;
        });

        QCOMPARE(m_dialogs->messages().size(), 1);
        const QStringList lines = m_dialogs->messages().first().text.split(QLatin1Char('\n'));
        const QString photos = m_folder->file(QStringLiteral("photos"));
        const QString images = m_folder->file(QStringLiteral("images"));
        const QString io = QStringLiteral("Disk gagal membaca atau menulis data");
        // 2 photos and 1 image fail: 1 of 3 photos (9.jpg.bak) and 1 of 2 images (README) are
        // copied.
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{QStringLiteral("Database dipulihkan; 2 foto tidak dapat disalin; 1 gambar tidak dapat "
                                             "disalin"),
                              QStringLiteral("Photos/7.jpg tidak dapat ditulis ke folder %1: %2").arg(photos, io),
                              QStringLiteral("Photos/8.JPG tidak dapat ditulis ke folder %1: %2").arg(photos, io),
                              QStringLiteral("Images/logo.gif tidak dapat ditulis ke folder %1: %2").arg(images, io),
                              QStringLiteral("Disalin: 1 dari 3 foto, 1 dari 2 gambar.")}));
        // The system's EIO text must not be in the message; the reason given is the program's own.
        QVERIFY(!m_dialogs->messages().first().text.contains(QString::fromLocal8Bit(strerror(EIO))));
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
        // A failed 7.jpg leaves the program's own photo in place.
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), QByteArray("a newer photo seven"));
    }
    void aRestoreCopiesOnlyWhatItChecked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");   // as it stands in the backup folder
        QTest::addColumn<QString>("reason"); // after the name
        const QString outside = QStringLiteral("Tautan ke luar folder backup (");
        // base.db itself is a link to a whole, valid database outside the backup.
        QTest::newRow("base.db a link to a valid database outside") << "database link"
                                                                    << "base.db" << outside;
        QTest::newRow("a photo a link to a folder outside")
            << "folder link"
            << "Photos/8.JPG" << QStringLiteral("Tautan ke luar folder backup (/etc)");
        // The hook below swaps 8.JPG after it is checked: for a symbolic link in this row, for a
        // hard link to another file in the next.
        QTest::newRow("a photo swapped for a link after the check")
            << "swapped for a link"
            << "Photos/8.JPG" << QStringLiteral("Tautan ke luar folder backup (/etc/passwd)");
        QTest::newRow("a photo swapped for another file after the check")
            << "swapped for a file"
            << "Photos/8.JPG" << QStringLiteral("Diganti oleh file lain setelah diperiksa");
    }

    // What the restore checks is what it copies. A link where the database, a photo or a picture
    // belongs is refused wherever it leads (to another whole database, to a folder); a photo that
    // becomes a link, or another file, between the check and the copy (put there as the copy
    // begins) is not copied either. Each refuses the restore whole, while nothing is replaced:
    // the database byte for byte as it was, the photos and pictures as they were, nothing
    // written beside them left.
    void aRestoreCopiesOnlyWhatItChecked()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        QTemporaryDir elsewhere;
        const QByteArray path = QFile::encodeName(inBackup(name));
        const QString picked = elsewhere.filePath(QStringLiteral("other.jpg"));
        if (how == QLatin1String("database link")) {
            // Another program's register, whole and valid, out of the backup folder.
            const QString other = elsewhere.filePath(QStringLiteral("base.db"));
            QVERIFY(DbFiles::createFromSchema(other, QStringLiteral("insert into tblanggota (NIS, nama) values "
                                                                    "('66', 'Eko');")));
            QVERIFY(QFile::remove(inBackup(name)));
            QCOMPARE(::symlink(QFile::encodeName(other).constData(), path.constData()), 0);
        } else if (how == QLatin1String("folder link")) {
            QVERIFY(QFile::remove(inBackup(name)));
            QCOMPARE(::symlink("/etc", path.constData()), 0);
        } else {
            TestFiles::write(picked, picture("not from the backup"));
            // setAfterCheck runs between the check and the copy, so the swapped file is what the
            // copy meets.
            Frmrestore::setAfterCheck([&] {
                // The result of remove is not checked; symlink and link fail while the name is
                // still taken, and the QCOMPARE on `made` catches that.
                QFile::remove(inBackup(name));
                const int made = how == QLatin1String("swapped for a link")
                                     ? ::symlink("/etc/passwd", path.constData())
                                     : ::link(QFile::encodeName(picked).constData(), path.constData());
                QCOMPARE(made, 0);
            });
        }
        const QByteArray databaseBefore = TestFiles::read(live());
        const QMap<QString, QByteArray> filesBefore = photosAndImages();

        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();
        // Cleared at once, since the hook captures locals by reference.
        Frmrestore::setAfterCheck({});

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("Restore dibatalkan, tidak ada yang diubah.")),
                 qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral("\n%1: %2").arg(name, reason)), qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QCOMPARE(TestFiles::read(live()), databaseBefore);
        // With Hidden: no dot-name copy was left in the database folder.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"base.db"});
        QCOMPARE(photosAndImages(), filesBefore);
        QCOMPARE(studentsInTheProgram(), QStringList{"Ani"});
    }

    void aPhotoThatIsNoPictureIsNamedAndNotCopied_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a hard link to a text file outside") << "text";
        QTest::newRow("a hard link to the program's database") << "database";
    }

    // A photo whose bytes are no picture of a kind the program reads is not copied into
    // photos/: the closing message names it, and the rest of the backup is restored.
    void aPhotoThatIsNoPictureIsNamedAndNotCopied()
    {
        QFETCH(QString, what);
        makeBackup(QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"));
        QTemporaryDir elsewhere; // on the backup's file system, as a hard link must be
        QString linked = live();
        if (what == QLatin1String("text")) {
            linked = elsewhere.filePath(QStringLiteral("passwd"));
            // A line of text with no picture mark.
            TestFiles::write(linked, "root:x:0:0:root:/root:/bin/bash\n");
        }
        const QByteArray linkedBytes = TestFiles::read(linked);
        // 8.JPG is replaced by a hard link, so its name fits the photo rule while its bytes are
        // text or a database.
        QVERIFY(QFile::remove(inBackup(QStringLiteral("Photos/8.JPG"))));
        QCOMPARE(::link(QFile::encodeName(linked).constData(),
                        QFile::encodeName(inBackup(QStringLiteral("Photos/8.JPG"))).constData()),
                 0);

        Frmrestore window;
        window.Text1()->setText(inBackup(QStringLiteral("base.db")));
        window.cmdrestore_Click();

        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest shown = m_dialogs->messages().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("Database dipulihkan; 1 foto tidak dapat disalin\n"
                                                      "Photos/8.JPG tidak disalin: isinya bukan gambar\n")),
                 qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        // 8.JPG is absent from photos/, while 7.jpg and 9.jpg.bak are still copied.
        QCOMPARE(files(QStringLiteral("photos")), (QStringList{"1.jpg", "7.jpg", "9.jpg.bak"}));
        // Three entries even with Hidden: no temporary copy of 8.JPG was left.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("photos"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
        QCOMPARE(TestFiles::read(m_folder->file(QStringLiteral("photos/7.jpg"))), picture("photo seven"));
        // The backup's 8.JPG still holds the linked bytes, so the restore did not write through
        // that name.
        QCOMPARE(TestFiles::read(inBackup(QStringLiteral("Photos/8.JPG"))), linkedBytes);
        QCOMPARE(studentsInTheProgram(), QStringList{"Citra"});
    }
};

ZELVANO_TEST_MAIN(tst_Restore)
#include "tst_restore.moc"
