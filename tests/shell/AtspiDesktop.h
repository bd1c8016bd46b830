#pragma once

// A desktop of its own for a test that meets the program as a screen reader
// does, from outside the process: a display (Xvfb), a session bus, and the
// accessibility bus (AT-SPI) with its registry, which the session bus starts
// on first asking, as on a desktop. Optionally a window manager, which gives
// the keyboard to a window that opens and back to the one under a window that
// closes.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// An accessible object on the bus: the bus name of its process and its path.
struct AtspiRef
{
    QString service;
    QDBusObjectPath path;

    bool isNull() const { return service.isEmpty(); }
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const AtspiRef &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, AtspiRef &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(AtspiRef)
Q_DECLARE_METATYPE(QList<AtspiRef>)

namespace atspi {

constexpr int replyWaitMs = 60000; // only reached when something is wrong
constexpr int appearWaitMs = 60000;
inline const char *const accessibleInterface = "org.a11y.atspi.Accessible";

// A program the test needs, or an empty text.
inline QString tool(const QString &name, const QStringList &where = {})
{
    for (const QString &folder : where)
        if (QFileInfo(folder + QLatin1Char('/') + name).isExecutable())
            return folder + QLatin1Char('/') + name;
    return QStandardPaths::findExecutable(name);
}

// Waits (events running) until `done` holds, looking again after each event
// that comes (a signal of the bus, a process's output) and every 10 ms for what
// no event announces (a state asked over the bus); `ms` only against a hang.
inline bool waitFor(const std::function<bool()> &done, int ms = appearWaitMs)
{
    QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

class Bus
{
public:
    explicit Bus(const QDBusConnection &connection) : m_connection(connection) {}

    QDBusConnection &connection() { return m_connection; }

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

    // The first object under `root` (`depth` levels at most) that `wanted` accepts.
    AtspiRef find(const AtspiRef &root, const std::function<bool(const AtspiRef &)> &wanted, int depth) const
    {
        for (const AtspiRef &c : children(root)) {
            if (wanted(c))
                return c;
            if (depth > 0)
                if (AtspiRef found = find(c, wanted, depth - 1); !found.isNull())
                    return found;
        }
        return {};
    }

    QStringList childNames(const AtspiRef &parent) const
    {
        QStringList names;
        for (const AtspiRef &c : children(parent))
            names.append(name(c));
        return names;
    }

    // The program's windows on show.
    int windowCount(const AtspiRef &program) const
    {
        int shown = 0;
        for (const AtspiRef &w : children(program))
            shown += isVisible(w);
        return shown;
    }

private:
    QDBusConnection m_connection;
};

class Desktop
{
public:
    Desktop() : m_connectionName(QStringLiteral("atspi-desktop-%1").arg(++count())) {}
    ~Desktop()
    {
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
        QDBusConnection::disconnectFromBus(m_connectionName + QLatin1String("-session"));
        stop(m_windowManager);
        stop(m_sessionBus);
        stop(m_display);
    }

    // What this machine lacks for such a desktop, named by its Debian package; empty when nothing.
    static QString missing(bool withWindowManager)
    {
        if (tool(QStringLiteral("Xvfb")).isEmpty())
            return QStringLiteral("Xvfb is missing (Debian package xvfb): no display for the program");
        if (tool(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon is missing (Debian package dbus-daemon): no session bus");
        if (launcher().isEmpty())
            return QStringLiteral("at-spi-bus-launcher is missing (Debian package at-spi2-core): no accessibility bus");
        if (withWindowManager && tool(QStringLiteral("matchbox-window-manager")).isEmpty())
            return QStringLiteral("matchbox-window-manager is missing (Debian package matchbox-window-manager)");
        return QString();
    }

    // Starts the display, the buses and, when asked, the window manager; the
    // reason when one of them did not come up.
    QString start(bool withWindowManager)
    {
        qDBusRegisterMetaType<AtspiRef>();
        qDBusRegisterMetaType<QList<AtspiRef>>();
        if (!m_runtime.isValid())
            return QStringLiteral("no folder for the buses");
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // A display of its own: Xvfb picks a free number and writes it out. No OpenGL: the
        // program draws none, and loading the software renderer slows the display's start.
        // No reset when its last client leaves: the accessibility bus's launcher is a client
        // for a moment, and a program connecting while the display resets is turned away.
        m_display.start(tool(QStringLiteral("Xvfb")),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-extension"),
                         QStringLiteral("GLX"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        if (!m_display.waitForStarted(atspi::appearWaitMs) || !waitFor([this] { return m_display.canReadLine(); }))
            return QStringLiteral("Xvfb gave no display");
        m_displayName = QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed());

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("DISPLAY"), m_displayName);
        m_sessionBus.setProcessEnvironment(m_environment);
        m_sessionBus.start(tool(QStringLiteral("dbus-daemon")),
                           {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
        if (!m_sessionBus.waitForStarted(atspi::appearWaitMs) ||
            !waitFor([this] { return m_sessionBus.canReadLine(); }))
            return QStringLiteral("dbus-daemon gave no address");
        const QString sessionAddress = QString::fromLatin1(m_sessionBus.readLine().trimmed());
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);

        // The accessibility bus, started by the session bus on first asking, as on a desktop.
        QDBusConnection session =
            QDBusConnection::connectToBus(sessionAddress, m_connectionName + QLatin1String("-session"));
        if (!session.isConnected())
            return session.lastError().message();
        const QDBusMessage address =
            session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                         QDBus::Block, replyWaitMs);
        if (address.type() != QDBusMessage::ReplyMessage)
            return address.errorMessage();
        QDBusConnection a11y =
            QDBusConnection::connectToBus(address.arguments().constFirst().toString(), m_connectionName);
        if (!a11y.isConnected())
            return a11y.lastError().message();
        m_bus = std::make_unique<Bus>(a11y);

        if (withWindowManager) {
            m_windowManager.setProcessEnvironment(m_environment);
            m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_windowManager.start(tool(QStringLiteral("matchbox-window-manager")),
                                  {QStringLiteral("-use_titlebar"), QStringLiteral("no")});
            if (!m_windowManager.waitForStarted(atspi::appearWaitMs))
                return QStringLiteral("the window manager did not start");
        }
        return QString();
    }

    // What the program runs with: the display, the buses, accessibility on.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = m_environment;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    QString displayName() const { return m_displayName; }
    Bus &bus() { return *m_bus; }

    // The program of this name as the registry lists it, once it shows a window.
    AtspiRef program(const QString &name)
    {
        const AtspiRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                                QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        AtspiRef found;
        waitFor([&] {
            found = m_bus->child(registry, name);
            return !found.isNull() && m_bus->windowCount(found) > 0;
        });
        return found;
    }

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

private:
    static int &count()
    {
        static int made = 0;
        return made;
    }

    static QString launcher()
    {
        return tool(QStringLiteral("at-spi-bus-launcher"),
                    {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
    }

    const QString m_connectionName; // one a desktop: a test may make several in turn
    QTemporaryDir m_runtime;
    QProcess m_display, m_sessionBus, m_windowManager;
    QString m_displayName;
    QProcessEnvironment m_environment;
    std::unique_ptr<Bus> m_bus;
};

} // namespace atspi
