// A box that keeps characters out when they are typed keeps them out however
// they come: pasted by Ctrl+V, Shift+Insert or its context menu, the X11
// selection by the middle button, dropped. The boxes are found by walking the
// windows, not from a list: every window the ribbon's commands open (and the
// print setup, the printed list and the preview, which Custome Print opens) is
// shown, and each of its text boxes is typed into; one that refuses a letter
// and takes a digit holds a typing rule, and is held to it at every door.

#include "TestFolder.h"
#include "TestMain.h"
#include "TextBoxMenu.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Types `text` into an emptied box, key by key, and gives what it holds then.
QString typedInto(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
    return box->text();
}

// Whether typing keeps letters out of `box` and lets digits in.
bool holdsATypingRule(QLineEdit *box)
{
    const QString before = box->text();
    const bool rule = typedInto(box, QStringLiteral("x5")) == QLatin1String("5");
    box->setText(before);
    return rule;
}

// Each way text comes in other than typing; false when the way cannot be taken.
struct Door
{
    const char *name;
    std::function<bool(QLineEdit *, const QString &)> put;
};

bool throughTheContextMenu(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, box->rect().center(),
                              box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &menuKey);
    if (!testmain::waitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *paste = textboxmenu::paste(menu);
    menu->close();
    if (!paste || !paste->isEnabled())
        return false;
    paste->trigger();
    return true;
}

bool throughTheMiddleButton(QLineEdit *box, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, box->rect().center());
    } else {
        // A platform without a selection (offscreen): what the box does with the
        // selection's text on the middle button.
        box->insert(text);
    }
    return true;
}

bool dropped(QLineEdit *box, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at = box->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    return true;
}

const Door doors[] = {
    {"Ctrl+V",
     [](QLineEdit *box, const QString &text) {
         QGuiApplication::clipboard()->setText(text);
         // With the control character X11 sends for it (QTest alone would send "v").
         QTest::sendKeyEvent(QTest::Click, box, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
         return true;
     }},
    {"Shift+Insert",
     [](QLineEdit *box, const QString &text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
         return true;
     }},
    {"context menu", throughTheContextMenu},
    {"middle button", throughTheMiddleButton},
    {"drop", dropped},
};

// What each door lets into `box` where typing would not; "" when it holds.
QStringList breaches(const QString &where, QLineEdit *box)
{
    QStringList found;
    const QString before = box->text();
    for (const Door &door : doors) {
        const QString at = where + QStringLiteral(", ") + QLatin1String(door.name);
        for (const QString &text : {QStringLiteral("1x-"), QStringLiteral("34")}) {
            box->setText(QStringLiteral("2"));
            box->setCursorPosition(1);
            box->setFocus(Qt::TabFocusReason);
            if (!door.put(box, text)) {
                found << at + QStringLiteral(": the door did not open");
                continue;
            }
            const QString held = box->text();
            // Nothing typing keeps out got in; what typing takes went in.
            for (QChar c : held)
                if (typedInto(box, QString(c)) != QString(c))
                    found << at + QStringLiteral(": \"%1\" let in \"%2\"").arg(text, held);
            if (text == QLatin1String("34") && !held.contains(text))
                found << at + QStringLiteral(": \"34\" was kept out (\"%1\")").arg(held);
        }
    }
    box->setText(before);
    return found;
}

// A window shown other than `main` (popups and tooltips aside); null for none.
QWidget *otherWindowShown(const QWidget *main)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != main && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return nullptr;
}

// The windows each window opens by its buttons, walked after it.
const QHash<QString, QStringList> opensFurther = {
    {QStringLiteral("FrmKenaikanKelas"),
     {QStringLiteral("Command2"), QStringLiteral("PushButton1"), QStringLiteral("Command9")}},
    {QStringLiteral("FrmPreviewTemp"), {QStringLiteral("BTampil")}},
};

} // namespace

class tst_TypingRules : public QObject
{
    Q_OBJECT

private slots:
    void everyBoxWithATypingRuleHoldsItAtEveryDoor()
    {
        TestFolder folder;
        QVERIFY(folder.createDatabase(
            QStringLiteral("insert into tblanggota (NIS, nama, kelas2, status) values ('1', 'Ani', '7A', '0');"
                           "insert into tblanggota (NIS, nama, kelas2, status) values ('2', 'Budi', '7A', 'Tercetak');"
                           "insert into t_kelas (kelas) values ('7A');")));
        ScriptedDialogs &dialogs = ScriptedDialogs::install();
        registerProgramWindows();
        MDIForm1 main(QStringLiteral("/admin"));
        main.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(main.MDIForm_Load());
        main.show();

        QStringList ruled, found, walked;
        QSet<QWidget *> seen;
        QHash<QWidget *, QStringList> pending;
        bool busy = false;
        // Whatever window comes up is walked, made to open what it opens, and closed.
        QTimer walker;
        walker.setInterval(1);
        connect(&walker, &QTimer::timeout, this, [&] {
            if (busy)
                return;
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                w = otherWindowShown(&main);
            if (!w)
                return;
            if (!seen.contains(w)) {
                seen.insert(w);
                walked << w->objectName();
                pending.insert(w, opensFurther.value(w->objectName()));
                for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
                    if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly() || !holdsATypingRule(box))
                        continue;
                    const QString where = w->objectName() + QLatin1Char('/') + box->objectName();
                    ruled << where;
                    found << breaches(where, box);
                }
            }
            busy = true;
            QPointer<QWidget> window = w;
            const QString button = pending[w].isEmpty() ? QString() : pending[w].takeFirst();
            QTimer::singleShot(0, this, [&busy, window, button] {
                busy = false;
                if (!window)
                    return;
                if (button.isEmpty())
                    window->close();
                else if (auto *b = window->findChild<QPushButton *>(button))
                    b->click();
            });
        });
        walker.start();
        for (const QString &name : WindowRegistry::names()) {
            QVERIFY(WindowRegistry::open(name, &main));
            ZWAIT_VERIFY2(!otherWindowShown(&main), qPrintable(name));
        }
        walker.stop();
        qInfo() << "walked" << walked << "boxes with a typing rule" << ruled;
        QVERIFY2(walked.contains(QStringLiteral("FrmPreviewTemp")), qPrintable(walked.join(QLatin1Char(' '))));
        QVERIFY(!ruled.isEmpty());
        QCOMPARE(found.join("\n"), QString());
        Q_UNUSED(dialogs);
        main.close();
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }
};

ZELVANO_TEST_MAIN(tst_TypingRules)
#include "tst_typingrules.moc"
