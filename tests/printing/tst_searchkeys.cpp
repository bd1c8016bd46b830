// A name is found as it is written: the store keeps "'" as "`" (and drops line
// breaks), so every search box looks for its keyword as the store would have
// kept it, as well as for the keyword as typed.

#include "LoadedWindows.h"
#include "PrintFixture.h"
#include "TestMain.h"

#include "printing/FrmDatacetak.h"
#include "students/Frmcari.h"
#include "students/StudentStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {
// Stores a student as the entry form does, cleaning and all.
bool store(const QString &nis, const QString &nama, const QString &kelas2 = QStringLiteral("X-1"))
{
    // `cleanedForInsert` is applied before the insert, so a "'" in the NIS or name is stored as
    // "`". The nisn gets an "N" prefix so it never equals the NIS.
    Student student;
    student.setValue(QStringLiteral("NIS"), nis);
    student.setValue(QStringLiteral("nisn"), QStringLiteral("N") + nis);
    student.setValue(QStringLiteral("nama"), nama);
    student.setValue(QStringLiteral("kelas2"), kelas2);
    // Returns false if the insert was not done, so the caller's QVERIFY fails at setup rather than
    // at the search.
    return StudentStore().insert(StudentStore::cleanedForInsert(student)).done();
}

// The NIS column of a list (the first, or the second after a number column), in its order.
QStringList nisColumn(QAbstractItemView *list, int column)
{
    // Rows are read in model order, so the comparison also checks the order in which the list
    // sorts or fills them.
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts.append(list->model()->index(i, column).data().toString());
    return texts;
}
} // namespace

class TestSearchKeys : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // `Frmcari` is a single shared instance, so it is closed between data rows to keep one
        // row's keyword and class filter out of the next.
        if (isLoaded<Frmcari>())
            Frmcari::instance()->close();
        // Flushes pending `deleteLater` deletions so objects scheduled for deletion are gone
        // before the next row builds its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every search box, with a keyword holding "'" (and a line break pasted
    // along), finds the students the store kept with "`", and says nothing.
    void keywordFindsWhatTheStoreKept_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found"); // NIS, in the list's order
        // The three students whose stored name contains "ma`ruf" in any case: 10`1 "Ma`ruf Amin",
        // 10`2 "Siti Ma`rufah" and 30 "MA`RUF". Budi (20) never matches.
        const QStringList maruf{"10`1", "10`2", "30"};
        QTest::newRow("Data Siswa, as typed") << "Data Siswa"
                                              << "Ma'ruf" << maruf;
        QTest::newRow("Data Siswa, as typed, a line break in it") << "Data Siswa"
                                                                  << "Ma'r\nuf" << maruf;
        QTest::newRow("Data Siswa, Cari") << "Data Siswa Cari"
                                          << "ma'ruf" << maruf;
        QTest::newRow("Data Siswa, Cari in a class") << "Data Siswa Cari X-2"
                                                     << "Ma'ruf" << QStringList{"30"};
        QTest::newRow("Data Siswa, Enter on a NIS") << "Data Siswa Enter"
                                                    << "10'2" << QStringList{"10`2"};
        // Only 10`1 is expected, the one matching student left without status Tercetak after the
        // update below.
        QTest::newRow("Custome Print") << "Custome Print"
                                       << "10'" << QStringList{"10`1"};
        // 10`2 and 30 are Tercetak and match the name; 20 is also Tercetak but does not match.
        QTest::newRow("Data sudah Cetak, by name") << "Data sudah Cetak"
                                                   << "Ma'ruf" << QStringList{"10`2", "30"};
        QTest::newRow("Data sudah Cetak, by NIS") << "Data sudah Cetak"
                                                  << "10'2" << QStringList{"10`2"};
    }

    void keywordFindsWhatTheStoreKept()
    {
        QFETCH(QString, box);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // Both classes the students are stored under are added, so the class combo can offer
        // "X-2".
        QVERIFY(fx.folder.execRaw(QStringLiteral("insert into t_kelas (kelas) values ('X-1'), ('X-2');")));
        QVERIFY(store(QStringLiteral("10'1"), QStringLiteral("Ma'ruf Amin")));
        QVERIFY(store(QStringLiteral("10'2"), QStringLiteral("Siti Ma'rufah")));
        QVERIFY(store(QStringLiteral("20"), QStringLiteral("Budi")));
        QVERIFY(store(QStringLiteral("30"), QStringLiteral("MA'RUF"), QStringLiteral("X-2")));
        // Checks that the store really kept "`": the stored names of 10`1, 10`2 and 30 all match
        // the pattern.
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select count(*) from tblanggota where nama like '%ma`ruf%'")),
                 QStringLiteral("3"));
        QVERIFY(fx.folder.execRaw(QStringLiteral("update tblanggota set status = 'Tercetak' where nis in "
                                                 "('10`2', '20', '30')")));

        QAbstractItemView *list = nullptr;
        // Most lists have a number column first, so the NIS is column 1; Custome Print sets it to
        // 0.
        int nisAt = 1;
        // Owns the printed-data window so it is destroyed when the test function returns;
        // `Frmcari` is closed in `cleanup` instead.
        std::unique_ptr<FrmDatacetak> printed;
        if (box.startsWith(QLatin1String("Data Siswa"))) {
            Frmcari::showForm();
            Frmcari *window = Frmcari::instance();
            list = window->findChild<QTreeView *>(QStringLiteral("lv1"));
            auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
            // The class is chosen before the keyword is typed, so the search runs inside X-2 only.
            if (box.endsWith(QLatin1String("X-2"))) {
                auto *combo = window->findChild<QComboBox *>(QStringLiteral("cmbkelas"));
                combo->setCurrentIndex(combo->findText(QStringLiteral("X-2")));
            }
            // For the "as typed" rows the list is read right after `setText`, so typing alone must
            // trigger the search.
            text1->setText(keyword);
            if (box.contains(QLatin1String("Cari")))
                window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            else if (box.endsWith(QLatin1String("Enter")))
                QTest::keyClick(text1, Qt::Key_Return);
        } else if (box == QLatin1String("Custome Print")) {
            FrmKenaikanKelas *window = FrmKenaikanKelas::instance();
            list = window->findChild<QTreeView *>(QStringLiteral("Lv1"));
            nisAt = 0;
            window->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(keyword);
        } else {
            printed = std::make_unique<FrmDatacetak>(nullptr);
            list = printed->findChild<QTreeView *>(QStringLiteral("lv1"));
            printed->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(keyword);
        }
        QVERIFY(list);
        QCOMPARE(nisColumn(list, nisAt), found);
        // Any message box raised during the search would fail the row.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList());
    }
};

ZELVANO_TEST_MAIN(TestSearchKeys)
#include "tst_searchkeys.moc"
