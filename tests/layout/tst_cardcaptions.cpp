/*
 * Checks CardCaptions against databases that each data row first alters with its own SQL, on a
 * fresh TestFolder per test. captions compares all nine captions, the Kelas caption alone, the
 * readOrEmpty result, and a string with one '1' or '0' per field telling whether the card texts
 * supplied that caption. unreadable makes the read fail and expects readOrEmpty to fall back to
 * nine empty, unstored captions. cleanup closes the connection and then drops the folder after
 * every test function.
 */
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "layout/CardCaptions.h"

#include <QtTest>

// The student fields' captions read from the card texts by column name.
class tst_CardCaptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

private slots:
    void cleanup()
    {
        // The connection goes first, so no open database is left on a folder that is being
        // released.
        BukaData::closeDatabase();
        m_folder.reset();
    }

    void captions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("stored"); // per field, 1 when the card texts gave its caption
        // The nine captions the shipped card texts give, in field order; index 7 is the Kelas
        // caption, which captions also checks on its own.
        const QStringList shipped{"NIS",           "NISN",   "Nama",  "TTL",       "Agama",
                                  "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"};
        QTest::newRow("shipped texts") << QString() << shipped << "111111111";
        // templete2 made again with the data1 caption first and the class caption last:
        // what used to be read at a fixed position is now a back line.
        QTest::newRow("columns moved")
            << "drop table templete2;"
               " create table templete2 (Label28 text(255), Label24 text(255), Label25 text(255), Label26 text(255),"
               " Label27 text(255), text3 text(255));"
               " insert into templete2 values ('Ekskul', 'Kepala', '', 'Nama KS', 'NIP', 'Rombel');"
            << QStringList{"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Rombel", "Ekskul"}
            << "111111111";
        // A null Label5 gives the NIS caption "" and a '0' in first place; the padded Label7 comes
        // back untrimmed with a '1'; a null Label28 empties the ninth caption, the last '0'.
        QTest::newRow("null and blanks kept as stored")
            << "update templete set Label5 = null, Label7 = '  Nama Lengkap '; update templete2 set Label28 = null;"
            << QStringList{"", "NISN", "  Nama Lengkap ", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas", ""}
            << "011111110";
        // With templete2 holding only text3, its 'K' becomes the Kelas caption, while the ninth
        // caption, read from Label28 in the other rows, is empty and unstored.
        QTest::newRow("column missing")
            << "drop table templete2; create table templete2 (text3 text(255)); insert into templete2 values ('K');"
            << QStringList{"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "K", ""} << "111111110";
        // A number in a text column is read as its text: 12 becomes the NISN caption "12".
        QTest::newRow("number stored") << "update templete set Label6 = 12;"
                                       << QStringList{"NIS",           "12",     "Nama",  "TTL",       "Agama",
                                                      "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"}
                                       << "111111111";
    }
    void captions()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        m_folder = std::make_unique<TestFolder>();
        // The row's SQL goes to createDatabase before the connection is opened, so the read sees
        // the altered tables.
        QVERIFY(m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile());
        const Result<CardCaptions> read = CardCaptions::read();
        // The message is asked for only when the read failed; on success the explanation stays
        // empty.
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.message()));
        QCOMPARE(read->all(), expected);
        QCOMPARE(read->caption(CardCaptions::Kelas), expected[7]);
        QCOMPARE(CardCaptions::readOrEmpty().all(), expected);
        QString given;
        // One character per field in enumeration order; the shipped texts give "111111111".
        for (int f = 0; f < CardCaptions::fieldCount; ++f)
            given += read->isStored(CardCaptions::Field(f)) ? QLatin1Char('1') : QLatin1Char('0');
        QTEST(given, "stored");
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("sql");
        // An empty templete2 and a missing templete both leave the captions unreadable.
        QTest::newRow("no row") << "delete from templete2;";
        QTest::newRow("no table") << "drop table templete;";
    }
    void unreadable()
    {
        QFETCH(QString, sql);
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile());
        const Result<CardCaptions> read = CardCaptions::read();
        QVERIFY(!read.ok());
        QVERIFY(!read.message().isEmpty());
        // QStringList(fieldCount) is fieldCount empty strings, so the fallback keeps the shape of
        // a full read.
        QCOMPARE(CardCaptions::readOrEmpty().all(), QStringList(CardCaptions::fieldCount));
        // Nothing counts as stored in the fallback, checked here on the first field.
        QVERIFY(!CardCaptions::readOrEmpty().isStored(CardCaptions::Nis));
    }
};

ZELVANO_TEST_MAIN(tst_CardCaptions)
#include "tst_cardcaptions.moc"
