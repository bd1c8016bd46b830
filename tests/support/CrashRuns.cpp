#include "CrashRuns.h"

#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace CrashRuns {

namespace {

int g_starts = 0;
int g_runs = 0;

// Only against a hang: a run is one short process.
constexpr int kHangMs = 120000;

QByteArray readLineOf(QProcess &process)
{
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(kHangMs);
    return process.readLine().trimmed();
}

// The prepared helpers, one for each program and environment, ended with the
// application: their input closed, they return.
class Servers : public QObject
{
public:
    using QObject::QObject;
    ~Servers() override
    {
        for (const auto &server : std::as_const(m_servers)) {
            if (!server)
                continue;
            server->closeWriteChannel();
            if (!server->waitForFinished(kHangMs))
                server->kill();
            server->waitForFinished(kHangMs);
        }
    }

    // The server for `program` in `environment`, started now if needed; null for a
    // helper that is no server.
    QProcess *serverFor(const QString &program, const QProcessEnvironment &environment)
    {
        const QString key = program + QLatin1Char('\n') + environment.toStringList().join(QLatin1Char('\n'));
        auto found = m_servers.find(key);
        if (found != m_servers.end() && (!found->get() || found->get()->state() == QProcess::Running))
            return found->get();
        auto server = std::make_shared<QProcess>();
        server->setProgram(program);
        server->setArguments({QStringLiteral("--serve")});
        // Every symbol bound once in the server, not again in each child it forks.
        QProcessEnvironment serverEnvironment = environment;
        serverEnvironment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
        server->setProcessEnvironment(serverEnvironment);
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start();
        ++g_starts;
        if (!server->waitForStarted(kHangMs))
            return nullptr;
        if (readLineOf(*server) != "ready") {
            server->waitForFinished(kHangMs);
            server.reset();
        }
        m_servers.insert(key, server);
        return server.get();
    }

    static Servers *instance()
    {
        static QPointer<Servers> servers;
        if (!servers && QCoreApplication::instance())
            servers = new Servers(QCoreApplication::instance());
        return servers;
    }

private:
    QHash<QString, std::shared_ptr<QProcess>> m_servers;
};

QByteArray runAlone(const QString &program, const QStringList &arguments, int stop,
                    const QProcessEnvironment &environment)
{
    QProcess helper;
    helper.setProgram(program);
    helper.setArguments(arguments + QStringList{QString::number(stop)});
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    ++g_starts;
    if (!helper.waitForStarted(kHangMs)) {
        QTest::qFail("the helper did not start", __FILE__, __LINE__);
        return {};
    }
    const QByteArray line = readLineOf(helper);
    if (line.startsWith("stopped ")) {
        helper.kill(); // SIGKILL
        helper.waitForFinished(kHangMs);
        if (helper.exitStatus() != QProcess::CrashExit) {
            QTest::qFail("the helper was not killed", __FILE__, __LINE__);
            return {};
        }
        return line;
    }
    helper.waitForFinished(kHangMs);
    if (!line.startsWith("finished ") || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("the helper failed (exit code %1) after '%2'")
                                    .arg(helper.exitCode())
                                    .arg(QString::fromLatin1(line))),
                     __FILE__, __LINE__);
        return {};
    }
    return line;
}

} // namespace

QByteArray runTo(const QString &program, const QStringList &arguments, int stop, const QProcessEnvironment &environment)
{
    ++g_runs;
    Servers *servers = Servers::instance();
    QProcess *server = servers ? servers->serverFor(program, environment) : nullptr;
    if (!server)
        return runAlone(program, arguments, stop, environment);

    QByteArray request;
    for (const QString &argument : arguments + QStringList{QString::number(stop)}) {
        if (argument.contains(QLatin1Char('\t')) || argument.contains(QLatin1Char('\n'))) {
            QTest::qFail("a helper's argument holds a tab or a line end", __FILE__, __LINE__);
            return {};
        }
        request += argument.toLocal8Bit() + '\t';
    }
    server->write(request + '\n');
    const QByteArray line = readLineOf(*server);
    if (line.startsWith("stopped ") || line.startsWith("finished "))
        return line;
    QTest::qFail(qPrintable(QStringLiteral("the helper failed: '%1'").arg(QString::fromLatin1(line))), __FILE__,
                 __LINE__);
    return {};
}

bool restoreFolder(const QString &from, const QString &to)
{
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // What `from` holds: each name under it, and whether it is a folder.
    QHash<QString, bool> wanted;
    QStringList order;
    for (QDirIterator it(from, everything, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo entry(it.next());
        const QString name = entry.filePath().mid(from.size());
        wanted.insert(name, entry.isDir() && !entry.isSymLink());
        order << name;
    }
    // Out of `to` first: every name `from` has not, or has as the other kind.
    QStringList unwanted;
    for (QDirIterator it(to, everything, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo entry(it.next());
        const QString name = entry.filePath().mid(to.size());
        const auto found = wanted.constFind(name);
        if (found == wanted.cend() || entry.isSymLink() || *found != entry.isDir())
            unwanted << entry.filePath();
    }
    for (const QString &path : std::as_const(unwanted)) {
        const QFileInfo entry(path);
        if (!entry.exists() && !entry.isSymLink())
            continue; // inside a folder already removed
        if (entry.isDir() && !entry.isSymLink() ? !QDir(path).removeRecursively() : !QFile::remove(path))
            return false;
    }
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : std::as_const(order)) {
        if (wanted.value(name)) {
            if (!QDir().mkpath(to + name))
                return false;
        } else {
            TestFiles::write(to + name, TestFiles::read(from + name));
        }
    }
    return !QTest::currentTestFailed();
}

int helperStarts()
{
    return g_starts;
}

int runs()
{
    return g_runs;
}

} // namespace CrashRuns
