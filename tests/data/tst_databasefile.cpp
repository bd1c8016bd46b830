/*
 * Tests how DatabaseFile::check decides whether a file is the program's database, how
 * DatabaseFile::copyTo copies the live database, and how DatabaseRestore replaces it while
 * BukaData has it open. Before each test, init builds a fresh TestFolder holding a database with
 * the single student 'Ani' and opens it through BukaData. After each test, cleanup closes it and
 * drops the folder. Restore tests go through restoreFrom, which hands the backup over as an open
 * descriptor, then inspect the live file's bytes, the database folder's listing and what the
 * reopened connection reads. DbFiles builds and queries side files apart from the program's own
 * connection.
 */
#include "DbFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseRestore.h"
#include "data/HeldFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>

// Whole database files: the check a restore makes, the consistent copy a backup
// makes, and the replacement of the program's database while it runs.
class tst_DatabaseFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    // The program's database. Restores replace this file and keep the replaced one beside it in
    // the same "database" folder.
    QString live() const { return m_folder->file(QStringLiteral("database/base.db")); }
    // Side files sit at the top of the test folder, not in "database", so they never appear in the
    // listings that check that folder.
    QString other(const QString &name) const { return m_folder->file(name); }

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, so comparing against earlier bytes
        // fails the test rather than stopping it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The restore of the database file at `path`, held open as the restore window holds it.
    static Result<bool> restoreFrom(const QString &path, bool *oldKept = nullptr, QString *keptAs = nullptr)
    {
        // The backup is opened read-only with close-on-exec and handed, with its path, to
        // HeldFile. The restore reads through this descriptor.
        const HeldFile held(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC), path);
        // oldKept and keptAs default to null. Tests pass them only where they check whether the
        // old database stayed live and under which name it was kept.
        return DatabaseRestore::restoreDatabase(held, oldKept, keptAs);
    }

private slots:
    // The lock cases hold the database on purpose: a short wait is enough to meet it.
    void initTestCase() { Connection::setBusyWaitMs(10); }
    void init()
    {
        // Each test starts with an empty open-failure handler.
        BukaData::setOpenFailureHandler({});
        m_folder = std::make_unique<TestFolder>();
        // This one row, 'Ani', is how later tests tell the live database from a restored backup,
        // whose rows are other names.
        QVERIFY(m_folder->createDatabase(QStringLiteral("insert into tblanggota (NIS, nama) values ('1', 'Ani');")));
        QVERIFY(BukaData::OpenDatabaseFile());
    }

    void cleanup()
    {
        // The connection is closed before the folder holding its file is dropped.
        BukaData::closeDatabase();
        m_folder.reset();
    }

    // Each row pairs a way of making chosen.db with text the refusal message must contain. The
    // "damaged" row's reason is empty, and every message contains an empty string, so that row
    // only requires a refusal.
    void checkRefusesWhatIsNotTheProgramsDatabase_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("reason");
        // "missing" matches no branch in the test, so chosen.db is never created.
        QTest::newRow("missing") << QByteArray("missing") << QStringLiteral("File tidak ditemukan");
        QTest::newRow("text file") << QByteArray("text") << QStringLiteral("Bukan file database");
        QTest::newRow("empty file") << QByteArray("empty") << QStringLiteral("Tabel tidak ada");
        QTest::newRow("another program") << QByteArray("other") << QStringLiteral("Tabel tidak ada: tblanggota");
        // A schema-built file with one column dropped from the student table; the message names
        // the table and the column.
        QTest::newRow("student table without its columns")
            << QByteArray("columns") << QStringLiteral("Kolom tidak ada di tabel tblanggota: kelas2");
        // Rows whose kind starts with "alter " or "drop " are run as SQL on a file built from the
        // schema.
        QTest::newRow("class column renamed") << QByteArray("alter table t_kelas rename column kelas to nama_kelas;")
                                              << QStringLiteral("Kolom tidak ada di tabel t_kelas: kelas");
        // With several columns missing, the message lists each of them after the table name,
        // separated by commas.
        QTest::newRow("card layout reduced to a key")
            << QByteArray("drop table ukuran; create table ukuran (id integer);")
            << QStringLiteral("Kolom tidak ada di tabel ukuran: idukuran, PhotoShow, PhotoTop");
        QTest::newRow("card texts lack their last caption")
            << QByteArray("alter table templete2 drop column Label28;")
            << QStringLiteral("Kolom tidak ada di tabel templete2: Label28");
        QTest::newRow("separators lack one") << QByteArray("alter table tblspasi drop column text5_8;")
                                             << QStringLiteral("Kolom tidak ada di tabel tblspasi: text5_8");
        QTest::newRow("sex list of another shape")
            << QByteArray("drop table t_kelamin; create table t_kelamin (id integer, jenis text);")
            << QStringLiteral("Kolom tidak ada di tabel t_kelamin: kelamin");
        QTest::newRow("damaged") << QByteArray("damaged") << QString();
    }

    void checkRefusesWhatIsNotTheProgramsDatabase()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        const QString path = other(QStringLiteral("chosen.db"));
        if (kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("just some text, not a database\n").repeated(200));
        } else if (kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "other") {
            QVERIFY(DbFiles::exec(path, QStringLiteral("create table invoices (id integer, total real);")));
        } else if (kind == "columns") {
            QVERIFY(DbFiles::createFromSchema(path));
            QVERIFY(DbFiles::exec(path, QStringLiteral("alter table tblanggota drop column kelas2;")));
        } else if (kind.startsWith("alter ") || kind.startsWith("drop ")) {
            QVERIFY(DbFiles::createFromSchema(path));
            QVERIFY(DbFiles::exec(path, QString::fromLatin1(kind)));
        } else if (kind == "damaged") {
            // The inserted row, on top of the schema, must make the file larger than 8192 bytes so
            // there are pages after the first 4096 bytes to damage.
            QVERIFY(DbFiles::createFromSchema(path, QStringLiteral("insert into tblanggota (NIS) values ('x');")));
            QByteArray bytes = bytesOf(path);
            QVERIFY(bytes.size() > 8192);
            // Scribble over the pages after the first: the header still says SQLite.
            for (qsizetype i = 4096; i < bytes.size(); i += 7)
                bytes[i] = char(0xA5);
            // Opening WriteOnly truncates the file before the altered bytes are written back
            // whole.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Every row must be refused. QVERIFY2 prints the actual message when it lacks the expected
        // reason.
        const Result<bool> checked = DatabaseFile::check(path);
        QVERIFY(!checked);
        QVERIFY2(checked.message().contains(reason), qPrintable(checked.message()));
    }

    // Files that check must accept, even though they differ from the schema in ways an older or
    // extended copy can.
    void checkAcceptsABackupOfTheProgram_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("as shipped") << QString();
        // What the start-up upgrade adds, an older file may lack.
        QTest::newRow("older file without the upgraded columns")
            << QStringLiteral("alter table tblsetting drop column latar1; alter table tblsetting drop column lain;"
                              "alter table ukuran3 drop column ttd_v; alter table ukuran3 drop column check9;");
        QTest::newRow("older file without the sex list") << QStringLiteral("drop table t_kelamin;");
        // Tables and columns the program does not know are no reason to refuse.
        QTest::newRow("extra table and column of its own")
            << QStringLiteral("create table notes (x text); alter table tblanggota add column hobby text;");
    }

    void checkAcceptsABackupOfTheProgram()
    {
        QFETCH(QString, change);
        const QString path = other(QStringLiteral("good.db"));
        QVERIFY(DbFiles::createFromSchema(path));
        if (!change.isEmpty())
            QVERIFY(DbFiles::exec(path, change));
        const Result<bool> checked = DatabaseFile::check(path);
        QVERIFY2(checked, qPrintable(checked.message()));
    }

    void copyHoldsCommittedRowsWhileTheProgramHasATransactionOpen()
    {
        Connection &db = BukaData::db();
        QVERIFY(db.execute(QStringLiteral("insert into tblanggota (NIS, nama) values ('2', 'Budi')")));
        // 'Budi' is committed before the transaction opens.
        QVERIFY(db.beginTrans());
        // This row exists only inside the open transaction, so a consistent copy must not hold it.
        QVERIFY(db.execute(QStringLiteral("insert into tblanggota (NIS, nama) values ('3', 'Half-done')")));

        const QString copy = other(QStringLiteral("out/base.db"));
        QVERIFY(QDir().mkpath(other(QStringLiteral("out"))));
        // The copy is taken while the program's transaction is still open.
        const Result<bool> copied = DatabaseFile::copyTo(live(), copy);
        QVERIFY2(copied, qPrintable(copied.message()));
        // After the copy, the rollback drops 'Half-done' from the live database too.
        QVERIFY(db.rollbackTrans());

        // DbFiles::column joins the values with commas, so the copy holds exactly the two
        // committed rows.
        QCOMPARE(DbFiles::column(copy, QStringLiteral("select nama from tblanggota order by id")),
                 QStringLiteral("Ani,Budi"));
        QCOMPARE(DbFiles::query(copy, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        // Nothing but the copy is left in the folder.
        QCOMPARE(QDir(other(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{"base.db"});
    }

    void copyReplacesAnEarlierCopyOnlyWhenItSucceeded()
    {
        const QString folder = other(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/base.db");
        // An earlier copy with its own row, 'Old', stands at the target before either attempt.
        QVERIFY(
            DbFiles::createFromSchema(copy, QStringLiteral("insert into tblanggota (NIS, nama) values ('9', 'Old');")));
        const QByteArray earlier = bytesOf(copy);

        // A source that is gone fails and leaves the earlier copy as it was.
        QVERIFY(!DatabaseFile::copyTo(other(QStringLiteral("nothing.db")), copy));
        // The failed attempt left the earlier copy byte for byte as it was.
        QCOMPARE(bytesOf(copy), earlier);

        // A successful copy replaces it, so only the live database's 'Ani' remains.
        QVERIFY(DatabaseFile::copyTo(live(), copy));
        QCOMPARE(DbFiles::column(copy, QStringLiteral("select nama from tblanggota")), QStringLiteral("Ani"));
    }

    void copyIntoAFolderThatCannotBeWrittenFails()
    {
        // Root may write anywhere, so the target's folder is a file instead.
        QFile blocker(other(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // No file can be created under a path whose folder is a regular file, whatever the user's
        // rights.
        const Result<bool> copied = DatabaseFile::copyTo(live(), other(QStringLiteral("blocked/base.db")));
        QVERIFY(!copied);
        // A failure must come with a message to show.
        QVERIFY(!copied.message().isEmpty());
    }

    void restoreReplacesTheLiveDatabaseAndReopensIt()
    {
        const QString backup = other(QStringLiteral("backup.db"));
        QVERIFY(DbFiles::createFromSchema(backup,
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');"
                                                         "insert into tblanggota (NIS, nama) values ('8', 'Dewi');")));
        // oldKept starts true so the test proves that a successful restore sets it false.
        bool oldKept = true;
        const Result<bool> restored = restoreFrom(backup, &oldKept);
        QVERIFY2(restored, qPrintable(restored.message()));
        QVERIFY(!oldKept);
        // Ordered by NIS, the first row is 'Citra', so the connection is on the restored file.
        auto rs = BukaData::db().openRecordset(QStringLiteral("select nama from tblanggota order by nis"));
        QVERIFY(rs);
        QCOMPARE(rs->field(0)->text(), QStringLiteral("Citra"));
        // The program writes on into the restored file.
        QVERIFY(BukaData::db().execute(QStringLiteral("insert into tblanggota (NIS, nama) values ('9', 'Eka')")));
        // Closing lets DbFiles read the file with the new row on disk.
        BukaData::closeDatabase();
        QCOMPARE(DbFiles::column(live(), QStringLiteral("select nama from tblanggota order by nis")),
                 QStringLiteral("Citra,Dewi,Eka"));
        // The backup itself still holds only its two rows: the program's later write went into the
        // live file, not into the backup.
        QCOMPARE(DbFiles::query(backup, QStringLiteral("select count(*) from tblanggota")), QStringLiteral("2"));
    }

    // The database a restore replaced stays beside it under a dated name, whole.
    void restoreKeepsTheReplacedDatabaseUnderADatedName()
    {
        const QString backup = other(QStringLiteral("backup.db"));
        QVERIFY(DbFiles::createFromSchema(backup,
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');")));
        const QByteArray before = bytesOf(live());
        QStringList kept;
        // The same backup is restored twice. The first round keeps the 'Ani' database, the second
        // keeps the first restore's 'Citra' database.
        for (int round = 0; round < 2; ++round) {
            QString keptAs;
            const Result<bool> restored = restoreFrom(backup, nullptr, &keptAs);
            QVERIFY2(restored, qPrintable(restored.message()));
            kept.append(keptAs);
        }
        BukaData::closeDatabase();
        // Eight date digits, six time digits and an optional numeric suffix used when the name is
        // already taken.
        const QRegularExpression dated(QStringLiteral("/database/base-before-restore-\\d{8}-\\d{6}(-\\d+)?\\.db$"));
        for (const QString &name : kept)
            QVERIFY2(dated.match(name).hasMatch(), qPrintable(name));
        QVERIFY(kept.at(0) != kept.at(1)); // a second restore never overwrites the first one's file
        // The first kept file is identical to the live database as it stood before any restore.
        QCOMPARE(bytesOf(kept.at(0)), before);
        QCOMPARE(DbFiles::column(kept.at(0), QStringLiteral("select nama from tblanggota")), QStringLiteral("Ani"));
        QCOMPARE(DbFiles::column(kept.at(1), QStringLiteral("select nama from tblanggota")), QStringLiteral("Citra"));
        QCOMPARE(DbFiles::column(live(), QStringLiteral("select nama from tblanggota")), QStringLiteral("Citra"));
        // The database folder holds the live file and the two kept files, nothing else, listed by
        // name.
        QStringList expected{"base.db", QFileInfo(kept.at(0)).fileName(), QFileInfo(kept.at(1)).fileName()};
        expected.sort();
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 expected);
    }

    void keptNameIsDatedAndNeverTaken()
    {
        // A fixed moment, so the expected name's date and time digits are known.
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
        const QString first = DatabaseRestore::keptName(when);
        QCOMPARE(first, m_folder->file(QStringLiteral("database/base-before-restore-20260304-050607.db")));
        // An empty file occupies the first name, so the second call must add "-2".
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(DatabaseRestore::keptName(when),
                 m_folder->file(QStringLiteral("database/base-before-restore-20260304-050607-2.db")));
    }

    // Another program holding the live database: the restore changes nothing and says why.
    void restoreRefusesWhileAnotherProgramHoldsTheDatabase()
    {
        const QString backup = other(QStringLiteral("backup.db"));
        QVERIFY(DbFiles::createFromSchema(backup,
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');")));
        const QByteArray before = bytesOf(live());
        {
            // A second connection, independent of the program's, on the same live file.
            Connection other;
            QVERIFY(other.openDatabase(live()));
            // The exclusive transaction holds the file, so the restore meets the lock after the
            // short busy wait set in initTestCase.
            QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
            // Both start opposite to what a refusal must leave, so the test proves the restore set
            // them.
            bool oldKept = false;
            QString keptAs = QStringLiteral("unset");
            const Result<bool> restored = restoreFrom(backup, &oldKept, &keptAs);
            QVERIFY(!restored);
            QCOMPARE(restored.message(), Connection::busyMessage());
            QVERIFY(oldKept);
            QCOMPARE(keptAs, QString());
            // The lock is released before this connection goes out of scope.
            QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
        }
        // The refused restore left the live bytes unchanged and made no kept file.
        QCOMPARE(bytesOf(live()), before);
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"base.db"});
        auto rs = BukaData::db().openRecordset(QStringLiteral("select nama from tblanggota"));
        QVERIFY2(rs, qPrintable(rs.message()));
        QCOMPARE(rs->field(0)->text(), QStringLiteral("Ani"));
    }

    void restoreUpgradesAnOlderFile()
    {
        const QString backup = other(QStringLiteral("old.db"));
        QVERIFY(DbFiles::createFromSchema(backup));
        // The backup lacks the columns the start-up upgrade adds, which check accepts as an older
        // file.
        for (const char *column : {"latar1", "latar2", "logo", "logo2", "ttd", "lain"})
            QVERIFY(DbFiles::exec(backup,
                                  QStringLiteral("alter table tblsetting drop column %1").arg(QLatin1String(column))));
        for (const char *column : {"ttd_v", "ttd_h", "ttd_w", "ttd_l", "ttd_t", "check9"})
            QVERIFY(
                DbFiles::exec(backup, QStringLiteral("alter table ukuran3 drop column %1").arg(QLatin1String(column))));

        QVERIFY(restoreFrom(backup));
        // These selects succeed only if the restore added the dropped columns back before
        // reopening.
        auto rs = BukaData::db().openRecordset(QStringLiteral("select latar1, lain from tblsetting"));
        QVERIFY2(rs, qPrintable(rs.message()));
        QVERIFY(BukaData::db().openRecordset(QStringLiteral("select ttd_v, check9 from ukuran3")));
    }

    void refusedRestoreKeepsTheLiveDatabase()
    {
        const QString backup = other(QStringLiteral("other.db"));
        // A database of another program, which check refuses because the student table is missing.
        QVERIFY(DbFiles::exec(backup, QStringLiteral("create table invoices (id integer);")));
        const QByteArray before = bytesOf(live());
        bool oldKept = false;
        // The refusal must leave the old database live and untouched.
        QVERIFY(!restoreFrom(backup, &oldKept));
        QVERIFY(oldKept);
        QCOMPARE(bytesOf(live()), before);
        auto rs = BukaData::db().openRecordset(QStringLiteral("select nama from tblanggota"));
        QVERIFY(rs);
        QCOMPARE(rs->field(0)->text(), QStringLiteral("Ani"));
    }

    // Every table and column, but not the rows a card is printed from: the
    // restore names the tables and changes nothing. Rows beside the ones read
    // (a second layout row, a second text row) are no reason to refuse.
    void restoreRefusesABackupWithoutItsCardLayout_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("lacking");
        // With every layout table empty, the message names all six, in this order.
        QTest::newRow("no layout rows at all")
            << QStringLiteral("delete from ukuran; delete from ukuran2; delete from ukuran3;"
                              "delete from templete; delete from templete2; delete from tblspasi;")
            << QStringLiteral("ukuran, ukuran2, ukuran3, templete, templete2, tblspasi");
        // Moving the only layout row to another key counts as lacking it.
        QTest::newRow("layout under another key")
            << QStringLiteral("update ukuran2 set idukuran = 2;") << QStringLiteral("ukuran2");
        QTest::newRow("no card texts") << QStringLiteral("delete from templete;") << QStringLiteral("templete");
        QTest::newRow("no separators") << QStringLiteral("delete from tblspasi;") << QStringLiteral("tblspasi");
        // An empty lacking list means the restore must succeed.
        QTest::newRow("extra rows beside the ones read")
            << QStringLiteral("insert into ukuran (idukuran) values (2); insert into templete (Label1) values ('x');")
            << QString();
    }

    void restoreRefusesABackupWithoutItsCardLayout()
    {
        QFETCH(QString, change);
        QFETCH(QString, lacking);
        const QString backup = other(QStringLiteral("backup.db"));
        // The row's change runs after the student insert, on a file otherwise built from the
        // schema.
        QVERIFY(DbFiles::createFromSchema(
            backup, QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');") + change));
        const QByteArray before = bytesOf(live());
        bool oldKept = false;
        const Result<bool> restored = restoreFrom(backup, &oldKept);
        // Reads whichever database is live after the attempt: 'Citra' if it succeeded, 'Ani' if it
        // was refused.
        const QString students =
            BukaData::db().openRecordset(QStringLiteral("select nama from tblanggota"))->field(0)->text();
        if (lacking.isEmpty()) {
            QVERIFY2(restored, qPrintable(restored.message()));
            QCOMPARE(students, QStringLiteral("Citra"));
            return;
        }
        QVERIFY(!restored);
        // The message is exact: the prefix followed by the lacking tables, separated by commas.
        QCOMPARE(restored.message(), QStringLiteral("Tabel tanpa baris pengaturan kartu: ") + lacking);
        QVERIFY(oldKept);
        QCOMPARE(students, QStringLiteral("Ani"));
        // Closing before the byte comparison, so the live file is read as it rests.
        BukaData::closeDatabase();
        QCOMPARE(bytesOf(live()), before);
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"base.db"});
    }

    void aJournalOfTheOldFileIsNotPlayedIntoTheNewOne()
    {
        // A journal that only the old file could use, left by a program killed mid-write.
        BukaData::closeDatabase();
        // A file beside the live database, under the name SQLite gives its rollback journal,
        // filled with 4096 bytes of filler.
        QFile junk(live() + QStringLiteral("-journal"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, '\x11'));
        junk.close();

        const QString backup = other(QStringLiteral("backup.db"));
        QVERIFY(DbFiles::createFromSchema(backup,
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');")));
        // The restore must succeed despite the leftover journal.
        QVERIFY(restoreFrom(backup));
        BukaData::closeDatabase();
        // An intact file holding only the backup's row shows that the leftover journal was not
        // applied to the new file.
        QCOMPARE(DbFiles::query(live(), QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(DbFiles::query(live(), QStringLiteral("select nama from tblanggota")), QStringLiteral("Citra"));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_DatabaseFile)
#include "tst_databasefile.moc"
