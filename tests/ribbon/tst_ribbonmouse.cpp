/*
 * Drives ACPRibbon with synthetic mouse, help and accessibility events, and checks what it shows
 * and which signals it raises. Fixture builds a three-tab ribbon and calls Refresh. The tests then
 * find pieces through piece() and pieces(), aim events at their centres converted to pixels, and
 * read hover and press feedback back as "piece(element)" names. Clicks are observed on
 * ButtonClick, CatClick and TabClick, either with QSignalSpy or with handlers that inspect the
 * ribbon while the signal is emitted. Accessible presses arrive after the call returns, so those
 * tests check for nothing before that.
 */
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <optional>

#include "TestMain.h"
#include "ribbon/ACPRibbon.h"
#include "ribbon/ButtonPictures.h"
#include "ribbon/ImageList.h"

namespace {

using P = RibbonPiece;

// Three tabs; the first shows "Main Menu" (buttons 1 and 2, the second with
// a drop glyph and a two-line caption) and "Setting" (button 3 with a drop
// glyph, and a launcher); the second tab shows "Cetak".
struct Fixture
{
    Fixture()
    {
        // The list is filled and set on the ribbon before any AddButton call, and those calls name
        // their pictures by number alone.
        for (const QPixmap &p : ButtonPictures::all())
            list.add(p);
        ribbon.resize(1600, 116);
        ribbon.setTheme(1);
        ribbon.setImageList(&list);
        ribbon.setButtonCenter(true);
        ribbon.AddTab("1", "MAIN MENU");
        ribbon.AddTab("2", "PRINT");
        ribbon.AddTab("3", "SETTING");
        ribbon.AddCat("1", "1", "Main Menu", false);
        ribbon.AddCat("3", "1", "Setting", true);
        ribbon.AddCat("2", "2", "Cetak", false);
        ribbon.AddButton("0", "1", "Import Excel", 34);
        ribbon.AddButton("1", "1", "Input\r\nData", 38, true, "Add a student");
        ribbon.AddButton("6", "3", "Pengaturan", 28, true);
        // Button "12" belongs to category "2", the only category of tab "2".
        ribbon.AddButton("12", "2", "By Kelas", 33);
        // Refresh builds the pieces; every lookup below happens after it.
        ribbon.Refresh();
    }
    ImageList list;
    ACPRibbon ribbon;
};

// Whether the bar lays out the piece and shows it.
bool shown(const ACPRibbon &ribbon, P role, int element)
{
    // piece() returns null for a piece the layout does not hold, such as a fourth button. shown()
    // treats that the same as a hidden piece.
    const PlacedPiece *piece = ribbon.piece(role, element);
    return piece && piece->visible;
}

QPoint pixelsOf(const ACPRibbon &ribbon, P role, int element)
{
    const PlacedPiece *piece = ribbon.piece(role, element);
    // A missing piece gives (−1, −1), which lies outside the widget.
    if (!piece)
        return {-1, -1};
    // Piece rectangles are in twips, 15 to a pixel, so the centre is scaled down to the widget
    // pixel where events are sent.
    return piece->rect.center() / 15;
}

// A point on the bar alone, right of every category.
const QPoint BarOnly(1500, 60);

void send(ACPRibbon &ribbon, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton)
{
    // A move or a release reports no held buttons, while a press or a double click reports the one
    // it names.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, ribbon.mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&ribbon, &event);
}

void moveTo(ACPRibbon &ribbon, QPoint pos)
{
    send(ribbon, QEvent::MouseMove, pos);
}

void moveTo(ACPRibbon &ribbon, P role, int element)
{
    moveTo(ribbon, pixelsOf(ribbon, role, element));
}

void click(ACPRibbon &ribbon, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A click is a press and a release at the same point with no move before it, so hover state is
    // whatever earlier moves left.
    send(ribbon, QEvent::MouseButtonPress, pos, button);
    send(ribbon, QEvent::MouseButtonRelease, pos, button);
}

void click(ACPRibbon &ribbon, P role, int element)
{
    click(ribbon, pixelsOf(ribbon, role, element));
}

// The hover and press feedback now shown, as "piece(element)" names.
QStringList feedback(const ACPRibbon &ribbon)
{
    // Only these roles count as feedback. Button_center is a button's hover look and
    // Button_center_over its pressed look.
    static const QList<QPair<P, QString>> roles = {
        {P::Tab_center_over, "Tab_over"},   {P::Cat_Center_on, "Cat_on"}, {P::Cat_Dlg_on, "Dlg_on"},
        {P::Cat_Dlg_over, "Dlg_over"},      {P::Button_center, "Button"}, {P::Glip_on, "Glip_on"},
        {P::Button_center_over, "Pressed"},
    };
    QStringList shown;
    // Names come out in the order of pieces(), not of the roles table, so expected lists follow
    // the ribbon's own piece order.
    for (const PlacedPiece &p : ribbon.pieces()) {
        if (!p.visible)
            continue;
        for (const auto &[role, name] : roles) {
            if (p.piece == role)
                shown.append(QString("%1(%2)").arg(name).arg(p.element));
        }
    }
    return shown;
}

struct Target
{
    P role;
    int element;
};

} // namespace

// Lets QList<Target> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Target>)

class tst_RibbonMouse : public QObject
{
    Q_OBJECT

private slots:
    void noTabNoStrip();
    void firstRefreshSelectsFirstTab();
    void hover_data();
    void hover();
    void pressReleaseClick();
    void releaseElsewhereIsNoClick();
    void otherButtonsPressButDoNotClick();
    void doubleClickRunsOnce();
    void launcher();
    void framesAndCaptionsRaiseNothing();
    void tabClickRebuildsBand();
    void clickingSelectedTabAgain();
    void toolTipOfButton();
    void accessiblePress_data();
    void accessiblePress();
};

void tst_RibbonMouse::noTabNoStrip()
{
    // The category's tab was never added, so after Refresh only the three bar pieces remain.
    ACPRibbon ribbon;
    ribbon.setTheme(0);
    ribbon.AddCat("1", "1", "Orphan", true);
    ribbon.Refresh();
    for (const PlacedPiece &p : ribbon.pieces())
        QVERIFY(p.piece == P::Barra2 || p.piece == P::BarraLeft || p.piece == P::BarraRight);
}

void tst_RibbonMouse::firstRefreshSelectsFirstTab()
{
    Fixture f;
    QVERIFY(shown(f.ribbon, P::Tab_center, 0));
    QVERIFY(shown(f.ribbon, P::Tab_left, 0));
    QVERIFY(shown(f.ribbon, P::Tab_right, 0));
    QVERIFY(!shown(f.ribbon, P::Tab_center, 1));
    QVERIFY(!shown(f.ribbon, P::Tab_center, 2));
    // The selected tab's caption takes the selected colour, and the others take the plain one.
    QCOMPARE(f.ribbon.tabCaptionColor(0), f.ribbon.SelectedTabCaptionColor());
    QCOMPARE(f.ribbon.tabCaptionColor(1), f.ribbon.TabCaptionColor());
    QVERIFY(feedback(f.ribbon).isEmpty());
    // The band shows the first tab: two categories, three buttons, a
    // launcher on "Setting" and drop glyphs on buttons 2 and 3.
    QVERIFY(shown(f.ribbon, P::CatMouse, 1));
    QVERIFY(!f.ribbon.piece(P::CatMouse, 2));
    QVERIFY(shown(f.ribbon, P::ButMouse, 3));
    QVERIFY(!f.ribbon.piece(P::ButMouse, 4));
    QVERIFY(!shown(f.ribbon, P::Cat_Dlg, 0));
    QVERIFY(shown(f.ribbon, P::Cat_Dlg, 1));
    // Button 1, "Import Excel", was added without More, so it shows no glyph.
    QVERIFY(!shown(f.ribbon, P::Glip_off, 1));
    QVERIFY(shown(f.ribbon, P::Glip_off, 2));
    QVERIFY(shown(f.ribbon, P::Glip_off, 3));
}

void tst_RibbonMouse::hover_data()
{
    QTest::addColumn<QList<Target>>("path");
    QTest::addColumn<QStringList>("shown");
    // Only unselected tabs show hover. In these paths, Barra2 stands for the point BarOnly.
    QTest::newRow("unselected tab") << QList<Target>{{P::TabMouse, 2}} << QStringList{"Tab_over(2)"};
    QTest::newRow("selected tab shows no hover") << QList<Target>{{P::TabMouse, 0}} << QStringList();
    QTest::newRow("tab to tab") << QList<Target>{{P::TabMouse, 1}, {P::TabMouse, 2}} << QStringList{"Tab_over(2)"};
    QTest::newRow("tab to bar clears") << QList<Target>{{P::TabMouse, 1}, {P::Barra2, 0}} << QStringList();
    // Pointing at a category's caption lights the category, and its launcher too when it has one.
    QTest::newRow("category") << QList<Target>{{P::Cat_Caption, 0}} << QStringList{"Cat_on(0)"};
    QTest::newRow("category with launcher")
        << QList<Target>{{P::Cat_Caption, 1}} << QStringList{"Cat_on(1)", "Dlg_on(1)"};
    // Moving from a tab to a button drops the tab's hover. The button lights its own look, its
    // glyph if it has one, and its category.
    QTest::newRow("button lights its category, not the tab")
        << QList<Target>{{P::TabMouse, 1}, {P::ButMouse, 1}} << QStringList{"Cat_on(0)", "Button(1)"};
    QTest::newRow("button with glyph") << QList<Target>{{P::ButMouse, 2}}
                                       << QStringList{"Cat_on(0)", "Button(2)", "Glip_on(2)"};
    QTest::newRow("glyph goes with the pointer") << QList<Target>{{P::ButMouse, 2}, {P::ButMouse, 3}}
                                                 << QStringList{"Cat_on(1)", "Dlg_on(1)", "Button(3)", "Glip_on(3)"};
    QTest::newRow("button to bar clears everything")
        << QList<Target>{{P::ButMouse, 3}, {P::Barra2, 0}} << QStringList();
    QTest::newRow("button to tab") << QList<Target>{{P::ButMouse, 1}, {P::TabMouse, 1}} << QStringList{"Tab_over(1)"};
    QTest::newRow("launcher at rest lights its category")
        << QList<Target>{{P::Cat_Dlg, 1}} << QStringList{"Cat_on(1)", "Dlg_on(1)"};
    // The launcher has two hover steps. The first move onto it shows the middle look, a second
    // move adds the top look, and further moves keep it.
    QTest::newRow("launcher's middle look shows the top look")
        << QList<Target>{{P::Cat_Dlg, 1}, {P::Cat_Dlg, 1}} << QStringList{"Cat_on(1)", "Dlg_on(1)", "Dlg_over(1)"};
    QTest::newRow("resting on the top look changes nothing")
        << QList<Target>{{P::Cat_Dlg, 1}, {P::Cat_Dlg, 1}, {P::Cat_Dlg, 1}}
        << QStringList{"Cat_on(1)", "Dlg_on(1)", "Dlg_over(1)"};
    QTest::newRow("back onto the category hides the top look")
        << QList<Target>{{P::Cat_Dlg, 1}, {P::Cat_Dlg, 1}, {P::Cat_Caption, 1}}
        << QStringList{"Cat_on(1)", "Dlg_on(1)"};
}

void tst_RibbonMouse::hover()
{
    QFETCH(QList<Target>, path);
    QFETCH(QStringList, shown);
    Fixture f;
    // Each target is reached by one move to its centre, in order, so each expected list is the
    // state after the last move.
    for (const Target &t : path) {
        if (t.role == P::Barra2)
            moveTo(f.ribbon, BarOnly);
        else
            moveTo(f.ribbon, t.role, t.element);
    }
    QCOMPARE(feedback(f.ribbon), shown);
}

void tst_RibbonMouse::pressReleaseClick()
{
    Fixture f;
    QStringList events;
    // The handler runs while the signal is emitted, so it sees the ribbon as it is at that moment.
    QObject::connect(&f.ribbon, &ACPRibbon::ButtonClick, [&](const QString &id, const QString &caption) {
        // The pressed frame is already gone when the click arrives.
        events << QString("click %1 [%2] pressed=%3").arg(id, caption).arg(shown(f.ribbon, P::Button_center_over, 2));
    });
    // ButMouse 2 is button "1", whose caption arrives in the click with its CR-LF kept.
    const QPoint button = pixelsOf(f.ribbon, P::ButMouse, 2);
    moveTo(f.ribbon, button);
    // The press alone shows the pressed middle and both pressed ends, but raises nothing.
    send(f.ribbon, QEvent::MouseButtonPress, button, Qt::LeftButton);
    QVERIFY(shown(f.ribbon, P::Button_center_over, 2));
    QVERIFY(shown(f.ribbon, P::Button_left_over, 2));
    QVERIFY(shown(f.ribbon, P::Button_right_over, 2));
    QVERIFY(events.isEmpty());
    send(f.ribbon, QEvent::MouseButtonRelease, button, Qt::LeftButton);
    QVERIFY(!shown(f.ribbon, P::Button_center_over, 2));
    QCOMPARE(events, QStringList{"click 1 [Input\r\nData] pressed=0"});
}

void tst_RibbonMouse::releaseElsewhereIsNoClick()
{
    Fixture f;
    QSignalSpy clicks(&f.ribbon, &ACPRibbon::ButtonClick);
    // Pressing on button 1 and releasing on button 3 removes the pressed look and clicks neither
    // button.
    send(f.ribbon, QEvent::MouseButtonPress, pixelsOf(f.ribbon, P::ButMouse, 1), Qt::LeftButton);
    QVERIFY(shown(f.ribbon, P::Button_center_over, 1));
    send(f.ribbon, QEvent::MouseButtonRelease, pixelsOf(f.ribbon, P::ButMouse, 3), Qt::LeftButton);
    QVERIFY(!shown(f.ribbon, P::Button_center_over, 1));
    QCOMPARE(clicks.size(), 0);
}

void tst_RibbonMouse::otherButtonsPressButDoNotClick()
{
    Fixture f;
    QSignalSpy clicks(&f.ribbon, &ACPRibbon::ButtonClick);
    const QPoint button = pixelsOf(f.ribbon, P::ButMouse, 1);
    // A right press shows the pressed look just as a left press does, but only the left button
    // clicks.
    send(f.ribbon, QEvent::MouseButtonPress, button, Qt::RightButton);
    QVERIFY(shown(f.ribbon, P::Button_center_over, 1));
    send(f.ribbon, QEvent::MouseButtonRelease, button, Qt::RightButton);
    QVERIFY(!shown(f.ribbon, P::Button_center_over, 1));
    QCOMPARE(clicks.size(), 0);
}

void tst_RibbonMouse::doubleClickRunsOnce()
{
    Fixture f;
    QSignalSpy clicks(&f.ribbon, &ACPRibbon::ButtonClick);
    const QPoint button = pixelsOf(f.ribbon, P::ButMouse, 1);
    // Qt reports a double click as press, release, double click, release. The double-click event
    // is expected not to count as a second press, so button "0" clicks once.
    click(f.ribbon, button);
    send(f.ribbon, QEvent::MouseButtonDblClick, button, Qt::LeftButton);
    send(f.ribbon, QEvent::MouseButtonRelease, button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toString(), QString("0"));
    QCOMPARE(clicks.at(0).at(1).toString(), QString("Import Excel"));
}

void tst_RibbonMouse::launcher()
{
    Fixture f;
    QSignalSpy cats(&f.ribbon, &ACPRibbon::CatClick);
    // Element 1 is the launcher of "Setting"; category 0 has none.
    const QPoint dlg = pixelsOf(f.ribbon, P::Cat_Dlg, 1);
    // A click on the middle look does nothing: only the top look takes it.
    moveTo(f.ribbon, dlg);
    QVERIFY(shown(f.ribbon, P::Cat_Dlg_on, 1));
    click(f.ribbon, dlg);
    QCOMPARE(cats.size(), 0);
    moveTo(f.ribbon, dlg);
    QVERIFY(shown(f.ribbon, P::Cat_Dlg_over, 1));
    click(f.ribbon, dlg);
    QCOMPARE(cats.size(), 1);
    // CatClick carries the category's ID "3" and its caption.
    QCOMPARE(cats.at(0).at(0).toString(), QString("3"));
    QCOMPARE(cats.at(0).at(1).toString(), QString("Setting"));
}

void tst_RibbonMouse::framesAndCaptionsRaiseNothing()
{
    Fixture f;
    QSignalSpy buttons(&f.ribbon, &ACPRibbon::ButtonClick);
    QSignalSpy cats(&f.ribbon, &ACPRibbon::CatClick);
    QSignalSpy tabs(&f.ribbon, &ACPRibbon::TabClick);
    // Category captions, the empty bar and the strip left of the first tab each take a full click
    // without raising any of the three signals.
    click(f.ribbon, pixelsOf(f.ribbon, P::Cat_Caption, 0));
    click(f.ribbon, pixelsOf(f.ribbon, P::Cat_Caption, 1));
    click(f.ribbon, BarOnly);
    click(f.ribbon, QPoint(2, 2)); // left of the first tab
    QCOMPARE(buttons.size() + cats.size() + tabs.size(), 0);
}

void tst_RibbonMouse::tabClickRebuildsBand()
{
    Fixture f;
    QStringList seen;
    // This runs when TabClick arrives, so the counts describe the band of the tab just clicked.
    // The nested conditionals report 2, 1 or 0 by testing the higher element first.
    QObject::connect(&f.ribbon, &ACPRibbon::TabClick, [&](const QString &id, const QString &caption) {
        // The new tab's categories are built before the event.
        seen << QString("%1 %2 current=%3 cats=%4 buttons=%5")
                    .arg(id, caption, f.ribbon.CurrentTab())
                    .arg(f.ribbon.piece(P::CatMouse, 1)   ? 2
                         : f.ribbon.piece(P::CatMouse, 0) ? 1
                                                          : 0)
                    .arg(f.ribbon.piece(P::ButMouse, 2)   ? 2
                         : f.ribbon.piece(P::ButMouse, 1) ? 1
                                                          : 0);
    });
    // TabMouse 1 is "PRINT", whose one category holds one button.
    moveTo(f.ribbon, P::TabMouse, 1);
    click(f.ribbon, P::TabMouse, 1);
    QCOMPARE(seen, QStringList{"2 PRINT current=2 cats=1 buttons=1"});
    QVERIFY(shown(f.ribbon, P::Tab_center, 1));
    QVERIFY(!shown(f.ribbon, P::Tab_center, 0));
    // The newly selected tab loses its hover look, since a selected tab shows none.
    QVERIFY(!shown(f.ribbon, P::Tab_center_over, 1));
    QCOMPARE(f.ribbon.tabCaptionColor(1), f.ribbon.SelectedTabCaptionColor());
    QCOMPARE(f.ribbon.tabCaptionColor(0), f.ribbon.TabCaptionColor());

    // A tab without categories empties the band.
    click(f.ribbon, P::TabMouse, 2);
    QCOMPARE(seen.last(), QString("3 SETTING current=3 cats=0 buttons=0"));

    QSignalSpy buttons(&f.ribbon, &ACPRibbon::ButtonClick);
    // After returning to PRINT, ButMouse 1 is button "12", because the band holds only that tab's
    // buttons.
    click(f.ribbon, P::TabMouse, 1);
    click(f.ribbon, P::ButMouse, 1);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.at(0).at(0).toString(), QString("12"));
    QCOMPARE(buttons.at(0).at(1).toString(), QString("By Kelas"));
}

void tst_RibbonMouse::clickingSelectedTabAgain()
{
    Fixture f;
    QSignalSpy tabs(&f.ribbon, &ACPRibbon::TabClick);
    // A button is hovered first, so there is feedback for the tab click to clear.
    moveTo(f.ribbon, P::ButMouse, 1);
    QVERIFY(shown(f.ribbon, P::Button_center, 1));
    click(f.ribbon, P::TabMouse, 0);
    // Clicking the already selected tab still raises TabClick each time, with its ID and caption.
    click(f.ribbon, P::TabMouse, 0);
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs.at(1).at(0).toString(), QString("1"));
    QCOMPARE(tabs.at(1).at(1).toString(), QString("MAIN MENU"));
    // Built again: no feedback left over from before.
    QVERIFY(feedback(f.ribbon).isEmpty());
    QVERIFY(shown(f.ribbon, P::Tab_center, 0));
}

void tst_RibbonMouse::toolTipOfButton()
{
    Fixture f;
    // The widget is shown and exposed before tool-tip help events are sent to it.
    f.ribbon.show();
    QVERIFY(testmain::waitForWindowExposed(&f.ribbon));
    auto askAt = [&](QPoint pos) {
        // Sends the help event Qt sends when the pointer rests, and returns the visible tip's text
        // or an empty string.
        QHelpEvent help(QEvent::ToolTip, pos, f.ribbon.mapToGlobal(pos));
        QApplication::sendEvent(&f.ribbon, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Button "1" has a tip of its own, while button "0" has none, so its caption is shown instead.
    QCOMPARE(askAt(pixelsOf(f.ribbon, P::ButMouse, 2)), QString("Add a student"));
    QCOMPARE(askAt(pixelsOf(f.ribbon, P::ButMouse, 1)), QString("Import Excel"));
    // Where no tip is, the tip is hidden after a moment (300 ms on the tip's own timer,
    // which the ask starts): its timer's event is sent now, as the timer would send it.
    QWidget *tip = nullptr;
    // QTipLabel is the class of Qt's tool-tip window; the visible one is the tip just shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    QVERIFY(tip);
    // Timers already on the tip are recorded, so that only those started by the next request are
    // fired.
    QList<int> before;
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(tip))
        before << timer.timerId;
    askAt(BarOnly);
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(tip))
        if (!before.contains(timer.timerId)) {
            QTimerEvent due(timer.timerId);
            QCoreApplication::sendEvent(tip, &due);
        }
    ZWAIT_VERIFY(!QToolTip::isVisible());
}

// Each tab selected through the bar's accessible interface shows its band: the
// children are the tabs, then every button of that band and, when something
// listens for them, its launchers, each named by its caption (one line) and
// raising its own click when pressed. A press runs after the call returned.
void tst_RibbonMouse::accessiblePress_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("launchersHeard");
    QTest::addColumn<QStringList>("buttons"); // caption=ID of each button
    QTest::addColumn<QStringList>("launchers");
    // "Input\r\nData" is named "Input Data". The launcher of "Setting" is listed only when
    // CatClick has a receiver.
    QTest::newRow("MAIN MENU") << "MAIN MENU" << true << QStringList{"Import Excel=0", "Input Data=1", "Pengaturan=6"}
                               << QStringList{"Setting=3"};
    QTest::newRow("MAIN MENU, launchers unheard")
        << "MAIN MENU" << false << QStringList{"Import Excel=0", "Input Data=1", "Pengaturan=6"} << QStringList{};
    QTest::newRow("PRINT") << "PRINT" << true << QStringList{"By Kelas=12"} << QStringList{};
    QTest::newRow("SETTING, empty") << "SETTING" << true << QStringList{} << QStringList{};
}

void tst_RibbonMouse::accessiblePress()
{
    QFETCH(QString, tab);
    QFETCH(bool, launchersHeard);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, launchers);
    Fixture f;
    // The bar's interface is a toolbar whose children are the page tabs followed by the pressable
    // items.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(&f.ribbon);
    QVERIFY(bar && bar->isValid());
    QCOMPARE(bar->role(), QAccessible::ToolBar);

    QSignalSpy tabs(&f.ribbon, &ACPRibbon::TabClick);
    QSignalSpy clicks(&f.ribbon, &ACPRibbon::ButtonClick);
    // QSignalSpy is a QObject, so the optional builds it in place. While the optional is empty,
    // CatClick has no receiver.
    std::optional<QSignalSpy> cats;
    if (launchersHeard)
        cats.emplace(&f.ribbon, &ACPRibbon::CatClick);
    QAccessibleInterface *tabItem = nullptr;
    // The tab is found by its accessible name; the captions are distinct, so one match is
    // expected.
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i)->role() == QAccessible::PageTab && bar->child(i)->text(QAccessible::Name) == tab)
            tabItem = bar->child(i);
    QVERIFY(tabItem);
    QVERIFY(tabItem->actionInterface());
    // The press action is the only action a tab offers.
    QCOMPARE(tabItem->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    tabItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tabs.size(), 0); // not yet: the press is queued
    ZWAIT_COMPARE(tabs.size(), 1);
    // The tab ID carried by the signal becomes CurrentTab, and the accessible tab reports itself
    // selected.
    QCOMPARE(f.ribbon.CurrentTab(), tabs.at(0).at(0).toString());
    QVERIFY(tabItem->state().selected);
    // Asking again for the child at this index returns the same interface pointer.
    QCOMPARE(bar->child(bar->indexOfChild(tabItem)), tabItem); // the same object each time

    QList<QAccessibleInterface *> pressable;
    // Every child after the tabs must be a button with a non-empty rectangle, and childAt must
    // find it again at its centre.
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *c = bar->child(i);
        QVERIFY(c && c->isValid());
        if (c->role() == QAccessible::PageTab)
            continue;
        QCOMPARE(c->role(), QAccessible::Button);
        QVERIFY2(!c->rect().isEmpty(), qPrintable(c->text(QAccessible::Name)));
        QCOMPARE(bar->childAt(c->rect().center().x(), c->rect().center().y()), c);
        pressable.append(c);
    }
    QCOMPARE(pressable.size(), buttons.size() + launchers.size());
    // Each press must produce exactly one signal. That signal is then taken off its spy, so the
    // next press starts from zero.
    for (QAccessibleInterface *c : pressable) {
        c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.size() + (cats ? cats->size() : 0), 0); // back from the call before the click
        ZWAIT_COMPARE(clicks.size() + (cats ? cats->size() : 0), 1);
        // A launcher press shows up on the CatClick spy when there is one, and otherwise the
        // signal came from ButtonClick. The name joined with the signal's ID is removed from the
        // expected list, so a wrong pairing leaves an entry behind.
        const bool launcher = cats && !cats->isEmpty();
        QSignalSpy &spy = launcher ? *cats : clicks;
        (launcher ? launchers : buttons).removeOne(c->text(QAccessible::Name) + "=" + spy.takeFirst().at(0).toString());
    }
    QVERIFY2(buttons.isEmpty(), qPrintable(buttons.join(", ")));
    QVERIFY2(launchers.isEmpty(), qPrintable(launchers.join(", ")));
    // Index TabCount() is the first button, so TabCount() + 1 is the second, button "1", whose
    // description is its tool tip.
    if (tab == "MAIN MENU") // the button's tool tip describes it
        QCOMPARE(bar->child(f.ribbon.model().TabCount() + 1)->text(QAccessible::Description), QString("Add a student"));
}

ZELVANO_TEST_MAIN(tst_RibbonMouse)
#include "tst_ribbonmouse.moc"
