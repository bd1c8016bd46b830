// The ribbon with the keyboard alone: F10, Alt or Tab bring the focus to the
// selected tab, the arrows move along the tabs and the band's buttons, Enter or
// Space presses, Esc gives the focus back; the focused item is framed.

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <dlfcn.h>

#include "TestMain.h"
#include "platform/Twips.h"
#include "ribbon/ACPRibbon.h"
#include "ribbon/ButtonPictures.h"
#include "ribbon/ImageList.h"

namespace {

using Kind = RibbonItem::Kind;

// A window with the ribbon on top and a text box under it, where the user was typing.
// The first tab shows "Main Menu" (buttons 1 and 2) and "Setting" (button 3 and a
// launcher); the second shows "Cetak" (button 1); the third is empty.
struct KeysWindow
{
    KeysWindow()
    {
        for (const QPixmap &p : ButtonPictures::all())
            list.add(p);
        auto *layout = new QVBoxLayout(&window);
        ribbon = new ACPRibbon(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(ribbon);
        layout->addWidget(edit);
        ribbon->setTheme(1);
        ribbon->setImageList(&list);
        ribbon->setButtonCenter(true);
        ribbon->AddTab("1", "MAIN MENU");
        ribbon->AddTab("2", "PRINT");
        ribbon->AddTab("3", "SETTING");
        ribbon->AddCat("1", "1", "Main Menu", false);
        ribbon->AddCat("3", "1", "Setting", true);
        ribbon->AddCat("2", "2", "Cetak", false);
        ribbon->AddButton("0", "1", "Import Excel", 34);
        ribbon->AddButton("1", "1", "Input\r\nData", 38);
        ribbon->AddButton("6", "3", "Pengaturan", 28);
        ribbon->AddButton("12", "2", "By Kelas", 33);
        ribbon->Refresh();
        window.resize(1200, 200);
    }
    bool open()
    {
        window.show();
        window.activateWindow();
        if (!testmain::waitForWindowActive(&window))
            return false;
        edit->setFocus();
        return edit->hasFocus();
    }
    QString current() const
    {
        const RibbonItem item = ribbon->keyItem();
        switch (item.kind) {
        case Kind::Tab: return "tab " + ribbon->model().tabs().at(item.index).Caption;
        case Kind::Button:
            return ribbon->model().buttons().at(ribbon->band().buttons.at(item.index - 1).button).Caption.simplified();
        case Kind::Launcher: return "launcher " + QString::number(item.index);
        case Kind::None: break;
        }
        return "none";
    }

    ImageList list;
    QWidget window;
    ACPRibbon *ribbon = nullptr;
    QLineEdit *edit = nullptr;
};

void keys(QWidget *to, const QList<Qt::Key> &sequence)
{
    for (Qt::Key k : sequence)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : to, k);
}

// Until what the application had to do when this is called is done: the window
// system's events queued by then (a window's activation, with the focus it brings)
// and the calls they queue in turn. Each round is a call queued behind them.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
        ZWAIT_VERIFY(reached); // only against a hang
    }
}

// The focus events the application sends to assistive technology, as a screen
// reader hears them: the name of each object told it has the focus.
struct FocusEar
{
    static QStringList &heard()
    {
        static QStringList names;
        return names;
    }
    static void hear(QAccessibleEvent *event)
    {
        if (event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface *object = event->accessibleInterface();
        heard().append(object ? object->text(QAccessible::Name) : QString("?"));
    }
    // Whether the application now tells assistive technology of its changes.
    bool listening() const { return QAccessible::isActive(); }
    FocusEar()
    {
        heard().clear();
        m_wasActive = QAccessible::isActive();
        setActive(true);
        m_previous = QAccessible::installUpdateHandler(&FocusEar::hear);
    }
    ~FocusEar()
    {
        QAccessible::installUpdateHandler(m_previous);
        setActive(m_wasActive);
    }
    // A screen reader on the desktop turns the platform's accessibility on; QtGui
    // has no public call for it (QAccessible::setActive only tells the observers),
    // so the test calls what the platform does, QPlatformAccessibility::setActive,
    // on the accessibility of the platform integration (the offscreen one keeps
    // QPlatformIntegration's own). Both are exported by QtGui as its private API.
    static void setActive(bool active)
    {
        using Accessibility = void *(*)(const void *);
        using SetActive = void (*)(void *, bool);
        const auto accessibility =
            reinterpret_cast<Accessibility>(dlsym(RTLD_DEFAULT, "_ZNK20QPlatformIntegration13accessibilityEv"));
        const auto set = reinterpret_cast<SetActive>(dlsym(RTLD_DEFAULT, "_ZN22QPlatformAccessibility9setActiveEb"));
        if (!accessibility || !set)
            return;
        if (void *platform = accessibility(nullptr))
            set(platform, active);
    }
    FocusEar(const FocusEar &) = delete;
    FocusEar &operator=(const FocusEar &) = delete;

private:
    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
};

} // namespace

class tst_RibbonKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each way in lands on the selected tab, framed; Esc gives the focus back to the text box.
    void waysIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("F10") << "F10";
        QTest::newRow("Alt alone") << "Alt";
        QTest::newRow("Tab from the window") << "Tab";
    }

    void waysIn()
    {
        QFETCH(QString, way);
        KeysWindow w;
        QVERIFY(w.open());
        QVERIFY(!w.ribbon->hasFocus());
        QCOMPARE(w.current(), QString("none"));
        if (way == "F10") {
            QTest::keyClick(w.edit, Qt::Key_F10);
        } else if (way == "Alt") {
            QTest::keyPress(w.edit, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(w.edit, Qt::Key_Alt);
        } else {
            QTest::keyClick(w.edit, Qt::Key_Tab);
        }
        QVERIFY(w.ribbon->hasFocus());
        QCOMPARE(w.current(), QString("tab MAIN MENU"));
        QVERIFY(w.ribbon->showsKeyFocus());
        QTest::keyClick(w.ribbon, Qt::Key_Escape);
        QVERIFY(!w.ribbon->hasFocus());
        QCOMPARE(w.current(), QString("none"));
        if (way != "Tab") // where it came from
            QVERIFY(w.edit->hasFocus());
        else
            w.edit->setFocus();
        // F10 and Alt also leave.
        QTest::keyClick(w.edit, Qt::Key_F10);
        QVERIFY(w.ribbon->hasFocus());
        QTest::keyClick(w.ribbon, Qt::Key_F10);
        QVERIFY(w.edit->hasFocus());
    }

    // Alt that goes with another key (a shortcut) leaves the focus where it is.
    void altWithAnotherKeyIsNoWayIn()
    {
        KeysWindow w;
        QVERIFY(w.open());
        QTest::keyPress(w.edit, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(w.edit, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(w.edit, Qt::Key_Alt);
        QVERIFY(w.edit->hasFocus());
        QVERIFY(!w.ribbon->hasFocus());
    }

    void arrowsMoveAlongTabsAndButtons_data()
    {
        QTest::addColumn<QList<Qt::Key>>("sequence");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("tab");
        using K = QList<Qt::Key>;
        QTest::newRow("Right: next tab, selected") << K{Qt::Key_Right} << "tab PRINT"
                                                   << "2";
        QTest::newRow("Left from the first: the last") << K{Qt::Key_Left} << "tab SETTING"
                                                       << "3";
        QTest::newRow("Down: the band's first button") << K{Qt::Key_Down} << "Import Excel"
                                                       << "1";
        QTest::newRow("Right along the band, over the category")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right} << "Pengaturan"
            << "1";
        QTest::newRow("Right past the last: the first")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << "Import Excel"
            << "1";
        QTest::newRow("End") << K{Qt::Key_Down, Qt::Key_End} << "Pengaturan"
                             << "1";
        QTest::newRow("Up: back to the tab") << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up} << "tab MAIN MENU"
                                             << "1";
        QTest::newRow("another tab's band") << K{Qt::Key_Right, Qt::Key_Down} << "By Kelas"
                                            << "2";
        QTest::newRow("Enter on a tab: into its band") << K{Qt::Key_Right, Qt::Key_Return} << "By Kelas"
                                                       << "2";
        QTest::newRow("an empty band: the tab keeps it") << K{Qt::Key_Left, Qt::Key_Down} << "tab SETTING"
                                                         << "3";
    }

    void arrowsMoveAlongTabsAndButtons()
    {
        QFETCH(QList<Qt::Key>, sequence);
        QFETCH(QString, on);
        QFETCH(QString, tab);
        KeysWindow w;
        QVERIFY(w.open());
        QSignalSpy clicks(w.ribbon, &ACPRibbon::ButtonClick);
        QTest::keyClick(w.edit, Qt::Key_F10);
        keys(w.ribbon, sequence);
        QCOMPARE(w.current(), on);
        QCOMPARE(w.ribbon->CurrentTab(), tab);
        QVERIFY(w.ribbon->hasFocus());
        QCoreApplication::processEvents();
        QCOMPARE(clicks.size(), 0); // moving presses nothing
        // Assistive technology follows the keyboard.
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w.ribbon);
        QAccessibleInterface *focused = bar->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QCOMPARE(focused->text(QAccessible::Name), on.startsWith("tab ") ? on.mid(4) : on);
    }

    void enterAndSpacePress_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
        QTest::newRow("Space") << Qt::Key_Space;
    }

    void enterAndSpacePress()
    {
        QFETCH(Qt::Key, key);
        KeysWindow w;
        QVERIFY(w.open());
        QSignalSpy clicks(w.ribbon, &ACPRibbon::ButtonClick);
        QTest::keyClick(w.edit, Qt::Key_F10);
        keys(w.ribbon, {Qt::Key_Down, Qt::Key_Right});
        QTest::keyClick(w.ribbon, key);
        ZWAIT_COMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toString(), QString("1"));
        QCOMPARE(clicks.at(0).at(1).toString(), QString("Input\r\nData"));
        QVERIFY(w.ribbon->hasFocus()); // the keyboard stays on the button
        QCOMPARE(w.current(), QString("Input Data"));
    }

    // A launcher is on the keyboard's way only when it acts.
    void launcherWhenHeard()
    {
        KeysWindow w;
        QSignalSpy cats(w.ribbon, &ACPRibbon::CatClick);
        QVERIFY(w.open());
        QTest::keyClick(w.edit, Qt::Key_F10);
        keys(w.ribbon, {Qt::Key_Down, Qt::Key_End});
        QCOMPARE(w.current(), QString("launcher 1"));
        QTest::keyClick(w.ribbon, Qt::Key_Space);
        ZWAIT_COMPARE(cats.size(), 1);
        QCOMPARE(cats.at(0).at(0).toString(), QString("3"));
    }

    // A screen reader keeps the name it was told for each object it met. The
    // keyboard on the first button of another tab must be another object, or
    // the reader goes on naming the first tab's button.
    void aListenerHearsTheButtonAfterATabChange()
    {
        KeysWindow w;
        QVERIFY(w.open());
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w.ribbon);
        QHash<QAccessible::Id, QString> told;
        const auto heard = [&] {
            QAccessibleInterface *focused = bar->focusChild();
            if (!focused)
                return QString("nothing");
            const QAccessible::Id id = QAccessible::uniqueId(focused);
            if (!told.contains(id))
                told.insert(id, focused->text(QAccessible::Name));
            return told.value(id);
        };
        QTest::keyClick(w.edit, Qt::Key_F10);
        QStringList announced{heard()};
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down,
                          Qt::Key_Right}) {
            QTest::keyClick(w.ribbon, k);
            announced << heard();
        }
        QCOMPARE(announced, (QStringList{"MAIN MENU", "Import Excel", "MAIN MENU", "PRINT", "By Kelas", "PRINT",
                                         "MAIN MENU", "Import Excel", "Input Data"}));
    }

    // F10 and Alt reach the ribbon from another window of the program (as the
    // entry form is to the main window), and Esc takes the keyboard back there;
    // not while a modal window is open.
    void fromAnotherWindow_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("modal");
        QTest::newRow("F10") << "F10" << false;
        QTest::newRow("Alt alone") << "Alt" << false;
        QTest::newRow("F10 over a modal window") << "F10" << true;
    }

    void fromAnotherWindow()
    {
        QFETCH(QString, way);
        QFETCH(bool, modal);
        KeysWindow w;
        QVERIFY(w.open());
        QWidget form;
        auto *field = new QLineEdit(&form);
        form.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        form.show();
        form.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&form));
        field->setFocus();
        QVERIFY(field->hasFocus());
        if (way == "F10") {
            QTest::keyClick(field, Qt::Key_F10);
        } else {
            QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(field, Qt::Key_Alt);
        }
        if (modal) {
            settle(); // whatever the key set going has happened
            QVERIFY(field->hasFocus());
            QVERIFY(!w.window.isActiveWindow());
            QCOMPARE(w.current(), QString("none"));
            return;
        }
        ZWAIT_VERIFY(w.window.isActiveWindow());
        QVERIFY(w.ribbon->hasFocus());
        QCOMPARE(w.current(), QString("tab MAIN MENU"));
        QVERIFY(w.ribbon->showsKeyFocus());
        keys(w.ribbon, {Qt::Key_Right, Qt::Key_Down});
        QCOMPARE(w.current(), QString("By Kelas"));
        QTest::keyClick(w.ribbon, Qt::Key_Escape);
        ZWAIT_VERIFY(form.isActiveWindow());
        QVERIFY(field->hasFocus());
        QCOMPARE(w.current(), QString("none"));
    }

    // A screen reader names the object that was told last that it has the focus.
    // Qt tells of the bar itself once it takes the focus; the item the keyboard is
    // on must be told after that, or the reader names the bar ("Ribbon").
    void focusOrderForAScreenReader_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("fromAnotherWindow");
        QTest::newRow("F10") << "F10" << false;
        QTest::newRow("Alt alone") << "Alt" << false;
        QTest::newRow("Tab from the window") << "Tab" << false;
        QTest::newRow("F10 from another window") << "F10" << true;
        QTest::newRow("Alt from another window") << "Alt" << true;
    }

    void focusOrderForAScreenReader()
    {
        QFETCH(QString, way);
        QFETCH(bool, fromAnotherWindow);
        KeysWindow w;
        QVERIFY(w.open());
        QWidget form;
        auto *field = new QLineEdit(&form);
        QWidget *from = w.edit;
        if (fromAnotherWindow) {
            form.show();
            form.activateWindow();
            QVERIFY(testmain::waitForWindowActive(&form));
            field->setFocus();
            from = field;
        }
        QVERIFY(from->hasFocus());
        settle();
        const FocusEar ear;
        QVERIFY2(ear.listening(), "accessibility could not be turned on");
        if (way == "F10") {
            QTest::keyClick(from, Qt::Key_F10);
        } else if (way == "Alt") {
            QTest::keyPress(from, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(from, Qt::Key_Alt);
        } else {
            QTest::keyClick(from, Qt::Key_Tab);
        }
        ZWAIT_VERIFY(w.ribbon->hasFocus()); // the ribbon's window is active
        settle();
        const QStringList heard = FocusEar::heard();
        const QString told = heard.join(QLatin1String(", "));
        QVERIFY2(heard.size() >= 2, qPrintable(told));
        // The bar ("Ribbon"), then its item; nothing after the item.
        QVERIFY2(heard.contains(QString("Ribbon")), qPrintable(told));
        QVERIFY2(heard.constLast() == QString("MAIN MENU"), qPrintable(told));

        // Moving along tells the item the keyboard is on.
        FocusEar::heard().clear();
        keys(w.ribbon, {Qt::Key_Right, Qt::Key_Down});
        settle();
        QCOMPARE(FocusEar::heard(), (QStringList{"PRINT", "By Kelas"}));
    }

    // The focused item is framed in the highlight colour; a bar without the keyboard shows no frame.
    void focusFrameIsDrawn()
    {
        KeysWindow w;
        QVERIFY(w.open());
        const QColor highlight = w.ribbon->palette().color(QPalette::Highlight);
        QTest::keyClick(w.edit, Qt::Key_F10);
        keys(w.ribbon, {Qt::Key_Down, Qt::Key_Right});
        const RibbonItem item = w.ribbon->keyItem();
        const QRect twips = w.ribbon->itemRect(item);
        const QRect px(Twips::toPixels(twips.left()), Twips::toPixels(twips.top()), Twips::toPixels(twips.width()),
                       Twips::toPixels(twips.height()));
        const QList<QPoint> edge = {{px.left() + 1, px.center().y()},
                                    {px.right() - 1, px.center().y()},
                                    {px.center().x(), px.top() + 1},
                                    {px.center().x(), px.bottom() - 1}};
        const QImage focused = w.ribbon->grab().toImage();
        for (const QPoint &p : edge)
            QCOMPARE(focused.pixelColor(p), highlight);
        QTest::keyClick(w.ribbon, Qt::Key_Escape);
        const QImage left = w.ribbon->grab().toImage();
        for (const QPoint &p : edge)
            QVERIFY(left.pixelColor(p) != highlight);
    }
};

ZELVANO_TEST_MAIN(tst_RibbonKeys)
#include "tst_ribbonkeys.moc"
