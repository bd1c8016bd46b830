/*
 * Tests the mahasiswa record and the DaftarMhs keyed list. A shared table pairs each of nine text
 * properties with its setter and getter, so every record test loops over the same entries and the
 * _data rows refer to them by index. The record checks are: a new record starts empty, setting one
 * property leaves the others alone, each property is the Student column of the same name, and two
 * records share nothing. The list checks are: keys stay in insertion order, records are held by
 * shared pointer, duplicate keys are refused, and a lookup never adds a key.
 */
#include "TestMain.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QtTest>

#include <functional>

namespace {
// name doubles as the failure message and as the Student column it must match, compared
// case-insensitively. set and get wrap the member functions of that property.
struct Property
{
    const char *name;
    std::function<void(mahasiswa &, const QString &)> set;
    std::function<QString(const mahasiswa &)> get;
};

const QList<Property> &properties()
{
    // Built once and reused by every test. Index 2 is "nama", the entry recordsAreIndependent
    // changes.
    static const QList<Property> list{
        {"nis", &mahasiswa::setNis, &mahasiswa::nis},          {"nisn", &mahasiswa::setNisn, &mahasiswa::nisn},
        {"nama", &mahasiswa::setNama, &mahasiswa::nama},       {"ttl", &mahasiswa::setTtl, &mahasiswa::ttl},
        {"agama", &mahasiswa::setAgama, &mahasiswa::agama},    {"kelamin", &mahasiswa::setKelamin, &mahasiswa::kelamin},
        {"alamat", &mahasiswa::setAlamat, &mahasiswa::alamat}, {"kelas", &mahasiswa::setKelas, &mahasiswa::kelas},
        {"Data1", &mahasiswa::setData1, &mahasiswa::Data1},
    };
    return list;
}
} // namespace

class tst_mahasiswa : public QObject
{
    Q_OBJECT
private slots:
    void newRecordIsEmpty()
    {
        const mahasiswa m;
        for (const Property &p : properties()) {
            QVERIFY2(p.get(m).isEmpty(), p.name);
        }
    }

    void roundTripLeavesOthersAlone_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("text");
        // Four texts: padding, CRLF, a null QString, and non-Latin letters. Across the nine
        // properties this gives 36 rows, named for example "nis-0" or "Data1-3".
        const QStringList texts{QStringLiteral("  padded  "), QStringLiteral("line1\r\nline2"), QString(),
                                QStringLiteral("Müller – ÄÖÜ ĞŞ 学生")};
        for (int i = 0; i < properties().size(); ++i)
            for (int t = 0; t < texts.size(); ++t)
                QTest::addRow("%s-%d", properties()[i].name, t) << i << texts[t];
    }

    void roundTripLeavesOthersAlone()
    {
        QFETCH(int, property);
        QFETCH(QString, text);
        mahasiswa m;
        for (int i = 0; i < properties().size(); ++i)
            properties()[i].set(m, QStringLiteral("before %1").arg(i));
        properties()[property].set(m, QStringLiteral("first"));
        // Setting the property twice shows that the last value replaces "first". For example,
        // property 3 with text 1 ends with ttl set to "line1\r\nline2", while every other property
        // keeps "before i".
        properties()[property].set(m, text);
        for (int i = 0; i < properties().size(); ++i)
            QCOMPARE(properties()[i].get(m), i == property ? text : QStringLiteral("before %1").arg(i));
    }

    // Each property is the student's column of its name, whatever order the
    // columns stand in.
    void propertiesAreTheColumnsOfTheirNames()
    {
        for (const Property &p : properties()) {
            mahasiswa m;
            // Each property is set on a fresh record, so exactly one column of student() reads
            // "set" and every other column is empty. Data1 matches its column whatever the letter
            // case.
            p.set(m, QStringLiteral("set"));
            for (const QString &column : Student::columns())
                QCOMPARE(m.student().value(column), column.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0
                                                        ? QStringLiteral("set")
                                                        : QString());
        }
    }

    void recordsAreIndependent()
    {
        mahasiswa a, b;
        for (const Property &p : properties()) {
            p.set(a, QStringLiteral("a-") + QLatin1String(p.name));
            p.set(b, QStringLiteral("b-") + QLatin1String(p.name));
        }
        // Changes a's nama after both records are filled, then checks that every value of b is
        // unchanged.
        properties()[2].set(a, QStringLiteral("changed"));
        for (const Property &p : properties())
            QCOMPARE(p.get(b), QStringLiteral("b-") + QLatin1String(p.name));
    }

    void listKeepsInsertionOrder()
    {
        DaftarMhs list;
        for (int i = 1; i <= 12; ++i) {
            auto m = std::make_shared<mahasiswa>();
            m->setNis(QStringLiteral("NIS%1").arg(i));
            // Keys are the strings "1" to "12", and each item's nis is "NIS" followed by its key.
            QVERIFY(list.Add(QString::number(i), m));
        }
        QCOMPARE(list.Count(), 12);
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            expected << QString::number(i);
        QCOMPARE(list.Keys(), expected); // "10".."12" after "9", not after "1"
        for (const QString &key : list.Keys())
            QCOMPARE(list.Item(key)->nis(), QStringLiteral("NIS") + key);
    }

    void listSharesRecordsAndRefusesDuplicateKeys()
    {
        DaftarMhs list;
        auto m = std::make_shared<mahasiswa>();
        QVERIFY(list.Add(QStringLiteral("1"), m));
        // Add keeps the pointer it was given, so a change made through m after adding shows
        // through Item.
        m->setNama(QStringLiteral("set after adding"));
        QCOMPARE(list.Item(QStringLiteral("1"))->nama(), QStringLiteral("set after adding"));

        auto other = std::make_shared<mahasiswa>();
        // A duplicate key returns false and keeps the first record.
        QVERIFY(!list.Add(QStringLiteral("1"), other));
        QCOMPARE(list.Item(QStringLiteral("1")), m);
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Item(QStringLiteral("2")), nullptr);
        QCOMPARE(list.Count(), 1); // asking for a missing key adds nothing
    }
};

ZELVANO_TEST_APPLESS_MAIN(tst_mahasiswa)
#include "tst_mahasiswa.moc"
