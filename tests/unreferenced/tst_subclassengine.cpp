/*
 * Drives SubclassEngine through a Recorder hook that logs each call as "name before|after message"
 * and can run a reaction a test supplies, with the call's arguments by reference. The tests cover
 * how StartSubclass picks table indices, how AddSubclassMessage fills the before and after tables,
 * and how dispatch orders layers, honours bHandled and carries changed messages and answers
 * through SendMessage. Several tests stop a layer or delete the engine from inside a hook call,
 * then check which calls still arrive. Logged numbers are the plain message values, so
 * WM_LBUTTONDOWN shows as 513, WM_PAINT as 15 and WM_DESTROY as 2.
 */
#include "TestMain.h"
#include "unreferenced/SubclassEngine.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace WindowMessage;

namespace {
// A hook owner that records its calls and runs whatever a test asks of it.
class Recorder : public SubclassHook
{
public:
    explicit Recorder(QString name = QStringLiteral("hook")) : name(std::move(name)) {}

    // Logs before running react, so a call is recorded even when its reaction sets bHandled, stops
    // the layer or deletes the engine. Changes react makes to uMsg and lReturn reach the calls
    // that follow, as sentMessagesCarryAnswersAndChanges checks.
    void Subclass_WndProc(bool bBefore, bool &bHandled, qintptr &lReturn, QObject *&lhWnd, qint32 &uMsg,
                          quintptr &wParam, qintptr &lParam) override
    {
        calls.append(QStringLiteral("%1 %2 %3").arg(name, bBefore ? "before" : "after").arg(uMsg));
        windows.append(lhWnd);
        if (react)
            react(bBefore, bHandled, lReturn, lhWnd, uMsg, wParam, lParam);
    }

    // The leading space makes the match exact on the number: " 15" matches "hook after 15" but not
    // a line ending in 115.
    QStringList callsFor(qint32 msg) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.endsWith(QStringLiteral(" %1").arg(msg)))
                out.append(c);
        return out;
    }

    QString name;
    QStringList calls;
    QList<QObject *> windows;
    // Optional; while empty, a call is only logged.
    std::function<void(bool, bool &, qintptr &, QObject *&, qint32 &, quintptr &, qintptr &)> react;
};

// One element per table entry in index order, with nullptr for entries that StopSubclass freed, so
// a test can see which slots are free.
QList<QObject *> windowsOf(const SubclassEngine &engine)
{
    QList<QObject *> out;
    for (const auto &e : engine.SubclassTable())
        out.append(e.window);
    return out;
}

// A press and a release at the same point inside the widget, which a QPushButton completes as one
// click.
void pressAndRelease(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
}
} // namespace

class tst_SubclassEngine : public QObject
{
    Q_OBJECT

private slots:
    // Traced: a, b and c take 0, 1 and 2; stopping b frees 1, which FindSubclassIndex(nullptr,
    // true) finds and d reuses rather than the table growing to 3. Later, with 0 and 2 both free,
    // the next start takes 2 and the one after it takes 0.
    void indexReuse()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QObject a, b, c, d, e;
        QCOMPARE(engine.StartSubclass(&a), 0);
        QCOMPARE(engine.StartSubclass(&b), 1);
        QCOMPARE(engine.StartSubclass(&c), 2);
        engine.StopSubclass(&b);
        QCOMPARE(engine.FindSubclassIndex(nullptr, true), 1);
        QCOMPARE(engine.StartSubclass(&d), 1); // the free entry before growing
        QCOMPARE(engine.StartSubclass(&e), 3);
        engine.StopSubclass(&a);
        engine.StopSubclass(&c);
        QCOMPARE(engine.StartSubclass(&b), 2); // the free entry with the highest index
        QCOMPARE(engine.StartSubclass(&c), 0);
        // Searching with false finds a live window; a stopped one gives -1.
        QCOMPARE(engine.FindSubclassIndex(&e, false), 3);
        QCOMPARE(engine.FindSubclassIndex(&a, false), -1);
    }

    // Each direction keeps its own table, in first-added order and without repeats.
    void registrations()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QObject w;
        engine.StartSubclass(&w);
        for (qint32 msg : {WM_PAINT, WM_MOUSEMOVE, WM_TIMER})
            engine.AddSubclassMessage(&w, msg, SubclassEngine::After);
        for (qint32 msg : {WM_PAINT, WM_TIMER, WM_MOUSEMOVE}) // the first, the last and one between
            engine.AddSubclassMessage(&w, msg, SubclassEngine::After);
        engine.AddSubclassMessage(&w, WM_DESTROY, SubclassEngine::BeforeAndAfter);
        const auto &entry = engine.SubclassTable().at(0);
        // Three After messages added twice plus WM_DESTROY make four, because repeats are skipped;
        // BeforeAndAfter also puts WM_DESTROY in the before table.
        QCOMPARE(entry.afterCount, 4);
        QCOMPARE(entry.afterTable, (QList<qint32>{WM_PAINT, WM_MOUSEMOVE, WM_TIMER, WM_DESTROY}));
        QCOMPARE(entry.beforeCount, 1);
        // AllMessages marks its side with a count of -1, and a specific message added later leaves
        // it at -1.
        engine.AddSubclassMessage(&w, AllMessages, SubclassEngine::Before);
        QCOMPARE(engine.SubclassTable().at(0).beforeCount, -1);
        engine.AddSubclassMessage(&w, WM_COMMAND, SubclassEngine::Before); // already all
        QCOMPARE(engine.SubclassTable().at(0).beforeCount, -1);
    }

    // With AllMessages, Qt events that have no WM_ number still arrive, numbered QtEventBase plus
    // the QEvent type.
    void allMessagesSeesEveryEvent()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QWidget w;
        engine.StartSubclass(&w);
        engine.AddSubclassMessage(&w, AllMessages, SubclassEngine::After);
        w.resize(50, 40);
        w.show();
        QVERIFY(testmain::waitForWindowExposed(&w));
        QVERIFY(!hook.callsFor(QtEventBase + int(QEvent::Show)).isEmpty());
        QVERIFY(!hook.callsFor(QtEventBase + int(QEvent::Resize)).isEmpty());
        // Only the After side was registered, so no before-call may appear.
        QVERIFY(hook.calls.filter(QStringLiteral("before")).isEmpty());
        hook.calls.clear();
        w.repaint();
        QCOMPARE(hook.callsFor(WM_PAINT), QStringList{"hook after 15"});
    }

    // Setting bHandled in the before-call ends the message there: the button never sees the press,
    // so it neither goes down nor clicks, and the after-call for 513 is skipped.
    void handledSkipsTheWindowAndAfterCalls()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QPushButton button(QStringLiteral("Tekan"));
        button.resize(80, 30);
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
        engine.StartSubclass(&button);
        engine.AddSubclassMessage(&button, WM_LBUTTONDOWN, SubclassEngine::BeforeAndAfter);
        engine.AddSubclassMessage(&button, WM_LBUTTONUP, SubclassEngine::BeforeAndAfter);
        QList<bool> downSeen;
        hook.react = [&](bool, bool &handled, qintptr &, QObject *&, qint32 &msg, quintptr &, qintptr &) {
            // Records isDown at each call, to show the button's state on each side of its own
            // handling.
            downSeen.append(button.isDown());
            if (msg == WM_LBUTTONDOWN)
                handled = true; // swallow the press
        };
        pressAndRelease(&button);
        QCOMPARE(clicks, 0);
        QVERIFY(!button.isDown());
        QCOMPARE(hook.callsFor(WM_LBUTTONDOWN), QStringList{QStringLiteral("hook before 513")});

        // Without the swallowing, after-calls see the window's state after its own handling.
        hook.react = [&](bool, bool &, qintptr &, QObject *&, qint32 &, quintptr &, qintptr &) {
            downSeen.append(button.isDown());
        };
        hook.calls.clear();
        downSeen.clear();
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(hook.calls, (QStringList{"hook before 513", "hook after 513"}));
        // The button is not yet down in the before-call and is down in the after-call.
        QCOMPARE(downSeen, (QList<bool>{false, true}));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        // The release is registered too but is left alone, so it completes the click.
        QCOMPARE(clicks, 1);
    }

    // Two engines layered on one button: each gets its own before-call and after-call.
    void layersNestNewestOutside()
    {
        Recorder older(QStringLiteral("older")), newer(QStringLiteral("newer"));
        SubclassEngine first(older), second(newer);
        QPushButton button;
        first.StartSubclass(&button);
        first.AddSubclassMessage(&button, WM_LBUTTONDOWN, SubclassEngine::BeforeAndAfter);
        second.StartSubclass(&button);
        second.AddSubclassMessage(&button, WM_LBUTTONDOWN, SubclassEngine::BeforeAndAfter);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(newer.calls + older.calls,
                 (QStringList{"newer before 513", "newer after 513", "older before 513", "older after 513"}));
        // Order across the two: the newer layer wraps the older one.
        QStringList order;
        older.react = [&](bool b, bool &, qintptr &, QObject *&, qint32 &, quintptr &, qintptr &) {
            order.append(b ? "older before" : "older after");
        };
        newer.react = [&](bool b, bool &, qintptr &, QObject *&, qint32 &, quintptr &, qintptr &) {
            order.append(b ? "newer before" : "newer after");
        };
        // The release puts the button up again before the press whose order is checked.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
        // The newest layer's before-call comes first and its after-call last, so the older layer
        // runs wholly inside it.
        QCOMPARE(order, (QStringList{"newer before", "older before", "older after", "newer after"}));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // One engine layers one window twice; AddSubclassMessage and StopSubclass, both given only the
    // window, act on its newest entry.
    void twoLayersOfOneEngineStopNewestFirst()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
        QCOMPARE(engine.StartSubclass(&button), 0);
        engine.AddSubclassMessage(&button, WM_LBUTTONDOWN, SubclassEngine::Before);
        QCOMPARE(engine.StartSubclass(&button), 1);
        engine.AddSubclassMessage(&button, WM_LBUTTONUP, SubclassEngine::Before); // goes to the newer entry
        QCOMPARE(engine.SubclassTable().at(1).beforeTable, QList<qint32>{WM_LBUTTONUP});
        QCOMPARE(engine.SubclassTable().at(0).beforeTable, QList<qint32>{WM_LBUTTONDOWN});

        engine.StopSubclass(&button); // the newer
        QCOMPARE(windowsOf(engine), (QList<QObject *>{&button, nullptr}));
        pressAndRelease(&button);
        // With the newer entry gone, only the older entry's WM_LBUTTONDOWN before-call is made;
        // WM_LBUTTONUP was registered on the stopped entry and is no longer reported.
        QCOMPARE(hook.calls, QStringList{"hook before 513"});

        // Fills the freed slot again, so StopAllSubclasses has two live entries to clear.
        engine.StartSubclass(&button);
        engine.StopAllSubclasses();
        QCOMPARE(windowsOf(engine), (QList<QObject *>{nullptr, nullptr}));
        hook.calls.clear();
        pressAndRelease(&button);
        QVERIFY(hook.calls.isEmpty());
        // Neither layer handled anything, so both press-and-release pairs clicked.
        QCOMPARE(clicks, 2); // the button's own behaviour throughout
    }

    void unknownWindowsAreRefused()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QObject known, unknown;
        engine.StartSubclass(&known);
        engine.AddSubclassMessage(&known, WM_PAINT, SubclassEngine::After);
        // Stopping or registering a window that has no entry throws std::out_of_range, and
        // starting on nullptr throws std::invalid_argument; the checks after them show the table
        // unchanged by the failed calls.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine.StopSubclass(&unknown));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine.AddSubclassMessage(&unknown, WM_PAINT, 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, engine.StartSubclass(nullptr));
        QCOMPARE(windowsOf(engine), QList<QObject *>{&known});
        QCOMPARE(engine.SubclassTable().at(0).afterTable, QList<qint32>{WM_PAINT});
    }

    void sentMessagesCarryAnswersAndChanges()
    {
        Recorder outer(QStringLiteral("outer")), inner(QStringLiteral("inner"));
        // b starts after a on the same window, so outer wraps inner.
        SubclassEngine a(inner), b(outer);
        QObject window;
        a.StartSubclass(&window);
        a.AddSubclassMessage(&window, WM_COMMAND, SubclassEngine::BeforeAndAfter);
        a.AddSubclassMessage(&window, WM_TIMER, SubclassEngine::BeforeAndAfter);
        b.StartSubclass(&window);
        b.AddSubclassMessage(&window, WM_COMMAND, SubclassEngine::Before);
        b.AddSubclassMessage(&window, WM_TIMER, SubclassEngine::After); // matched against the changed message
        outer.react = [](bool before, bool &, qintptr &ret, QObject *&, qint32 &msg, quintptr &, qintptr &) {
            if (before)
                msg = WM_TIMER; // what follows sees the changed message
            else
                ret += 1;
        };
        inner.react = [](bool before, bool &, qintptr &ret, QObject *&, qint32 &, quintptr &, qintptr &) {
            if (!before)
                ret = 41;
        };
        // Traced: outer's before-call turns WM_COMMAND (273) into WM_TIMER (275); inner,
        // registered for WM_TIMER, sees 275 on both sides and its after-call sets the answer to
        // 41; outer's after side matches the changed 275 and adds 1, so SendMessage returns 42.
        QCOMPARE(SubclassEngine::SendMessage(&window, Message{WM_COMMAND, 8u << 16, 0}), qintptr(42));
        QCOMPARE(outer.calls, (QStringList{"outer before 273", "outer after 275"}));
        QCOMPARE(inner.calls, (QStringList{"inner before 275", "inner after 275"}));
        // A message nobody registered passes by: nothing answers.
        QCOMPARE(SubclassEngine::SendMessage(&window, Message{WM_ACTIVATE, 1, 0}), qintptr(0));
    }

    // The stops below run inside the dispatch of the very layer they take off.
    void stopFromInsideDestroyHook()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        auto *combo = new QWidget;
        engine.StartSubclass(combo); // an older layer the window's end frees
        engine.AddSubclassMessage(combo, WM_PAINT, SubclassEngine::After);
        engine.StartSubclass(combo);
        engine.AddSubclassMessage(combo, WM_DESTROY, SubclassEngine::BeforeAndAfter);
        hook.react = [&](bool, bool &, qintptr &, QObject *&w, qint32 &msg, quintptr &, qintptr &) {
            if (msg == WM_DESTROY)
                engine.StopSubclass(w);
        };
        // Deleting the window sends WM_DESTROY to the newer layer, whose before-call stops it;
        // that layer's after-call is then dropped, and the window's end frees the older layer as
        // well, leaving both slots empty.
        delete combo;
        QCOMPARE(hook.callsFor(WM_DESTROY), QStringList{"hook before 2"}); // no after-call once stopped
        QCOMPARE(windowsOf(engine), (QList<QObject *>{nullptr, nullptr}));
    }

    void stopFromInsidePaintHook()
    {
        Recorder hook;
        SubclassEngine engine(hook);
        QWidget list;
        list.resize(40, 40);
        engine.StartSubclass(&list);
        engine.AddSubclassMessage(&list, WM_PAINT, SubclassEngine::BeforeAndAfter);
        engine.StartSubclass(&list);
        engine.AddSubclassMessage(&list, WM_PAINT, SubclassEngine::BeforeAndAfter);
        int paints = 0;
        // Only the first before-call acts: it stops the outer layer from inside its own dispatch,
        // then adds 64 entries, so the table grows while this message is still being dispatched.
        // The inner layer must still get both of its calls.
        hook.react = [&](bool before, bool &, qintptr &, QObject *&w, qint32 &, quintptr &, qintptr &) {
            if (before && paints++ == 0) {
                engine.StopSubclass(w); // the outer layer, from its own before-call
                for (int i = 0; i < 64; ++i) {
                    auto *extra = new QObject(&list); // the table grows and moves meanwhile
                    engine.StartSubclass(extra);
                }
            }
        };
        (void)list.grab();
        // Outer before, then the inner layer's calls; the stopped outer layer's after-call never comes.
        QCOMPARE(hook.callsFor(WM_PAINT), (QStringList{"hook before 15", "hook before 15", "hook after 15"}));
        hook.calls.clear();
        (void)list.grab();
        // With the outer layer gone, each later paint makes only the inner layer's two calls.
        QCOMPARE(hook.callsFor(WM_PAINT).size(), 2);
    }

    void ownerGoneDuringDispatch()
    {
        Recorder hook;
        auto *engine = new SubclassEngine(hook);
        QWidget w;
        w.resize(20, 20);
        engine->StartSubclass(&w);
        engine->AddSubclassMessage(&w, WM_PAINT, SubclassEngine::BeforeAndAfter);
        // The first call deletes the engine that is dispatching it.
        hook.react = [&](bool, bool &, qintptr &, QObject *&, qint32 &, quintptr &, qintptr &) {
            delete engine;
            engine = nullptr;
        };
        (void)w.grab();
        // Only that before-call is logged; no after-call follows once the engine is gone.
        QCOMPARE(hook.calls.size(), 1);
        hook.calls.clear();
        (void)w.grab(); // the window works on alone
        // With no engine left, later paints reach the widget and make no calls.
        QVERIFY(hook.calls.isEmpty());
    }
};

ZELVANO_TEST_MAIN(tst_SubclassEngine)
#include "tst_subclassengine.moc"
