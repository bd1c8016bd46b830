/*
 * Exercises the dialog that lists already printed students and lets one be released for printing
 * again. Each test seeds a PrintFixture database with three printed students and one unprinted
 * one, then builds the dialog. It reads the dialog's tree view through its model rather than the
 * screen. Searching goes through the Text1 box. Releasing goes through a double-click whose yes/no
 * question is answered from the fixture's queued answers, and the fixture's recorded message boxes
 * show what the dialog asked and reported.
 */
#include "PrintFixture.h"
#include "TestMain.h"

#include "printing/FrmDatacetak.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>

class TestFrmDatacetak : public QObject
{
    Q_OBJECT

private:
    // Collects the display text of column c for every row in model order, so a whole column can be
    // compared in one QCOMPARE.
    static QStringList column(QTreeView *list, int c)
    {
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts.append(cell(list, i, c));
        return texts;
    }
    static QString cell(QTreeView *list, int row, int c) { return list->model()->index(row, c).data().toString(); }
    // Selects a row as a click does and double-clicks it.
    static void doubleClick(QTreeView *list, int row)
    {
        // The row is made current and selected before the signal, so a handler that reads the
        // current or selected row finds the one double-clicked; emitting doubleClicked directly
        // needs no shown window or mouse position.
        const QModelIndex index = list->model()->index(row, 0);
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        emit list->doubleClicked(index);
    }
    static bool addAll(PrintFixture &fx)
    {
        // Three printed students and one unprinted one, U1, which the list must leave out; the
        // apostrophe in Q'3 checks that search text reaches the query intact, and && stops at the
        // first failed add.
        return fx.addStudent("P1", "Tercetak") && fx.addStudent("U1") && fx.addStudent("P2", "Tercetak") &&
               fx.addStudent("Q'3", "Tercetak");
    }

private slots:
    void listsPrintedAndSearches()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(addAll(fx));
        FrmDatacetak dialog(nullptr);
        auto *lv1 = PrintFixture::child<QTreeView>(&dialog, "lv1");
        QCOMPARE(column(lv1, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(lv1, 1), (QStringList{"P1", "P2", "Q'3"}));
        QCOMPARE(cell(lv1, 0, 3), QStringLiteral("Nama P1"));
        QCOMPARE(cell(lv1, 0, 8), QStringLiteral("X IPA"));
        QCOMPARE(lv1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));

        auto *text1 = PrintFixture::child<QLineEdit>(&dialog, "Text1");
        text1->setText("2");
        QCOMPARE(column(lv1, 0), QStringList{"1"});
        QCOMPARE(column(lv1, 1), QStringList{"P2"});
        text1->setText("NQ'"); // inside nisn, apostrophe bound
        QCOMPARE(column(lv1, 1), QStringList{"Q'3"});
        text1->setText("zzz"); // no match: the list stays
        QCOMPARE(column(lv1, 1), QStringList{"Q'3"});
        text1->setText("");
        QCOMPARE(column(lv1, 0), (QStringList{"1", "2", "3"}));
    }

    void release()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(addAll(fx));
        FrmDatacetak dialog(nullptr);
        auto *lv1 = PrintFixture::child<QTreeView>(&dialog, "lv1");
        fx.dialogs->messageAnswers.enqueue(MsgResult::No);
        doubleClick(lv1, 1);
        QCOMPARE(fx.status("P2"), QStringLiteral("Tercetak"));
        QCOMPARE(lv1->model()->rowCount(), 3);

        fx.dialogs->clear();
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        doubleClick(lv1, 1);
        QCOMPARE(fx.status("P2"), QStringLiteral("0"));
        // The other rows are not renumbered, so the No column keeps 1 and 3, whereas a filtered
        // list starts again from 1.
        QCOMPARE(column(lv1, 0), (QStringList{"1", "3"}));
        const auto asked = fx.dialogs->messages();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text,
                 QStringLiteral("Apakah anda ingin mengeluarkan data dari daftar cetak agar bisa di cetak lagi?"));
        QCOMPARE(asked[0].title, QStringLiteral("Velmora"));
        QCOMPARE(asked[0].buttons, MsgButtons::YesNo);
        QCOMPARE(asked[0].icon, MsgIcon::None);
        QCOMPARE(asked[1].text, QStringLiteral("data berhasil di keluarkan"));
        QCOMPARE(asked[1].icon, MsgIcon::Information);
        QVERIFY(asked[1].title.isEmpty());

        // A released student is a candidate again and no longer a printed one.
        QCOMPARE(PrintFixture::itemTexts(FrmKenaikanKelas::instance()->findChild<QTreeView *>("Lv1")).count("P2"), 1);
        PrintFixture::child<QLineEdit>(&dialog, "Text1")->setText("P2");
        // P2 no longer matches any printed row, and as with "zzz" a search without a match leaves
        // the list as it was.
        QCOMPARE(column(lv1, 1), (QStringList{"P1", "Q'3"}));
    }

    void failedReleaseKeepsRow()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(addAll(fx));
        // The trigger aborts every update of tblanggota, so the release's status change fails in
        // the database.
        QVERIFY(fx.folder.execRaw("create trigger refuse before update on tblanggota "
                                  "begin select raise(abort, 'refused'); end"));
        FrmDatacetak dialog(nullptr);
        auto *lv1 = PrintFixture::child<QTreeView>(&dialog, "lv1");
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        doubleClick(lv1, 0);
        // The row stays, and the second message is a warning instead of the success text.
        QCOMPARE(lv1->model()->rowCount(), 3);
        QCOMPARE(fx.dialogs->messages().size(), 2);
        QVERIFY(fx.dialogs->messageTexts()[1] != QStringLiteral("data berhasil di keluarkan"));
        QCOMPARE(fx.dialogs->messages()[1].icon, MsgIcon::Exclamation);
    }
};

// The .moc include that follows is needed because Q_OBJECT is declared in this source file, so its
// moc output must be compiled here.
ZELVANO_TEST_MAIN(TestFrmDatacetak)
#include "tst_frmdatacetak.moc"
