/*
 * Exercises the main window's commands: the ribbon's contents, reaching its buttons through the
 * accessibility interface and the keyboard, dispatch of button IDs to windows looked up by name in
 * the registry, refusal of student-changing commands while the entry form's save waits for its
 * photo, the reset of students and photos, wallpaper reading off the window thread, the shell
 * calls and the about box. init builds, for each row, a temporary folder with two students and one
 * class, freshly installed scripted dialogs and a loaded main window; rows of the two
 * dispatch-only tests share one window. The scripted dialogs record every request in `asked` and
 * answer from the queued messageAnswers and fileAnswers.
 */
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "LoadedWindows.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "WallpaperWork.h"
#include "WindowProbe.h"
#include "WorkerGate.h"

#include "data/BukaData.h"
#include "designer/Form12.h"
#include "platform/Maker.h"
#include "platform/ScriptedDialogs.h"
#include "ribbon/ACPRibbon.h"
#include "shell/Form5.h"
#include "shell/MDIForm1.h"
#include "shell/MainCommands.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"
#include "students/Form4.h"
#include "students/frmAggota.h"

#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {
// The scripted dialogs, telling `onMessage` of each box as it is asked.
class HookedDialogs : public ScriptedDialogs
{
public:
    // Called before the scripted answer is taken, so the hook sees each box at the moment it is
    // raised.
    std::function<void(const MessageBoxRequest &)> onMessage;
    MsgResult messageBox(QWidget *owner, const MessageBoxRequest &request) override
    {
        if (onMessage)
            onMessage(request);
        // The answer still comes from the scripted queue.
        return ScriptedDialogs::messageBox(owner, request);
    }
};

bool busyCursor()
{
    // True only while an override cursor is set and it is the busy shape; no override at all
    // counts as not busy.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

// The text the wallpaper command shows once a new picture is stored.
const QString restartToSee =
    QStringLiteral("silakan tutup aplikasi, kemudian buka lagi aplikasi untuk melihat perubahan");
} // namespace

// The commands the ribbon's buttons run, dispatched by the main window.
class tst_Commands : public QObject
{
    Q_OBJECT

    ScriptedDialogs *m_dialogs = nullptr;
    // Holds the database and files of the current window; reset after the database closes.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MDIForm1> m_window;
    // The name of the test function the current main window was built for, compared in init to
    // decide whether it can be reused.
    QByteArray m_windowFor;

    // The rows of a test that only dispatches to stand-in windows, which change nothing of
    // the main window or the register, share one main window, made for the first of them;
    // each row starts with no window registered and nothing asked.
    static bool onlyDispatches(const char *test)
    {
        // Only these two test functions reuse the window across their rows.
        for (const char *dispatching : {"dispatchOpensTheNamedWindow", "unknownIdsDoNothing"})
            if (qstrcmp(test, dispatching) == 0)
                return true;
        return false;
    }

    void closeWindow()
    {
        // The main window goes first, while the registry, the database and the dialogs it may
        // still use exist; the folder is removed only after the database is closed.
        m_window.reset();
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        m_folder.reset();
        // Uninstalling the dialogs leaves the next init to install fresh ones.
        Dialogs::install(nullptr);
        // Cleared so the next init never reuses a window that is gone.
        m_windowFor.clear();
    }

    static void touch(const QString &path, const QByteArray &bytes = "x")
    {
        // Creates or truncates the file and writes the bytes, "x" when none are given; a failed
        // open ends only this helper.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init()
    {
        const char *test = QTest::currentTestFunction();
        // A later row of a dispatch-only test keeps the window but registers nothing and gets new
        // dialogs, so each row starts with an empty register and no recorded requests.
        if (m_window && m_windowFor == test && onlyDispatches(test)) {
            WindowRegistry::unregisterAll();
            m_dialogs = &ScriptedDialogs::install();
            return;
        }
        closeWindow();
        m_windowFor = test;
        m_dialogs = &ScriptedDialogs::install();
        m_folder = std::make_unique<TestFolder>();
        // Two students, one with status '0' and one 'Tercetak', and one class; tests count these
        // rows to see whether a command changed the register.
        QVERIFY(m_folder->createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, status) values ('1', 'Ani', '0');"
                           "insert into tblanggota (NIS, nama, status) values ('2', 'Budi', 'Tercetak');"
                           "insert into t_kelas (kelas) values ('7A');")));
        m_window = std::make_unique<MDIForm1>(QStringLiteral("/admin"));
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(m_window->MDIForm_Load());
        // Requests raised while the main window loaded are dropped, so each test sees only its
        // own.
        m_dialogs->clear();
    }

    void cleanup()
    {
        // Dispatch-only tests keep their window for the next row; cleanupTestCase closes the last
        // one.
        if (!onlyDispatches(QTest::currentTestFunction()))
            closeWindow();
    }
    void cleanupTestCase() { closeWindow(); }

    // Assistive technology finds every button of the ribbon, tab by tab, by its
    // caption, and nothing that does not act: the category launchers draw but
    // nothing here listens to them.
    void everyRibbonButtonIsReachable()
    {
        // The ribbon's accessible interface exposes tabs and buttons as direct children of the
        // bar.
        ACPRibbon *ribbon = m_window->ribbon();
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(ribbon);
        QVERIFY(bar);
        QList<QAccessibleInterface *> tabs;
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->role() == QAccessible::PageTab)
                tabs.append(bar->child(i));
        QCOMPARE(tabs.size(), ribbon->model().TabCount());
        QStringList found;
        // Buttons are collected after each tab press; if the bar exposed the buttons of every tab
        // at once, captions would be found several times and the comparison with the model would
        // fail.
        for (QAccessibleInterface *tab : tabs) {
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            ZWAIT_VERIFY(tab->state().selected);
            for (int i = 0; i < bar->childCount(); ++i)
                if (bar->child(i)->role() == QAccessible::Button)
                    found << bar->child(i)->text(QAccessible::Name);
        }
        QStringList captions;
        // Captions are simplified, collapsing whitespace, to match the accessible names.
        for (const RibbonButton &b : ribbon->model().buttons())
            captions << b.Caption.simplified();
        found.sort();
        captions.sort();
        QCOMPARE(found, captions);
        // These three captions have category launchers; none may be exposed as a button.
        for (const char *launcher : {"Setting", "TOOLS", "Bantuan"})
            QVERIFY2(!found.contains(QLatin1String(launcher)), launcher);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    // A press through the accessible interface returns before the command runs,
    // as a standard button's does: the caller is not held while the command's
    // modal window is open. The window opens after the call has returned.
    void accessiblePressReturnsBeforeTheWindowOpens_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        // "asked:" plus the request kind when the command goes to the dialog layer rather than
        // opening a window.
        QTest::addColumn<QString>("opens"); // a window's object name, or what the dialog layer was asked
        QTest::newRow("Import Excel") << "MAIN MENU"
                                      << "Import Excel"
                                      << "Frmimport";
        QTest::newRow("Import Photo") << "MAIN MENU"
                                      << "Import Photo"
                                      << "Form4";
        QTest::newRow("Input Data") << "MAIN MENU"
                                    << "Input Data"
                                    << "frmAggota";
        QTest::newRow("Data Siswa") << "MAIN MENU"
                                    << "Data Siswa"
                                    << "Frmcari";
        QTest::newRow("Wallpaper") << "MAIN MENU"
                                   << "Wallpaper"
                                   << "asked:file";
        QTest::newRow("By Kelas") << "PRINT"
                                  << "By Kelas"
                                  << "FrmPreviewKelas";
        QTest::newRow("Print Custome") << "PRINT"
                                       << "Print Custome"
                                       << "FrmKenaikanKelas";
        QTest::newRow("Pengaturan") << "SETTING"
                                    << "Pengaturan"
                                    << "Form12";
        QTest::newRow("Back Up") << "TOOLS"
                                 << "Back Up"
                                 << "Frmbackup";
        QTest::newRow("Restore") << "TOOLS"
                                 << "Restore"
                                 << "Frmrestore";
        QTest::newRow("Reset") << "TOOLS"
                               << "Reset"
                               << "asked:message";
        QTest::newRow("About") << "BANTUAN"
                               << "About"
                               << "Form5";
        QTest::newRow("Panduan") << "BANTUAN"
                                 << "Panduan"
                                 << "asked:shell";
        QTest::newRow("Aplikasi Lain") << "BANTUAN"
                                       << "Aplikasi Lain"
                                       << "asked:shell";
    }

    void accessiblePressReturnsBeforeTheWindowOpens()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QString, opens);
        // The real windows are registered, so the press opens what the user would see.
        registerProgramWindows();
        // The reset's question is answered No and the wallpaper's file question gets an empty
        // name, so neither row changes data or files.
        m_dialogs->messageAnswers.enqueue(MsgResult::No);
        m_dialogs->fileAnswers.enqueue(QString());
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_window->ribbon());
        QVERIFY(bar);
        // Tabs and buttons are matched by accessible name among the bar's direct children.
        const auto find = [bar](const QString &name) -> QAccessibleInterface * {
            for (int i = 0; i < bar->childCount(); ++i)
                if (bar->child(i)->text(QAccessible::Name) == name)
                    return bar->child(i);
            return nullptr;
        };
        QAccessibleInterface *tabItem = find(tab);
        QVERIFY(tabItem);
        tabItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ZWAIT_VERIFY(tabItem->state().selected);
        QAccessibleInterface *item = find(button);
        QVERIFY(item);

        // Whatever window opens is noted and closed, as a user would close it.
        QStringList opened;
        // Every 5 ms, any visible top-level window other than the main window is noted and closed,
        // so a modal window opened by the command cannot hold up the wait.
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [&opened] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || qobject_cast<MDIForm1 *>(w))
                    continue;
                opened.append(w->objectName());
                w->close();
            }
        });
        closer.start();
        const auto visibleWindows = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                n += w->isVisible() && !qobject_cast<MDIForm1 *>(w);
            return n;
        };
        // Counted before the press, so windows already open do not count as opened by it.
        const int before = visibleWindows();
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Back from the call: nothing has opened and nothing was asked yet.
        QCOMPARE(visibleWindows(), before);
        QVERIFY(opened.isEmpty());
        QVERIFY(m_dialogs->asked.isEmpty());
        if (opens.startsWith(QLatin1String("asked:"))) {
            ZWAIT_COMPARE(m_dialogs->asked.size(), 1);
            // mid(6) drops the six letters of "asked:", so "asked:shell" expects a request of kind
            // "shell".
            QCOMPARE(m_dialogs->asked.first().kind, opens.mid(6));
        } else {
            ZWAIT_VERIFY2(opened.contains(opens), qPrintable(opened.join(QLatin1Char(' '))));
        }
        closer.stop();
    }

    // The keyboard alone: F10 onto the ribbon, the arrows to BANTUAN and down to
    // its first button, Enter opens About; Esc then leaves the ribbon.
    void keyboardAloneOpensACommand()
    {
        registerProgramWindows();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(testmain::waitForWindowActive(m_window.get()));
        ACPRibbon *ribbon = m_window->ribbon();
        // F10 moves the keyboard focus onto the ribbon.
        QTest::keyClick(m_window.get(), Qt::Key_F10);
        QVERIFY(ribbon->hasFocus());
        // From the first tab, four steps right pass tabs 2, 3 and 5 to tab ID "4", the fifth in
        // display order.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(ribbon, Qt::Key_Right);
        QCOMPARE(ribbon->CurrentTab(), QStringLiteral("4"));
        // Down enters the tab's buttons at the first one, About.
        QTest::keyClick(ribbon, Qt::Key_Down);
        QString opened;
        QTimer closer;
        closer.setInterval(5);
        // The About box is modal, so the poll closes it from inside its own event loop and records
        // which window it was.
        connect(&closer, &QTimer::timeout, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        closer.start();
        QTest::keyClick(ribbon, Qt::Key_Return);
        ZWAIT_COMPARE(opened, QStringLiteral("Form5"));
        closer.stop();
        // After the modal box closes, the main window's focus widget is the ribbon again.
        QCOMPARE(m_window->focusWidget(), ribbon); // the window gives the keyboard back there
        m_window->activateWindow();
        QVERIFY(testmain::waitForWindowActive(m_window.get()));
        QVERIFY(ribbon->hasFocus());
        QTest::keyClick(ribbon, Qt::Key_Escape);
        // Escape hands the focus back out of the ribbon.
        QVERIFY(!ribbon->hasFocus());
    }

    void ribbonContentsInOrder()
    {
        ACPRibbon *ribbon = m_window->ribbon();
        QCOMPARE(ribbon->Theme(), 1);
        QCOMPARE(m_window->themeNumber(), 1);
        QVERIFY(ribbon->ButtonCenter());
        const RibbonModel &model = ribbon->model();
        QStringList tabs;
        for (const RibbonTab &t : model.tabs())
            tabs.append(t.ID + QLatin1Char(':') + t.Caption);
        // Tab "5" is shown before tab "4": the display order is the model's order, not the ID
        // order.
        QCOMPARE(tabs, (QStringList{"1:MAIN MENU", "2:PRINT", "3:SETTING", "5:TOOLS", "4:BANTUAN"}));
        QStringList cats;
        for (const RibbonCategory &c : model.categories())
            cats.append(c.ID + QLatin1Char('/') + c.Tab + QLatin1Char(':') + c.Caption + (c.DlgButton ? "+" : ""));
        // Each entry is category ID, slash, tab ID, colon, caption, and "+" when the category has
        // a launcher; category 5 has an empty caption.
        QCOMPARE(cats, (QStringList{"1/1:Main Menu", "2/2:Cetak", "3/3:Setting+", "5/5:+", "4/4:Bantuan+"}));
        auto captionsOf = [&](const QString &cat) {
            QStringList out;
            // Buttons of a category, as ID and caption, in the model's order.
            for (int i : model.buttonsOfCategory(cat))
                out.append(model.buttons().at(i).ID + QLatin1Char(':') + model.buttons().at(i).Caption);
            return out;
        };
        QCOMPARE(captionsOf("1"),
                 (QStringList{"0:Import Excel", "13:Import Photo", "1:Input Data", "15:Data Siswa", "17:Wallpaper"}));
        QCOMPARE(captionsOf("2"), (QStringList{"12:By Kelas", "14:Print Custome"}));
        QCOMPARE(captionsOf("3"), (QStringList{"6:Pengaturan"}));
        QCOMPARE(captionsOf("5"), (QStringList{"3:Back Up", "4:Restore", "5:Reset"}));
        QCOMPARE(captionsOf("4"), (QStringList{"8:About", "18:Panduan", "19:Aplikasi Lain"}));
    }

    void ribbonClicksReachTheDispatch()
    {
        m_dialogs->messageAnswers.enqueue(MsgResult::No);
        // The signal emitted by a button reaches the dispatch; ID 5 asks the reset question, which
        // is answered No.
        emit m_window->ribbon()->ButtonClick(QStringLiteral("5"), QStringLiteral("Reset"));
        QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Semua Record Akan dihapus?")});
        // the category launchers are not handled
        emit m_window->ribbon()->CatClick(QStringLiteral("3"), QStringLiteral("Setting"));
        // Still one request: the launcher click raised nothing.
        QCOMPARE(m_dialogs->asked.size(), 1);
    }

    void dispatchOpensTheNamedWindow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("window");
        // Whether the registered opener receives the main window or a null owner.
        QTest::addColumn<bool>("ownedByMainWindow");
        QTest::newRow("0 Excel import") << "0"
                                        << "Frmimport" << true;
        QTest::newRow("1 entry form, no owner") << "1"
                                                << "frmAggota" << false;
        QTest::newRow("3 backup") << "3"
                                  << "Frmbackup" << true;
        QTest::newRow("4 restore") << "4"
                                   << "Frmrestore" << true;
        QTest::newRow("6 designer") << "6"
                                    << "Form12" << true;
        QTest::newRow("12 print by class") << "12"
                                           << "FrmPreviewKelas" << true;
        QTest::newRow("13 photo import") << "13"
                                         << "Form4" << true;
        QTest::newRow("14 custom print") << "14"
                                         << "FrmKenaikanKelas" << true;
        QTest::newRow("15 student list, no owner") << "15"
                                                   << "Frmcari" << false;
    }

    void dispatchOpensTheNamedWindow()
    {
        QFETCH(QString, id);
        QFETCH(QString, window);
        QFETCH(bool, ownedByMainWindow);
        QStringList opened;
        // A sentinel that is neither null nor the main window, so an opener that was never called
        // fails the owner comparison in both cases.
        QWidget *owner = reinterpret_cast<QWidget *>(1);
        for (const char *name : {"Frmimport", "frmAggota", "Frmbackup", "Frmrestore", "Form12", "FrmPreviewKelas",
                                 "Form4", "FrmKenaikanKelas", "Frmcari"}) {
            const QString n = QLatin1String(name);
            WindowRegistry::registerWindow(n, [&opened, &owner, n](QWidget *o) {
                opened.append(n);
                owner = o;
            });
        }
        // Called directly; the caption argument does not choose the window.
        m_window->ACPRibbon1_ButtonClick(id, QStringLiteral("caption"));
        QCOMPARE(opened, QStringList{window});
        QCOMPARE(owner, ownedByMainWindow ? static_cast<QWidget *>(m_window.get()) : nullptr);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void unknownIdsDoNothing_data()
    {
        QTest::addColumn<QString>("id");
        // Numbers with no command, a negative number, text, the empty ID and "1x", which would
        // reach command 1 if only its leading digits were read.
        for (const char *id : {"2", "7", "9", "10", "11", "16", "20", "-1", "abc", "", "1x"})
            QTest::newRow(id[0] ? id : "empty") << QString::fromLatin1(id);
    }

    void unknownIdsDoNothing()
    {
        QFETCH(QString, id);
        bool opened = false;
        // One opener stands in for any window the dispatch might open.
        WindowRegistry::registerWindow(QStringLiteral("Frmimport"), [&](QWidget *) { opened = true; });
        m_window->ACPRibbon1_ButtonClick(id, QString());
        QVERIFY(!opened);
        QVERIFY(m_dialogs->asked.isEmpty());
        // Still two students: no unknown ID reaches the reset.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("2"));
    }

    void inputDataOpensOneEntryFormAndRaisesIt()
    {
        registerProgramWindows();
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("1"), QStringLiteral("Input Data"));
        QVERIFY(frmAggota::isLoaded());
        frmAggota *form = frmAggota::instance();
        QVERIFY(form->isVisible());
        // The entry form has no owner, so it is a top-level window of its own, and it is not
        // modal.
        QCOMPARE(form->parentWidget(), nullptr);
        QVERIFY(!form->isModal());
        // A second Input Data reuses the loaded form instead of making another.
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("1"), QStringLiteral("Input Data"));
        QCOMPARE(frmAggota::instance(), form);
        int forms = 0;
        // Every top-level entry form is counted, so a second hidden or detached one would also be
        // caught.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmAggota *>(w))
                ++forms;
        QCOMPARE(forms, 1);
        form->close();
        // Closing the form unloads it, though not always at once.
        ZWAIT_VERIFY(!frmAggota::isLoaded());
    }

    // The clerk picks a photo for a student, changes the name, presses Simpan while the photo is
    // still read (held here) and closes the main window at once: the clerk is told what the close
    // waits for (the student, the photo). When the photo comes, the Save is stored, told, and the
    // program ends after it. When the clerk gives the wait up (Batal in the entry form), nothing
    // is stored and the program stays; a close then ends it, without waiting for the read.
    void closingTheProgramWhileTheEntryFormsSaveWaits_data()
    {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("the photo comes") << false;
        QTest::newRow("the wait given up") << true;
    }

    void closingTheProgramWhileTheEntryFormsSaveWaits()
    {
        QFETCH(bool, givenUp);
        registerProgramWindows();
        const QString picked = m_folder->file(QStringLiteral("picked.jpg"));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(picked, "JPEG", 90));
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("1"), QStringLiteral("Input Data"));
        frmAggota *form = frmAggota::instance();
        auto *list = form->findChild<QTreeView *>(QStringLiteral("lv1"));
        QVERIFY(list);
        {
            // While the gate is closed, background reads are held, so the photo read cannot finish
            // until gate.open().
            WorkerGate gate;
            QVERIFY(gate.closed());
            const QModelIndex first = list->model()->index(0, 0);
            // Clicking the first row loads student 1 into the form, as the NIS check confirms.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
            QCOMPARE(form->TextNis()->text(), QStringLiteral("1"));
            m_dialogs->fileAnswers.enqueue(picked);
            // The photo button takes the queued file answer, so the picked picture starts to be
            // read behind the held gate.
            form->findChild<QPushButton *>(QStringLiteral("cmdfoto"))->click();
            form->findChild<QLineEdit *>(QStringLiteral("Textnama"))->setText(QStringLiteral("Ani Baru"));
            form->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"))->click();
            // The close is refused and the database stays open while the save waits for its photo.
            QVERIFY(!m_window->close()); // not yet: the Save waits for the picture
            QVERIFY(BukaData::db().isOpen());
            ZWAIT_VERIFY(!m_dialogs->messageTexts().isEmpty());
            // The first message has to name the student, the picked file and that the program
            // closes after the data is stored.
            const QString said = m_dialogs->messageTexts().first();
            QVERIFY2(said.contains(QLatin1String("Data siswa 1 ")) && said.contains(picked) &&
                         said.contains(QLatin1String("Program ditutup setelah data tersimpan")),
                     qPrintable(said));
            // Cleared, so only messages raised after this point are checked below.
            m_dialogs->clear();
            if (givenUp) {
                auto *cancel = form->findChild<QPushButton *>(QStringLiteral("cmdbatal"));
                QVERIFY(cancel && cancel->isVisible());
                // Giving the wait up in the entry form drops the pending save; the edited name
                // stays in the field.
                cancel->click();
                QCoreApplication::processEvents();
                QVERIFY(BukaData::db().isOpen() && frmAggota::isLoaded()); // the program stays
                QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("Textnama"))->text(), QStringLiteral("Ani Baru"));
                QVERIFY(m_window->close()); // the read still held: nothing waits for it now
                QVERIFY(!BukaData::db().isOpen());
                QVERIFY(!frmAggota::isLoaded());
            }
            // Releases the held read; in the waiting row the save then completes and the form
            // unloads.
            gate.open();
            ZWAIT_VERIFY(!frmAggota::isLoaded());
        }
        // Past the gate's scope, the database closing shows the main window has closed.
        ZWAIT_VERIFY(!BukaData::db().isOpen()); // then the main window closed, and the program ends
        if (givenUp) {
            // The given-up row shows one message, which has to contain "Data belum disimpan", and
            // the stored name stays "Ani".
            QVERIFY(m_dialogs->messageTexts().value(0).contains(QLatin1String("Data belum disimpan")));
            QCOMPARE(m_dialogs->messageTexts().size(), 1);
            QCOMPARE(m_folder->queryRaw(QStringLiteral("select nama from tblanggota where NIS='1'")),
                     QStringLiteral("Ani"));
            return;
        }
        // The waiting row stored the new name and showed only the save's message.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select nama from tblanggota where NIS='1'")),
                 QStringLiteral("Ani Baru"));
        QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
    }

    // While the entry form's Simpan waits for its photo, a command that changes the students (the
    // Excel import, a restore, the reset, the photo import) is refused with a word naming what the
    // Save waits for, and starts nothing; once the Save is stored, it runs.
    void studentChangesWaitForTheEntryFormsSave_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("window"); // the window it opens; none for the reset, which asks
        QTest::newRow("0 Excel import") << "0"
                                        << "Frmimport";
        QTest::newRow("4 restore") << "4"
                                   << "Frmrestore";
        QTest::newRow("5 reset") << "5"
                                 << "";
        QTest::newRow("13 photo import") << "13"
                                         << "Form4";
    }

    void studentChangesWaitForTheEntryFormsSave()
    {
        QFETCH(QString, id);
        QFETCH(QString, window);
        registerProgramWindows();
        QStringList opened;
        for (const char *name : {"Frmimport", "Frmrestore", "Form4"}) {
            const QString n = QLatin1String(name);
            // What the window would find of the register when it opens.
            WindowRegistry::registerWindow(n, [this, &opened, n](QWidget *) {
                opened << n + QLatin1Char(':') +
                              m_folder->queryRaw(QStringLiteral("select nama from tblanggota where NIS='1'"));
            });
        }
        const QString picked = m_folder->file(QStringLiteral("picked.jpg"));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(picked, "JPEG", 90));
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("1"), QStringLiteral("Input Data"));
        frmAggota *form = frmAggota::instance();
        auto *list = form->findChild<QTreeView *>(QStringLiteral("lv1"));
        {
            WorkerGate gate;
            QVERIFY(gate.closed());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center());
            m_dialogs->fileAnswers.enqueue(picked);
            form->findChild<QPushButton *>(QStringLiteral("cmdfoto"))->click();
            form->findChild<QLineEdit *>(QStringLiteral("Textnama"))->setText(QStringLiteral("Ani Baru"));
            form->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"))->click();
            // Sent while the save still waits behind the gate; it has to be refused.
            m_window->ACPRibbon1_ButtonClick(id, QStringLiteral("caption"));
            gate.open();
            // The override cursor is removed once the photo is read and the save has run.
            ZWAIT_VERIFY(!QGuiApplication::overrideCursor()); // the photo read, and the Save done
        }
        // The reset's question, had it come, was answered OK: no reset.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select nama from tblanggota where NIS='1'")),
                 QStringLiteral("Ani Baru"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("2"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(' '))));
        QStringList said = m_dialogs->messageTexts();
        // Two messages: the refusal, with an exclamation icon and naming student 1 and the picked
        // file, then the save's own.
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.first().contains(QLatin1String("Data siswa 1 ")) && said.first().contains(picked),
                 qPrintable(said.first()));
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Exclamation);
        QCOMPARE(said.last(), QStringLiteral("Data Terupdate"));

        // The Save stored, the command runs.
        m_dialogs->clear();
        // After the save, the same command runs; windows now see the new name.
        m_window->ACPRibbon1_ButtonClick(id, QStringLiteral("caption"));
        if (window.isEmpty())
            QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Semua Record Akan dihapus?")});
        else
            QCOMPARE(opened, QStringList{window + QStringLiteral(":Ani Baru")});
    }

    void importPhotoShowsTheImportModallyOverTheMainWindow()
    {
        registerProgramWindows();
        QString title;
        QWidget *owner = nullptr;
        bool modal = false;
        // Armed before the click so it runs inside the modal loop of the photo import; it notes
        // the title, owner and modality, then closes the form.
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<Form4 *>(QApplication::activeModalWidget());
            QVERIFY(form);
            title = form->windowTitle();
            owner = form->parentWidget();
            modal = form->isModal();
            form->close();
        });
        // The click returns only after the modal form has closed, so the values are set by the
        // next line.
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("13"), QStringLiteral("Import Photo"));
        QCOMPARE(title, QStringLiteral("Import Foto"));
        QCOMPARE(owner, static_cast<QWidget *>(m_window.get()));
        QVERIFY(modal);
        // Its hint comes from the card texts: the designer is not loaded for it.
        QVERIFY(!isLoaded<Form12>());
    }

    void unregisteredWindowDoesNothing()
    {
        // Nothing is registered in this test, so command 1 finds no window and must not ask
        // anything either.
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("1"), QString());
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void resetAnsweredNoChangesNothing()
    {
        QDir(m_folder->path()).mkpath(QStringLiteral("photos"));
        // A photo that has to survive the No answer.
        touch(m_folder->file(QStringLiteral("photos/1.jpg")));
        m_dialogs->messageAnswers.enqueue(MsgResult::No);
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("5"), QStringLiteral("Reset"));
        // One question only: Yes/No, titled "hapus", with no icon.
        QCOMPARE(m_dialogs->messages().size(), 1);
        const MessageBoxRequest ask = m_dialogs->messages().first();
        QCOMPARE(ask.text, QStringLiteral("Semua Record Akan dihapus?"));
        QCOMPARE(ask.title, QStringLiteral("hapus"));
        QCOMPARE(ask.buttons, MsgButtons::YesNo);
        QCOMPARE(ask.icon, MsgIcon::None);
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("2"));
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("photos/1.jpg"))));
    }

    void resetAnsweredYesEmptiesStudentsAndPhotos()
    {
        QDir(m_folder->path()).mkpath(QStringLiteral("photos/sub"));
        touch(m_folder->file(QStringLiteral("photos/1.jpg")));
        touch(m_folder->file(QStringLiteral("photos/readonly.jpg")));
        // Read-only for the owner, so the reset has to remove a file it cannot write.
        QFile::setPermissions(m_folder->file(QStringLiteral("photos/readonly.jpg")), QFileDevice::ReadOwner);
        touch(m_folder->file(QStringLiteral("photos/sub/keep.jpg")));
        m_dialogs->messageAnswers.enqueue(MsgResult::Yes);
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("5"), QStringLiteral("Reset"));

        // Students are emptied while the classes table keeps its row.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("0"));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from t_kelas")), QStringLiteral("1"));
        // Every file directly in photos is gone, the read-only one included, while the file in the
        // subfolder is kept.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("photos"))).entryList(QDir::Files), QStringList());
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("photos/sub/keep.jpg"))));
        // The question and then a success box with the Information icon.
        QCOMPARE(m_dialogs->messages().size(), 2);
        const MessageBoxRequest done = m_dialogs->messages().at(1);
        QCOMPARE(done.text, QStringLiteral("Semua Record Telah berhasil dihapus"));
        QCOMPARE(done.title, QStringLiteral("Hapus"));
        QCOMPARE(done.icon, MsgIcon::Information);
    }

    void resetNeverReachesOutThroughLinks()
    {
        QTemporaryDir outside;
        const QString precious = outside.filePath(QStringLiteral("precious.jpg"));
        touch(precious);
        QVERIFY(QFile::setPermissions(precious, QFileDevice::ReadOwner));
        QDir(outside.path()).mkpath(QStringLiteral("album"));
        touch(outside.filePath(QStringLiteral("album/a.jpg")));
        QDir(m_folder->path()).mkpath(QStringLiteral("photos"));
        touch(m_folder->file(QStringLiteral("photos/1.jpg")));
        // photos/2.jpg links to a read-only file outside the folder, photos/album to an outside
        // folder, and photos/3.jpg to a missing file.
        QVERIFY(QFile::link(precious, m_folder->file(QStringLiteral("photos/2.jpg"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("album")), m_folder->file(QStringLiteral("photos/album"))));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("gone.jpg")), m_folder->file(QStringLiteral("photos/3.jpg"))));

        m_dialogs->messageAnswers.enqueue(MsgResult::Yes);
        MainCommands::Reset(m_window.get());

        QCOMPARE(m_dialogs->messageTexts().last(), QStringLiteral("Semua Record Telah berhasil dihapus"));
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral("photos/1.jpg"))));
        // The links are gone from photos, while their targets stay: the outside file still exists
        // and is still read-only, and the outside album keeps its file.
        QVERIFY(!QFileInfo(m_folder->file(QStringLiteral("photos/2.jpg"))).isSymLink());
        QVERIFY(!QFileInfo(m_folder->file(QStringLiteral("photos/3.jpg"))).isSymLink());
        QVERIFY(QFile::exists(precious));
        QVERIFY(!(QFile::permissions(precious) & QFileDevice::WriteOwner));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("album/a.jpg"))));
        // Gives the outside file write permission back before the temporary folder is removed.
        QFile::setPermissions(precious, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void resetWithoutPhotoFolderStillSucceeds()
    {
        m_dialogs->messageAnswers.enqueue(MsgResult::Yes);
        MainCommands::Reset(m_window.get());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select count(*) from tblanggota")), QStringLiteral("0"));
        QCOMPARE(m_dialogs->messageTexts().last(), QStringLiteral("Semua Record Telah berhasil dihapus"));
        // EmptyFolder returns false for a photos folder that does not exist, while the reset still
        // reports success.
        QVERIFY(!MainCommands::EmptyFolder(m_folder->file(QStringLiteral("photos"))));
    }

    void resetFailureIsShownAndKeepsPhotos()
    {
        QDir(m_folder->path()).mkpath(QStringLiteral("photos"));
        touch(m_folder->file(QStringLiteral("photos/1.jpg")));
        // Without the students table the delete fails.
        QVERIFY(m_folder->execRaw(QStringLiteral("drop table tblanggota")));
        m_dialogs->messageAnswers.enqueue(MsgResult::Yes);
        MainCommands::Reset(m_window.get());
        QCOMPARE(m_dialogs->messages().size(), 2);
        QVERIFY(!m_dialogs->messageTexts().contains(QStringLiteral("Semua Record Telah berhasil dihapus")));
        // The failure gives a second box with the Critical icon, no success box, and the photo
        // kept.
        QCOMPARE(m_dialogs->messages().at(1).icon, MsgIcon::Critical);
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("photos/1.jpg"))));
    }

    void wallpaper_data()
    {
        // "cancel" answers the file question with an empty name, "invalid" gives bytes that are no
        // picture, "work" a JPEG built to repeat scans, "valid" a real picture.
        QTest::addColumn<QString>("kind"); // cancel, invalid, work, valid
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("says"); // the start of the refusal
        QTest::newRow("cancelled") << "cancel" << false << QString();
        QTest::newRow("not a picture") << "invalid" << false << "Gambar tidak dapat dibaca: ";
        QTest::newRow("one AC scan 5000 times") << "work" << false
                                                << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen "
                                                   "warna dalam lebih dari 8 scan; gambar tidak diganti:";
        QTest::newRow("valid picture") << "valid" << true << QString();
    }

    void wallpaper()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replaced);
        QFETCH(QString, says);
        QDir(m_folder->path()).mkpath(QStringLiteral("images"));
        QImage old(16, 8, QImage::Format_RGB32);
        old.fill(Qt::darkBlue);
        const QString oldPath = m_folder->file(QStringLiteral("old.png"));
        QVERIFY(old.save(oldPath, "PNG"));
        bool oldShown = false;
        // A 16x8 picture is shown first, so a refused choice can be seen to leave it in the
        // window.
        m_window->readWallpaper(oldPath, [&](const MDIForm1::WallpaperRead &read) { oldShown = read.shown; });
        ZWAIT_VERIFY(oldShown);
        const QString latar = m_folder->file(QStringLiteral("images/latar.jpg"));
        // Marker bytes, so a replaced wallpaper file can be told from the old one.
        touch(latar, "old wallpaper");
        const QString chosen = m_folder->file(QStringLiteral("chosen.jpg"));
        if (kind == QLatin1String("valid")) {
            QImage img(32, 24, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            QVERIFY(img.save(chosen, "JPG"));
        } else if (kind == QLatin1String("work")) {
            // The refusal comes at the ninth scan whatever the size: a small picture shows it.
            touch(chosen, fixtures::hostile::scanRepeatJpeg(QSize(640, 480), 5000));
        } else {
            touch(chosen, "this is no picture");
        }
        m_dialogs->fileAnswers.enqueue(kind == QLatin1String("cancel") ? QString() : chosen);

        m_window->ACPRibbon1_ButtonClick(QStringLiteral("17"), QStringLiteral("Wallpaper"));
        // The read and store run off the window's thread; the wait ends when the window is no
        // longer busy with them.
        ZWAIT_VERIFY(!wallpaperBusy(*m_window)); // read and stored off the window's thread

        QFile f(latar);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        // The file changed exactly in the rows where the wallpaper is replaced.
        QCOMPARE(now != QByteArray("old wallpaper"), replaced);
        if (replaced) {
            QCOMPARE(m_dialogs->messages().size(), 1);
            QCOMPARE(m_dialogs->messages().first().text,
                     QStringLiteral("silakan tutup aplikasi, kemudian buka lagi aplikasi untuk melihat perubahan"));
            QCOMPARE(m_dialogs->messages().first().title, QStringLiteral("Aplikasi Kartu Anggota"));
            QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);
            QCOMPARE(m_window->picture3().size(), QSize(32, 24));
            QFile shown(chosen);
            QVERIFY(shown.open(QIODevice::ReadOnly));
            // The stored file holds the chosen file's bytes as they were, not a re-encoded
            // picture.
            QCOMPARE(now, shown.readAll()); // the chosen file's own bytes
        } else if (says.isEmpty()) {
            QVERIFY(m_dialogs->messages().isEmpty());
        } else {
            // Said, and the old wallpaper stays in the window as on disk.
            QCOMPARE(m_dialogs->messages().size(), 1);
            const QString text = m_dialogs->messages().first().text;
            // The refusal starts with the expected words and names the chosen file.
            QVERIFY2(text.startsWith(says) && text.contains(QLatin1String("chosen.jpg")), qPrintable(text));
            QCOMPARE(m_window->picture3().size(), QSize(16, 8));
        }
        // The file question offered *.jpg; every row asks it, cancel included.
        QVERIFY(m_dialogs->asked.first().file.filter.contains(QStringLiteral("*.jpg")));
    }

    // MAIN MENU > Wallpaper with a 13 MB PNG: back from the command before the file is read,
    // the busy cursor showing; the window answers while the file is read and stored; then it
    // shows the picture, latar.jpg holds the chosen file's bytes, and the user is told.
    void largeWallpaperLeavesTheWindowAnswering()
    {
        const QByteArray png = fixtures::madeAtBuild("photo-like-5120x2880.png");
        QVERIFY(png.size() > 13'000'000);
        auto owned = std::make_unique<HookedDialogs>();
        HookedDialogs *dialogs = owned.get();
        // The hooked dialogs are installed in place of the scripted ones, and m_dialogs points to
        // them for the rest of the test.
        Dialogs::install(std::move(owned));
        m_dialogs = dialogs;
        QDir(m_folder->path()).mkpath(QStringLiteral("images"));
        const QString latar = m_folder->file(QStringLiteral("images/latar.jpg"));
        touch(latar, "old wallpaper");
        const QString chosen = m_folder->file(QStringLiteral("besar.jpg"));
        // The PNG's bytes are stored under a .jpg name.
        touch(chosen, png);
        WindowProbe probe;
        int answersWhenTold = -1;
        // Samples how many answers the probe has counted at the moment the success box is raised.
        dialogs->onMessage = [&](const MessageBoxRequest &) { answersWhenTold = probe.answers(); };
        dialogs->fileAnswers.enqueue(chosen);
        QVERIFY(m_window->picture3().isNull());

        probe.start();
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("17"), QStringLiteral("Wallpaper"));
        // Right after the command: nothing shown, the file not yet replaced, nothing told, the
        // busy cursor on.
        QVERIFY(m_window->picture3().isNull());
        QCOMPARE(TestFiles::read(latar), QByteArray("old wallpaper"));
        QVERIFY(dialogs->messages().isEmpty());
        QVERIFY(busyCursor());

        ZWAIT_COMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->messages().first().text, restartToSee);
        // A positive count shows the window answered while the file was read and stored.
        QVERIFY2(answersWhenTold > 0, "the window answered nothing while the wallpaper was read and stored");
        // The chosen picture, as large as the wallpaper's door decodes it.
        const QSize shown = m_window->picture3().size();
        // The width has to be at least 1280 and keep the 5120:2880 ratio; for example, 2560 wide
        // needs 1440 high, since 2560 * 2880 = 1440 * 5120.
        QVERIFY2(shown.width() >= 1280 && shown.width() * 2880 == shown.height() * 5120,
                 qPrintable(QString::number(shown.width())));
        // The stored file holds the PNG's own bytes.
        QCOMPARE(TestFiles::read(latar), png);
        ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
    }

    // What may happen while a chosen wallpaper is read: chosen again, the newer one is shown,
    // stored and told, once; the window closed, nothing is shown, stored or told.
    void whileAWallpaperIsRead_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("chosen again") << false;
        QTest::newRow("window closed") << true;
    }
    void whileAWallpaperIsRead()
    {
        QFETCH(bool, closed);
        QDir(m_folder->path()).mkpath(QStringLiteral("images"));
        const QString latar = m_folder->file(QStringLiteral("images/latar.jpg"));
        touch(latar, "old wallpaper");
        QList<QString> chosen;
        // Two pictures, pilihan-32.jpg at 32x24 and pilihan-16.jpg at 16x8, so the size shown
        // tells which one won.
        for (const QSize size : {QSize(32, 24), QSize(16, 8)}) {
            QImage img(size, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            chosen << m_folder->file(QStringLiteral("pilihan-%1.jpg").arg(size.width()));
            QVERIFY(img.save(chosen.last(), "JPG"));
        }
        m_dialogs->fileAnswers.enqueue(chosen[0]);
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("17"), QStringLiteral("Wallpaper"));
        QVERIFY(busyCursor());
        if (closed) {
            // Destroying the main window while it reads; cleanup's closeWindow then finds no
            // window to reset.
            m_window.reset();
            ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
            // Lets any result still queued be delivered; none may show a box or replace the file.
            QCoreApplication::processEvents();
            QVERIFY(m_dialogs->messages().isEmpty());
            QCOMPARE(TestFiles::read(latar), QByteArray("old wallpaper"));
            return;
        }
        m_dialogs->fileAnswers.enqueue(chosen[1]);
        // Chosen again while the first read is still running.
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("17"), QStringLiteral("Wallpaper"));
        ZWAIT_VERIFY(!wallpaperBusy(*m_window));
        // One box only: the first choice is neither shown nor told.
        QCOMPARE(m_dialogs->messageTexts(), QStringList{restartToSee});
        QCOMPARE(m_window->picture3().size(), QSize(16, 8));
        QCOMPARE(TestFiles::read(latar), TestFiles::read(chosen[1]));
    }

    void guideAndWebPageGoThroughTheShell()
    {
        // Command 18 opens the guide and command 19 a web page, both through the shell requests.
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("18"), QString());
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("19"), QString());
        const QList<ShellRequest> shell = m_dialogs->shellRequests();
        QCOMPARE(shell.size(), 2);
        QCOMPARE(shell.at(0).verb, QStringLiteral("open"));
        // The guide is asked for as panduan.pdf in the program's folder, with the "open" verb.
        QCOMPARE(shell.at(0).file, m_folder->file(QStringLiteral("panduan.pdf")));
        QVERIFY(shell.at(1).file.startsWith(QStringLiteral("https://")));
        // The scripted shell reports success, so the guide file's absence raises no box.
        QVERIFY(m_dialogs->messages().isEmpty()); // a missing guide shows nothing
    }

    void guideAndWebPageSayWhenTheDesktopCannotOpenThem()
    {
        // Every shell request now fails.
        m_dialogs->shellSucceeds = false;
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("18"), QString());
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("19"), QString());
        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(boxes.size(), 2);
        // Each failure names what could not be opened: the guide's path or the program maker's web
        // address.
        QVERIFY(boxes.at(0).text.contains(m_folder->file(QStringLiteral("panduan.pdf"))));
        QVERIFY(boxes.at(1).text.contains(Maker::webAddress()));
        for (const MessageBoxRequest &box : boxes) {
            QCOMPARE(box.icon, MsgIcon::Exclamation);
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
        }
    }

    void aboutShowsTheCurrentYear()
    {
        bool seen = false;
        // Armed before the click so it runs inside the About box's modal loop; it checks the box
        // and closes it with its Command1 button.
        QTimer::singleShot(0, this, [&] {
            auto *about = qobject_cast<Form5 *>(QApplication::activeModalWidget());
            QVERIFY(about);
            seen = true;
            QCOMPARE(about->windowTitle(), QStringLiteral("About"));
            QCOMPARE(about->parentWidget(), m_window.get());
            auto *year = about->findChild<QLabel *>(QStringLiteral("Label2_0"));
            QVERIFY(year);
            // The year label has to hold the current year, read when the box opens.
            QVERIFY(year->text().contains(QString::number(QDate::currentDate().year())));
            QCOMPARE(about->findChild<QLabel *>(QStringLiteral("Label1"))->text(), MDIForm1::caption());
            QTest::mouseClick(about->findChild<QWidget *>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        m_window->ACPRibbon1_ButtonClick(QStringLiteral("8"), QStringLiteral("About"));
        // The click returns after the box closes, so seen shows the checks ran.
        QVERIFY(seen);
    }
};

ZELVANO_TEST_MAIN(tst_Commands)
#include "tst_commands.moc"
