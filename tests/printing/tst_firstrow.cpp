// Lists whose buttons act on "the selected row" select their first row whenever
// they are filled, so the first click acts at once.

#include "LoadedWindows.h"
#include "PrintFixture.h"
#include "TestMain.h"

#include "printing/FrmDatacetak.h"
#include "students/Frmcari.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Opens a window, fills its list in one way and returns the list.
using Fill = std::function<QAbstractItemView *(std::unique_ptr<QWidget> &window)>;

// This is the candidate list "Lv1" of the form returned by FrmKenaikanKelas::instance(). It is
// read after the test has added its students.
QAbstractItemView *candidates()
{
    return PrintFixture::child<QTreeView>(FrmKenaikanKelas::instance(), "Lv1");
}

// Types the search into "Text1" only when one is given, and clicks the named button only when
// action is not null. The list "lv1" then shows what loading, typing or the click left in it.
QAbstractItemView *studentList(const char *action, const QString &search = QString())
{
    Frmcari *form = Frmcari::instance();
    if (!search.isEmpty())
        PrintFixture::child<QLineEdit>(form, "Text1")->setText(search);
    if (action)
        PrintFixture::child<QPushButton>(form, action)->click();
    return PrintFixture::child<QTreeView>(form, "lv1");
}

// The new FrmDatacetak goes into the caller's unique_ptr, which deletes it at the end of the test.
// An empty search leaves "Text1" untouched.
QAbstractItemView *printedList(std::unique_ptr<QWidget> &window, const QString &search = QString())
{
    auto *list = new FrmDatacetak(nullptr);
    window.reset(list);
    if (!search.isEmpty())
        PrintFixture::child<QLineEdit>(list, "Text1")->setText(search);
    return PrintFixture::child<QTreeView>(list, "lv1");
}

// Looks through every column of the row, so the caller needn't know which column shows the NIS.
// For example, "B1" matches row 0 if any cell of that row reads exactly "B1".
bool rowHolds(const QAbstractItemView *list, int row, const QString &text)
{
    const QAbstractItemModel *model = list->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->index(row, c).data().toString() == text)
            return true;
    return false;
}

} // namespace

// Registers Fill as a meta-type so that QTest can carry it as a data column and QFETCH can read it
// back.
Q_DECLARE_METATYPE(Fill)

class tst_FirstRow : public QObject
{
    Q_OBJECT

private slots:
    // Both forms are single instances that would outlive a test row. Removing them after each row
    // makes the next row fill its lists from its own students.
    void cleanup()
    {
        if (isLoaded<Frmcari>())
            delete Frmcari::instance();
        PrintFixture::unloadForm();
    }

    void filledListSelectsFirstRow_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QString>("status"); // of the students A1, B1, B2
        QTest::addColumn<QString>("first");
        QTest::newRow("print candidates, load") << Fill([](auto &) { return candidates(); }) << "0"
                                                << "A1";
        QTest::newRow("print candidates, search") << Fill([](auto &) {
            PrintFixture::child<QLineEdit>(FrmKenaikanKelas::instance(), "Text1")->setText("B");
            return candidates();
        }) << "0"
                                                  << "B1";
        // ">>" and then "<" move the candidates out and back. The refilled list must again start
        // at A1 with that row selected.
        QTest::newRow("print candidates, all back from the print list") << Fill([](auto &) {
            PrintFixture::child<QPushButton>(FrmKenaikanKelas::instance(), "Command2")->click();
            PrintFixture::child<QPushButton>(FrmKenaikanKelas::instance(), "Command4")->click();
            return candidates();
        }) << "0"
                                                                        << "A1";
        QTest::newRow("printed cards, load") << Fill([](auto &w) { return printedList(w); }) << "Tercetak"
                                             << "A1";
        QTest::newRow("printed cards, search") << Fill([](auto &w) { return printedList(w, "B"); }) << "Tercetak"
                                               << "B1";
        QTest::newRow("student list, load") << Fill([](auto &) { return studentList(nullptr); }) << "0"
                                            << "A1";
        QTest::newRow("student list, search") << Fill([](auto &) { return studentList(nullptr, "B"); }) << "0"
                                              << "B1";
        // A1 and B1 do not contain "B2", so after the search button B2 is expected in row 0.
        QTest::newRow("student list, search button")
            << Fill([](auto &) { return studentList("Command1", "B2"); }) << "0"
            << "B2";
        // After "cmdbersih" the test expects A1 first, even though "B" was typed before.
        QTest::newRow("student list, refresh") << Fill([](auto &) { return studentList("cmdbersih", "B"); }) << "0"
                                               << "A1";
    }

    void filledListSelectsFirstRow()
    {
        QFETCH(Fill, fill);
        QFETCH(QString, status);
        QFETCH(QString, first);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // Every student gets the row's status: "0" for the lists of unprinted students, "Tercetak"
        // for the printed list.
        for (const QString nis : {"A1", "B1", "B2"})
            QVERIFY(fx.addStudent(nis, status));
        std::unique_ptr<QWidget> window;
        QAbstractItemView *list = fill(window);
        QVERIFY(list);
        QVERIFY(rowHolds(list, 0, first));
        // Exactly one selected row, row 0, plus a current index on row 0. Buttons that read either
        // one then act on the first click.
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 0);
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(fx.dialogs->messageTexts().isEmpty());
    }

    // The user's first click: ">>" on a freshly opened print list fills it from the top.
    void fillFromTopAtFirstClick()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QStringList all;
        for (int i = 1; i <= 12; ++i) {
            // The number is padded to three digits, so 7 gives "2025007" and text order matches
            // numeric order.
            all.append(QStringLiteral("2025%1").arg(i, 3, 10, QLatin1Char('0')));
            QVERIFY(fx.addStudent(all.last()));
        }
        PrintFixture::child<QPushButton>(FrmKenaikanKelas::instance(), "Command2")->click();
        // Twelve candidates exist, but only the first ten are expected in "lv2", in order. This
        // shows the move starts from the first row without the user choosing one.
        QCOMPARE(PrintFixture::itemTexts(PrintFixture::child<QTreeView>(FrmKenaikanKelas::instance(), "lv2")),
                 all.mid(0, 10));
        QVERIFY(fx.dialogs->messageTexts().isEmpty());
    }
};

ZELVANO_TEST_MAIN(tst_FirstRow)
#include "tst_firstrow.moc"
