/*
 * Checks the dialog that prints a whole class at once. Its cmbnis box lists the classes in
 * t_kelas, and BTampil loads every student of the chosen class into the print list and calls the
 * print setup opener. recordPrintSetup replaces that opener and copies the print list while the
 * setup would be open, since the list is empty again once it returns.
 */
#include "LoadedWindows.h"
#include "PrintFixture.h"
#include "TestMain.h"

#include "printing/FrmPreviewKelas.h"

#include <QComboBox>
#include <QTest>

class TestFrmPreviewKelas : public QObject
{
    Q_OBJECT

private:
    QList<QStringList> seen; // print list rows while the print setup is open

    void recordPrintSetup()
    {
        seen.clear();
        FrmKenaikanKelas::setPrintSetupOpener([this](QWidget *) {
            for (const Student &s : PrintFixture::printList().students())
                seen.append(PrintFixture::cells(s));
        });
    }

private slots:
    // Resets the opener so that no test after this one runs the recording lambda.
    void cleanup() { FrmKenaikanKelas::setPrintSetupOpener(nullptr); }

    void classesListedNoneChosen()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.folder.execRaw("delete from t_kelas"));
        // Duplicates collapse and the rest are sorted as O'Kelas, X, XI; the doubled quote stores
        // a single apostrophe.
        QVERIFY(fx.folder.execRaw("insert into t_kelas (kelas) values ('XI'), ('X'), ('XI'), ('O''Kelas')"));
        FrmPreviewKelas dialog(nullptr);
        auto *classes = PrintFixture::child<QComboBox>(&dialog, "cmbnis");
        QCOMPARE(classes->count(), 3);
        QCOMPARE(classes->itemText(0), QStringLiteral("O'Kelas"));
        QCOMPARE(classes->itemText(2), QStringLiteral("XI"));
        // No class is chosen at first.
        QCOMPARE(classes->currentIndex(), -1);
    }

    void wholeClassPrintsThenListEmpties_data()
    {
        QTest::addColumn<QString>("kelas");
        QTest::addColumn<int>("students");
        // Fifteen students, past the limit of 10 that ">>" keeps on the print form, all reach the
        // print list.
        QTest::newRow("15 over the limit of 10") << "X-1" << 15;
        QTest::newRow("apostrophe") << "O'Kelas" << 3;
    }
    void wholeClassPrintsThenListEmpties()
    {
        QFETCH(QString, kelas);
        QFETCH(int, students);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.folder.execRaw("delete from t_kelas"));
        QVERIFY(fx.folder.execRaw("insert into t_kelas (kelas) values ('X-1'), ('O''Kelas'), ('Z')"));
        for (int i = 0; i < students; ++i)
            QVERIFY(fx.addStudent(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), "0", kelas));
        // A student of another class, who must not be printed.
        QVERIFY(fx.addStudent("OTHER", "0", "Z"));
        recordPrintSetup();
        FrmPreviewKelas dialog(nullptr);
        PrintFixture::child<QComboBox>(&dialog, "cmbnis")->setCurrentText(kelas);
        PrintFixture::child<QPushButton>(&dialog, "BTampil")->click();
        QCOMPARE(seen.size(), students);
        QCOMPARE(seen.first(),
                 (QStringList{"S00", "NS00", "Nama S00", "Kota", "Islam", "L", "Jl. Mawar", "X IPA", "ekstra", kelas}));
        QCOMPARE(seen.last().first(), QStringLiteral("S%1").arg(students - 1, 2, 10, QLatin1Char('0')));
        // Once the setup returns, the print list is emptied.
        QCOMPARE(PrintFixture::printList().count(), 0);
        QVERIFY(fx.dialogs->messages().isEmpty());
    }

    void classWithoutStudents()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.folder.execRaw("insert into t_kelas (kelas) values ('KOSONG')"));
        recordPrintSetup();
        FrmPreviewKelas dialog(nullptr);
        PrintFixture::child<QComboBox>(&dialog, "cmbnis")->setCurrentText("KOSONG");
        PrintFixture::child<QPushButton>(&dialog, "BTampil")->click();
        // An empty class warns, does not load the print form and never calls the opener.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Maaf, data tidak ada dalam database"});
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QVERIFY(fx.dialogs->messages().first().title.isEmpty()); // the program's title
        QVERIFY(!isLoaded<FrmKenaikanKelas>());
        QVERIFY(seen.isEmpty());
    }
};

ZELVANO_TEST_MAIN(TestFrmPreviewKelas)
#include "tst_frmpreviewkelas.moc"
