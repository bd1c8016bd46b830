/*
 * Drives the FrmKenaikanKelas form through the instance that FrmKenaikanKelas::instance() returns.
 * Students not yet printed fill Lv1, and the print list shown in lv2 is filled by the ">" button,
 * a double-click, or ">>" up to the limit typed in Text2. Command3 and Command4 send rows back.
 * Command8 marks the whole print list as printed in one transaction, and PushButton1 opens the
 * print setup through an opener that the tests replace. The counter labels, the messages of each
 * operation, and the hidden loading and unloading of the form through PrintListService are
 * checked. One focus test listens to accessibility events through a handler installed only for its
 * duration.
 */
#include "LoadedWindows.h"
#include "PrintFixture.h"
#include "TestMain.h"

#include "data/Connection.h"
#include "printing/FormPrintList.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {
// Focus events a screen reader would be sent: the object, and the name of
// what the event is about.
struct CustomPrintFocus
{
    QObject *object;
    QString name;
};

// A function-local static gives the capture-less update handler somewhere to write; it outlives
// every test, so a test clears it before listening.
QList<CustomPrintFocus> &customPrintFocus()
{
    static QList<CustomPrintFocus> heard;
    return heard;
}

// Installed with QAccessible::installUpdateHandler, which takes a plain function pointer; it keeps
// only Focus events, with an empty name when the event carries no accessible interface.
void hearCustomPrintFocus(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *about = event->accessibleInterface();
    customPrintFocus().append({event->object(), about ? about->text(QAccessible::Name) : QString()});
}
} // namespace

class TestFrmKenaikanKelas : public QObject
{
    Q_OBJECT

private:
    // Fetched again on every call because closing the form unloads it, and the next call loads a
    // fresh one, as hiddenLoadThroughPrintList shows.
    static FrmKenaikanKelas *form() { return FrmKenaikanKelas::instance(); }
    // The object names differ in case ("Lv1", "lv2") and findChild matches names exactly, so they
    // must be kept as written.
    static QTreeView *lv1() { return PrintFixture::child<QTreeView>(form(), "Lv1"); }
    static QTreeView *lv2() { return PrintFixture::child<QTreeView>(form(), "lv2"); }
    static int rowCount(QTreeView *list) { return list->model()->rowCount(); }
    static QString label(const char *name) { return PrintFixture::child<QLabel>(form(), name)->text(); }
    static void click(const char *name) { PrintFixture::child<QPushButton>(form(), name)->click(); }
    static void setText(const char *name, const QString &text)
    {
        PrintFixture::child<QLineEdit>(form(), name)->setText(text);
    }
    // Selects a whole row without moving the current index; the tests select a row this way before
    // pressing a button.
    static void select(QTreeView *list, int row)
    {
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private slots:
    // The lock cases hold the database on purpose: a short wait is enough to meet it.
    void initTestCase() { Connection::setBusyWaitMs(10); }
    void fillToLimitFollowsSelection_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("printed");
        // With the default limit of 10, all five move: from C downwards (C, D, E), then the rows
        // above it, nearest first (B, A).
        QTest::newRow("middle selected") << QStringList{"A", "B", "C", "D", "E"} << 2
                                         << QStringList{"C", "D", "E", "B", "A"};
        // Starting at the top row, the order is kept.
        QTest::newRow("first selected") << QStringList{"A", "B", "C"} << 0 << QStringList{"A", "B", "C"};
    }
    void fillToLimitFollowsSelection()
    {
        QFETCH(QStringList, candidates);
        QFETCH(int, selected);
        QFETCH(QStringList, printed);
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const QString &nis : candidates)
            QVERIFY(fx.addStudent(nis));
        select(lv1(), selected);
        click("Command2");
        QCOMPARE(PrintFixture::itemTexts(lv2()), printed);
        // After ">>" both counters use the "Jumlah Siswa : n" form: 0 candidates left, and the
        // size of the print list.
        QCOMPARE(label("Label6"), QStringLiteral("Jumlah Siswa : 0"));
        QCOMPARE(label("Label8"), QStringLiteral("Jumlah Siswa : %1").arg(printed.size()));
        QVERIFY(fx.dialogs->messageTexts().isEmpty());
        // Every cell travels with the row.
        QCOMPARE(PrintFixture::cells(PrintFixture::printList().at(0)),
                 (QStringList{printed[0], "N" + printed[0], "Nama " + printed[0], "Kota", "Islam", "L", "Jl. Mawar",
                              "X IPA", "ekstra", "X-1"}));
    }

    // ">>" up to the limit: the rows from the selected one down, then those
    // above it; the candidate that takes the last one's place is selected.
    void fillToLimitLeavesNextSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("selectedAfter");
        // B at row 1 with limit 3 takes B, C and D; E then sits where B was and becomes the
        // selection.
        QTest::newRow("below the selection only") << 1 << "3" << QStringList{"B", "C", "D"} << "E";
        // D at row 3 with limit 4 takes D, E and F, runs out below, then takes C from above; B is
        // selected afterwards.
        QTest::newRow("last rows then upwards") << 3 << "4" << QStringList{"D", "E", "F", "C"} << "B";
        // From F, the last row, with limit 2: F, then E upwards, leaving D selected.
        QTest::newRow("from the last row") << 5 << "2" << QStringList{"F", "E"} << "D";
    }
    void fillToLimitLeavesNextSelected()
    {
        QFETCH(int, selected);
        QFETCH(QString, limit);
        QFETCH(QStringList, printed);
        QFETCH(QString, selectedAfter);
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const char *nis : {"A", "B", "C", "D", "E", "F"})
            QVERIFY(fx.addStudent(nis));
        setText("Text2", limit);
        select(lv1(), selected);
        click("Command2");
        QCOMPARE(PrintFixture::itemTexts(lv2()), printed);
        const QModelIndexList now = lv1()->selectionModel()->selectedRows();
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.first().data().toString(), selectedAfter);
        // Six candidates less those moved.
        QCOMPARE(label("Label6"), QStringLiteral("Jumlah Siswa : %1").arg(6 - printed.size()));
    }

    void limitMessages_data()
    {
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected"); // for ">", double-click, ">>"
        // A full list refuses all three moves, each with its own wording and spacing; here the
        // limit is 10 with 10 rows queued.
        QTest::newRow("full at 10") << "10" << 10
                                    << QStringList{"Maksimal Query Cetak 10, Silakan cetak terlebih dahulu",
                                                   "Maksimal Query Cetak10, Silakan cetak terlebih dahulu",
                                                   "Maksimal Query 10 , Silakan cetak terlebih dahulu"};
        // A lowered limit refuses a list already past it: 8 rows against a limit of 5.
        QTest::newRow("lowered to 5") << "5" << 8
                                      << QStringList{"Maksimal Query Cetak 5, Silakan cetak terlebih dahulu",
                                                     "Maksimal Query Cetak5, Silakan cetak terlebih dahulu",
                                                     "Maksimal Query 5 , Silakan cetak terlebih dahulu"};
        // An empty Text2 reads as limit 0, so even an empty print list refuses and the message
        // shows 0.
        QTest::newRow("empty") << "" << 0
                               << QStringList{"Maksimal Query Cetak 0, Silakan cetak terlebih dahulu",
                                              "Maksimal Query Cetak0, Silakan cetak terlebih dahulu",
                                              "Maksimal Query 0 , Silakan cetak terlebih dahulu"};
    }
    void limitMessages()
    {
        QFETCH(QString, limitText);
        QFETCH(int, rows);
        QFETCH(QStringList, expected);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("CAND"));
        // Rows are put straight into the print list, so the limit is reached without moving any
        // candidate.
        for (int i = 0; i < rows; ++i)
            PrintFixture::printList().append(PrintFixture::student(QString::number(i)));
        setText("Text2", limitText);
        select(lv1(), 0);
        click("Command1");
        // Emitted directly, as a double-click on the only candidate.
        emit lv1()->doubleClicked(lv1()->model()->index(0, 0));
        click("Command2");
        QCOMPARE(fx.dialogs->messageTexts(), expected);
        for (const auto &asked : fx.dialogs->messages()) {
            QCOMPARE(asked.title, QStringLiteral("Velmora"));
            QCOMPARE(asked.icon, MsgIcon::Exclamation);
        }
        // None of the three moves took place: the print list keeps its rows and the candidate
        // stays.
        QCOMPARE(PrintFixture::printList().count(), rows);
        QCOMPARE(rowCount(lv1()), 1);
    }

    void limitBox()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        auto *command2 = PrintFixture::child<QPushButton>(form(), "Command2");
        // The caption repeats Text2's text as typed, so an empty box leaves the number out and
        // leading zeros show.
        QCOMPARE(command2->text(), QStringLiteral(">> (1 s/d 10 )"));
        auto *text2 = PrintFixture::child<QLineEdit>(form(), "Text2");
        text2->clear();
        QCOMPARE(command2->text(), QStringLiteral(">> (1 s/d  )"));
        // Text2 takes digits only: from "0a-07" the letter and the minus are dropped, leaving
        // "007".
        QTest::keyClicks(text2, "0a-07");
        QCOMPARE(text2->text(), QStringLiteral("007"));
        QCOMPARE(command2->text(), QStringLiteral(">> (1 s/d 007 )"));
        QTest::keyClick(text2, Qt::Key_Backspace);
        QCOMPARE(text2->text(), QStringLiteral("00"));
        // leadingNumber skips a leading space, reads the digits that follow and stops at the first
        // other character. It caps the result at INT_MAX and returns 0 when no digit starts the
        // text.
        QCOMPARE(FrmKenaikanKelas::leadingNumber("007"), 7);
        QCOMPARE(FrmKenaikanKelas::leadingNumber("99999999999999999999"), std::numeric_limits<int>::max());
        QCOMPARE(FrmKenaikanKelas::leadingNumber(" 12abc"), 12);
        QCOMPARE(FrmKenaikanKelas::leadingNumber("x"), 0);
    }

    void countersPerOperation()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const char *nis : {"A", "B", "C"})
            QVERIFY(fx.addStudent(nis));
        select(lv1(), 0);
        click("Command2"); // A, B, C in the print list
        select(lv2(), 0);
        // Command3 sends the selected print-list row back, here A.
        click("Command3");
        // Command3 and Command4 word the counters differently: after Command4, Label6 has no space
        // before the colon.
        QCOMPARE(label("Label6"), QStringLiteral("Jumlah data : 1"));
        QCOMPARE(label("Label8"), QStringLiteral("Jumlah data : 2"));
        QCOMPARE(PrintFixture::itemTexts(lv2()), (QStringList{"B", "C"}));
        click("Command4");
        QCOMPARE(label("Label6"), QStringLiteral("Jumlah data: 3"));
        QCOMPARE(label("Label8"), QStringLiteral("Jumlah data : 0"));
        QCOMPARE(PrintFixture::itemTexts(lv1()), (QStringList{"A", "B", "C"}));
        // With the print list now empty, Command4 only warns.
        click("Command4");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Daftar Siswa Masih Kosong"});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Kenaikan Kelas"));

        setText("Text1", "B");
        // A search writes the bare count into Label6 and leaves Label8 as it was.
        QCOMPARE(label("Label6"), QStringLiteral("1"));
        QCOMPARE(label("Label8"), QStringLiteral("Jumlah data : 0"));
    }

    void searchBindsItsText()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const char *nis : {"10A", "20A", "O'Neil"})
            QVERIFY(fx.addStudent(nis));
        // 10P is printed, so no search on this form lists it.
        QVERIFY(fx.addStudent("10P", "Tercetak"));
        setText("Text1", "'");
        // The apostrophe alone finds O'Neil, so it reaches the query as plain text.
        QCOMPARE(PrintFixture::itemTexts(lv1()), QStringList{"O'Neil"});
        setText("Text1", "1%A");
        // Of the unprinted students, only 10A is listed for "1%A".
        QCOMPARE(PrintFixture::itemTexts(lv1()), QStringList{"10A"});
        setText("Text1", "zzz");
        // Unlike the printed-list dialog, a search without a match empties the list and shows 0.
        QCOMPARE(label("Label6"), QStringLiteral("0"));
        setText("Text1", "");
        QCOMPARE(rowCount(lv1()), 3);
    }

    void markPrinted()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const char *nis : {"A", "B", "C", "D"})
            QVERIFY(fx.addStudent(nis));
        // Command8 on an empty print list only warns.
        click("Command8");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"data masih kosong"});
        fx.dialogs->clear();

        select(lv1(), 0);
        setText("Text2", "3");
        // From A with limit 3, A, B and C go to the print list and D stays a candidate.
        click("Command2");
        click("Command8");
        QCOMPARE(fx.status("A"), QStringLiteral("Tercetak"));
        QCOMPARE(fx.status("C"), QStringLiteral("Tercetak"));
        QCOMPARE(fx.status("D"), QStringLiteral("0"));
        // Marking empties the print list, and Label8 returns to 0.
        QCOMPARE(PrintFixture::printList().count(), 0);
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Berhasil ditambahkan"});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("velmora"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Information);
        QCOMPARE(label("Label8"), QStringLiteral("Jumlah Siswa : 0"));
    }

    // Every NIS of the print list is marked at once: exactly the rows stored
    // under one of them, whatever characters the NIS holds.
    void markPrintedMatchesEachNisExactly()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        // NIS values with an apostrophe, a double quote, non-ASCII letters and an emoji, a
        // trailing space, brackets and a backslash.
        const QStringList queued{"O'Neil", "a\"b", "É 😀", "10", "x ", "[1,2]", "\\"};
        // Near misses of the queued values: a longer and a shorter "10", "x" without its space,
        // and different case or accent; none of them may be marked.
        const QStringList others{"100", "1", "x", "o'neil", "e 😀"};
        for (const QString &nis : queued + others)
            QVERIFY(fx.addStudent(nis));
        QVERIFY(fx.addStudent("10")); // a NIS stored twice: both rows are marked
        PrintQueue &list = PrintFixture::printList();
        for (const QString &nis : queued)
            list.append(PrintFixture::student(nis));
        // Even queued twice, "10" ends with exactly its two stored rows marked, as the count below
        // checks.
        list.append(PrintFixture::student("10")); // queued twice
        click("Command8");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Berhasil ditambahkan"});
        for (const QString &nis : queued)
            QCOMPARE(fx.status(nis), QStringLiteral("Tercetak"));
        QCOMPARE(fx.folder.queryRaw("select count(*) from tblanggota where nis = '10' and status = 'Tercetak'"),
                 QStringLiteral("2"));
        for (const QString &nis : others)
            QCOMPARE(fx.status(nis), QStringLiteral("0"));
        QCOMPARE(list.count(), 0);
    }

    // Marking printed is one transaction: a refused row or a database held by
    // another program marks nothing, keeps the whole list and says so once.
    void markPrintedIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        // A trigger aborts the update of B alone, so the failing row's reason reaches the message.
        QTest::newRow("one row refused") << "trigger"
                                         << "NIS B: refused";
        // Another connection holds an exclusive lock; initTestCase shortens the busy wait to 10 ms
        // so this case fails quickly.
        QTest::newRow("database held by another program") << "lock" << Connection::busyMessage();
    }

    void markPrintedIsAllOrNothing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        PrintFixture fx;
        QVERIFY(fx.ok);
        const QStringList all{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
        for (const QString &nis : all)
            QVERIFY(fx.addStudent(nis));
        select(lv1(), 0);
        setText("Text2", "12");
        click("Command2");
        // With limit 12 from A, every student is in the print list.
        QCOMPARE(PrintFixture::itemTexts(lv2()), all);

        // Declared outside the branch so it can be closed after the click in both rows; closing it
        // lets the status reads below reach the database.
        Connection other;
        if (obstacle == QLatin1String("trigger")) {
            QVERIFY(fx.folder.execRaw("create trigger refuseB before update on tblanggota when old.NIS = 'B' "
                                      "begin select raise(abort, 'refused'); end"));
        } else {
            QVERIFY(other.openDatabase(fx.folder.file(QStringLiteral("database/base.db"))));
            QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        click("Command8");
        other.close();

        // No status changed, not even for rows before B, and the print list is intact.
        for (const QString &nis : all)
            QCOMPARE(fx.status(nis), QStringLiteral("0"));
        QCOMPARE(PrintFixture::itemTexts(lv2()), all);
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const MessageBoxRequest shown = fx.dialogs->messages().first();
        // The refused row's reason names the database file after it.
        QVERIFY2(
            shown.text.startsWith(QStringLiteral("Data gagal ditandai sudah cetak, tidak ada yang diubah:\n") + reason),
            qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
    }

    void hiddenLoadThroughPrintList()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("A"));
        QVERIFY(!isLoaded<FrmKenaikanKelas>());
        // Once installed, touching the service's queue loads the form without showing it.
        FormPrintList::install();
        PrintListService &service = PrintListService::instance();
        service.queue().clear(); // loads the form hidden
        QVERIFY(isLoaded<FrmKenaikanKelas>());
        QVERIFY(!form()->isVisible());
        // A row appended through the service appears in lv2, while the candidate list still shows
        // only A, as read at load.
        service.queue().append(PrintFixture::student("A", {"NA"}));
        QCOMPARE(PrintFixture::itemTexts(lv2()), QStringList{"A"});
        QCOMPARE(PrintFixture::itemTexts(lv1()), QStringList{"A"});

        // A later showing does not load again.
        QVERIFY(fx.addStudent("B"));
        FrmKenaikanKelas *before = form();
        // Showing the form later keeps the same instance and does not reload: B, added meanwhile,
        // is absent, and the print list keeps its row.
        form()->show();
        QCOMPARE(form(), before);
        QCOMPARE(PrintFixture::itemTexts(lv1()), QStringList{"A"});
        QCOMPARE(PrintFixture::printList().count(), 1);

        // Closing unloads: the next touch loads afresh, with an empty print list.
        click("Command5");
        QVERIFY(!isLoaded<FrmKenaikanKelas>());
        // Pending deferred deletes are delivered before the queue is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(service.queueAsItStands().count(), 0);
        QCOMPARE(service.queue().count(), 0);
        // Touching lv1 loads a new form, which reads both students.
        QCOMPARE(PrintFixture::itemTexts(lv1()), (QStringList{"A", "B"}));
        // Installing nullptr on the service ends the wiring made here, so the tests that follow do
        // not inherit it.
        PrintListService::install(nullptr);
    }

    void previewNeedsRows()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        int opened = 0;
        // The replacing opener counts its calls and checks that it receives the form as owner; no
        // real setup window opens.
        FrmKenaikanKelas::setPrintSetupOpener([&](QWidget *owner) {
            QCOMPARE(owner, static_cast<QWidget *>(form()));
            ++opened;
        });
        click("PushButton1");
        // With an empty print list, Preview only warns and the opener is not called.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"silakan pindahkan data ke daftar cetak dulu"});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Preview"));
        PrintFixture::printList().append(PrintFixture::student("A"));
        click("PushButton1");
        QCOMPARE(opened, 1);
        // Opening the setup leaves the print list as it was.
        QCOMPARE(PrintFixture::printList().count(), 1);
        FrmKenaikanKelas::setPrintSetupOpener(nullptr);
    }

    void headersFromCardTexts()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QCOMPARE(lv2()->model()->columnCount(), 10);
        // Ten columns, the last one headed KELAS.
        QCOMPARE(lv2()->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("KELAS"));
        // Label3's prompt is built from the text of lv1's first header.
        QCOMPARE(label("Label3"),
                 QStringLiteral("Masukkan ") + lv1()->model()->headerData(0, Qt::Horizontal).toString());
    }
    // Enter on ">>" moves rows and makes another row of both lists current; a
    // screen reader hears nothing of the lists, and ">>" keeps the keyboard.
    // In a list, a row is heard by the student's NIS and name.
    void moveAnnouncesOnlyTheFocus()
    {
        // Qt sends accessibility events only while its bridge to a screen reader is active.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no accessibility bridge here: runs through tests/platform/accessibility-bus.sh");
        // Accessibility becomes active only once the bridge connects, so the test waits for it.
        QVERIFY(testmain::waitFor([] { return QAccessible::isActive(); }));
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const QString nis : {"A", "B", "C"})
            QVERIFY(fx.addStudent(nis));
        // The form must be shown and active for focus and key events to reach its widgets.
        form()->show();
        form()->activateWindow();
        QVERIFY(testmain::waitForWindowActive(form()));
        // With limit 2, A and B move and C remains.
        setText("Text2", QStringLiteral("2"));
        auto *moveAll = PrintFixture::child<QPushButton>(form(), "Command2");
        moveAll->setFocus(Qt::TabFocusReason);
        ZWAIT_COMPARE(QApplication::focusWidget(), moveAll);

        customPrintFocus().clear();
        // The previous handler is kept, and the scope guard restores it even when a failed check
        // returns early.
        const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&hearCustomPrintFocus);
        const auto restore = qScopeGuard([before] { QAccessible::installUpdateHandler(before); });

        // Return on the focused ">>" button triggers it.
        QTest::keyClick(moveAll, Qt::Key_Return);
        QCOMPARE(PrintFixture::itemTexts(lv2()), (QStringList{"A", "B"}));
        // C, the one left, is current in lv1.
        QCOMPARE(lv1()->currentIndex().row(), 0);
        // Every focus event heard came from the button, so moving rows and changing the current
        // rows announced nothing about the lists.
        for (const CustomPrintFocus &heard : std::as_const(customPrintFocus()))
            QVERIFY2(heard.object == moveAll, qPrintable(QStringLiteral("heard: ") + heard.name));
        QCOMPARE(QApplication::focusWidget(), moveAll);

        // Row 0 is made current before focus arrives, so Down moves to row 1, which is B.
        lv2()->setCurrentIndex(lv2()->model()->index(0, 0));
        customPrintFocus().clear();
        lv2()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lv2(), Qt::Key_Down);
        QCOMPARE(lv2()->currentIndex().row(), 1);
        QVERIFY(!customPrintFocus().isEmpty());
        QCOMPARE(customPrintFocus().constLast().object, static_cast<QObject *>(lv2()));
        // The list's focus event names the row by NIS and name, joined with a comma.
        QCOMPARE(customPrintFocus().constLast().name, QStringLiteral("B, Nama B"));
    }
};

ZELVANO_TEST_MAIN(TestFrmKenaikanKelas)
#include "tst_frmkenaikankelas.moc"
