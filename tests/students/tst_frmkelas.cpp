/*
 * Exercises the frmkelas window against a seeded t_kelas table held by a StudentFixture. It drives
 * the window only through child widgets found by object name: the list lv1, the line edit Text1,
 * and the buttons Cmdtambah, cmdtutup and CMDHapus. Each test builds its own fixture and window,
 * so nothing carries over between tests. modeOf reads the two button captions to tell which mode
 * the window is in: "Tambah/Tutup" while browsing and "Simpan/Batal" while adding, with the same
 * two buttons changing roles. Messages are recorded in fx.dialogs, which answers questions from
 * its messageAnswers queue, so tests check both the texts asked and the stored rows.
 */
#include "StudentFixture.h"
#include "TestMain.h"

#include "students/frmkelas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Seeds five rows, including a duplicate 'X' and a NULL name. The table therefore counts 5, while
// the list shows 4 rows: duplicates are kept, and the rows are sorted rather than in insertion
// order.
const char *classRows = "insert into t_kelas (kelas) values ('XII'),('X'),('XI'),('X'),(NULL);";

// Returns the list as shown, top to bottom, taking the text of column 0 of each top-level item.
QStringList rows(const frmkelas &dlg)
{
    const auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
    QStringList out;
    for (int i = 0; i < lv1->topLevelItemCount(); ++i)
        out << lv1->topLevelItem(i)->text(0);
    return out;
}

QPushButton *button(const frmkelas &dlg, const char *name)
{
    return dlg.findChild<QPushButton *>(QLatin1String(name));
}

QLineEdit *text1(const frmkelas &dlg)
{
    return dlg.findChild<QLineEdit *>(QStringLiteral("Text1"));
}

QString modeOf(const frmkelas &dlg)
{
    // Joins the two captions, for example "Tambah/Tutup" on a fresh window and "Simpan/Batal"
    // after one click on Cmdtambah.
    return button(dlg, "Cmdtambah")->text() + QLatin1Char('/') + button(dlg, "cmdtutup")->text();
}

void clickRow(frmkelas &dlg, const QString &name)
{
    auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
    const QList<QTreeWidgetItem *> found = lv1->findItems(name, Qt::MatchExactly);
    // A failed QVERIFY returns only from this helper, so the calling test keeps running and fails
    // at its next check on Text1 or the rows.
    QVERIFY(!found.isEmpty());
    const QRect r = lv1->visualItemRect(found.first());
    // Clicks the viewport at the centre of the item's rectangle, the way a user would; every
    // caller shows the dialog before calling this.
    QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class tst_frmkelas : public QObject
{
    Q_OBJECT
private slots:
    void freshWindowListsEveryRowSorted()
    {
        StudentFixture fx{QLatin1String(classRows)};
        QVERIFY(fx.ok);
        frmkelas dlg(nullptr);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Master Kelas"));
        auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
        QCOMPARE(lv1->columnCount(), 1);
        QCOMPARE(lv1->headerItem()->text(0), QStringLiteral("kelas"));
        QCOMPARE(rows(dlg), (QStringList{"X", "X", "XI", "XII"})); // the NULL name adds no row
        QCOMPARE(modeOf(dlg), QStringLiteral("Tambah/Tutup"));
        QVERIFY(text1(dlg)->text().isEmpty());
    }

    // The first Cmdtambah click enters add mode and clears Text1, even when it holds leftover
    // text. cmdtutup then cancels: the typed "XIII" is discarded, Text1 is cleared again, no row
    // is stored (the count stays 5) and no message is asked.
    void addModeAndCancel()
    {
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        text1(dlg)->setText(QStringLiteral("leftover"));
        button(dlg, "Cmdtambah")->click();
        QCOMPARE(modeOf(dlg), QStringLiteral("Simpan/Batal"));
        QVERIFY(text1(dlg)->text().isEmpty());

        text1(dlg)->setText(QStringLiteral("XIII"));
        button(dlg, "cmdtutup")->click(); // Batal
        QCOMPARE(modeOf(dlg), QStringLiteral("Tambah/Tutup"));
        QVERIFY(text1(dlg)->text().isEmpty());
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("5"));
        QCOMPARE(rows(dlg).size(), 4);
        QVERIFY(fx.dialogs->asked.isEmpty());
    }

    // An empty name is refused under the title "Simpan". "XI", a name already in the table, is
    // refused under "Master Kelas". The texts are compared exactly, including the double blank in
    // the second one.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString() << "Data belum lengkap"
                               << "Simpan";
        QTest::newRow("taken") << "XI"
                               << "Nama Kelas sudah digunakan, silakan pilih  yang lain"
                               << "Master Kelas";
    }

    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, title);
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        button(dlg, "Cmdtambah")->click();
        text1(dlg)->setText(name);
        // The second click on the same button acts as save, because the first click switched the
        // window into add mode.
        button(dlg, "Cmdtambah")->click();
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QCOMPARE(fx.dialogs->messages().first().text, text);
        QCOMPARE(fx.dialogs->messages().first().title, title);
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        // After a refusal the window stays in add mode and the table still holds its five rows.
        QCOMPARE(modeOf(dlg), QStringLiteral("Simpan/Batal"));
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("5"));
    }

    // Three names to store: a plain one, one with single quotes that must be stored as text, and
    // one with leading and trailing blanks that must be stored untrimmed.
    void saveStoresNameAsTypedAndReloads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "XA";
        QTest::newRow("quote") << "X' OR '1'='1";
        QTest::newRow("blanks kept") << " XB ";
    }

    void saveStoresNameAsTypedAndReloads()
    {
        QFETCH(QString, name);
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        button(dlg, "Cmdtambah")->click();
        text1(dlg)->setText(name);
        button(dlg, "Cmdtambah")->click();

        QCOMPARE(fx.dialogs->messages().size(), 1);
        QCOMPARE(fx.dialogs->messages().first().text, QStringLiteral("Data Sudah Tersimpan"));
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Simpan"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Information);
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("6"));
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select kelas from t_kelas order by id desc limit 1")), name);

        // The stored name is expected in sorted position. For " XB " the list is " XB ", X, X, XI,
        // XII, because a blank comes before 'X'. For "X' OR '1'='1" it is X, X, that name, XI,
        // XII, because the shorter "X" sorts first and a quote comes before 'I'.
        QStringList expected{"X", "X", "XI", "XII", name};
        std::sort(expected.begin(), expected.end()); // the engine's ordering is by code point, as QString's
        QCOMPARE(rows(dlg), expected);
        QCOMPARE(modeOf(dlg), QStringLiteral("Tambah/Tutup"));
        // After a save Text1 keeps the stored name rather than being cleared, and the window
        // returns to browse mode.
        QCOMPARE(text1(dlg)->text(), name);
    }

    void insertFailureIsShownNotSuccess()
    {
        // The trigger aborts every insert on t_kelas, so the save fails with the database's own
        // message text.
        StudentFixture fx(QLatin1String(classRows) +
                          QStringLiteral("create trigger nope before insert on t_kelas begin "
                                         "select raise(abort, 'disk is full'); end;"));
        frmkelas dlg(nullptr);
        button(dlg, "Cmdtambah")->click();
        text1(dlg)->setText(QStringLiteral("XIII"));
        button(dlg, "Cmdtambah")->click();
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QVERIFY2(fx.dialogs->messages().first().text.contains(QLatin1String("disk is full")),
                 qPrintable(fx.dialogs->messages().first().text));
        QVERIFY(!fx.dialogs->messageTexts().contains(QStringLiteral("Data Sudah Tersimpan")));
        // The failed save shows one message carrying the database error, never the success text,
        // and leaves the window in add mode.
        QCOMPARE(modeOf(dlg), QStringLiteral("Simpan/Batal"));
    }

    // With Text1 empty, CMDHapus shows only its exclamation message and asks no Yes/No question,
    // since the message count is 1.
    void deleteWithoutNameAsksNothing()
    {
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        button(dlg, "CMDHapus")->click();
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QCOMPARE(fx.dialogs->messages().first().text, QStringLiteral("Pilih Record yang akan di hapus"));
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Hapus"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
    }

    void deleteAfterRowClick_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps everything") << false;
        QTest::newRow("Yes deletes") << true;
    }

    void deleteAfterRowClick()
    {
        QFETCH(bool, yes);
        StudentFixture fx{QLatin1String(classRows)};
        // Adds a student in class XI so that the final check can show that deleting the class
        // leaves that student row in place.
        QVERIFY(
            fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani"), QStringLiteral("0"), QStringLiteral("XI")));
        frmkelas dlg(nullptr);
        dlg.show();
        clickRow(dlg, QStringLiteral("XI"));
        // Clicking a row copies its name into Text1, and the delete then acts on that text.
        QCOMPARE(text1(dlg)->text(), QStringLiteral("XI"));

        // The answer has to be queued before the click, because the confirmation question is asked
        // and answered while click() runs.
        fx.dialogs->messageAnswers.enqueue(yes ? MsgResult::Yes : MsgResult::No);
        button(dlg, "CMDHapus")->click();
        const MessageBoxRequest question = fx.dialogs->messages().first();
        QCOMPARE(question.text, QStringLiteral("Apakah Anda Yakin Menghapus?"));
        QCOMPARE(question.title, QStringLiteral("Konfirmasi"));
        QCOMPARE(question.buttons, MsgButtons::YesNo);

        // Read before branching, because both the No path and the Yes path check it.
        const QString left = fx.folder.queryRaw(QStringLiteral("select count(*) from t_kelas where kelas='XI'"));
        // On No nothing changes: there is one message, the XI row is still stored and listed, and
        // Text1 still holds "XI".
        if (!yes) {
            QCOMPARE(fx.dialogs->messages().size(), 1);
            QCOMPARE(left, QStringLiteral("1"));
            QCOMPARE(rows(dlg), (QStringList{"X", "X", "XI", "XII"}));
            QCOMPARE(text1(dlg)->text(), QStringLiteral("XI"));
            return;
        }
        // On Yes the single XI row is removed, the list reloads to three rows, Text1 is cleared
        // and an information message follows the question.
        QCOMPARE(left, QStringLiteral("0"));
        QCOMPARE(rows(dlg), (QStringList{"X", "X", "XII"}));
        QVERIFY(text1(dlg)->text().isEmpty());
        QCOMPARE(fx.dialogs->messages().size(), 2);
        QCOMPARE(fx.dialogs->messages().at(1).text, QStringLiteral("Telah dihapus"));
        QCOMPARE(fx.dialogs->messages().at(1).title, QStringLiteral("Hapus"));
        QCOMPARE(fx.dialogs->messages().at(1).icon, MsgIcon::Information);
        // students of that class are not touched
        QCOMPARE(fx.count(QStringLiteral("kelas2='XI'")), QStringLiteral("1"));
    }

    void injectedNameDeletesOnlyItself()
    {
        // Adds a sixth row whose stored name is x' OR '1'='1, with the quotes doubled inside the
        // SQL literal; the first letter is lowercase.
        StudentFixture fx(QLatin1String(classRows) +
                          QStringLiteral("insert into t_kelas (kelas) values ('x'' OR ''1''=''1');"));
        frmkelas dlg(nullptr);
        text1(dlg)->setText(QStringLiteral("x' OR '1'='1"));
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        button(dlg, "CMDHapus")->click();
        // Only that one row goes: the count drops from 6 to 5, and the four listed rows of the
        // seed remain.
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("5"));
        QCOMPARE(rows(dlg), (QStringList{"X", "X", "XI", "XII"}));
        QCOMPARE(fx.dialogs->messageTexts().last(), QStringLiteral("Telah dihapus"));
    }

    // The delete uses Text1's text, not the clicked row: XII is clicked, Text1 is overwritten with
    // XI, and XI is the row removed.
    void typedNameNotInListDeletesNoOtherRow()
    {
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        dlg.show();
        clickRow(dlg, QStringLiteral("XII"));
        text1(dlg)->setText(QStringLiteral("XI"));
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        button(dlg, "CMDHapus")->click();
        QCOMPARE(rows(dlg), (QStringList{"X", "X", "XII"}));
    }

    // Deleting a name that is not stored, once confirmed, gives a second exclamation message
    // naming it, and leaves both the list and Text1 unchanged.
    void deleteOfANameNotStoredSaysSo()
    {
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        text1(dlg)->setText(QStringLiteral("XIII"));
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        button(dlg, "CMDHapus")->click();
        QCOMPARE(fx.dialogs->messages().size(), 2);
        QCOMPARE(fx.dialogs->messages().at(1).text, QStringLiteral("Kelas XIII tidak ditemukan di database"));
        QCOMPARE(fx.dialogs->messages().at(1).title, QStringLiteral("Hapus"));
        QCOMPARE(fx.dialogs->messages().at(1).icon, MsgIcon::Exclamation);
        QCOMPARE(rows(dlg), (QStringList{"X", "X", "XI", "XII"}));
        QCOMPARE(text1(dlg)->text(), QStringLiteral("XIII"));
    }

    // In browse mode cmdtutup closes the window instead of cancelling anything, so the dialog is
    // no longer visible.
    void tutupClosesInBrowseMode()
    {
        StudentFixture fx{QLatin1String(classRows)};
        frmkelas dlg(nullptr);
        dlg.show();
        button(dlg, "cmdtutup")->click();
        QVERIFY(!dlg.isVisible());
    }
};

ZELVANO_TEST_MAIN(tst_frmkelas)
#include "tst_frmkelas.moc"
