// The ribbon as a screen reader meets it: from outside the process, over the
// accessibility bus (AT-SPI). The test starts what a desktop would have (a
// display, a session bus; the bus starts the accessibility bus and its
// registry), starts the main window (ribbonatspi_app) under LANG=C.UTF-8, and
// presses every tab and every button of the ribbon through their "press"
// action. Each press must be answered while the command's window opens: the
// answer comes back first, then the window appears on the bus, and only then
// does the test close it. A press that ran the command inside the call would
// get no answer until the window closed, which nobody does.

#include "TestFolder.h"
#include "TestMain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// An accessible object on the bus: the bus name of its process and its path.
struct AtspiRef
{
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const AtspiRef &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, AtspiRef &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(AtspiRef)
Q_DECLARE_METATYPE(QList<AtspiRef>)

namespace {

constexpr int replyWaitMs = 60000; // only reached when something is wrong
constexpr int appearWaitMs = 60000;
const char *const accessibleInterface = "org.a11y.atspi.Accessible";

// The ribbon of the main window, as the program lays it out.
const QList<QPair<QString, QStringList>> ribbonTabs = {
    {"MAIN MENU", {"Import Excel", "Import Photo", "Input Data", "Data Siswa", "Wallpaper"}},
    {"PRINT", {"By Kelas", "Print Custome"}},
    {"SETTING", {"Pengaturan"}},
    {"TOOLS", {"Back Up", "Restore", "Reset"}},
    {"BANTUAN", {"About", "Panduan", "Aplikasi Lain"}},
};

// A program the test needs, or a reason to skip.
QString tool(const QString &name, const QStringList &where = {})
{
    for (const QString &folder : where)
        if (QFileInfo(folder + QLatin1Char('/') + name).isExecutable())
            return folder + QLatin1Char('/') + name;
    return QStandardPaths::findExecutable(name);
}

class Bus
{
public:
    explicit Bus(const QDBusConnection &connection) : m_connection(connection) {}

    QDBusMessage call(const AtspiRef &ref, const char *interface, const char *method, const QVariantList &args = {},
                      int timeoutMs = replyWaitMs) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QLatin1String(interface),
                                                              QLatin1String(method));
        message.setArguments(args);
        return m_connection.call(message, QDBus::Block, timeoutMs);
    }

    QList<AtspiRef> children(const AtspiRef &ref) const
    {
        const QDBusMessage reply = call(ref, accessibleInterface, "GetChildren");
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QList<AtspiRef>>(reply.arguments().constFirst());
    }

    QString name(const AtspiRef &ref) const
    {
        const QDBusMessage reply = call(ref, "org.freedesktop.DBus.Properties", "Get",
                                        {QLatin1String(accessibleInterface), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QString();
        return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    }

    // Whether the object is shown (AT-SPI state "visible": bit 30 of the state set).
    bool isVisible(const AtspiRef &ref) const
    {
        const QDBusMessage reply = call(ref, accessibleInterface, "GetState");
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QList<uint> states = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
        return !states.isEmpty() && (states.constFirst() & (1u << 30));
    }

    QString roleName(const AtspiRef &ref) const
    {
        const QDBusMessage reply = call(ref, accessibleInterface, "GetRoleName");
        return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
    }

    // The child of `parent` with this name, or an empty reference.
    AtspiRef child(const AtspiRef &parent, const QString &name) const
    {
        for (const AtspiRef &c : children(parent))
            if (this->name(c) == name)
                return c;
        return {};
    }

    QStringList childNames(const AtspiRef &parent) const
    {
        QStringList names;
        for (const AtspiRef &c : children(parent))
            names.append(name(c));
        return names;
    }

private:
    QDBusConnection m_connection;
};

// Waits (events running) until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class tst_RibbonAtspi : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    std::unique_ptr<TestFolder> m_folder;
    QProcess m_display, m_sessionBus, m_app;
    QString m_sessionAddress;
    std::unique_ptr<Bus> m_bus;
    AtspiRef m_root;   // the program, as the registry lists it
    AtspiRef m_ribbon; // its ribbon
    QString m_stuck;   // a button whose press got no answer

    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(10000);
        }
    }

    // The program's windows on show.
    int windowCount() const
    {
        int shown = 0;
        for (const AtspiRef &w : m_bus->children(m_root))
            shown += m_bus->isVisible(w);
        return shown;
    }

private slots:
    void initTestCase()
    {
        const QString xvfb = tool(QStringLiteral("Xvfb"));
        const QString daemon = tool(QStringLiteral("dbus-daemon"));
        const QString launcher = tool(QStringLiteral("at-spi-bus-launcher"),
                                      {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
        if (xvfb.isEmpty())
            QSKIP("Xvfb is missing (Debian package xvfb): no display for the program");
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is missing (Debian package dbus-daemon): no session bus");
        if (launcher.isEmpty())
            QSKIP("at-spi-bus-launcher is missing (Debian package at-spi2-core): no accessibility bus");
        qDBusRegisterMetaType<AtspiRef>();
        qDBusRegisterMetaType<QList<AtspiRef>>();
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // A display of its own: Xvfb picks a free number and writes it out.
        m_display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        QVERIFY2(m_display.waitForStarted(), "Xvfb did not start");
        QVERIFY2(waitFor([this] { return m_display.canReadLine(); }, appearWaitMs), "Xvfb gave no display number");
        const QString display = QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("DISPLAY"), display);
        m_sessionBus.setProcessEnvironment(env);
        m_sessionBus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QVERIFY2(m_sessionBus.waitForStarted(), "dbus-daemon did not start");
        QVERIFY2(waitFor([this] { return m_sessionBus.canReadLine(); }, appearWaitMs), "no session bus address");
        m_sessionAddress = QString::fromLatin1(m_sessionBus.readLine().trimmed());

        // The accessibility bus, started by the session bus on first asking, as on a desktop.
        QDBusConnection session = QDBusConnection::connectToBus(m_sessionAddress, QStringLiteral("atspi-test-session"));
        QVERIFY2(session.isConnected(), qPrintable(session.lastError().message()));
        const QDBusMessage address =
            session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                         QDBus::Block, replyWaitMs);
        QVERIFY2(address.type() == QDBusMessage::ReplyMessage, qPrintable(address.errorMessage()));
        QDBusConnection a11y =
            QDBusConnection::connectToBus(address.arguments().constFirst().toString(), QStringLiteral("atspi-test"));
        QVERIFY2(a11y.isConnected(), qPrintable(a11y.lastError().message()));
        m_bus = std::make_unique<Bus>(a11y);

        // The program, under the desktop language this machine has by default.
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(QStringLiteral("insert into t_kelas (kelas) values ('7A');")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.remove(QStringLiteral("LC_ALL"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QStringLiteral(ZELVANO_ATSPI_APP), {m_folder->path()});
        QVERIFY2(m_app.waitForStarted(), "ribbonatspi_app did not start");

        const AtspiRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                                QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        QVERIFY2(waitFor(
                     [&] {
                         m_root = m_bus->child(registry, QStringLiteral("Zelvano"));
                         return !m_root.service.isEmpty() && windowCount() > 0;
                     },
                     appearWaitMs),
                 "the program did not appear on the accessibility bus");
        // The main window's ribbon: a tool bar whose children are the tabs and buttons.
        const std::function<AtspiRef(const AtspiRef &, int)> findRibbon = [&](const AtspiRef &at, int depth) {
            for (const AtspiRef &c : m_bus->children(at)) {
                if (m_bus->name(c) == QLatin1String("Ribbon") && m_bus->roleName(c) == QLatin1String("tool bar"))
                    return c;
                if (depth < 4)
                    if (AtspiRef found = findRibbon(c, depth + 1); !found.service.isEmpty())
                        return found;
            }
            return AtspiRef{};
        };
        QVERIFY2(waitFor([&] { return !(m_ribbon = findRibbon(m_root, 0)).service.isEmpty(); }, appearWaitMs),
                 "no ribbon on the bus");
    }

    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning)
            m_app.closeWriteChannel(); // the program ends when its input does
        if (!m_app.waitForFinished(10000))
            stop(m_app);
        stop(m_sessionBus);
        stop(m_display);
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
