#include "BackupPass.h"
#include "DbFiles.h"
#include "FailingWrites.h"
#include "ForkedCost.h"
#include "LoadedWindows.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "WallpaperWork.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Settings.h"
#include "designer/Form12.h"
#include "layout/PickedPictures.h"
#include "platform/AppPaths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SystemReason.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/Report.h"
#include "reports/preview/PreviewWindow.h"
#include "reports/preview/PrintJob.h"
#include "shell/Frmbackup.h"
#include "shell/Frmrestore.h"
#include "shell/MDIForm1.h"
#include "shell/backup.h"
#include "students/Frmcari.h"
#include "students/PictureFiles.h"
#include "students/frmAggota.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using SystemReason::Cause;

namespace {

// One card with a name and a photo of noise, which no compression makes small:
// its PDF is well over 100 KB.
std::unique_ptr<reports::Report> oneCard()
{
    auto report = std::make_unique<reports::Report>();
    report->setTitle(QStringLiteral("Kartu"));
    report->detail().addLabel(QStringLiteral("Label14"), 300, 300, 3000, 300).setCaption(QStringLiteral("Ani"));
    QImage noise(300, 400, QImage::Format_RGB32);
    QRandomGenerator random(69);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    report->detail().addImage(QStringLiteral("photo"), 3300, 300, 1050, 1400).setPicture(noise);
    return report;
}

// Takes every job, as a queue that works would.
class TakingSpooler : public reports::Spooler
{
public:
    reports::SpoolAnswer submit(const reports::SpoolRequest &) override { return {true, QStringLiteral("1"), {}}; }
    int resolution(const QString &) override { return 0; } // its driver does not say
};

// What the preview's Print shows when the print dialog chose `choice`, or "".
QString printFromPreview(const reports::PrintChoice &choice, ScriptedDialogs &dialogs)
{
    auto report = oneCard();
    const reports::Document &document = report->run();
    reports::PreviewWindow::setPrintHandler(
        [&choice](const reports::Document &doc, QWidget *) { return reports::PrintJob::print(choice, doc); });
    dialogs.clear();
    {
        reports::PreviewWindow window(*report, document);
        window.findChild<QToolButton *>(QStringLiteral("cmdPrint"))->click();
    }
    reports::PreviewWindow::setPrintHandler(nullptr);
    return dialogs.messages().isEmpty() ? QString() : dialogs.messages().first().text;
}

// Waits until Data Siswa's export, which runs on a thread of its own, has ended and told its
// result: its "Tutup" reads so again.
[[nodiscard]] bool exportEnded()
{
    return testmain::waitFor([] {
        return Frmcari::instance()->findChild<QPushButton *>(QStringLiteral("Cmdtutup"))->text() ==
               QLatin1String("Tutup");
    });
}

// The English a reason must not hold: the C library's words for the causes met here (it speaks
// no Indonesian), SQLite's, and the English sentences the program once gave. "" when there is none.
QString englishIn(const QString &shown)
{
    QStringList english{QStringLiteral("disk I/O error"), QStringLiteral("unable to open"),
                        QStringLiteral("not allowed"),    QStringLiteral("Could not"),
                        QStringLiteral("not found"),      QStringLiteral("Continue?")};
    for (const int error : {EFBIG, ELOOP, ENOENT, EIO, ENXIO, EISDIR, EACCES})
        english << QString::fromLocal8Bit(strerror(error));
    for (const int code : {SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_IOERR, SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_ERROR})
        english << QString::fromUtf8(sqlite3_errstr(code));
    for (const QString &words : english)
        if (shown.contains(words, Qt::CaseInsensitive))
            return words;
    return QString();
}

} // namespace

// Every place that writes for the user, met by every cause it can meet: what the
// user reads gives the Indonesian reason first, the system's own words only after
// it, never an English sentence in its place. The causes are made as the disk
// would make them: writes into the place's folder fail with the errno a full,
// read-only or failing disk gives (SQLite's writes too), another program holds
// the database, or a folder is not there.
class tst_Reasons : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_elsewhere; // a backup's destination, a backup, an export folder
    ScriptedDialogs *m_dialogs = nullptr;

    // Another program holding the database, until it goes.
    struct Holder
    {
        sqlite3 *db = nullptr;
        ~Holder() { sqlite3_close(db); }
    };
    std::unique_ptr<Holder> hold(const QString &path)
    {
        auto holder = std::make_unique<Holder>();
        if (sqlite3_open(QFile::encodeName(path).constData(), &holder->db) != SQLITE_OK ||
            sqlite3_exec(holder->db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return nullptr;
        return holder;
    }

    QString elsewhere(const QString &name) const { return m_elsewhere->path() + QLatin1Char('/') + name; }

    // The boxes shown: how many, then their texts.
    QByteArray boxes() const
    {
        const QStringList texts = m_dialogs->messageTexts();
        return QByteArray::number(texts.size()) + '\n' + texts.join(QLatin1Char('\n')).toUtf8();
    }

    // The row's causes, set up right before the place's own step: another program
    // takes the database, and writes into `folder` fail with the row's errno.
    bool m_holdDatabase = false;
    int m_error = 0;
    std::unique_ptr<Holder> m_holder;
    std::unique_ptr<FailingWrites> m_failing;
    void causeNow(const QString &folder)
    {
        if (m_holdDatabase) {
            m_holder = hold(m_folder->file(QStringLiteral("database/base.db")));
            QVERIFY(m_holder);
        }
        if (m_error != 0)
            m_failing = std::make_unique<FailingWrites>(folder, m_error);
    }
    void causeGone()
    {
        m_failing.reset();
        m_holder.reset();
    }

    // What each place shows when it fails, or "" when it did not.
    QString backUp(const QString &cause)
    {
        if (cause == QLatin1String("not found"))
            QDir(AppPaths::photosFolder()).removeRecursively();
        const QString destination = elsewhere(QStringLiteral("tujuan"));
        QDir().mkpath(destination);
        causeNow(destination);
        const auto failed = backupPass(AppPaths::databasePath(), AppPaths::photosFolder(), AppPaths::imagesFolder(),
                                       destination + QLatin1Char('/'), QDate(2024, 8, 8));
        causeGone();
        return failed ? backup::failureMessage(*failed) : QString();
    }

    QString restore(const QString &cause)
    {
        const QString backupFolder = elsewhere(QStringLiteral("Backup - 2024.08.08"));
        if (!QDir().mkpath(backupFolder) ||
            !DbFiles::createFromSchema(backupFolder + QStringLiteral("/base.db"),
                                       QStringLiteral("insert into tblanggota (NIS, nama) values ('1', 'Ani');")))
            return QStringLiteral("no backup made");
        TestFiles::write(backupFolder + QStringLiteral("/Photos/1.jpg"), "photo");
        Frmrestore window;
        window.Text1()->setText(cause == QLatin1String("not found") ? backupFolder + QStringLiteral("/hilang.db")
                                                                    : backupFolder + QStringLiteral("/base.db"));
        causeNow(m_folder->file(QStringLiteral("database")));
        window.cmdrestore_Click();
        causeGone();
        return m_dialogs->messages().isEmpty() ? QString() : m_dialogs->messages().first().text;
    }

    QString designerSave(const QString &cause)
    {
        Form12 &f = *Form12::instance();
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const QString picked = elsewhere(QStringLiteral("logo baru.png"));
        logo.save(picked, "PNG");
        f.pickedPictures().pick(layout::PictureSlot::Logo, picked, TestFiles::read(picked));
        m_dialogs->clear();
        // A picture the images folder cannot take, or the database itself that cannot be written.
        const QString folder = cause == QLatin1String("database full") ? m_folder->file(QStringLiteral("database"))
                                                                       : AppPaths::imagesFolder();
        causeNow(folder);
        f.findChild<QPushButton *>(QStringLiteral("Command3"))->click();
        causeGone();
        f.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_dialogs->messages().isEmpty() ? QString() : m_dialogs->messages().first().text;
    }

    QString exportList(const QString &cause)
    {
        const QString folder = elsewhere(QStringLiteral("ekspor"));
        if (cause != QLatin1String("not found"))
            QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/siswa.xlsx");
        Frmcari::showForm();
        m_dialogs->clear();
        m_dialogs->fileAnswers << target;
        causeNow(folder);
        Frmcari::instance()->findChild<QPushButton *>(QStringLiteral("Export"))->click();
        const bool ended = exportEnded();
        causeGone();
        if (!ended)
            return QStringLiteral("the export did not end");
        Frmcari::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_dialogs->messages().isEmpty() ? QString() : m_dialogs->messages().first().text;
    }

    QString settings(const QString &)
    {
        QString shown;
        causeNow(m_folder->path());
        const bool written =
            WriteSetting(QStringLiteral("Form12"), QStringLiteral("texttop"), QStringLiteral("100"), &shown);
        causeGone();
        return written ? QString() : shown;
    }

    QString picture(const QString &)
    {
        QImage photo(16, 16, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        causeNow(AppPaths::photosFolder());
        const Result<bool> saved =
            PictureFiles::save(photo, AppPaths::photosFolder() + QStringLiteral("/7.jpg"), PictureFiles::Format::Jpeg);
        causeGone();
        return saved ? QString() : saved.message();
    }

    // The preview saved as a PDF file ("Print to File" in the print dialog).
    QString pdf(const QString &cause)
    {
        const QString folder = elsewhere(QStringLiteral("pdf"));
        if (cause != QLatin1String("not found"))
            QDir().mkpath(folder);
        reports::PrintChoice choice;
        choice.file = folder + QStringLiteral("/kartu.pdf");
        causeNow(folder);
        const QString shown = printFromPreview(choice, *m_dialogs);
        causeGone();
        return shown;
    }

    // The preview printed on a queue: the job's PDF is made in the temporary folder
    // first; or no printer was chosen; or the print system's lp is not there.
    QString print(const QString &cause)
    {
        const QString temporary = elsewhere(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTemporary);
            qputenv("PATH", oldPath);
            reports::Spooler::install(nullptr);
        });
        reports::PrintChoice choice;
        if (cause != QLatin1String("no printer chosen"))
            choice.queue = QStringLiteral("kartu");
        if (cause == QLatin1String("lp not found"))
            qputenv("PATH", QFile::encodeName(temporary)); // a PATH without the print system's tools
        else
            reports::Spooler::install(std::make_unique<TakingSpooler>());
        causeNow(temporary);
        const QString shown = printFromPreview(choice, *m_dialogs);
        causeGone();
        return shown;
    }

    // The backup as the clerk starts it: the destination chosen, the window's first pass.
    QString backUpThroughTheWindow(const QString &destination)
    {
        Frmbackup::setToday([] { return QDate(2024, 8, 8); });
        {
            Frmbackup window;
            m_dialogs->folderAnswers.enqueue(destination);
            window.cmdbrowse_Click();
            window.Timer1_Timer();
        }
        Frmbackup::setToday({});
        return m_dialogs->messages().isEmpty() ? QString() : m_dialogs->messages().first().text;
    }

private slots:
    void init()
    {
        m_dialogs = &ScriptedDialogs::install();
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, kelas, kelas2, status) values ('1', 'Ani', 'X IPA', "
                           "'X-1', '0');")));
        QVERIFY(BukaData::OpenDatabaseFile());
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), "photo one");
        TestFiles::write(m_folder->file(QStringLiteral("images/logo.gif")), "logo");
        m_elsewhere = std::make_unique<QTemporaryDir>();
        Connection::setBusyWaitMs(50);
    }

    void cleanup()
    {
        causeGone();
        m_holdDatabase = false;
        m_error = 0;
        Connection::setBusyWaitMs(2000);
        if (isLoaded<Form12>())
            Form12::instance()->close();
        if (isLoaded<Frmcari>())
            Frmcari::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BukaData::closeDatabase();
        m_folder.reset();
        m_elsewhere.reset();
        Dialogs::install(nullptr);
    }

    void aFileSizeLimitIsNamedAndEndsNothing_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<qint64>("limit"); // the bytes a file may grow to: less than the save writes
        QTest::newRow("PDF") << "PDF" << qint64(16384);
        QTest::newRow("print") << "print" << qint64(16384);
        QTest::newRow("export") << "export" << qint64(2048);
        QTest::newRow("backup") << "backup" << qint64(4096);
        QTest::newRow("photo") << "pictures" << qint64(128);
    }

    // Under a limit on the size of the files the program may write (`prlimit --fsize`, a
    // service's or a container's limit), a write past it raises SIGXFSZ, which by default
    // ends every thread at once. Each save, run in a child under such a limit and with the
    // signal as the program sets it at its start: the child lives, the user reads the
    // Indonesian reason, and what was there before is as it was, with nothing left beside it.
    void aFileSizeLimitIsNamedAndEndsNothing()
    {
        QFETCH(QString, place);
        QFETCH(qint64, limit);
        const QByteArray before("as it was before the save");
        QString folder; // where the save writes
        QString kept;   // a file there from before, which must stay
        if (place == QLatin1String("PDF")) {
            folder = elsewhere(QStringLiteral("pdf"));
            kept = folder + QStringLiteral("/kartu.pdf");
        } else if (place == QLatin1String("print")) {
            folder = elsewhere(QStringLiteral("tmp")); // the job's PDF is made there
        } else if (place == QLatin1String("export")) {
            folder = elsewhere(QStringLiteral("ekspor"));
            kept = folder + QStringLiteral("/siswa.xlsx");
        } else if (place == QLatin1String("backup")) {
            folder = elsewhere(QStringLiteral("tujuan"));
            kept = folder + QStringLiteral("/Backup - 2024.08.08/Photos/1.jpg"); // an earlier backup of the day
        } else {
            folder = AppPaths::photosFolder();
            kept = folder + QStringLiteral("/7.jpg");
        }
        QVERIFY(QDir().mkpath(folder));
        if (!kept.isEmpty())
            TestFiles::write(kept, before);
        const auto names = [&folder] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList namesBefore = names();

        const ForkedCost::Cost child = ForkedCost::runSaying([&] {
            rlimit small{};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = rlim_t(limit);
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                return QByteArray("no limit set");
            QString shown;
            if (place == QLatin1String("PDF"))
                shown = pdf(QString());
            else if (place == QLatin1String("print"))
                shown = print(QString());
            else if (place == QLatin1String("export"))
                shown = exportList(QString());
            else if (place == QLatin1String("backup"))
                shown = backUpThroughTheWindow(folder);
            else
                shown = picture(QString());
            return shown.toUtf8();
        });
        QVERIFY2(child.ran, child.ending().constData());
        const QString shown = QString::fromUtf8(child.said);
        QVERIFY2(shown.contains(SystemReason::causeText(Cause::TooLarge)), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("File too large")) ||
                     shown.indexOf(QLatin1String("File too large")) >
                         shown.indexOf(SystemReason::causeText(Cause::TooLarge)),
                 qPrintable(shown));
        if (!kept.isEmpty())
            QCOMPARE(TestFiles::read(kept), before);
        QCOMPARE(names(), namesBefore);
    }

    void theIndonesianReasonComesFirst_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("error");      // the errno the writes there fail with; 0 for none
        QTest::addColumn<QString>("reason"); // what the user reads first
        const struct
        {
            const char *cause;
            int error;
            Cause reason;
        } disk[] = {{"disk full", ENOSPC, Cause::DiskFull},
                    {"no permission", EACCES, Cause::NoPermission},
                    {"read-only", EROFS, Cause::ReadOnly},
                    {"I/O error", EIO, Cause::IoError}};
        const char *places[] = {"backup", "restore", "designer Save", "export", "settings", "pictures", "PDF", "print"};
        for (const char *place : places)
            for (const auto &c : disk)
                QTest::addRow("%s, %s", place, c.cause) << QString::fromLatin1(place) << QString::fromLatin1(c.cause)
                                                        << c.error << SystemReason::causeText(c.reason);
        const QString busy = QStringLiteral("Database sedang dipakai program lain");
        const QString inUse = SystemReason::causeText(Cause::InUse);
        const QString notFound = SystemReason::causeText(Cause::NotFound);
        QTest::newRow("backup, in use") << "backup"
                                        << "in use" << 0 << inUse;
        QTest::newRow("backup, not found") << "backup"
                                           << "not found" << 0 << notFound;
        QTest::newRow("restore, in use") << "restore"
                                         << "in use" << 0 << busy;
        QTest::newRow("restore, not found") << "restore"
                                            << "not found" << 0 << QStringLiteral("File database tidak ditemukan");
        QTest::newRow("designer Save, in use") << "designer Save"
                                               << "in use" << 0 << busy;
        QTest::newRow("designer Save, database full")
            << "designer Save"
            << "database full" << int(ENOSPC) << SystemReason::causeText(Cause::DiskFull);
        QTest::newRow("export, in use") << "export"
                                        << "in use" << int(ETXTBSY) << inUse;
        QTest::newRow("export, not found") << "export"
                                           << "not found" << 0 << notFound;
        QTest::newRow("settings, in use") << "settings"
                                          << "in use" << int(EBUSY) << inUse;
        QTest::newRow("pictures, in use") << "pictures"
                                          << "in use" << int(EBUSY) << inUse;
        QTest::newRow("PDF, not found") << "PDF"
                                        << "not found" << 0 << notFound;
        QTest::newRow("print, no printer chosen")
            << "print"
            << "no printer chosen" << 0 << QStringLiteral("tidak ada printer yang dipilih");
        QTest::newRow("print, lp not found")
            << "print"
            << "lp not found" << 0 << QStringLiteral("program lp dari sistem cetak tidak ditemukan");
    }

    void theIndonesianReasonComesFirst()
    {
        QFETCH(QString, place);
        QFETCH(QString, cause);
        QFETCH(int, error);
        QFETCH(QString, reason);
        m_holdDatabase = cause == QLatin1String("in use") && error == 0;
        m_error = error;
        QString shown;
        if (place == QLatin1String("backup"))
            shown = backUp(cause);
        else if (place == QLatin1String("restore"))
            shown = restore(cause);
        else if (place == QLatin1String("designer Save"))
            shown = designerSave(cause);
        else if (place == QLatin1String("export"))
            shown = exportList(cause);
        else if (place == QLatin1String("settings"))
            shown = settings(cause);
        else if (place == QLatin1String("PDF"))
            shown = pdf(cause);
        else if (place == QLatin1String("print"))
            shown = print(cause);
        else
            shown = picture(cause);
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(shown.contains(reason), qPrintable(shown));
        // The system's own words, where they are shown, come after the reason; no
        // English sentence of ours stands in its place.
        const qsizetype at = shown.indexOf(reason);
        QStringList english{QStringLiteral("Could not"),      QStringLiteral("Unexpected error"),
                            QStringLiteral("Error creating"), QStringLiteral("database or disk is full"),
                            QStringLiteral("disk I/O error"), QStringLiteral("database is locked"),
                            QStringLiteral("could not be"),   QStringLiteral("was chosen"),
                            QStringLiteral("stopped"),        QStringLiteral("No such file")};
        if (error != 0)
            english << QString::fromLocal8Bit(strerror(error));
        for (const QString &words : english) {
            const qsizetype found = shown.indexOf(words);
            QVERIFY2(found < 0 || found > at,
                     qPrintable(QStringLiteral("'%1' before the reason in: %2").arg(words, shown)));
        }
        QVERIFY2(!shown.contains(QLatin1String("Unexpected error")), qPrintable(shown));
    }

    // The two messages as a clerk meets them, on a real disk where the test may
    // make one (a small tmpfs for the database folder, a read-only bind mount for
    // the export's folder; as root), else through the failing writes.
    void restoreOntoAFullDiskAndExportIntoAReadOnlyFolder()
    {
        // A database of some size, so that its copy cannot fit where it alone fits.
        // Students 1 to 3000, stored in one statement.
        const QString students =
            QStringLiteral("insert into tblanggota (NIS, nama, alamat) with recursive n(i) as (select 1 union all "
                           "select i + 1 from n where i < 3000) select cast(i as text), 'Siswa ' || i, '%1' from n;")
                .arg(QString(200, QLatin1Char('a')));
        BukaData::closeDatabase();
        QVERIFY(m_folder->execRaw(students));
        const QString database = m_folder->file(QStringLiteral("database"));
        const QByteArray live = TestFiles::read(database + QStringLiteral("/base.db"));
        QVERIFY(live.size() > 600000);
        // Room for the database, its journal, and little more.
        const QByteArray size = "size=" + QByteArray::number((live.size() * 3 / 2) / 4096 * 4096);
        const bool tmpfs = ::mount("tmpfs", QFile::encodeName(database).constData(), "tmpfs", 0, size.constData()) == 0;
        auto unmount = qScopeGuard([&] {
            BukaData::closeDatabase();
            if (tmpfs)
                ::umount2(QFile::encodeName(database).constData(), MNT_DETACH);
        });
        if (tmpfs)
            TestFiles::write(database + QStringLiteral("/base.db"), live);
        QVERIFY(BukaData::OpenDatabaseFile());
        const QString backupFolder = elsewhere(QStringLiteral("Backup - 2024.08.08"));
        QVERIFY(QDir().mkpath(backupFolder));
        QVERIFY(QFile::copy(database + QStringLiteral("/base.db"), backupFolder + QStringLiteral("/base.db")));
        {
            Frmrestore window;
            window.Text1()->setText(backupFolder + QStringLiteral("/base.db"));
            std::unique_ptr<FailingWrites> failing;
            if (!tmpfs)
                failing = std::make_unique<FailingWrites>(database, ENOSPC);
            window.cmdrestore_Click();
        }
        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString restored = m_dialogs->messages().first().text;
        QVERIFY2(restored.startsWith(
                     QStringLiteral("Database gagal di-restore, database lama tetap dipakai:\nDisk penuh (%1")
                         .arg(database)),
                 qPrintable(restored));
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Critical);
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("3001"));

        const QString folder = elsewhere(QStringLiteral("ekspor"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray earlier("an earlier export");
        TestFiles::write(folder + QStringLiteral("/siswa.xlsx"), earlier);
        const QByteArray path = QFile::encodeName(folder);
        const bool readOnly =
            ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        auto release = qScopeGuard([&] { ::umount2(path.constData(), MNT_DETACH); });
        Frmcari::showForm();
        m_dialogs->clear();
        m_dialogs->fileAnswers << folder + QStringLiteral("/siswa.xlsx");
        {
            std::unique_ptr<FailingWrites> failing;
            if (!readOnly)
                failing = std::make_unique<FailingWrites>(folder, EROFS);
            Frmcari::instance()->findChild<QPushButton *>(QStringLiteral("Export"))->click();
            QVERIFY(exportEnded());
        }
        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString exported = m_dialogs->messages().first().text;
        QVERIFY2(exported.startsWith(QStringLiteral("Export gagal, file Excel tidak disimpan:\n"
                                                    "Tempat penyimpanan hanya dapat dibaca (%1/siswa.xlsx: %2)")
                                         .arg(folder, QString::fromLocal8Bit(strerror(EROFS)))),
                 qPrintable(exported));
        QCOMPARE(TestFiles::read(folder + QStringLiteral("/siswa.xlsx")), earlier);
        qInfo("on a %s and a %s", tmpfs ? "full tmpfs" : "disk whose writes fail as a full one's",
              readOnly ? "read-only bind mount" : "folder whose writes fail as a read-only one's");
    }

    void pdfOntoAFullDiskAndIntoAReadOnlyFolder_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << int(ENOSPC) << SystemReason::causeText(Cause::DiskFull);
        QTest::newRow("read-only folder") << int(EROFS) << SystemReason::causeText(Cause::ReadOnly);
    }

    // The preview saved as a PDF as a clerk meets it, on a real disk where the test
    // may make one (a tmpfs too small for the card, a read-only bind mount; as root),
    // else through the failing writes: the reason first, the earlier file as it was,
    // and no half-written copy beside it.
    void pdfOntoAFullDiskAndIntoAReadOnlyFolder()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        const QString folder = elsewhere(QStringLiteral("pdf"));
        const QString target = folder + QStringLiteral("/kartu.pdf");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray path = QFile::encodeName(folder);
        const QByteArray earlier("%PDF-1.4 the cards saved last week\n%%EOF\n");
        bool real = false;
        if (error == ENOSPC) {
            real = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=16k") == 0;
            TestFiles::write(target, earlier);
        } else {
            TestFiles::write(target, earlier);
            real = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        }
        auto release = qScopeGuard([&] { ::umount2(path.constData(), MNT_DETACH); });
        std::unique_ptr<FailingWrites> failing;
        if (!real)
            failing = std::make_unique<FailingWrites>(folder, error);
        reports::PrintChoice choice;
        choice.file = target;
        const QString shown = printFromPreview(choice, *m_dialogs);
        failing.reset();

        if (error == ENOSPC) { // the card's PDF does not fit the tmpfs
            const QString roomy = elsewhere(QStringLiteral("kartu.pdf"));
            QVERIFY(oneCard()->run().writePdf(roomy));
            QVERIFY2(QFileInfo(roomy).size() > 16 * 1024, qPrintable(QString::number(QFileInfo(roomy).size())));
        }
        QVERIFY2(shown.startsWith(QStringLiteral("Berkas PDF tidak dapat disimpan: %1 (%2)\n%3")
                                      .arg(reason, QString::fromLocal8Bit(strerror(error)), target)),
                 qPrintable(shown));
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Critical);
        QCOMPARE(TestFiles::read(target), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kartu.pdf")});
        qInfo("on a %s", real ? (error == ENOSPC ? "full tmpfs" : "read-only bind mount") : "folder whose writes fail");
    }

    void eachReasonNamesItsCauseAndItsFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("cause"); // "limit", "pipe" or "loop"
        QTest::addColumn<QString>("reason");
        const QString tooLarge = SystemReason::causeText(Cause::TooLarge);
        const QString notAFile = SystemReason::causeText(Cause::NotAFile);
        const QString loop = QStringLiteral("Tautan simbolik berputar tanpa ujung");
        QTest::newRow("Simpan, the database under a file-size limit") << "database"
                                                                      << "limit" << tooLarge;
        QTest::newRow("print, its job's file under a file-size limit") << "print"
                                                                       << "limit" << tooLarge;
        QTest::newRow("Back Up, the database's copy under a file-size limit") << "backup"
                                                                              << "limit" << tooLarge;
        QTest::newRow("Restore, a file that is no database")
            << "restore"
            << "no database" << SystemReason::causeText(Cause::NotADatabase);
        for (const char *place : {"base.db", "setting.ini", "wallpaper"}) {
            QTest::addRow("%s a pipe, at start", place) << place << "pipe" << notAFile;
            QTest::addRow("%s a link to itself, at start", place) << place << "loop" << loop;
        }
    }

    // What the clerk reads of each cause the program once told wrongly or not at all: its
    // Indonesian cause, the file it met it at (and its folder), and no English word. The limit is
    // met in a child under it (SIGXFSZ set aside as the program sets it); the start in a child
    // that is ended should it wait on a pipe, and it goes on to its window.
    void eachReasonNamesItsCauseAndItsFile()
    {
        QFETCH(QString, place);
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        QStringList named; // what the text must name
        QString at;        // where the special file, the backup or the file chosen to restore goes
        if (place == QLatin1String("database")) {
            // A register well past the limit, so the page the new student goes to lies beyond it
            // while the journal of the one change fits under it.
            BukaData::closeDatabase();
            QVERIFY(m_folder->execRaw(
                QStringLiteral("insert into tblanggota (NIS, nama, alamat) with recursive n(i) as (select 2 union "
                               "all select i + 1 from n where i < 301) select cast(i as text), 'Siswa ' || i, '%1' "
                               "from n;")
                    .arg(QString(200, QLatin1Char('a')))));
            QVERIFY(BukaData::OpenDatabaseFile());
            QVERIFY(QFileInfo(m_folder->file(QStringLiteral("database/base.db"))).size() > 4 * 20000);
            named << QStringLiteral("base.db") << QDir::toNativeSeparators(m_folder->file(QStringLiteral("database")));
        } else if (place == QLatin1String("print")) {
            named << QDir::toNativeSeparators(elsewhere(QStringLiteral("tmp")));
        } else if (place == QLatin1String("backup")) {
            at = elsewhere(QStringLiteral("tujuan"));
            QVERIFY(QDir().mkpath(at));
            named << QStringLiteral("base.db") << QDir::toNativeSeparators(at);
        } else if (place == QLatin1String("restore")) {
            // A file of text where the backup's database belongs.
            at = elsewhere(QStringLiteral("Backup - 2024.08.08/base.db"));
            TestFiles::write(at, QByteArray("NIS;nama\n1;Ani\n").repeated(300));
            named << QDir::toNativeSeparators(at);
        } else {
            BukaData::closeDatabase();
            at = place == QLatin1String("base.db")       ? AppPaths::databasePath()
                 : place == QLatin1String("setting.ini") ? AppPaths::settingsPath()
                                                         : AppPaths::imagesFolder() + QStringLiteral("/latar.jpg");
            QFile::remove(at);
            QDir().mkpath(QFileInfo(at).absolutePath());
            const QByteArray name = QFile::encodeName(at);
            if (cause == QLatin1String("pipe"))
                QCOMPARE(::mkfifo(name.constData(), 0644), 0);
            else
                QCOMPARE(::symlink(QFile::encodeName(QFileInfo(at).fileName()).constData(), name.constData()), 0);
            named << QDir::toNativeSeparators(at);
        }

        const ForkedCost::Cost child = ForkedCost::runSaying(
            [&]() -> QByteArray {
                if (cause == QLatin1String("limit")) {
                    rlimit small{};
                    ::getrlimit(RLIMIT_FSIZE, &small);
                    small.rlim_cur = place == QLatin1String("database") ? 20000 : 16384;
                    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                        return "no limit set";
                }
                if (place == QLatin1String("print"))
                    return "1\n" + print(QString()).toUtf8();
                if (place == QLatin1String("backup")) {
                    backUpThroughTheWindow(at);
                    return boxes();
                }
                if (place == QLatin1String("restore")) {
                    Frmrestore window;
                    window.Text1()->setText(at);
                    window.cmdrestore_Click();
                    return boxes();
                }
                if (place == QLatin1String("database")) {
                    frmAggota::showForm();
                    frmAggota &form = *frmAggota::instance();
                    m_dialogs->clear();
                    form.findChild<QPushButton *>(QStringLiteral("Cmdtambah"))->click();
                    form.TextNis()->setText(QStringLiteral("9001"));
                    form.field(3)->setText(QStringLiteral("Budi"));
                    form.findChild<QPushButton *>(QStringLiteral("Cmdsimpan"))->click();
                    return boxes();
                }
                MDIForm1 window(QStringLiteral("/admin"));
                if (!window.MDIForm_Load())
                    return "the main window did not load";
                // A wallpaper that is read is said, if at all, once the read is back.
                if (!testmain::waitFor([&] { return !wallpaperBusy(window); }))
                    return "the wallpaper's read did not come back";
                return boxes();
            },
            20);
        QVERIFY2(child.ran, child.ending().constData());
        // One box, saying it.
        const QString said = QString::fromUtf8(child.said);
        QCOMPARE(said.section(QLatin1Char('\n'), 0, 0), QStringLiteral("1"));
        const QString shown = said.section(QLatin1Char('\n'), 1);
        qInfo("%s", qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        for (const QString &name : named)
            QVERIFY2(shown.contains(name), qPrintable(QStringLiteral("'%1' not named in: %2").arg(name, shown)));
        const QString english = englishIn(shown);
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("'%1' in: %2").arg(english, shown)));
        if (place == QLatin1String("database")) { // not stored: opened again, the journal the child left played back
            QVERIFY(BukaData::OpenDatabaseFile());
            const auto stored =
                BukaData::db().openRecordset(QStringLiteral("select count(*) from tblanggota where NIS = '9001'"));
            QVERIFY2(stored, qPrintable(stored.message()));
            QCOMPARE(stored->field(0)->integer(), qint64(0));
        }
    }
};

ZELVANO_TEST_MAIN(tst_Reasons)
#include "tst_reasons.moc"
