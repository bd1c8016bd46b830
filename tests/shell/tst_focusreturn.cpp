// After a window of the program closes, the keyboard is back where the window
// was opened from: on the ribbon's item for the windows the ribbon opens, on
// the button for the windows those open; that control's window is the active
// one, so the next key lands there. The offscreen platform has no window
// manager, so nothing but the program brings it back. Keys go through the
// window system's door (the focused window), as typing does.

#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "platform/QtDialogs.h"
#include "ribbon/ACPRibbon.h"
#include "ribbon/RibbonModel.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// The real dialogs, but for the desktop shell, which starts nothing (the
// program then says so in a box), and the folder dialog, when told what to answer.
class LiveDialogs : public QtDialogs
{
public:
    QString folder;

    QString folderDialog(QWidget *owner, const QString &title, const QString &startFolder) override
    {
        return folder.isEmpty() ? QtDialogs::folderDialog(owner, title, startFolder) : folder;
    }
    bool shellExecute(QWidget *, const ShellRequest &) override { return false; }
};

QString whoIs(const QWidget *w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
             : QStringLiteral("nothing");
}

// Types into whatever window has the keyboard; false when none has.
bool typeKey(Qt::Key key, const QString &text = QString())
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        return false;
    QTest::sendKeyEvent(QTest::KeyAction::Click, window, key, text, Qt::NoModifier);
    return true;
}

// The window that has the keyboard: the widgets' active window, shown, and the
// window system's focused window. Null when there is none.
QWidget *keyboardWindow()
{
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() && QGuiApplication::focusWindow() == active->windowHandle() ? active : nullptr;
}

// Closes a window as a user does: Esc on a dialog (a message box's Esc is its
// OK, or its No), the title bar's close box on other windows.
void closeAsUser(QWidget *window)
{
    if (qobject_cast<QDialog *>(window))
        typeKey(Qt::Key_Escape, QStringLiteral("\x1b"));
    else
        window->close();
}

// Steps run from the event loop, each once the window it names has the
// keyboard, so that a step may open a modal window and the next step still runs.
class Script : public QObject
{
public:
    struct Step
    {
        QString what;                         // for the failure message
        std::function<bool(QWidget *)> ready; // given the window with the keyboard
        std::function<void(QWidget *)> act;   // run from the event loop once ready
    };

    explicit Script(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_waiting || m_next >= m_steps.size())
                return;
            QWidget *window = keyboardWindow();
            if (!window || !m_steps[m_next].ready(window))
                return;
            const Step &step = m_steps[m_next++];
            m_waiting = true;
            QTimer::singleShot(0, this, [this, act = step.act, target = QPointer<QWidget>(window)] {
                m_waiting = false;
                if (act && target)
                    act(target);
            });
        });
        m_timer.start();
    }

    bool done() const { return m_next >= m_steps.size() && !m_waiting; }
    QString waitingFor() const { return m_next < m_steps.size() ? m_steps[m_next].what : QStringLiteral("nothing"); }

private:
    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_waiting = false;
    QTimer m_timer;
};

bool isClass(const QWidget *w, const char *className)
{
    return w->inherits(className) || w->objectName() == QLatin1String(className);
}

} // namespace

class tst_FocusReturn : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    LiveDialogs *m_dialogs = nullptr;
    QPointer<MDIForm1> m_main;

    ACPRibbon *ribbon() const { return m_main->ribbon(); }

    // The main window active, its ribbon focused on `item`.
    bool onRibbonItem(RibbonItem item) const
    {
        return keyboardWindow() == m_main && QApplication::focusWidget() == ribbon() && ribbon()->keyItem() == item;
    }

    // Puts the ribbon's keyboard on the `k`th item of tab `tab`'s band, by keys.
    bool walkTo(int tab, int k)
    {
        if (ribbon()->keyItem().kind != RibbonItem::Kind::Tab)
            typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Home);
        for (int i = 0; i < tab; ++i)
            typeKey(Qt::Key_Right);
        typeKey(Qt::Key_Return, QStringLiteral("\r"));
        for (int i = 0; i < k; ++i)
            typeKey(Qt::Key_Right);
        return ribbon()->keyItem() == ribbon()->bandRow().value(k);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, kelas2, status) values ('1', 'Ani', '7A', '0');"
                           "insert into tblanggota (NIS, nama, kelas2, status) values ('2', 'Budi', '7A', '0');"
                           "insert into t_kelas (kelas) values ('7A');")));
        auto dialogs = std::make_unique<LiveDialogs>();
        m_dialogs = dialogs.get();
        Dialogs::install(std::move(dialogs));
        registerProgramWindows();
        m_main = MDIForm1::launch(QStringLiteral("/admin"));
        QVERIFY(m_main);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(testmain::waitForWindowActive(m_main.data()));
        QCOMPARE(QApplication::focusWidget(), ribbon());
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main)
                w->close();
        delete m_main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
        m_folder.reset();
    }

    // Every button of every tab of the ribbon, pressed by the keyboard: what
    // it opens is closed as a user closes it, and the keyboard is back on
    // the button, in the main window, where the next key moves it on.
    void everyRibbonCommandGivesTheKeyboardBack()
    {
        QStringList lost;
        const int tabs = ribbon()->model().TabCount();
        for (int tab = 0; tab < tabs; ++tab) {
            QVERIFY(walkTo(tab, 0));
            const QList<RibbonItem> band = ribbon()->bandRow();
            for (int k = 0; k < band.size(); ++k) {
                const RibbonItem item = band[k];
                if (item.kind != RibbonItem::Kind::Button)
                    continue;
                const QString caption =
                    ribbon()->model().buttons().value(ribbon()->itemIdentity(item)).Caption.simplified();
                QVERIFY2(walkTo(tab, k), qPrintable(caption));
                QString closed;
                Script script(
                    {{QStringLiteral("a window opened by ") + caption, [this](QWidget *w) { return w != m_main; },
                      [&closed](QWidget *w) {
                          closed = whoIs(w);
                          closeAsUser(w);
                      }}});
                QVERIFY(typeKey(Qt::Key_Return, QStringLiteral("\r")));
                ZWAIT_VERIFY2(script.done(), qPrintable(script.waitingFor()));
                if (!testmain::waitFor([&] { return onRibbonItem(item); })) {
                    lost << QStringLiteral("%1 (%2): active %3, focus %4")
                                .arg(caption, closed, whoIs(QApplication::activeWindow()),
                                     whoIs(QApplication::focusWidget()));
                    // The keyboard put back by hand, to go on with the next command.
                    m_main->activateWindow();
                    QVERIFY(testmain::waitForWindowActive(m_main.data()));
                    ribbon()->setFocus(Qt::OtherFocusReason);
                    QVERIFY(walkTo(tab, k));
                    continue;
                }
                // The next key lands on the ribbon.
                QVERIFY(typeKey(Qt::Key_Up));
                QCOMPARE(ribbon()->keyItem().kind, RibbonItem::Kind::Tab);
                QVERIFY(walkTo(tab, k));
            }
        }
        QCOMPARE(lost, QStringList());
    }

    // Back Up run to its end: OK on its "complete" box closes the window, and
    // the keyboard is on the ribbon's Back Up again.
    void backUpsCompleteBoxGivesTheKeyboardBack()
    {
        QTemporaryDir destination;
        QVERIFY(destination.isValid());
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("photos")));
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("images")));
        m_dialogs->folder = destination.path();
        QString said;
        QVERIFY(walkTo(3, 0)); // TOOLS: Back Up
        const RibbonItem backUp = ribbon()->keyItem();
        QCOMPARE(ribbon()->model().buttons().value(ribbon()->itemIdentity(backUp)).Caption, QStringLiteral("Back Up"));
        Script script({
            {QStringLiteral("Back Up"), [](QWidget *w) { return isClass(w, "Frmbackup"); },
             [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("cmdbrowse"))->click(); }},
            {QStringLiteral("the complete box"), [](QWidget *w) { return qobject_cast<QMessageBox *>(w); },
             [&said](QWidget *w) {
                 said = static_cast<QMessageBox *>(w)->text();
                 typeKey(Qt::Key_Return, QStringLiteral("\r"));
             }},
        });
        QVERIFY(typeKey(Qt::Key_Return, QStringLiteral("\r")));
        ZWAIT_VERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(said, QStringLiteral("Backup database complete"));
        ZWAIT_VERIFY2(onRibbonItem(backUp), qPrintable(whoIs(QApplication::activeWindow()) + QStringLiteral(", ") +
                                                       whoIs(QApplication::focusWidget())));
        QCOMPARE(QDir(destination.path()).entryList({QStringLiteral("Backup - *")}, QDir::Dirs).size(), 1);
    }

    // Custome Print, its print setup, the preview: Esc on each gives the
    // keyboard back to the button that opened it, in its window.
    void printSetupAndPreviewGiveTheKeyboardBack()
    {
        QVERIFY(walkTo(1, 1)); // PRINT: Print Custome
        const RibbonItem printCustome = ribbon()->keyItem();
        QCOMPARE(ribbon()->model().buttons().value(ribbon()->itemIdentity(printCustome)).Caption,
                 QStringLiteral("Print Custome"));
        const auto pressFocused = [](const char *name) {
            return [name](QWidget *w) {
                auto *button = w->findChild<QPushButton *>(QLatin1String(name));
                button->setFocus(Qt::TabFocusReason);
                typeKey(Qt::Key_Space, QStringLiteral(" "));
            };
        };
        const auto focusedOn = [](const char *window, const char *control) {
            return [window, control](QWidget *w) {
                return isClass(w, window) && QApplication::focusWidget() &&
                       QApplication::focusWidget()->objectName() == QLatin1String(control);
            };
        };
        const auto escape = [](QWidget *) { typeKey(Qt::Key_Escape, QStringLiteral("\x1b")); };
        Script script({
            {QStringLiteral("Custome Print"), [](QWidget *w) { return isClass(w, "FrmKenaikanKelas"); },
             [](QWidget *w) {
                 w->findChild<QPushButton *>(QStringLiteral("Command2"))->click(); // the print list filled
             }},
            {QStringLiteral("the print list filled"), [](QWidget *w) { return isClass(w, "FrmKenaikanKelas"); },
             pressFocused("PushButton1")},
            {QStringLiteral("the print setup"), [](QWidget *w) { return isClass(w, "FrmPreviewTemp"); },
             pressFocused("BTampil")},
            {QStringLiteral("the preview"), [](QWidget *w) { return isClass(w, "ReportPreview"); }, escape},
            {QStringLiteral("the print setup's Preview focused again"), focusedOn("FrmPreviewTemp", "BTampil"), escape},
            {QStringLiteral("Custome Print's Preview focused again"), focusedOn("FrmKenaikanKelas", "PushButton1"),
             escape},
        });
        QVERIFY(typeKey(Qt::Key_Return, QStringLiteral("\r")));
        ZWAIT_VERIFY2(script.done(), qPrintable(script.waitingFor() + QStringLiteral(": active ") +
                                                whoIs(QApplication::activeWindow()) + QStringLiteral(", focus ") +
                                                whoIs(QApplication::focusWidget())));
        ZWAIT_VERIFY2(onRibbonItem(printCustome),
                      qPrintable(whoIs(QApplication::activeWindow()) + QStringLiteral(", ") +
                                 whoIs(QApplication::focusWidget())));
    }
};

ZELVANO_TEST_MAIN(tst_FocusReturn)
#include "tst_focusreturn.moc"
