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
        BukaData::closeDatabase();
        m_folder.reset();
    }

    void captions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        const QStringList shipped{"NIS",           "NISN",   "Nama",  "TTL",       "Agama",
                                  "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"};
        QTest::newRow("shipped texts") << QString() << shipped;
        // templete2 made again with the data1 caption first and the class caption last:
        // what used to be read at a fixed position is now a back line.
        QTest::newRow("columns moved")
            << "drop table templete2;"
               " create table templete2 (Label28 text(255), Label24 text(255), Label25 text(255), Label26 text(255),"
               " Label27 text(255), text3 text(255));"
               " insert into templete2 values ('Ekskul', 'Kepala', '', 'Nama KS', 'NIP', 'Rombel');"
            << QStringList{"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Rombel", "Ekskul"};
        QTest::newRow("null and blanks kept as stored")
            << "update templete set Label5 = null, Label7 = '  Nama Lengkap '; update templete2 set Label28 = null;"
            << QStringList{"", "NISN", "  Nama Lengkap ", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas", ""};
        QTest::newRow("column missing")
            << "drop table templete2; create table templete2 (text3 text(255)); insert into templete2 values ('K');"
            << QStringList{"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "K", ""};
        QTest::newRow("number stored") << "update templete set Label6 = 12;"
                                       << QStringList{"NIS",           "12",     "Nama",  "TTL",       "Agama",
                                                      "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"};
    }
    void captions()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile());
        const Result<CardCaptions> read = CardCaptions::read();
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error()));
        QCOMPARE(read->all(), expected);
        QCOMPARE(read->caption(CardCaptions::Kelas), expected[7]);
        QCOMPARE(CardCaptions::readOrEmpty().all(), expected);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("sql");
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
        QVERIFY(!read.error().isEmpty());
        QCOMPARE(CardCaptions::readOrEmpty().all(), QStringList(CardCaptions::fieldCount));
    }
};

ZELVANO_TEST_MAIN(tst_CardCaptions)
#include "tst_cardcaptions.moc"
