// The windows a clerk opens from the main window, as the keyboard and a screen
// reader meet them: every control the keyboard reaches has a name in words (a
// sign such as "+" or ">" is no name), Enter on a focused button presses it,
// Enter in a text box presses no button, and a window that opens with its
// focus placed draws that focus from the start.

#include "ScopedPresenter.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "designer/Form12.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmDatacetak.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/FrmPreviewKelas.h"
#include "printing/FrmPreviewTemp.h"
#include "printing/PrintStore.h"
#include "reports/preview/PreviewWindow.h"
#include "shell/MDIForm1.h"
#include "shell/WindowRegistry.h"
#include "students/Form4.h"
#include "students/Frmcari.h"
#include "students/Frmimport.h"
#include "students/PrintListService.h"
#include "students/frmAggota.h"
#include "students/frmkelas.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

using Check = std::function<void(QWidget *window)>;

bool hasWords(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The controls the keyboard reaches in `window` (a control that hands its focus
// on counts as the one it hands it to).
QList<QWidget *> keyboardControls(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(window))
            found.append(w);
    return found;
}

// What a screen reader calls a control. A drop-down list's own name is its
// current entry; it is called by the label it is told belongs to it.
QString spokenName(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return QString();
    if (qobject_cast<QComboBox *>(control)) {
        const auto labels = accessible->relations(QAccessible::Label);
        return labels.isEmpty() ? control->accessibleName() : labels.constFirst().first->text(QAccessible::Name);
    }
    return accessible->text(QAccessible::Name);
}

QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

QList<QAbstractButton *> pressableButtons(QWidget *window)
{
    QList<QAbstractButton *> buttons;
    for (QWidget *w : keyboardControls(window))
        if ((qobject_cast<QPushButton *>(w) || w->inherits("QToolButton")) && w->isEnabled())
            buttons.append(static_cast<QAbstractButton *>(w));
    return buttons;
}

// The ids of the timers `object` has running.
QList<int> timersOf(QObject *object)
{
    QList<int> ids;
    for (const QAbstractEventDispatcher::TimerInfo &timer :
         QAbstractEventDispatcher::instance()->registeredTimers(object))
        ids << timer.timerId;
    return ids;
}

using Presses = std::vector<std::unique_ptr<QSignalSpy>>;

// Counts the presses of `buttons`, which do nothing else any more: what they
// do is not the point here.
Presses countPresses(const QList<QAbstractButton *> &buttons)
{
    Presses presses;
    for (QAbstractButton *b : buttons) {
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        presses.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    }
    return presses;
}

} // namespace

class tst_WindowKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MDIForm1> m_main;
    ScriptedDialogs *m_dialogs = nullptr;

    // Opens the window the way the program does (modal ones shown without
    // waiting) and hands it to `check`, then closes it.
    void withWindow(const QString &name, const Check &check)
    {
        const auto shown = [&](QWidget *window) {
            window->show();
            window->activateWindow();
            QVERIFY(testmain::waitForWindowActive(window));
            check(window);
        };
        if (name == QLatin1String("MDIForm1")) {
            shown(m_main.get());
        } else if (name == QLatin1String("frmAggota")) {
            shown(frmAggota::instance());
            frmAggota::instance()->close();
        } else if (name == QLatin1String("Frmcari")) {
            shown(Frmcari::instance());
            Frmcari::instance()->close();
        } else if (name == QLatin1String("FrmKenaikanKelas")) {
            shown(FrmKenaikanKelas::instance());
            FrmKenaikanKelas::instance()->close();
        } else if (name == QLatin1String("Form12")) {
            shown(Form12::instance());
            Form12::instance()->close();
        } else if (name == QLatin1String("ReportPreview")) {
            // The preview of the print setup's first card, as Preview opens it.
            const Result<QList<Student>> students = PrintStore::ofClass(QStringLiteral("7A"));
            QVERIFY(students && students->size() == 1);
            FrmKenaikanKelas::instance(); // the print list's form, loaded hidden as By Kelas does
            PrintListService::instance().queueAsItStands().append(*students);
            bool opened = false;
            ScopedPresenter presenter([&](reports::Report &report, const reports::Document &document, QWidget *owner) {
                reports::PreviewWindow preview(report, document, owner);
                opened = true;
                shown(&preview);
            });
            FrmPreviewTemp setup(m_main.get());
            setup.findChild<QPushButton *>(QStringLiteral("BTampil"))->click();
            ZWAIT_VERIFY(opened); // once the card pictures are read
        } else {
            std::unique_ptr<QWidget> window;
            if (name == QLatin1String("FrmPreviewKelas"))
                window = std::make_unique<FrmPreviewKelas>(m_main.get());
            else if (name == QLatin1String("FrmPreviewTemp"))
                window = std::make_unique<FrmPreviewTemp>(m_main.get());
            else if (name == QLatin1String("frmkelas"))
                window = std::make_unique<frmkelas>(m_main.get());
            else if (name == QLatin1String("FrmDatacetak"))
                window = std::make_unique<FrmDatacetak>(m_main.get());
            else if (name == QLatin1String("Frmimport"))
                window = std::make_unique<Frmimport>(m_main.get());
            else if (name == QLatin1String("Form4"))
                window = std::make_unique<Form4>(m_main.get());
            QVERIFY2(window, qPrintable(name));
            shown(window.get());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void everyWindow()
    {
        QTest::addColumn<QString>("window");
        for (const char *name :
             {"MDIForm1", "frmAggota", "Frmcari", "FrmPreviewKelas", "FrmKenaikanKelas", "FrmPreviewTemp",
              "ReportPreview", "Form12", "frmkelas", "FrmDatacetak", "Frmimport", "Form4"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(QStringLiteral(
            "insert into tblanggota (NIS, nisn, nama, kelas, kelas2, status) values ('1', '11', 'Ani', '7', '7A', '0');"
            "insert into t_kelas (kelas) values ('7A');")));
        m_dialogs = &ScriptedDialogs::install();
        m_main = std::make_unique<MDIForm1>(QStringLiteral("/admin"));
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(m_main->MDIForm_Load());
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main.reset();
        WindowRegistry::unregisterAll();
        BukaData::closeDatabase();
        m_folder.reset();
        Dialogs::install(nullptr);
    }

    void everyControlIsNamed_data() { everyWindow(); }
    void everyControlIsNamed()
    {
        QFETCH(QString, window);
        QStringList unnamed;
        int controls = 0;
        withWindow(window, [&](QWidget *w) {
            for (QWidget *control : keyboardControls(w)) {
                ++controls;
                const QString name = spokenName(control);
                if (!hasWords(name))
                    unnamed << describe(control) + QLatin1String(" \"") + name + QLatin1Char('"');
            }
        });
        QVERIFY(controls > 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void enterPressesTheFocusedButton_data() { everyWindow(); }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QStringList unpressed;
        withWindow(window, [&](QWidget *w) {
            const QList<QAbstractButton *> buttons = pressableButtons(w);
            const Presses presses = countPresses(buttons);
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                QAbstractButton *b = buttons.at(i);
                b->setFocus(Qt::TabFocusReason);
                QTest::keyClick(b, Qt::Key_Return);
                QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
                const qsizetype others =
                    std::count_if(presses.begin(), presses.end(), [](const auto &spy) { return !spy->isEmpty(); });
                if (presses.at(std::size_t(i))->size() != 2 || others != 1)
                    unpressed << describe(b) + QLatin1Char(' ') + QString::number(presses.at(std::size_t(i))->size());
                presses.at(std::size_t(i))->clear();
            }
            // Enter in a text box presses none of them.
            for (QLineEdit *edit : w->findChildren<QLineEdit *>()) {
                if (!edit->isVisibleTo(w) || !edit->isEnabled() || edit->window() != w)
                    continue;
                QTest::keyClick(edit, Qt::Key_Return);
                for (qsizetype i = 0; i < buttons.size(); ++i)
                    if (!presses.at(std::size_t(i))->isEmpty())
                        unpressed << QLatin1String("Enter in ") + describe(edit) + QLatin1String(" pressed ") +
                                         describe(buttons.at(i));
            }
        });
        QVERIFY2(unpressed.isEmpty(), qPrintable(unpressed.join(QLatin1String(", "))));
    }

    // A screen reader's press of any button has its answer before the button's
    // work runs: a button that opens a modal window does not hold the reader.
    void accessiblePressAnswersFirst_data() { everyWindow(); }
    void accessiblePressAnswersFirst()
    {
        QFETCH(QString, window);
        QStringList holding;
        withWindow(window, [&](QWidget *w) {
            const QList<QAbstractButton *> buttons = pressableButtons(w);
            const Presses presses = countPresses(buttons);
            QList<QList<int>> started; // the timers each press started
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                const QList<int> before = timersOf(buttons.at(i));
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(buttons.at(i));
                QVERIFY(accessible && accessible->actionInterface());
                accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                if (!presses.at(std::size_t(i))->isEmpty())
                    holding << describe(buttons.at(i));
                QList<int> now = timersOf(buttons.at(i));
                now.removeIf([&](int id) { return before.contains(id); });
                started << now;
            }
            // A press shows the button down for a tenth of a second (Qt's animateClick)
            // before it clicks, on a timer of the button's own: the timer's event is
            // sent now, as the timer would send it then. The press still comes from it.
            for (qsizetype i = 0; i < buttons.size(); ++i)
                for (int id : started.at(i)) {
                    QTimerEvent due(id);
                    QCoreApplication::sendEvent(buttons.at(i), &due);
                }
            // Each press comes, once the caller has its answer.
            for (const auto &pressed : presses)
                ZWAIT_COMPARE(pressed->size(), 1);
        });
        QVERIFY2(holding.isEmpty(), qPrintable(holding.join(QLatin1String(", "))));
    }

    // The window opens with the keyboard on a control, and its focus frame is
    // drawn at once (not only after the first Tab).
    void focusShownAtOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focused");
        QTest::newRow("By Kelas") << "FrmPreviewKelas"
                                  << "cmbnis";
        QTest::newRow("print setup") << "FrmPreviewTemp"
                                     << "CmbPilihan";
        QTest::newRow("preview") << "ReportPreview"
                                 << "cmdZoomOut";
    }
    void focusShownAtOpen()
    {
        QFETCH(QString, window);
        QFETCH(QString, focused);
        withWindow(window, [&](QWidget *w) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), focused);
            const QImage atOpen = focus->grab().toImage();
            // As the control looks to someone who never used the keyboard here.
            w->setAttribute(Qt::WA_KeyboardFocusChange, false);
            const QImage unmarked = focus->grab().toImage();
            QVERIFY2(atOpen != unmarked, "the focus is not drawn");
        });
    }
};

ZELVANO_TEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
