#include "CrashRuns.h"

#include <QProcess>
#include <QtTest>

namespace CrashRuns {

QByteArray runTo(const QString &program, const QStringList &arguments, int stop, const QProcessEnvironment &environment)
{
    QProcess helper;
    helper.setProgram(program);
    helper.setArguments(arguments + QStringList{QString::number(stop)});
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    if (!helper.waitForStarted()) {
        QTest::qFail("the helper did not start", __FILE__, __LINE__);
        return {};
    }
    // Only against a hang: a run is one short process.
    while (!helper.canReadLine() && helper.state() == QProcess::Running)
        helper.waitForReadyRead(120000);
    const QByteArray line = helper.readLine().trimmed();
    if (line.startsWith("stopped ")) {
        helper.kill(); // SIGKILL
        helper.waitForFinished(120000);
        if (helper.exitStatus() != QProcess::CrashExit) {
            QTest::qFail("the helper was not killed", __FILE__, __LINE__);
            return {};
        }
        return line;
    }
    helper.waitForFinished(120000);
    if (!line.startsWith("finished ") || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("the helper failed (exit code %1) after '%2'")
                                    .arg(helper.exitCode())
                                    .arg(QString::fromLatin1(line))),
                     __FILE__, __LINE__);
        return {};
    }
    return line;
}

} // namespace CrashRuns
