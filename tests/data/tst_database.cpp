/*
 * Tests of the database layer (Connection, recordsets, Transaction, BukaData's opening of base.db
 * and SchemaUpgrade) against a real SQLite file in a temporary folder. Most slots call
 * openFixture, which replaces m_folder, builds the database with optional extra SQL and opens it
 * through BukaData. cleanup then closes the database before dropping the folder, so each such slot
 * starts from the schema alone. Results are checked both through the layer and through the
 * folder's queryRaw, which reads the file without going through it. Some slots build their own
 * TestFolder instead; constructing one is enough for BukaData to look for base.db inside it.
 */
#include "ForkedCost.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/RowCursor.h"
#include "data/SchemaUpgrade.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <optional>
#include <sys/resource.h>

// The database layer on a program folder made from the shipped schema.
class tst_Database : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of the current slot, so the slot body can inspect the same file the layer
    // opened. openFixture replaces it on each call.
    std::unique_ptr<TestFolder> m_folder;

    // Stops the whole run with qFatal, not just this slot, when the fixture cannot be made or
    // opened. Returns BukaData's shared connection, so every statement in the test runs where the
    // program's own code would.
    Connection &openFixture(const QString &extraSql = QString())
    {
        m_folder = std::make_unique<TestFolder>();
        if (!m_folder->createDatabase(extraSql))
            qFatal("fixture database could not be made");
        if (!BukaData::OpenDatabaseFile())
            qFatal("fixture database could not be opened");
        return BukaData::db();
    }

    static QStringList columnsOf(Connection &c, const QString &table)
    {
        QStringList names;
        auto rs = c.openRecordset(QStringLiteral("select name from pragma_table_info(?)"), {table});
        for (; rs && !rs->eof(); rs->moveNext())
            names.append(rs->field(0)->text());
        return names;
    }

private slots:
    // The lock tests hold the database on purpose: a short wait is enough to meet it.
    void initTestCase() { Connection::setBusyWaitMs(10); }
    // Clears any failure handler a slot installed. Such a handler captures that slot's locals by
    // reference, and it must not be called after those locals are gone.
    void init() { BukaData::setOpenFailureHandler({}); }
    // The database is closed before the folder is released, so no connection is left on a file in
    // a folder that is going away.
    void cleanup()
    {
        BukaData::closeDatabase();
        m_folder.reset();
    }

    void namesMatchWithoutRegardToCase()
    {
        // The fixture writes lower-case table and column names while the query uses other cases.
        // Each lookup below uses yet another case and still resolves.
        Connection &c = openFixture(QStringLiteral("insert into tblanggota (NIS, kelas) values ('1', '7A');"));
        auto rs = c.openRecordset(QStringLiteral("select KELAS, nis from TblAnggota"));
        QVERIFY2(rs, qPrintable(rs.message()));
        QCOMPARE(rs->field(QStringLiteral("kelas"))->text(), QStringLiteral("7A"));
        QCOMPARE(rs->field(QStringLiteral("NIS"))->text(), QStringLiteral("1"));
        // ordinal gives the position in the select list (KELAS first), not in the table
        // definition.
        QCOMPARE(rs->ordinal(QStringLiteral("Kelas")), 0);
    }

    void recordsetStandsOnFirstRowAndEndsAfterLast()
    {
        Connection &c = openFixture(QStringLiteral("insert into t_kelas (kelas) values ('B');"
                                                   "insert into t_kelas (kelas) values ('A');"));
        // An empty result still opens successfully but is at eof at once. Reading a field there
        // fails instead of giving null.
        auto empty = c.openRecordset(QStringLiteral("select * from t_kelas where kelas = 'none'"));
        QVERIFY(empty);
        QVERIFY(empty->eof());
        QVERIFY(!empty->field(QStringLiteral("kelas")));

        // Rows were inserted as B then A, so `order by 1` proves that the order comes from the
        // query.
        auto rs = c.openRecordset(QStringLiteral("select kelas from t_kelas order by 1"));
        QVERIFY(!rs->eof());
        QCOMPARE(rs->field(0)->text(), QStringLiteral("A"));
        rs->moveNext();
        QCOMPARE(rs->field(0)->text(), QStringLiteral("B"));
        rs->moveNext();
        QVERIFY(rs->eof());
        // moveFirst rewinds from eof back to the first row.
        rs->moveFirst();
        QCOMPARE(rs->field(0)->text(), QStringLiteral("A"));
    }

    void joinedCardTextsKeepDefinitionOrder()
    {
        Connection &c = openFixture();
        // The templete column names come from the schema, so the test fixes only their count (30),
        // not their spelling.
        const QStringList templete = columnsOf(c, QStringLiteral("templete"));
        const QStringList templete2 = columnsOf(c, QStringLiteral("templete2"));
        QCOMPARE(templete.size(), 30);
        QVERIFY(templete2.size() >= 6);
        QVERIFY(
            c.execute(QStringLiteral("update templete2 set %1 = ?").arg(templete2.at(5)), {QStringLiteral("Ekstra")}));

        auto rs = c.openRecordset(QStringLiteral("select * from templete,templete2"));
        QVERIFY2(rs, qPrintable(rs.message()));
        QCOMPARE(rs->recordCount(), 1);
        // A joined select lists every column of both tables, first table first.
        QCOMPARE(rs->fieldCount(), templete.size() + templete2.size());
        for (int i = 0; i < templete.size(); ++i)
            QCOMPARE(rs->fieldName(i), templete.at(i));
        // Index 35 is the 30 templete columns plus index 5 in templete2, the column set to
        // "Ekstra" above.
        QCOMPARE(rs->fieldName(35), templete2.at(5));
        QCOMPARE(rs->field(35)->text(), QStringLiteral("Ekstra"));
        // names resolve in either table
        QVERIFY(rs->field(QStringLiteral("label5")));
        // Upper-casing a templete2 name still finds it, so case-insensitive lookup also reaches
        // the second table of a join.
        QVERIFY(rs->field(templete2.at(0).toUpper()));
        // A result drawn from two tables cannot be written back.
        QVERIFY(!rs->isUpdatable());
    }

    void valueNullAndFailureAreDistinct()
    {
        Connection &c = openFixture(QStringLiteral("insert into tblanggota (NIS, nama) values ('00123', NULL);"));
        auto rs = c.openRecordset(QStringLiteral("select * from tblanggota"));
        const Result<Value> nis = rs->field(QStringLiteral("nis"));
        QVERIFY(nis);
        QCOMPARE(nis->type(), Value::Type::Text);
        // Failure, null and value are three separate outcomes: nama is a successful read of null,
        // while the next three reads fail.
        QCOMPARE(nis->text(), QStringLiteral("00123")); // text affinity keeps the zeros
        const Result<Value> nama = rs->field(QStringLiteral("nama"));
        QVERIFY(nama);
        QVERIFY(nama->isNull());
        QVERIFY(!rs->field(QStringLiteral("no_such_column")));
        QVERIFY(!rs->field(99));
        rs->moveNext();
        // Once moveNext has passed the only row, even a column that exists fails to read.
        QVERIFY(!rs->field(QStringLiteral("nis")));
    }

    void bitReadsAsBooleanAndIntegerAsNumber()
    {
        Connection &c = openFixture();
        // The stored 1 and 0 are expected back as Boolean true and false, and 1234 as an Integer.
        QVERIFY(c.execute(QStringLiteral("update ukuran set PhotoShow = 1, PhotoB = 0, PhotoTop = 1234")));
        auto rs = c.openRecordset(QStringLiteral("select PhotoShow, PhotoB, PhotoTop from ukuran where idukuran = 1"));
        QVERIFY2(rs, qPrintable(rs.message()));
        QCOMPARE(rs->field(0)->type(), Value::Type::Boolean);
        QCOMPARE(rs->field(0)->boolean(), true);
        QCOMPARE(rs->field(1)->boolean(), false);
        QCOMPARE(rs->field(2)->type(), Value::Type::Integer);
        QCOMPARE(rs->field(2)->integer(), qint64(1234));
    }

    void addNewAndEditStoreRows()
    {
        Connection &c = openFixture();
        {
            // The fixture holds at most one tblspasi row. This block ends the first recordset
            // before the table is emptied.
            auto rs = c.openRecordset(QStringLiteral("select * from tblspasi"));
            QVERIFY(rs->isUpdatable());
            QVERIFY(rs->eof() || rs->recordCount() == 1);
        }
        QVERIFY(c.execute(QStringLiteral("delete from tblspasi")));
        auto rs = c.openRecordset(QStringLiteral("select * from tblspasi"));
        QVERIFY(rs->eof());
        // addNew works on an empty result and starts a row that update later inserts.
        QVERIFY(rs->addNew());
        QVERIFY(rs->setField(QStringLiteral("TEXT5_0"), QStringLiteral(":")));
        // The apostrophe is stored intact, and setField matches column names in any case.
        QVERIFY(rs->setField(QStringLiteral("text5_8"), QStringLiteral("it's")));
        QVERIFY2(rs->update(), qPrintable(rs->update().message()));
        // queryRaw reads the file directly, so this confirms what was written rather than what the
        // recordset remembers.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select text5_0 || '|' || text5_8 from tblspasi")),
                 QStringLiteral(":|it's"));

        // Without addNew, setField and update change the current row in place; the count below
        // stays 1.
        auto again = c.openRecordset(QStringLiteral("select * from tblspasi"));
        QVERIFY(again->setField(QStringLiteral("text5_0"), QStringLiteral("=")));
        QVERIFY(again->update());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) || text5_0 from tblspasi")), QStringLiteral("1="));
        // Setting a column the result lacks is refused.
        QVERIFY(!again->setField(QStringLiteral("nope"), 1));
    }

    // After setField + update the recordset reads what a fresh query gives.
    void storedRowReadsBackLikeAFreshQuery_data()
    {
        QTest::addColumn<QString>("sql");
        // Two ways to find the row again: by a selected rowid, or by matching the values that were
        // read.
        QTest::newRow("row id selected") << QStringLiteral("select rowid, check9, ttd_h, ttd_v from ukuran3");
        QTest::newRow("no row id, found by its values") << QStringLiteral("select * from ukuran3");
    }

    void storedRowReadsBackLikeAFreshQuery()
    {
        QFETCH(QString, sql);
        // Doubles the single row, copying only check9 and ttd_v, so every other column of the new
        // row takes its default.
        Connection &c =
            openFixture(QStringLiteral("update ukuran3 set check9 = -1, ttd_v = 'True';"
                                       "insert into ukuran3 (check9, ttd_v) select check9, ttd_v from ukuran3;"));
        auto rs = c.openRecordset(sql);
        QVERIFY2(rs && rs->isUpdatable(), qPrintable(rs.message()));
        rs->moveNext(); // the second row: without a row id it is told from the first by ttd_h alone
        QVERIFY(rs->setField(QStringLiteral("check9"), 0));
        // The text "-1" is stored in a bit column and "0120" in an integer column. The checks
        // below expect true and 120, so they see the column's conversion, not the text as it was
        // set.
        QVERIFY(rs->setField(QStringLiteral("ttd_v"), QStringLiteral("-1")));
        QVERIFY(rs->setField(QStringLiteral("ttd_h"), QStringLiteral("0120")));
        const Result<bool> stored = rs->update();
        QVERIFY2(stored, qPrintable(stored.message()));

        auto fresh = c.openRecordset(sql);
        fresh->moveNext();
        for (const char *name : {"check9", "ttd_v", "ttd_h"}) {
            const QString column = QString::fromLatin1(name);
            // The updated recordset must hold what a fresh query reads, so after update it shows
            // the stored row rather than the values passed to setField.
            QCOMPARE(rs->field(column).value(), fresh->field(column).value());
        }
        QCOMPARE(rs->field(QStringLiteral("check9"))->type(), Value::Type::Boolean);
        QCOMPARE(rs->field(QStringLiteral("check9"))->boolean(), false);
        QCOMPARE(rs->field(QStringLiteral("ttd_v"))->boolean(), true);
        QCOMPARE(rs->field(QStringLiteral("ttd_h"))->integer(), qint64(120));
        // only the second row changed
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select group_concat(check9, ',') from ukuran3")),
                 QStringLiteral("-1,0"));

        // a new row reads back its defaults and its key
        auto kelas = c.openRecordset(QStringLiteral("select * from t_kelas"));
        QVERIFY(kelas->addNew());
        QVERIFY(kelas->setField(QStringLiteral("kelas"), 7));
        QVERIFY(kelas->update());
        // The integer 7 comes back as the text "7" because kelas has text affinity.
        QCOMPARE(kelas->field(QStringLiteral("kelas"))->text(), QStringLiteral("7")); // text affinity
        // After the insert, the recordset also carries the key the database assigned, read back as
        // an integer.
        QCOMPARE(kelas->field(QStringLiteral("id"))->integer(),
                 m_folder->queryRaw(QStringLiteral("select id from t_kelas")).toLongLong());
    }

    void editOfARowDeletedMeanwhileFails()
    {
        Connection &c = openFixture(QStringLiteral("insert into t_kelas (kelas) values ('7A');"));
        // `select *` includes the key column. byValue selects only kelas, so its row must be found
        // by value.
        auto byKey = c.openRecordset(QStringLiteral("select * from t_kelas"));
        auto byValue = c.openRecordset(QStringLiteral("select kelas from t_kelas"));
        QVERIFY(c.execute(QStringLiteral("delete from t_kelas")));
        QVERIFY(byKey->setField(QStringLiteral("kelas"), QStringLiteral("7B")));
        QVERIFY(!byKey->update());
        QVERIFY(byValue->setField(QStringLiteral("kelas"), QStringLiteral("7B")));
        // Both ways of finding the row fail once it is gone, and neither inserts a replacement;
        // the count stays 0.
        QVERIFY(!byValue->update());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("0"));
    }

    void failuresKeepTheEngineCode()
    {
        Connection &c = openFixture();
        const Result<int> missing = c.execute(QStringLiteral("select * from no_table"));
        // SQLite's primary code is kept, while the message is the layer's Indonesian text with no
        // SQLite English.
        QCOMPARE(missing.code(), 1); // SQLITE_ERROR
        QVERIFY2(missing.message().startsWith(QLatin1String("Database tidak dapat menjalankan perintah")) &&
                     !missing.message().contains(QLatin1String("no such table")),
                 qPrintable(missing.message()));
        QVERIFY(c.execute(QStringLiteral("create table u (x text unique)")));
        QVERIFY(c.execute(QStringLiteral("insert into u values ('a')")));
        const Result<int> duplicate = c.execute(QStringLiteral("insert into u values ('a')"));
        QVERIFY(!duplicate);
        // The extended code 2067 is kept rather than the primary constraint code 19, so callers
        // can tell a unique clash from other constraint faults.
        QCOMPARE(duplicate.code(), 2067); // SQLITE_CONSTRAINT_UNIQUE
        // Told in Indonesian, with the file: SQLite's own words are English.
        QVERIFY2(duplicate.message().startsWith(QLatin1String("Data yang sama sudah ada di database")) &&
                     duplicate.message().contains(QLatin1String("base.db")) &&
                     !duplicate.message().contains(QLatin1String("UNIQUE")),
                 qPrintable(duplicate.message()));
    }

    // What the layer finds wrong itself reaches the clerk in Indonesian, naming the table, the
    // column and the database file it concerns; each keeps the code its callers test.
    void ownFaultsAreToldInIndonesian_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("named"); // besides the database file
        // Code 0 marks faults the layer finds itself. Rows coded 21 (SQLITE_MISUSE) and 25
        // (SQLITE_RANGE) keep the engine's codes.
        QTest::newRow("a column the result lacks") << "name" << 0 << QStringList{"\"no_such\"", "tabel tblanggota"};
        // t_kelas has two columns (id and kelas), hence "2 kolom" next to the requested position
        // 99.
        QTest::newRow("a column past the last") << "ordinal" << 0 << QStringList{"99", "tabel t_kelas", "2 kolom"};
        QTest::newRow("a read past the last row") << "past" << 0 << QStringList{"\"nama\"", "tabel tblanggota"};
        QTest::newRow("a value set in an empty result") << "empty" << 0 << QStringList{"\"kelas\"", "tabel t_kelas"};
        QTest::newRow("a row added to two tables") << "joined" << 0 << QStringList{"tabel templete dan templete2"};
        QTest::newRow("a value set on a count") << "count" << 0 << QStringList{"hasil perintah baca"};
        QTest::newRow("a row deleted since it was read") << "gone" << 0 << QStringList{"tabel t_kelas"};
        QTest::newRow("an empty statement") << "blank" << 21 << QStringList{};
        QTest::newRow("a second statement") << "second" << 21 << QStringList{};
        // The statement has one placeholder and no values are given.
        QTest::newRow("too few values") << "values" << 25 << QStringList{"memerlukan 1 nilai", "diberi 0"};
        QTest::newRow("a change opened as a recordset") << "change" << 21 << QStringList{};
        QTest::newRow("a change read row by row") << "rows" << 21 << QStringList{};
    }

    void ownFaultsAreToldInIndonesian()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QStringList, named);
        Connection &c = openFixture(QStringLiteral("insert into tblanggota (NIS, nama) values ('1', 'Ani');"
                                                   "insert into t_kelas (kelas) values ('7A');"));
        // Turns any Result into nullopt on success, or into its message and code on failure. Being
        // generic, it serves the Value, bool, int and Recordset results of the branches alike.
        auto said = [](const auto &result) {
            return result ? std::optional<QPair<QString, int>>()
                          : std::optional<QPair<QString, int>>({result.message(), result.code()});
        };
        std::optional<QPair<QString, int>> failed;
        if (fault == QLatin1String("name")) {
            failed =
                said(c.openRecordset(QStringLiteral("select * from tblanggota"))->field(QStringLiteral("no_such")));
        } else if (fault == QLatin1String("ordinal")) {
            failed = said(c.openRecordset(QStringLiteral("select * from t_kelas"))->field(99));
        } else if (fault == QLatin1String("past")) {
            Result<Recordset> rs = c.openRecordset(QStringLiteral("select * from tblanggota"));
            // tblanggota holds one row, so a single moveNext leaves the recordset at eof.
            rs->moveNext();
            failed = said(rs->field(QStringLiteral("nama")));
        } else if (fault == QLatin1String("empty")) {
            Result<Recordset> rs = c.openRecordset(QStringLiteral("select * from t_kelas where kelas = 'none'"));
            failed = said(rs->setField(QStringLiteral("kelas"), QStringLiteral("7B")));
        } else if (fault == QLatin1String("joined")) {
            failed = said(c.openRecordset(QStringLiteral("select * from templete, templete2"))->addNew());
        } else if (fault == QLatin1String("count")) {
            Result<Recordset> rs = c.openRecordset(QStringLiteral("select count(*) as n from tblanggota"));
            failed = said(rs->setField(QStringLiteral("n"), 2));
        } else if (fault == QLatin1String("gone")) {
            Result<Recordset> rs = c.openRecordset(QStringLiteral("select * from t_kelas"));
            // The row is deleted after it was read. setField still succeeds, and only update finds
            // it gone.
            QVERIFY(c.execute(QStringLiteral("delete from t_kelas")));
            QVERIFY(rs->setField(QStringLiteral("kelas"), QStringLiteral("7B")));
            failed = said(rs->update());
        } else if (fault == QLatin1String("blank")) {
            failed = said(c.execute(QStringLiteral("  ")));
        } else if (fault == QLatin1String("second")) {
            // The first statement alone would succeed; the text is refused because a second one
            // follows.
            failed = said(c.execute(QStringLiteral("delete from t_kelas where kelas = 'none'; drop table tblanggota")));
        } else if (fault == QLatin1String("values")) {
            failed = said(c.execute(QStringLiteral("insert into t_kelas (kelas) values (?)")));
        } else if (fault == QLatin1String("change")) {
            failed = said(c.openRecordset(QStringLiteral("delete from t_kelas")));
        } else {
            // forEachRow refuses a change even with a callback that does nothing.
            failed = said(c.forEachRow(QStringLiteral("delete from t_kelas"), {}, [](const RowCursor &) {}));
        }
        // Every branch must end in a failure; a success leaves failed empty.
        QVERIFY2(failed, "no failure");
        QString message = failed->first;
        // The message is printed so that its wording shows in the test log.
        qInfo("%s", qPrintable(message));
        QCOMPARE(failed->second, code);
        for (const QString &name : named)
            QVERIFY2(message.contains(name), qPrintable(name));
        // The file, named as the program shows paths; then no word of the engine's English is left.
        const QString file = QDir::toNativeSeparators(m_folder->file(QStringLiteral("database/base.db")));
        QVERIFY2(message.contains(file), qPrintable(file));
        // The path is removed before the word scan, so letters in the temporary folder's name
        // cannot match an English word.
        message.remove(file);
        // Word boundaries and case-insensitive matching catch English words anywhere in the
        // message, but not inside Indonesian words.
        static const QRegularExpression english(
            QStringLiteral("\\b(item|cannot|found|collection|either|bof|eof|true|current|record|deleted|recordset|"
                           "updated?|updating|empty|statement|characters|after|end|wrong|number|parameters|given|"
                           "only|query|read|row|located|values|changed|since|last)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch word = english.match(message);
        QVERIFY2(!word.hasMatch(), qPrintable(word.captured()));
    }

    void failedUpdateStoresNothing()
    {
        Connection &c = openFixture();
        // A row is added to t_kelas, then the table is dropped before update, so storing the
        // pending row must fail.
        auto rs = c.openRecordset(QStringLiteral("select * from t_kelas"));
        QVERIFY(rs->addNew());
        QVERIFY(rs->setField(QStringLiteral("kelas"), QStringLiteral("7A")));
        QVERIFY(c.execute(QStringLiteral("drop table t_kelas")));
        QVERIFY(!rs->update());
    }

    void recordsetOutlivesReplacedConnection()
    {
        Connection &c = openFixture(QStringLiteral("insert into t_kelas (kelas) values ('X1');"));
        auto rs = c.openRecordset(QStringLiteral("select kelas from t_kelas"));
        // Holds the old connection object while OpenDatabaseFile replaces it with a new one.
        auto before = BukaData::dbConnection();
        QVERIFY(BukaData::OpenDatabaseFile());
        QVERIFY(BukaData::dbConnection() != before);
        // Once the test's own handle on the old connection is released too, the recordset opened
        // on it must still read its row.
        before.reset();
        QCOMPARE(rs->field(QStringLiteral("kelas"))->text(), QStringLiteral("X1"));
        // the next statement runs on the new connection
        QVERIFY(
            BukaData::db().execute(QStringLiteral("insert into t_kelas (kelas) values (?)"), {QStringLiteral("X2")}));
        // 2 counts the fixture's X1 and the X2 inserted through the new connection.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("2"));
    }

    // Each value carries quotes, SQL keywords or non-ASCII text that would change the statement if
    // it were pasted in.
    void boundValuesNeverChangeTheStatement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("or-true") << QStringLiteral("x' OR '1'='1");
        QTest::newRow("semicolon") << QStringLiteral("a'; delete from tblanggota; --");
        QTest::newRow("unicode") << QStringLiteral("Çelik Ñandú 山田");
    }

    void boundValuesNeverChangeTheStatement()
    {
        QFETCH(QString, value);
        Connection &c = openFixture(QStringLiteral("insert into tblanggota (NIS, nama) values ('keep', 'Keep');"));
        // The same value fills both NIS and nama through placeholders.
        QVERIFY(c.execute(QStringLiteral("insert into tblanggota (NIS, nama) values (?, ?)"), {value, value}));
        auto found = c.openRecordset(QStringLiteral("select * from tblanggota where NIS = ?"), {value});
        QCOMPARE(found->recordCount(), 1);
        QCOMPARE(found->field(QStringLiteral("nama"))->text(), value);
        // The int result of execute is the number of rows changed; exactly one is expected.
        const Result<int> deleted = c.execute(QStringLiteral("delete from tblanggota where NIS = ?"), {value});
        QCOMPARE(deleted.value(), 1);
        // Only the fixture's "keep" row remains, so no value ran as SQL against other rows.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select group_concat(NIS) from tblanggota")),
                 QStringLiteral("keep"));
    }

    void secondStatementIsRefused()
    {
        Connection &c = openFixture(QStringLiteral("insert into t_kelas (kelas) values ('A');"));
        // Neither execute nor openRecordset runs any part of two-statement text, while a single
        // statement ending in a semicolon is accepted.
        QVERIFY(!c.execute(QStringLiteral("delete from t_kelas where kelas = 'none'; drop table tblanggota")));
        QVERIFY(!c.openRecordset(QStringLiteral("select * from t_kelas; delete from t_kelas")));
        QVERIFY(c.execute(QStringLiteral("delete from t_kelas where kelas = 'none';")));
        // tblanggota still exists (count 0) and t_kelas still holds its row, so neither refused
        // second statement ran.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("0"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("1"));
    }

    void sqlFormsTheProgramUses_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected"); // first column of each row, joined by "|"
        // 7B is inserted twice, so Distinct has a duplicate to remove, and `order By 1` sorts the
        // two rows that remain.
        QTest::newRow("distinct order by position")
            << QStringLiteral("Select Distinct kelas From t_kelas order By 1") << QStringLiteral("7A|7B");
        // Wulan matches '%an%' and Budi matches NIS '3%'. Andi matches '%an%' regardless of case
        // but is in 7A, so only Budi and Wulan remain, sorted by name.
        QTest::newRow("like and or") << QStringLiteral("select nama from tblanggota where (nama like '%an%' or NIS "
                                                       "like '3%') and kelas2 = '7B' order by nama")
                                     << QStringLiteral("Budi|Wulan");
        // Two fixture members have status '0' (Wulan and Budi), so the count over the sub-query is
        // 2.
        QTest::newRow("sub-query in from")
            << QStringLiteral("select count(*) from (select * from tblanggota where status = '0')")
            << QStringLiteral("2");
        QTest::newRow("like ignores case")
            << QStringLiteral("select nama from tblanggota where nama like 'bUD%'") << QStringLiteral("Budi");
    }

    void sqlFormsTheProgramUses()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // One insert writes `)VALUES(` with no blanks, so the fixture itself uses that form.
        Connection &c = openFixture(QStringLiteral(
            "insert into t_kelas (kelas) values ('7B'); insert into t_kelas (kelas) values ('7A');"
            "insert into t_kelas (kelas) values ('7B');"
            "insert into tblanggota (NIS, nama, kelas2, status)VALUES( '1', 'Wulan', '7B', '0');"
            "insert into tblanggota (NIS, nama, kelas2, status) values ('3', 'Budi', '7B', '0');"
            "insert into tblanggota (NIS, nama, kelas2, status) values ('4', 'Andi', '7A', 'Tercetak');"));
        auto rs = c.openRecordset(sql);
        QVERIFY2(rs, qPrintable(rs.message()));
        QStringList got;
        for (; !rs->eof(); rs->moveNext())
            got.append(rs->field(0)->displayText());
        QCOMPARE(got.join(QLatin1Char('|')), expected);
    }

    void bracketedUpdateAndInsertWithoutBlank()
    {
        Connection &c = openFixture(QStringLiteral("insert into tblanggota (NIS, status) values ('9', '0');"));
        // Square brackets quote table and column names, which SQLite accepts as identifier quotes.
        QVERIFY(c.execute(QStringLiteral("update [tblanggota] set [status] = ? where [NIS] = ?"),
                          {QStringLiteral("Tercetak"), QStringLiteral("9")}));
        QVERIFY(c.execute(QStringLiteral("insert into t_kelas (kelas)VALUES(?)"), {QStringLiteral("8C")}));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select status from tblanggota")), QStringLiteral("Tercetak"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select kelas from t_kelas")), QStringLiteral("8C"));
    }

    void transactionsBracketInserts()
    {
        Connection &c = openFixture();
        // All 100 inserts run inside one transaction and are in the file only after commitTrans.
        QVERIFY(c.beginTrans());
        for (int i = 0; i < 100; ++i)
            QVERIFY(c.execute(QStringLiteral("insert into t_kelas (kelas) values (?)"), {QString::number(i)}));
        QVERIFY(c.commitTrans());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("100"));
    }

    // A statement run again with the same text is prepared once: every run takes its
    // own values, and a refused run or a changed table leaves the next run whole.
    void theSameStatementAgainTakesItsOwnValues()
    {
        Connection &c = openFixture();
        // The same text is run several times; the comment above describes how it is prepared.
        const QString insert = QStringLiteral("insert into tblanggota (NIS, nama) values (?, ?)");
        QVERIFY(c.execute(insert, {QStringLiteral("1"), QStringLiteral("Ani")}));
        QVERIFY(c.execute(insert, {QStringLiteral("2"), Value()}));
        // One value for two placeholders gives SQLITE_RANGE, and nothing is stored for NIS 3.
        QCOMPARE(c.execute(insert, {QStringLiteral("3")}).code(), 25); // SQLITE_RANGE: too few values
        // The unique index is added after the insert was first prepared, so the next run must see
        // it.
        QVERIFY(c.execute(QStringLiteral("create unique index nis_once on tblanggota (NIS)")));
        QVERIFY(!c.execute(insert, {QStringLiteral("1"), QStringLiteral("Again")}));
        QVERIFY(c.execute(QStringLiteral("alter table tblanggota add column extra text")));
        // Even after the table gained a column, the same text still inserts a row.
        QVERIFY(c.execute(insert, {QStringLiteral("4"), QStringLiteral("Dewi")}));
        // The expected text traces every run: 1 and 2 stored (2 with null nama, shown as '-'), 3
        // refused for too few values, the second 1 refused by the index, and 4 stored after the
        // column was added.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select group_concat(NIS || ':' || ifnull(nama, '-'), ' ') "
                                                   "from (select * from tblanggota order by NIS)")),
                 QStringLiteral("1:Ani 2:- 4:Dewi"));
    }

    void transactionGuardRollsBackUnlessCommitted()
    {
        Connection &c = openFixture();
        const auto insert = [&](const QString &kelas) {
            return bool(c.execute(QStringLiteral("insert into t_kelas (kelas) values (?)"), {kelas}));
        };
        {
            // Leaving this block without commit must roll back, so "dropped" is not stored.
            Transaction t(c);
            QVERIFY2(t.began(), qPrintable(t.error()));
            QVERIFY(insert(QStringLiteral("dropped")));
            // a second guard on the same connection cannot begin while one is open
            Transaction inner(c);
            QVERIFY(!inner.began());
            QVERIFY(!inner.error().isEmpty());
            QVERIFY(!inner.commit());
        }
        // Destroying both guards leaves no transaction open on the connection.
        QVERIFY(!c.inTransaction());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("0"));
        {
            Transaction t(c);
            QVERIFY(insert(QStringLiteral("kept")));
            QVERIFY(t.commit());
            // A second commit on the same guard fails instead of committing again.
            QVERIFY(!t.commit()); // once only
        }
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select group_concat(kelas) from t_kelas")), QStringLiteral("kept"));

        // Once the database is closed, db() still returns a connection, but a guard on it cannot
        // begin or commit.
        BukaData::closeDatabase();
        Transaction closed(BukaData::db());
        QVERIFY(!closed.began());
        QVERIFY(!closed.commit());
    }

    void missingDatabaseIsReportedOnceAndNeverCreated()
    {
        // No database is made in this folder, and m_folder stays empty for this slot.
        TestFolder folder; // no database made
        QStringList reported;
        // The handler captures reported by reference; init clears it before the next slot.
        BukaData::setOpenFailureHandler([&](const QString &e) { reported.append(e); });
        QVERIFY(!BukaData::OpenDatabaseFile());
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("base.db")));
        // A failed open must not leave a new empty file behind.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("database/base.db"))));
        // The path is recorded even though the open failed, so later messages can name it.
        QCOMPARE(BukaData::dbPath(), folder.file(QStringLiteral("database/base.db")));
        // every statement on the unopened connection fails, saying so in Indonesian with the file
        const Result<int> refused = BukaData::db().execute(QStringLiteral("select 1"));
        QVERIFY(!refused);
        QVERIFY2(refused.message().startsWith(
                     QStringLiteral("Database %1 tidak terbuka.")
                         .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("database/base.db"))))),
                 qPrintable(refused.message()));
        QVERIFY(!BukaData::db().openRecordset(QStringLiteral("select 1")));
        // Neither upgrade step adds anything on the unopened connection.
        QCOMPARE(SchemaUpgrade::TambahField(BukaData::db()) + SchemaUpgrade::TambahField2(BukaData::db()), 0);
        // Statements on the unopened connection do not call the handler again: the one report
        // comes from OpenDatabaseFile.
        QCOMPARE(reported.size(), 1);
    }

    void damagedDatabaseFailsAtOpen()
    {
        TestFolder folder;
        QFile f(folder.file(QStringLiteral("database/base.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' is not a valid SQLite file, so opening must fail and fill in the error
        // text.
        f.write(QByteArray(4096, 'x'));
        f.close();
        QString error;
        QVERIFY(!BukaData::OpenDatabaseFile(&error));
        QVERIFY(!error.isEmpty());
    }

    void upgradeAddsMissingColumnsWithTheirTypes()
    {
        m_folder = std::make_unique<TestFolder>();
        // An old file: the two tables without the columns the upgrade adds.
        QVERIFY(m_folder->execRaw(
            QStringLiteral("create table tblsetting (id integer primary key); insert into tblsetting (id) values (1);"
                           "create table ukuran3 (idukuran integer); insert into ukuran3 values (1);")));
        QVERIFY(BukaData::OpenDatabaseFile());
        Connection &c = BukaData::db();
        QCOMPARE(SchemaUpgrade::TambahField(c), 1);
        QCOMPARE(SchemaUpgrade::TambahField2(c), 11);

        auto types = [&](const QString &table) {
            QStringList out;
            auto rs = c.openRecordset(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
            for (; !rs->eof(); rs->moveNext())
                out.append(rs->field(0)->text() + QLatin1Char(':') + rs->field(1)->text());
            return out.join(QLatin1Char(',')).toLower();
        };
        // The added columns follow the existing ones in this order with these declared types. The
        // types are lower-cased before comparison.
        QCOMPARE(types(QStringLiteral("tblsetting")),
                 QStringLiteral("id:integer,latar1:text(100),latar2:text(100),logo:text(100),logo2:text(100),"
                                "ttd:text(100),lain:text(100)"));
        QCOMPARE(types(QStringLiteral("ukuran3")),
                 QStringLiteral("idukuran:integer,ttd_v:bit,ttd_h:integer,ttd_w:integer,ttd_l:integer,"
                                "ttd_t:integer,check9:bit"));
        // Each table has one row, so the cross join gives one row. Columns added to existing rows
        // start as null.
        auto rs = c.openRecordset(QStringLiteral("select latar1, ttd_v from tblsetting, ukuran3"));
        QVERIFY(rs->field(0)->isNull());
        QVERIFY(rs->field(1)->isNull());
    }

    // A file made by an older build gains what the current schema adds, and keeps its data.
    void olderFileGainsWhatTheSchemaAdds()
    {
        // Removes three things the schema has: one tblspasi column, one templete2 column and the
        // whole t_kelamin table. Other fixture data is changed so that keeping it can be checked.
        Connection &c = openFixture(
            QStringLiteral("insert into t_kelas (kelas) values ('7A'); update ukuran set PhotoLeft = 100;"
                           "alter table tblspasi drop column text5_8; alter table templete2 drop column Label28;"
                           "drop table t_kelamin;"));
        QVERIFY(!columnsOf(c, QStringLiteral("tblspasi")).contains(QStringLiteral("text5_8"), Qt::CaseInsensitive));
        // 3 matches the three removed items.
        QCOMPARE(SchemaUpgrade::addMissingFromSchema(c), 3);

        // A second folder holds a database made from the current schema, for comparison.
        TestFolder current;
        QVERIFY(current.createDatabase());
        // Compares each column's name, type and default between the upgraded file and the current
        // schema.
        const QString schemaOf =
            QStringLiteral("select group_concat(name || ' ' || type || ' ' || ifnull(dflt_value, ''), ',') "
                           "from pragma_table_info('%1')");
        for (const char *table : {"tblspasi", "templete2", "t_kelamin"}) {
            const QString sql = schemaOf.arg(QLatin1String(table));
            QCOMPARE(m_folder->queryRaw(sql), current.queryRaw(sql));
        }
        // The restored column holds the same value in the existing row as a freshly made file.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select text5_8 from tblspasi")),
                 current.queryRaw(QStringLiteral("select text5_8 from tblspasi")));
        // The re-created table also gets the rows the schema puts in it.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelamin")),
                 current.queryRaw(QStringLiteral("select count(*) from t_kelamin")));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select kelas from t_kelas")), QStringLiteral("7A"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select PhotoLeft from ukuran")), QStringLiteral("100"));
        QCOMPARE(SchemaUpgrade::addMissingFromSchema(c), 0); // once only

        // Schema text that cannot be parsed gives -1 rather than a count.
        QCOMPARE(SchemaUpgrade::addMissingFromSchema(c, QStringLiteral("create table broken (")), -1);
    }

    // Another program holds the database locked: every change fails with the one
    // message that says so, changes nothing, and works again once the lock is gone.
    void aLockedDatabaseRefusesChangesWithOneMessage_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("insert") << QStringList{"insert into tblanggota (NIS, nama) values ('9', 'Eka')"} << false;
        QTest::newRow("update") << QStringList{"update tblanggota set nama = 'Changed'"} << false;
        QTest::newRow("delete") << QStringList{"delete from tblanggota"} << false;
        QTest::newRow("many changes in one transaction")
            << QStringList{"update tblanggota set status = 'Tercetak' where nis = '1'",
                           "update tblanggota set status = 'Tercetak' where nis = '2'",
                           "insert into t_kelas (kelas) values ('7A')"}
            << true;
    }

    void aLockedDatabaseRefusesChangesWithOneMessage()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, inTransaction);
        Connection &c =
            openFixture(QStringLiteral("insert into tblanggota (NIS, nama, status) values ('1', 'Ani', '0');"
                                       "insert into tblanggota (NIS, nama, status) values ('2', 'Budi', '0');"));
        // Sums up every member row in one line, so any stored change, including a partial one,
        // alters it.
        const QString contents = QStringLiteral(
            "select count(*) || ':' || group_concat(nis || nama || ifnull(status, ''), ',') from tblanggota");
        const QString before = m_folder->queryRaw(contents);

        // The Transaction is optional so that it exists only on rows that ask for one. Each early
        // return destroys the guard, which rolls back what ran before the failure.
        // Result<bool>::failure(r) passes the refused statement's message and code on.
        auto runAll = [&]() -> Result<bool> {
            std::optional<Transaction> transaction;
            if (inTransaction) {
                transaction.emplace(c);
                if (!transaction->began())
                    return Result<bool>::failure(transaction->error());
            }
            for (const QString &sql : statements)
                if (const Result<int> r = c.execute(sql); !r)
                    return Result<bool>::failure(r);
            return transaction ? transaction->commit() : Result<bool>(true);
        };

        {
            // A second, separate connection to the same file; BEGIN EXCLUSIVE takes the lock that
            // c then meets within its 10 ms busy wait.
            Connection other;
            QVERIFY(other.openDatabase(m_folder->file(QStringLiteral("database/base.db"))));
            QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
            const Result<bool> refused = runAll();
            QVERIFY(!refused);
            QCOMPARE(refused.message(), Connection::busyMessage());
            // Whatever engine code the refusal carried, isBusyCode must accept it.
            QVERIFY(Connection::isBusyCode(refused.code()));
            // Even in the transaction row, a refused run leaves no transaction open on c.
            QVERIFY(!c.inTransaction());
            // A read meets the same lock and says the same.
            const auto read = c.openRecordset(QStringLiteral("select count(*) from tblanggota"));
            QVERIFY(!read);
            QCOMPARE(read.message(), Connection::busyMessage());
            // The lock is released before the block ends, and the contents are compared after it.
            QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
        }
        QCOMPARE(m_folder->queryRaw(contents), before);
        const Result<bool> done = runAll();
        QVERIFY2(done, qPrintable(done.message()));
        // Once the lock is gone, the same statements run and change the rows.
        QVERIFY(m_folder->queryRaw(contents) != before);
    }

    // A 0-byte database file: the program's tables are made in it and the user is told.
    void anEmptyDatabaseFileIsMadeNewAndReported()
    {
        m_folder = std::make_unique<TestFolder>();
        const QString path = m_folder->file(QStringLiteral("database/base.db"));
        // The file is created with zero bytes inside an existing database folder.
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("database"))));
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QStringList notices, failures;
        BukaData::setOpenNoticeHandler([&](const QString &text) { notices.append(text); });
        BukaData::setOpenFailureHandler([&](const QString &text) { failures.append(text); });
        const bool opened = BukaData::OpenDatabaseFile();
        // The notice handler is cleared here, because init clears only the failure handler.
        BukaData::setOpenNoticeHandler({});
        QVERIFY(opened);
        QCOMPARE(failures, QStringList());
        // Exactly one notice is given, equal to emptyFileMessage for this path with an empty
        // second argument.
        QCOMPARE(notices, QStringList{BukaData::emptyFileMessage(path, QString())});
        QVERIFY(notices.first().contains(QStringLiteral("kosong")));
        QVERIFY(notices.first().contains(path));
        // The schema's tables are made: ukuran gets its one row, and tblanggota is empty.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from ukuran")), QStringLiteral("1"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("0"));
        // A file made this way already matches the schema, so nothing is missing.
        QCOMPARE(SchemaUpgrade::addMissingFromSchema(BukaData::db()), 0);

        // Opened again, the file is no longer empty and nothing is reported.
        BukaData::setOpenNoticeHandler([&](const QString &text) { notices.append(text); });
        QVERIFY(BukaData::OpenDatabaseFile());
        BukaData::setOpenNoticeHandler({});
        // Still one notice, because the second open finds a file that is no longer empty.
        QCOMPARE(notices.size(), 1);
    }

    void upgradeOnCurrentSchemaChangesNothing()
    {
        Connection &c = openFixture();
        // The full SQL of every schema object is captured before the upgrade and compared after
        // it.
        const QString before = m_folder->queryRaw(QStringLiteral("select group_concat(sql, ';') from sqlite_master"));
        QCOMPARE(SchemaUpgrade::TambahField(c), 0);
        QCOMPARE(SchemaUpgrade::TambahField2(c), 0);
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select group_concat(sql, ';') from sqlite_master")), before);
    }

    void aChangePastTheFileSizeLimitNamesTheLimitAndTheFile_data()
    {
        QTest::addColumn<QString>("change");
        // One student more: its page lies past the limit, while the journal of the one change fits.
        QTest::newRow("the database file meets the limit")
            << "insert into tblanggota (NIS, nama) values ('9001', 'Budi')";
        // Every page changed: the journal, written first, meets the limit.
        QTest::newRow("its journal meets the limit") << "update tblanggota set alamat = alamat || 'b'";
    }

    // Under a limit on the size of the files the program may write, a change that would write
    // past it says so, naming base.db and its folder, whether the database file or its journal
    // met it: SQLite keeps the errno of the journal's write, and the database file keeps its own.
    void aChangePastTheFileSizeLimitNamesTheLimitAndTheFile()
    {
        QFETCH(QString, change);
        // 300 members with 200-character addresses push the file well past four times the
        // 20000-byte limit set below.
        Connection &c = openFixture(QStringLiteral(
            "insert into tblanggota (NIS, nama, alamat) with recursive n(i) as (select 1 union all select i + 1 "
            "from n where i < 300) select cast(i as text), 'Siswa ' || i, printf('%.200c', 'a') from n;"));
        const QString path = m_folder->file(QStringLiteral("database/base.db"));
        QVERIFY(QFileInfo(path).size() > 4 * 20000);
        // runSaying runs the lambda in the child that the test's own comments mention, and the
        // limit is set there. The bytes the lambda returns arrive in child.said.
        const ForkedCost::Cost child = ForkedCost::runSaying([&]() -> QByteArray {
            rlimit small{};
            ::getrlimit(RLIMIT_FSIZE, &small);
            // Only the soft limit is lowered; the hard limit stays as getrlimit read it.
            small.rlim_cur = 20000;
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                return "no limit set";
            const Result<int> changed = c.execute(change);
            if (changed)
                return "changed";
            // The child reports the cause number on the first line and the message after it; the
            // parent splits them with section.
            return QByteArray::number(int(changed.cause())) + '\n' + changed.message().toUtf8();
        });
        QVERIFY2(child.ran, child.ending().constData());
        const QString said = QString::fromUtf8(child.said);
        // Both rows must give the too-large cause, whether the write that met the limit was to the
        // file or to its journal.
        QCOMPARE(said.section(QLatin1Char('\n'), 0, 0), QString::number(int(SystemReason::Cause::TooLarge)));
        const QString shown = said.section(QLatin1Char('\n'), 1);
        // The message starts with the cause text and names base.db and its folder, given as the
        // canonical path in native separators.
        QVERIFY2(shown.startsWith(QStringLiteral("Database tidak dapat diubah: %1 (file base.db di folder %2)")
                                      .arg(SystemReason::causeText(SystemReason::Cause::TooLarge),
                                           QDir::toNativeSeparators(QFileInfo(path).canonicalPath()))),
                 qPrintable(shown));
        // The message states the size limit rather than a generic I/O error.
        QVERIFY2(!shown.contains(QLatin1String("I/O")), qPrintable(shown));
        // Nothing of it stored: opened again, the journal the child left is played back.
        QVERIFY(BukaData::OpenDatabaseFile());
        const auto stored =
            BukaData::db().openRecordset(QStringLiteral("select count(*), sum(alamat like '%b') from tblanggota"));
        QVERIFY2(stored, qPrintable(stored.message()));
        // 300 rows means the insert of 9001 was not stored, and 0 addresses ending in 'b' means
        // the update was not stored either.
        QCOMPARE(stored->field(0)->integer(), qint64(300));
        QCOMPARE(stored->field(1)->integer(), qint64(0));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
