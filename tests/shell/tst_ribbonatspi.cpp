// The ribbon as a screen reader meets it: from outside the process, over the
// accessibility bus (AT-SPI). The test starts what a desktop would have (a
// display, a session bus; the bus starts the accessibility bus and its
// registry), starts the main window (ribbonatspi_app) under LANG=C.UTF-8, and
// presses every tab and every button of the ribbon through their "press"
// action. Each press must be answered while the command's window opens: the
// answer comes back first, then the window appears on the bus, and only then
// does the test close it. A press that ran the command inside the call would
// get no answer until the window closed, which nobody does.

#include "AtspiDesktop.h"
#include "TestFolder.h"
#include "TestMain.h"

#include <QtTest>

namespace {

using namespace atspi;

// The ribbon of the main window, as the program lays it out.
const QList<QPair<QString, QStringList>> ribbonTabs = {
    {"MAIN MENU", {"Import Excel", "Import Photo", "Input Data", "Data Siswa", "Wallpaper"}},
    {"PRINT", {"By Kelas", "Print Custome"}},
    {"SETTING", {"Pengaturan"}},
    {"TOOLS", {"Back Up", "Restore", "Reset"}},
    {"BANTUAN", {"About", "Panduan", "Aplikasi Lain"}},
};

} // namespace

class tst_RibbonAtspi : public QObject
{
    Q_OBJECT

    Desktop m_desktop;
    std::unique_ptr<TestFolder> m_folder;
    QProcess m_app;
    Bus *m_bus = nullptr;
    AtspiRef m_root;   // the program, as the registry lists it
    AtspiRef m_ribbon; // its ribbon
    QString m_stuck;   // a button whose press got no answer

    // The program's windows on show.
    int windowCount() const { return m_bus->windowCount(m_root); }

private slots:
    void initTestCase()
    {
        if (const QString missing = Desktop::missing(false); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString started = m_desktop.start(false);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        m_bus = &m_desktop.bus();

        // The program, under the desktop language this machine has by default.
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(QStringLiteral("insert into t_kelas (kelas) values ('7A');")));
        QProcessEnvironment env = m_desktop.programEnvironment();
        env.remove(QStringLiteral("LC_ALL"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QStringLiteral(ZELVANO_ATSPI_APP), {m_folder->path()});
        QVERIFY2(m_app.waitForStarted(testmain::kEventWaitMs), "ribbonatspi_app did not start");

        m_root = m_desktop.program(QStringLiteral("Zelvano"));
        QVERIFY2(!m_root.isNull(), "the program did not appear on the accessibility bus");
        // The main window's ribbon: a tool bar whose children are the tabs and buttons.
        const auto isRibbon = [this](const AtspiRef &c) {
            return m_bus->name(c) == QLatin1String("Ribbon") && m_bus->roleName(c) == QLatin1String("tool bar");
        };
        QVERIFY2(waitFor([&] { return !(m_ribbon = m_bus->find(m_root, isRibbon, 4)).isNull(); }),
                 "no ribbon on the bus");
    }

    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning)
            m_app.closeWriteChannel(); // the program ends when its input does
        if (!m_app.waitForFinished(10000))
            Desktop::stop(m_app);
    }

    // Each tab offers its buttons and nothing else: the launchers do nothing in
    // this program, so they are not offered.
    void tabsOfferTheirButtonsOnly()
    {
        for (const auto &[tab, buttons] : ribbonTabs) {
            const AtspiRef tabRef = m_bus->child(m_ribbon, tab);
            QVERIFY2(!tabRef.service.isEmpty(), qPrintable(tab));
            const QDBusMessage reply = m_bus->call(tabRef, "org.a11y.atspi.Action", "DoAction", {0});
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            QStringList offered;
            const auto pushButtons = [&] {
                offered.clear();
                for (const AtspiRef &c : m_bus->children(m_ribbon))
                    if (m_bus->roleName(c) == QLatin1String("push button"))
                        offered.append(m_bus->name(c));
                offered.sort();
                QStringList expected = buttons;
                expected.sort();
                return offered == expected;
            };
            QVERIFY2(waitFor(pushButtons, appearWaitMs),
                     qPrintable(tab + QLatin1String(": ") + offered.join(QLatin1String(", "))));
        }
    }

    void everyButtonAnswersWhileItsWindowOpens_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        for (const auto &[tab, buttons] : ribbonTabs)
            for (const QString &button : buttons)
                QTest::newRow(qPrintable(button)) << tab << button;
    }

    void everyButtonAnswersWhileItsWindowOpens()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        const AtspiRef tabRef = m_bus->child(m_ribbon, tab);
        QVERIFY2(!tabRef.service.isEmpty(), qPrintable(tab));
        QCOMPARE(m_bus->roleName(tabRef), QStringLiteral("page tab"));
        const QDBusMessage tabReply = m_bus->call(tabRef, "org.a11y.atspi.Action", "DoAction", {0});
        QVERIFY2(tabReply.type() == QDBusMessage::ReplyMessage, qPrintable(tabReply.errorMessage()));
        AtspiRef buttonRef;
        QVERIFY2(waitFor([&] { return !(buttonRef = m_bus->child(m_ribbon, button)).service.isEmpty(); }, appearWaitMs),
                 qPrintable(m_bus->childNames(m_ribbon).join(QLatin1String(", "))));
        QCOMPARE(m_bus->roleName(buttonRef), QStringLiteral("push button"));

        // A program held in an earlier press answers nothing more.
        if (!m_stuck.isEmpty())
            QFAIL(qPrintable(QLatin1String("not tried: the press of ") + m_stuck + QLatin1String(" got no answer")));
        const int before = windowCount();
        const QDBusMessage reply = m_bus->call(buttonRef, "org.a11y.atspi.Action", "DoAction", {0});
        if (reply.type() != QDBusMessage::ReplyMessage)
            m_stuck = button;
        // The answer, not a time-out: the call came back with the window yet to close.
        QVERIFY2(
            reply.type() == QDBusMessage::ReplyMessage,
            qPrintable(button + QLatin1String(": ") + reply.errorName() + QLatin1Char(' ') + reply.errorMessage()));
        QCOMPARE(reply.arguments().value(0).toBool(), true);
        // Then its window appears, still open since nobody has closed it.
        QVERIFY2(waitFor([&] { return windowCount() > before; }, appearWaitMs),
                 qPrintable(button + QLatin1String(": no window opened")));
        m_app.write("close\n");
        QVERIFY2(waitFor([&] { return windowCount() == before; }, appearWaitMs),
                 qPrintable(button + QLatin1String(": its window did not close")));
    }
};

ZELVANO_TEST_MAIN(tst_RibbonAtspi)
#include "tst_ribbonatspi.moc"
