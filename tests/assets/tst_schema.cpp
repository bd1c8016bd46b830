// The shipped schema: every table and column the program reads, the column
// positions that readers address by number, and the one-row default rows.

#include "TestFolder.h"
#include "TestMain.h"

#include <QStringList>
#include <QTest>

#include <memory>

#include <sqlite3.h>

namespace {

// Deleter that lets Db close its connection with sqlite3_close whenever the pointer is reset or
// leaves scope.
struct DbClose
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
// Deleter that lets Stmt finalize its statement with sqlite3_finalize when reset or out of scope,
// so no test has to finalize by hand.
struct StmtFinalize
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist. The result code is
// not looked at; the caller judges success only by whether a handle came back, as init does with
// QVERIFY(m_db).
Db openDb(const QString &path)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    return Db(raw);
}

// The result code is not kept; when the SQL does not compile the pointer stays null, so callers
// such as cardTextPositions test the returned Stmt itself.
Stmt prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    return Stmt(st);
}

// Copies the column's UTF-8 text into a QString, so the value survives the statement's next step
// or finalize.
QString text(sqlite3_stmt *st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
}

struct ColumnInfo
{
    QString name;
    QString declType;
};

// Columns of a table in definition order, as "select *" returns them.
QList<ColumnInfo> columnsOf(sqlite3 *db, const QString &table)
{
    QList<ColumnInfo> out;
    // The table name is bound as a parameter rather than spliced into the SQL. An unknown table
    // gives no rows, so the list comes back empty.
    Stmt st = prepare(db, QStringLiteral("select name, type from pragma_table_info(?)"));
    const QByteArray t = table.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, and the explicit length means
    // no terminating zero is needed.
    sqlite3_bind_text(st.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        out.append({text(st.get(), 0), text(st.get(), 1)});
    return out;
}

// Declared type of a column found without regard to case, or an empty text.
// SQLite reports the standard type names in capitals, so compare in lower case.
QString declTypeOf(sqlite3 *db, const QString &table, const QString &column)
{
    // Reads the whole column list again on every call. A column whose declared type is empty also
    // yields an empty text, so callers cannot tell it apart from a missing column.
    for (const ColumnInfo &c : columnsOf(db, table)) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.declType.toLower();
    }
    return QString();
}

// Nine column names for one numbered element, for example family("5") gives Label5, FontBold5,
// FontItalic5, FontUnderline5, FontName5, Color5, FontSize5, Top5 and Left5. The suffix is text,
// so "37a" works as well as a number.
QStringList family(const QString &n)
{
    QStringList out;
    for (const char *prefix :
         {"Label", "FontBold", "FontItalic", "FontUnderline", "FontName", "Color", "FontSize", "Top", "Left"})
        out << QLatin1String(prefix) + n;
    return out;
}

// Inclusive at both ends: families(25, 36) yields 12 families of 9 names, 108 names in all.
QStringList families(int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out += family(QString::number(n));
    return out;
}

// Three names per index n from 0 to count - 1: <label>_n_h, <label>_n_<widthSpelling> and
// <label>_n_al. For example sizeTriples("label9", 9, "w") gives label9_0_h, label9_0_w,
// label9_0_al up to label9_8_al, 27 names. The width spelling is a parameter so the same list can
// be checked in both "w" and "W".
QStringList sizeTriples(const QString &label, int count, const QString &widthSpelling)
{
    QStringList out;
    for (int n = 0; n < count; ++n) {
        const QString base = label + QLatin1Char('_') + QString::number(n) + QLatin1Char('_');
        out << base + QLatin1Char('h') << base + widthSpelling << base + QStringLiteral("al");
    }
    return out;
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so every test works on its own
// freshly created folder and database.
class tst_Schema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void schemaRunsCleanly();
    void columnsReadByTheProgramExist_data();
    void columnsReadByTheProgramExist();
    void declaredTypes_data();
    void declaredTypes();
    void cardTextPositions();
    void cardTextNamesDoNotRepeatAcrossTheJoin();
    void oneRowTables_data();
    void oneRowTables();
    void upgradeColumnsStandAtTheEnd_data();
    void upgradeColumnsStandAtTheEnd();
    void upgradeStatementsFindEveryColumn();
    void studentTextsKeepLeadingZeros();
    void duplicateNisIsAccepted();
    void shippedElementsLieOnTheCardFace_data();
    void shippedElementsLieOnTheCardFace();
    void systemColourIsStoredNegative();
    void shippedLinesStandClear_data();
    void shippedLinesStandClear();

private:
    // Owns the temporary program folder; m_db is a second, direct connection to the database file
    // inside it, beside whatever queryRaw and execRaw use.
    std::unique_ptr<TestFolder> m_folder;
    Db m_db;
};

// A new folder for each test keeps rows inserted or ALTER attempts made by one test out of every
// other test.
void tst_Schema::init()
{
    m_folder = std::make_unique<TestFolder>();
    // The database must exist before openDb, which never creates a file.
    QVERIFY(m_folder->createDatabase());
    m_db = openDb(m_folder->file(QStringLiteral("database/base.db")));
    QVERIFY(m_db);
}

// The direct connection is closed first, while the folder holding its file still exists.
void tst_Schema::cleanup()
{
    m_db.reset();
    m_folder.reset();
}

// Collects the user tables in name order and leaves out SQLite's own sqlite_ tables. The
// comparison is exact, so one extra or one missing table fails the test.
void tst_Schema::schemaRunsCleanly()
{
    const QStringList expected = {QStringLiteral("t_kelamin"),  QStringLiteral("t_kelas"),
                                  QStringLiteral("tblanggota"), QStringLiteral("tblsetting"),
                                  QStringLiteral("tblspasi"),   QStringLiteral("templete"),
                                  QStringLiteral("templete2"),  QStringLiteral("ukuran"),
                                  QStringLiteral("ukuran2"),    QStringLiteral("ukuran3")};
    QStringList tables;
    Stmt st =
        prepare(m_db.get(),
                QStringLiteral(
                    "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name"));
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        tables << text(st.get(), 0);
    QCOMPARE(tables, expected);
    // Thirty columns in templete is what puts templete2's first column at index 30 in the joined
    // row that cardTextPositions reads.
    QCOMPARE(columnsOf(m_db.get(), QStringLiteral("templete")).size(), 30);
}

// Every column some window or report reads, in the spelling the reader uses.
void tst_Schema::columnsReadByTheProgramExist_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("tblanggota") << "tblanggota"
                                << QStringList{"id",      "NIS",    "nisn",  "nama",  "ttl",    "agama",
                                               "kelamin", "alamat", "kelas", "data1", "kelas2", "status"};
    QTest::newRow("t_kelas") << "t_kelas" << QStringList{"id", "kelas"};
    QTest::newRow("t_kelamin") << "t_kelamin" << QStringList{"id", "kelamin"};
    QTest::newRow("tblsetting") << "tblsetting"
                                << QStringList{"id", "latar1", "latar2", "logo", "logo2", "ttd", "lain"};
    QTest::newRow("templete by name") << "templete"
                                      << QStringList{"Label5",  "Label6",  "Label7",  "Label8",  "Label9",
                                                     "Label10", "Label11", "Label16", "Label17", "Label18",
                                                     "Label19", "Label20", "Label21", "Label22", "Label23"};
    QTest::newRow("templete2 by name") << "templete2" << QStringList{"text3"};
    QTest::newRow("tblspasi") << "tblspasi" << QStringList{"text5_0", "text5_1", "text5_2", "text5_3", "text5_4",
                                                           "text5_5", "text5_6", "text5_7", "text5_8"};

    // declTypeOf compares names without regard to case, so pairs such as PhotoB and Photob are
    // both satisfied by one column. The same holds for option_1 and OPTION_1 below.
    QTest::newRow("ukuran pictures") << "ukuran"
                                     << QStringList{"idukuran", "PhotoShow", "PhotoTop", "PhotoLeft", "PhotoW",
                                                    "PhotoH",   "PhotoB",    "Photob",   "LogoShow",  "LogoTop",
                                                    "LogoLeft", "LogoW",     "LogoH",    "LogoB",     "IM1Show",
                                                    "IM1Top",   "IM1Left",   "IM1W",     "IM1H",      "IM1B",
                                                    "IM2Show",  "IM2Top",    "IM2Left",  "IM2W",      "IM2H",
                                                    "IM2B",     "BarSig"};
    QTest::newRow("ukuran families 1-24") << "ukuran" << families(1, 24);
    QTest::newRow("ukuran2 families 25-36") << "ukuran2" << families(25, 36);
    QTest::newRow("ukuran2 signature and barcode box")
        << "ukuran2" << QStringList{"idukuran", "ttdTop",     "ttdLeft",     "ttdW",       "ttdH",
                                    "ttdShow",  "barcodeTop", "barcodeLeft", "barcodeShow"};
    QTest::newRow("ukuran3 families 37, 37a")
        << "ukuran3" << family(QStringLiteral("37")) + family(QStringLiteral("37a"));
    QTest::newRow("ukuran3 barcode and photo")
        << "ukuran3" << QStringList{"idukuran", "option_1", "OPTION_1", "option_2", "image3_h",    "Image3_H",
                                    "image3_H", "Image3_w", "image3_W", "barcode",  "nilaibarcode"};
    QTest::newRow("ukuran3 value sizes as saved")
        << "ukuran3" << sizeTriples(QStringLiteral("label9"), 9, QStringLiteral("w"));
    // The "as read" list adds label9_8_H on top of the upper-case W spelling, so each spelling
    // that is used is checked for its own entry.
    QTest::newRow("ukuran3 value sizes as read")
        << "ukuran3" << sizeTriples(QStringLiteral("label9"), 9, QStringLiteral("W")) + QStringList{"label9_8_H"};
    QTest::newRow("ukuran3 back line sizes as saved")
        << "ukuran3" << sizeTriples(QStringLiteral("label6"), 12, QStringLiteral("w"));
    QTest::newRow("ukuran3 back line sizes as read")
        << "ukuran3" << sizeTriples(QStringLiteral("label6"), 12, QStringLiteral("W"));
    QTest::newRow("ukuran3 pictures") << "ukuran3"
                                      << QStringList{"check_6",  "Check_6",  "image7_V", "image7_H", "image7_W",
                                                     "image7_L", "image7_T", "logo2_V",  "logo2_v",  "logo2_H",
                                                     "logo2_W",  "logo2_L",  "logo2_T",  "ttd_V",    "ttd_H",
                                                     "ttd_W",    "ttd_L",    "ttd_T",    "check9",   "Check9"};
}

// A column counts as present when declTypeOf finds a non-empty declared type. The first missing
// one ends the test with its table and column in the message.
void tst_Schema::columnsReadByTheProgramExist()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    for (const QString &c : columns) {
        if (declTypeOf(m_db.get(), table, c).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1.%2 is missing").arg(table, c)));
    }
}

// Flags must read back as booleans (bit), the show-box values as numbers 0/1
// (a boolean True would be -1, which a check box refuses), places as numbers
// and student texts with TEXT affinity.
void tst_Schema::declaredTypes_data()
{
    // The expected types are written in lower case because declTypeOf lowers the declared type
    // before it is compared.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("declType");

    QTest::newRow("NIS") << "tblanggota"
                         << "NIS"
                         << "text(50)";
    QTest::newRow("status") << "tblanggota"
                            << "status"
                            << "text(20)";
    QTest::newRow("photo shown") << "ukuran"
                                 << "PhotoShow"
                                 << "bit";
    QTest::newRow("photo border") << "ukuran"
                                  << "PhotoB"
                                  << "bit";
    QTest::newRow("photo top") << "ukuran"
                               << "PhotoTop"
                               << "integer";
    QTest::newRow("label flag") << "ukuran"
                                << "Label1"
                                << "bit";
    QTest::newRow("bold flag") << "ukuran2"
                               << "FontBold36"
                               << "bit";
    QTest::newRow("colour") << "ukuran"
                            << "Color5"
                            << "integer";
    QTest::newRow("font size") << "ukuran3"
                               << "FontSize37a"
                               << "real";
    QTest::newRow("signature shown") << "ukuran2"
                                     << "ttdShow"
                                     << "bit";
    QTest::newRow("option_1") << "ukuran3"
                              << "option_1"
                              << "bit";
    QTest::newRow("logo 2 show box") << "ukuran3"
                                     << "check_6"
                                     << "integer";
    QTest::newRow("value alignment") << "ukuran3"
                                     << "label9_3_al"
                                     << "integer";
    QTest::newRow("stamp shown") << "ukuran3"
                                 << "ttd_v"
                                 << "bit";
    QTest::newRow("stamp height") << "ukuran3"
                                  << "ttd_h"
                                  << "integer";
    QTest::newRow("stamp show box") << "ukuran3"
                                    << "check9"
                                    << "bit";
    QTest::newRow("front background") << "tblsetting"
                                      << "latar1"
                                      << "text(100)";
    QTest::newRow("unused lain") << "tblsetting"
                                 << "lain"
                                 << "text(100)";
}

// Compares the whole declared text, so "text(100)" where "text(50)" is expected also fails, not
// only a change of type.
void tst_Schema::declaredTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, declType);
    QCOMPARE(declTypeOf(m_db.get(), table, column), declType);
}

// The join has no condition, so it yields rows(templete) × rows(templete2), and its columns are
// templete's 30 followed by templete2's.
void tst_Schema::cardTextPositions()
{
    Stmt st = prepare(m_db.get(), QStringLiteral("select * from templete,templete2"));
    QVERIFY(st);
    QCOMPARE(sqlite3_step(st.get()), SQLITE_ROW);
    // 36 columns means 30 from templete and 6 from templete2.
    QCOMPARE(sqlite3_column_count(st.get()), 36);

    const QList<ColumnInfo> second = columnsOf(m_db.get(), QStringLiteral("templete2"));
    QVERIFY(second.size() >= 6);
    // Column 35 must be templete2's sixth column, index 5 in its own list, which confirms that
    // templete2 ends the joined row.
    QCOMPARE(QString::fromUtf8(sqlite3_column_name(st.get(), 35)), second.at(5).name);
    QCOMPARE(text(st.get(), 35), QStringLiteral("Keterangan"));

    // Named captions sit where the designer and the reports read them by position.
    for (int i = 4; i <= 10; ++i)
        QCOMPARE(QString::fromUtf8(sqlite3_column_name(st.get(), i)), QStringLiteral("Label%1").arg(i + 1));
    // Joined column i carries Label(i - 6) here, for example index 22 is Label16 and index 29 is
    // Label23. In the loop above it carries Label(i + 1), index 4 being Label5.
    for (int i = 22; i <= 29; ++i)
        QCOMPARE(QString::fromUtf8(sqlite3_column_name(st.get(), i)), QStringLiteral("Label%1").arg(i - 6));
    QCOMPARE(QString::fromUtf8(sqlite3_column_name(st.get(), 30)), QStringLiteral("text3"));

    // Caption i is read from joined column 4 + i, so "NIS" must be the value of Label5 and
    // "Alamat" the value of Label11.
    const QStringList captions = {"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat"};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(text(st.get(), 4 + i), captions.at(i));
    QCOMPARE(text(st.get(), 30), QStringLiteral("Kelas"));
    // A second step must report SQLITE_DONE, which holds only if each table holds exactly one row,
    // since the join multiplies the row counts.
    QCOMPARE(sqlite3_step(st.get()), SQLITE_DONE);

    // The reports' own caption query.
    Stmt captionsQuery = prepare(
        m_db.get(),
        QStringLiteral("SELECT Templete.label5, Templete.label6, Templete.label7, Templete.label8, Templete.label9, "
                       "Templete.label10, Templete.label11, templete2.text3 FROM Templete, templete2"));
    // SQLite matches table names without regard to case, so Templete still reaches the templete
    // table. A null statement here means the query did not compile.
    QVERIFY(captionsQuery);
    QCOMPARE(sqlite3_step(captionsQuery.get()), SQLITE_ROW);
    // text3 is the eighth column in the select list, index 7.
    QCOMPARE(text(captionsQuery.get(), 7), QStringLiteral("Kelas"));
}

// A name in both card-text tables would make a read by name in the joined row ambiguous.
void tst_Schema::cardTextNamesDoNotRepeatAcrossTheJoin()
{
    // Names are collected in lower case because SQLite resolves column names without regard to
    // case. The failure message shows the repeated name as templete2 spells it.
    QStringList seen;
    for (const QString &table : {QStringLiteral("templete"), QStringLiteral("templete2")}) {
        for (const ColumnInfo &c : columnsOf(m_db.get(), table)) {
            const QString key = c.name.toLower();
            QVERIFY2(!seen.contains(key), qPrintable(c.name));
            seen << key;
        }
    }
}

// The expected values are text because queryRaw returns the single value as a QString.
void tst_Schema::oneRowTables_data()
{
    QTest::addColumn<QString>("countSql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ukuran") << "select count(*) from ukuran where idukuran = 1"
                            << "1";
    QTest::newRow("ukuran2") << "select count(*) from ukuran2 where idukuran = 1"
                             << "1";
    QTest::newRow("ukuran3") << "select count(*) from ukuran3 where idukuran = 1"
                             << "1";
    QTest::newRow("tblsetting") << "select count(*) from tblsetting where id = 1"
                                << "1";
    QTest::newRow("templete") << "select count(*) from templete"
                              << "1";
    QTest::newRow("templete2") << "select count(*) from templete2"
                               << "1";
    QTest::newRow("tblspasi") << "select count(*) from tblspasi"
                              << "1";
    QTest::newRow("no students") << "select count(*) from tblanggota"
                                 << "0";
    // Together with the three counts above, which each find the row with key 1, a total of 3
    // leaves no room for any other layout row.
    QTest::newRow("layout has no other rows")
        << "select (select count(*) from ukuran) + (select count(*) from ukuran2) "
           "+ (select count(*) from ukuran3)"
        << "3";
    // A writer appends the layout row without its key; the table must give it 1.
    QTest::newRow("key default") << "select dflt_value from pragma_table_info('ukuran3') where name = 'idukuran'"
                                 << "1";
}

// dflt_value holds the default's SQL text, which for a plain number reads back as "1".
void tst_Schema::oneRowTables()
{
    QFETCH(QString, countSql);
    QFETCH(QString, expected);
    QCOMPARE(m_folder->queryRaw(countSql), expected);
}

// The start-up upgrade appends these columns to older files; a new file must
// end with the same columns in the same order.
void tst_Schema::upgradeColumnsStandAtTheEnd_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("tail");

    // Each entry is a column name, a space and its declared type in lower case, the form
    // upgradeColumnsStandAtTheEnd builds from the table.
    QTest::newRow("tblsetting") << "tblsetting"
                                << QStringList{"latar1 text(100)", "latar2 text(100)", "logo text(100)",
                                               "logo2 text(100)",  "ttd text(100)",    "lain text(100)"};
    QTest::newRow("ukuran3") << "ukuran3" << QStringList{"ttd_v bit",     "ttd_h integer", "ttd_w integer",
                                                         "ttd_l integer", "ttd_t integer", "check9 bit"};
}

// Compares the last tail.size() columns in order. For a table of 7 columns and a tail of 6, the
// loop reads indexes 1 to 6.
void tst_Schema::upgradeColumnsStandAtTheEnd()
{
    QFETCH(QString, table);
    QFETCH(QStringList, tail);
    const QList<ColumnInfo> cols = columnsOf(m_db.get(), table);
    // Strictly greater keeps the start index at 1 or more, so at least one column stands before
    // the appended ones.
    QVERIFY(cols.size() > tail.size());
    QStringList actual;
    for (qsizetype i = cols.size() - tail.size(); i < cols.size(); ++i)
        actual << cols.at(i).name + QLatin1Char(' ') + cols.at(i).declType.toLower();
    QCOMPARE(actual, tail);
}

// On a new file every start-up ALTER must be refused as a duplicate column. That proves each
// column it would add is already there under the same name, so the upgrade adds nothing.
void tst_Schema::upgradeStatementsFindEveryColumn()
{
    const QStringList upgrade = {
        "Alter table tblsetting add column latar1 text(100)", "Alter table tblsetting add column latar2 text(100)",
        "Alter table tblsetting add column logo text(100)",   "Alter table tblsetting add column logo2 text(100)",
        "Alter table tblsetting add column ttd text(100)",    "Alter table tblsetting add column lain text(100)",
        "Alter table ukuran3 add column ttd_v bit",           "Alter table ukuran3 add column ttd_h integer",
        "Alter table ukuran3 add column ttd_w integer",       "Alter table ukuran3 add column ttd_l integer",
        "Alter table ukuran3 add column ttd_t integer",       "Alter table ukuran3 add column check9 bit"};
    for (const QString &sql : upgrade) {
        // Success would mean the column was missing and has just been added.
        QVERIFY2(sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK,
                 qPrintable(sql));
        // The message is read right after the failing exec, before another call on the connection
        // can replace it. This tells a duplicate column apart from other failures such as an
        // unknown table.
        QVERIFY(QString::fromUtf8(sqlite3_errmsg(m_db.get())).contains(QLatin1String("duplicate column")));
    }
}

// With TEXT affinity '00123' stays the text 00123. A numeric affinity would turn it into the
// integer 123 and lose the zeros.
void tst_Schema::studentTextsKeepLeadingZeros()
{
    QVERIFY(m_folder->execRaw(
        QStringLiteral("Insert Into tblanggota (NIS,nisn,Nama,ttl,agama,kelamin,alamat,kelas,data1,KELAS2,status) "
                       "values ('00123','0045','A','B','C','D','E','F','007','G','0')")));
    QCOMPARE(m_folder->queryRaw(QStringLiteral("select NIS from tblanggota")), QStringLiteral("00123"));
    QCOMPARE(
        m_folder->queryRaw(QStringLiteral("select typeof(nisn) || typeof(data1) || typeof(status) from tblanggota")),
        QStringLiteral("texttexttext"));
    // The id was not given in the insert, and on the empty table it comes back as 1.
    QCOMPARE(m_folder->queryRaw(QStringLiteral("select id from tblanggota")), QStringLiteral("1"));
}

// Two identical inserts must both succeed, so NIS carries no uniqueness constraint. Columns left
// out of the insert take their defaults.
void tst_Schema::duplicateNisIsAccepted()
{
    QVERIFY(m_folder->execRaw(QStringLiteral("insert into tblanggota (NIS, status) values ('1', '0')")));
    QVERIFY(m_folder->execRaw(QStringLiteral("insert into tblanggota (NIS, status) values ('1', '0')")));
    QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota where NIS = '1'")),
             QStringLiteral("2"));
}

// A place outside the face (or a Top over 3000, which the designer pulls back)
// would betray swapped or mistyped defaults.
void tst_Schema::shippedElementsLieOnTheCardFace_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("leftColumns");
    QTest::addColumn<QStringList>("topColumns");

    // Builds Left1 to Left24 and Top1 to Top24 for ukuran, and Left25 to Left36 and Top25 to Top36
    // for ukuran2.
    QStringList lefts1, tops1, lefts2, tops2;
    for (int n = 1; n <= 24; ++n) {
        lefts1 << QStringLiteral("Left%1").arg(n);
        tops1 << QStringLiteral("Top%1").arg(n);
    }
    for (int n = 25; n <= 36; ++n) {
        lefts2 << QStringLiteral("Left%1").arg(n);
        tops2 << QStringLiteral("Top%1").arg(n);
    }
    QTest::newRow("ukuran") << "ukuran" << lefts1 + QStringList{"PhotoLeft", "LogoLeft", "IM1Left", "IM2Left"}
                            << tops1 + QStringList{"PhotoTop", "LogoTop", "IM1Top", "IM2Top"};
    QTest::newRow("ukuran2") << "ukuran2" << lefts2 + QStringList{"ttdLeft", "barcodeLeft"}
                             << tops2 + QStringList{"ttdTop", "barcodeTop"};
    QTest::newRow("ukuran3") << "ukuran3" << QStringList{"Left37", "Left37a", "logo2_L", "ttd_l"}
                             << QStringList{"Top37", "Top37a", "logo2_T", "ttd_t"};
}

// Each value comes from the row with key 1. toInt fails on an empty text or on a fractional value
// such as "12.5", and that failure fails the check. The bounds are 0 ≤ left < 4935 and 0 ≤ top ≤
// 3000, so a top of exactly 3000 passes. Column and table names come only from the data rows above
// and are spliced into the SQL.
void tst_Schema::shippedElementsLieOnTheCardFace()
{
    QFETCH(QString, table);
    QFETCH(QStringList, leftColumns);
    QFETCH(QStringList, topColumns);
    const int faceWidth = 4935;
    const int lowestTop = 3000;
    for (const QString &c : leftColumns) {
        const QString v = m_folder->queryRaw(QStringLiteral("select %1 from %2 where idukuran = 1").arg(c, table));
        bool ok = false;
        const int left = v.toInt(&ok);
        QVERIFY2(ok && left >= 0 && left < faceWidth, qPrintable(c + QLatin1Char('=') + v));
    }
    for (const QString &c : topColumns) {
        const QString v = m_folder->queryRaw(QStringLiteral("select %1 from %2 where idukuran = 1").arg(c, table));
        bool ok = false;
        const int top = v.toInt(&ok);
        QVERIFY2(ok && top >= 0 && top <= lowestTop, qPrintable(c + QLatin1Char('=') + v));
    }
}

// qint32(0x80000008) sets the sign bit, so the stored integer is -2147483648 + 8 = -2147483640,
// and the text compared is "-2147483640".
void tst_Schema::systemColourIsStoredNegative()
{
    // The plain labels start in the window-text system colour 0x80000008.
    QCOMPARE(m_folder->queryRaw(QStringLiteral("select Color5 from ukuran")), QString::number(qint32(0x80000008)));
    // FontSize5 must read back as real, which shippedLinesStandClear relies on when it multiplies
    // font sizes.
    QCOMPARE(m_folder->queryRaw(QStringLiteral("select typeof(FontSize5) from ukuran")), QStringLiteral("real"));
}

// The first card a school prints: no text line of the shipped layout sits on the
// background's header band, and lines set one under the other do not touch.
// A line takes its font size (points) x 20 twips x 1.2 of height.
void tst_Schema::shippedLinesStandClear_data()
{
    QTest::addColumn<QString>("above");   // bottom edge of what is above, in twips
    // The header figure follows from the band's share of the face: 3060 × 38 / 638 ≈ 182.3 twips,
    // taken as 182.
    QTest::addColumn<QString>("lineTop"); // top of the line below it
    // The front background's navy band and gold rule: 38 of its 638 pixel rows, on a 3060-twip face.
    QTest::newRow("top line under the header band") << "select 182"
                                                    << "select Top1 from ukuran";
    // 20 twips × 1.2 makes 24 twips of height per point. A line at Top1 = 1000 with FontSize1 = 10
    // ends at 1240, so Top2 must be at least 1240.
    QTest::newRow("front line 2 under line 1") << "select Top1 + FontSize1 * 24 from ukuran"
                                               << "select Top2 from ukuran";
    QTest::newRow("front line 3 under line 2") << "select Top2 + FontSize2 * 24 from ukuran"
                                               << "select Top3 from ukuran";
    QTest::newRow("front line 4 under line 3") << "select Top3 + FontSize3 * 24 from ukuran"
                                               << "select Top4 from ukuran";
    QTest::newRow("first field under line 4") << "select Top4 + FontSize4 * 24 from ukuran"
                                              << "select min(Top5, PhotoTop) from ukuran";
    QTest::newRow("back line 12 under line 11") << "select Top35 + FontSize35 * 24 from ukuran2"
                                                << "select Top36 from ukuran2";
}

// Each query yields a single value. Doubles are used because real font sizes can give fractional
// bottoms. A line whose top equals the bottom above it passes.
void tst_Schema::shippedLinesStandClear()
{
    QFETCH(QString, above);
    QFETCH(QString, lineTop);
    bool ok1 = false, ok2 = false;
    const double bottom = m_folder->queryRaw(above).toDouble(&ok1);
    const double top = m_folder->queryRaw(lineTop).toDouble(&ok2);
    QVERIFY(ok1 && ok2);
    QVERIFY2(top >= bottom, qPrintable(QStringLiteral("line at %1, what is above ends at %2").arg(top).arg(bottom)));
}

ZELVANO_TEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
