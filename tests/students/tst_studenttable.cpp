/*
 * Checks that StudentTable::read builds a table equal, student by student, to the list
 * Student::allRows makes from a recordset over the same query. The cases cover odd cell contents,
 * copies, thousands of rows, which columns count as verbatim, and failing queries. Each test
 * creates a fresh database through TestFolder, opens it with BukaData::OpenDatabaseFile and ends
 * with BukaData::closeDatabase. Both readers use the shared BukaData::db() connection, so the open
 * must come before any read.
 */
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/RowCursor.h"
#include "students/StudentTable.h"

#include <QtTest>

// The lists' compact store of students must hold what a Student read through
// a recordset holds, cell for cell, whatever the table has in it.
class tst_StudentTable : public QObject
{
    Q_OBJECT

private:
    // The reference reading; a failed open gives an empty list, which the caller's check for two
    // rows then catches.
    static QList<Student> throughRecordset(const QString &sql)
    {
        Result<Recordset> rs = BukaData::db().openRecordset(sql);
        return rs ? Student::allRows(std::move(*rs)) : QList<Student>();
    }

    // Rebuilds a Student for each index from 0 to size() - 1 so the table can be compared with a
    // QList<Student> using plain equality.
    static QList<Student> students(const StudentTable &table)
    {
        QList<Student> out;
        for (int i = 0; i < table.size(); ++i)
            out.append(table.student(i));
        return out;
    }

private slots:
    // Each insert is one VALUES tuple for the eleven columns named in the test, and each query is
    // run by both readers.
    void holdsWhatARecordsetReads_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("query");
        QTest::newRow("texts") << "('0001','N1','Siti','Kota, 1 Jan 2008','Islam','P','Jl. Mawar','X','e','X-1','0')"
                               << "select * from tblanggota";
        QTest::newRow("NULL and empty") << "(NULL,'',NULL,'','Islam',NULL,NULL,NULL,NULL,NULL,NULL)"
                                        << "select * from tblanggota";
        // Puts an integer, a real, a blob and an exponent literal among the texts, so non-text
        // storage classes reach both readers.
        QTest::newRow("numbers and a blob") << "(5,2.5,x'00ff41',-7,'a',1e3,'b','c','d','e','0')"
                                            << "select * from tblanggota";
        QTest::newRow("not ASCII") << "('É','ÉMILE élève','😀 ok','中文','Ñ','ß','a b','k','d','k2','s')"
                                   << "select * from tblanggota";
        // The casts store raw byte strings as text values, so the readers meet bytes that are not
        // well-formed text.
        QTest::newRow("broken UTF-8 and a byte order mark")
            << "(cast(x'ff30' as text),cast(x'c3' as text),cast(x'efbbbf41' as text),cast(x'41e282' as text),"
               "cast(x'eda080' as text),'x','x','x','x','x','x')"
            << "select * from tblanggota";
        // SQLite's printf repeats the character as many times as the precision says, giving cells
        // of 254, 255, 256, 300 and 70000 bytes.
        QTest::newRow("cells of 255 bytes and more")
            << "(printf('%.254c','a'),printf('%.255c','b'),printf('%.256c','c'),printf('%.70000c','d'),'e',"
               "printf('%.300c','f'),'g','h','i','j','k')"
            << "select * from tblanggota";
        // Only three columns come back, in another order and one under an alias, so both readers
        // must agree on how result columns map to fields.
        QTest::newRow("columns left out") << "('0001','N1','Siti','Kota','Islam','P','Jl','X','e','X-1','0')"
                                          << "select nama, id, NIS as nis from tblanggota";
        QTest::newRow("no row id") << "('0001','N1','Siti','Kota','Islam','P','Jl','X','e','X-1','0')"
                                   << "select NIS, nama from tblanggota";
    }

    void holdsWhatARecordsetReads()
    {
        // The same tuple is inserted twice in one script, so there are always two rows to read,
        // copy and reorder.
        QFETCH(QString, insert);
        QFETCH(QString, query);
        TestFolder folder;
        const QString columns = QStringLiteral("(NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status)");
        QVERIFY(folder.createDatabase(QStringLiteral("insert into tblanggota ") + columns + " values " + insert +
                                      QStringLiteral(";insert into tblanggota ") + columns + " values " + insert));
        QVERIFY(BukaData::OpenDatabaseFile());
        const QList<Student> expected = throughRecordset(query);
        QCOMPARE(expected.size(), 2);
        const Result<StudentTable> table = StudentTable::read(BukaData::db(), query);
        QVERIFY2(table, qPrintable(table.message()));
        QCOMPARE(students(*table), expected);
        // Compares the stored UTF-8 bytes of every cell of the second row with the UTF-8 of what
        // the recordset gave for that cell.
        for (int c = 0; c < StudentTable::columnCount; ++c)
            QCOMPARE(table->utf8(1, c), QByteArrayView(expected[1].valueAt(c).toUtf8()));
        // Copied row by row, and from students in memory, nothing changes.
        StudentTable copied;
        // Appends row 1 and then row 0 of the read table, so the copy holds them in reverse order.
        copied.append(*table, 1);
        copied.append(*table, 0);
        QCOMPARE(students(copied), (QList<Student>{expected[1], expected[0]}));
        // A table built from students in memory must give the same students back.
        QCOMPARE(students(StudentTable(expected)), expected);
        BukaData::closeDatabase();
    }

    // A column is verbatim only while every cell of it is a stored text held as
    // stored: the NIS order is worked out from such a column alone.
    void knowsWhichColumnsAreVerbatim_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::addColumn<bool>("verbatim");
        QTest::newRow("texts") << "('1'),('É'),('')" << true;
        QTest::newRow("a NULL") << "('1'),(NULL)" << false;
        QTest::newRow("a blob") << "('1'),(x'31')" << false;
        QTest::newRow("broken UTF-8") << "('1'),(cast(x'ff' as text))" << false;
    }

    void knowsWhichColumnsAreVerbatim()
    {
        QFETCH(QString, nis);
        QFETCH(bool, verbatim);
        TestFolder folder;
        // The update gives every row a nama, so column 2 is all stored text; ttl is never set.
        QVERIFY(folder.createDatabase(QStringLiteral("insert into tblanggota (NIS) values ") + nis +
                                      QStringLiteral(";update tblanggota set nama = 'x'")));
        QVERIFY(BukaData::OpenDatabaseFile());
        const Result<StudentTable> table =
            StudentTable::read(BukaData::db(), QStringLiteral("select * from tblanggota"));
        QVERIFY(table);
        QCOMPARE(table->isVerbatim(0), verbatim);
        QVERIFY(table->isVerbatim(2));  // nama
        QVERIFY(!table->isVerbatim(3)); // ttl, all NULL
        // Even a column that was verbatim when read is not verbatim once the table is rebuilt from
        // students in memory.
        QVERIFY(!StudentTable(students(*table)).isVerbatim(2));
        BukaData::closeDatabase();
    }

    // Thousands of students fill several blocks; every one keeps its texts and order.
    void manyStudentsKeepTheirTexts()
    {
        TestFolder folder;
        // The recursive query makes 6000 rows. NIS is zero-padded to six digits, and alamat has i
        // % 900 copies of 'x', so row 901 has one and row 900 none.
        QVERIFY(folder.createDatabase(
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
                           "insert into tblanggota (NIS,nama,alamat) select printf('%06d', i), 'Siswa ' || i, "
                           "printf('%.*c', i % 900, 'x') from n")));
        QVERIFY(BukaData::OpenDatabaseFile());
        // Descending id reverses the insert order, so keeping insertion order alone would not
        // pass.
        const QString query = QStringLiteral("select * from tblanggota order by id desc");
        const Result<StudentTable> table = StudentTable::read(BukaData::db(), query);
        QVERIFY(table);
        QCOMPARE(students(*table), throughRecordset(query));
        BukaData::closeDatabase();
    }

    // Reading row by row reports a failure as one, never as a short list.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("no such table") << "select * from nothing";
        QTest::newRow("a change, not a query") << "delete from tblanggota";
        QTest::newRow("two statements") << "select * from tblanggota; select 1";
        // With ids 1 and 2, the first row gives abs(-9223372036854775807), which works. The second
        // gives abs(-9223372036854775808), which SQLite rejects as an integer overflow after a row
        // has already been returned.
        QTest::newRow("failing midway") << "select NIS, abs(-9223372036854775806 - id) from tblanggota";
    }

    void failuresAreReported()
    {
        QFETCH(QString, query);
        TestFolder folder;
        QVERIFY(folder.createDatabase(QStringLiteral("insert into tblanggota (NIS) values ('1'),('2')")));
        QVERIFY(BukaData::OpenDatabaseFile());
        int rows = 0;
        // Empty bindings; the callback counts whatever rows arrive, and the result must still be
        // an error.
        const Result<int> read = BukaData::db().forEachRow(query, {}, [&](const RowCursor &) { ++rows; });
        QVERIFY(!read);
        QVERIFY(!read.message().isEmpty());
        QVERIFY(!StudentTable::read(BukaData::db(), query));
        // Still two rows, so the delete statement was refused and not run.
        QCOMPARE(folder.queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("2"));
        BukaData::closeDatabase();
        // Once the database is closed, reading must fail instead of returning an empty table.
        QVERIFY(!StudentTable::read(BukaData::db(), QStringLiteral("select * from tblanggota")));
    }
};

ZELVANO_TEST_MAIN(tst_StudentTable)
#include "tst_studenttable.moc"
