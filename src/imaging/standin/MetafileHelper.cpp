#include "imaging/standin/MetafileHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QProcess>

#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVANO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVANO_UNDER_ASAN 1
#endif
#endif

namespace imaging::standin {

namespace {

constexpr int CacheEntries = 4;
constexpr qint64 CacheBytes = qint64(48) * 1024 * 1024;
constexpr int PollMs = 100;

MetafileHelper::Limits defaultLimits()
{
    MetafileHelper::Limits l;
#ifdef ZELVANO_UNDER_ASAN
    // The checkers slow the libraries about tenfold.
    l.cpuMs *= 10;
    l.wallMs *= 6;
#endif
    return l;
}

struct State
{
    QMutex mutex;
    QString program;
    MetafileHelper::Limits limits = defaultLimits();
    QList<std::pair<QByteArray, std::pair<QByteArray, MetafileHelper::Outcome>>> cache;
};

State &state()
{
    static State s;
    return s;
}

bool looksLikeSvg(const QByteArray &out)
{
    const QByteArray head = out.left(1024).trimmed();
    return (head.startsWith("<?xml") || head.startsWith("<svg")) && head.contains("<svg");
}

MetafileHelper::Outcome run(const QString &path, const MetafileHelper::Limits &limits, const QByteArray &input,
                            QByteArray *svg)
{
    QProcess helper;
    helper.setProgram(path);
    helper.setArguments({QStringLiteral("--memory-mib"), QString::number(limits.memoryMiB), QStringLiteral("--cpu-ms"),
                         QString::number(limits.cpuMs)});
    helper.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    helper.start(QIODevice::ReadWrite);
    if (!helper.waitForStarted(limits.wallMs))
        return MetafileHelper::Outcome::NotStarted;
    auto stop = [&](MetafileHelper::Outcome why) {
        helper.kill();
        helper.waitForFinished(-1);
        svg->clear();
        return why;
    };
    helper.write(input);
    helper.closeWriteChannel();
    while (true) {
        *svg += helper.readAllStandardOutput();
        if (svg->size() > limits.outputBytes)
            return stop(MetafileHelper::Outcome::OutputTooLarge);
        if (helper.state() == QProcess::NotRunning)
            break;
        const qint64 left = limits.wallMs - clock.elapsed();
        if (left <= 0)
            return stop(MetafileHelper::Outcome::TimedOut);
        if (!helper.waitForReadyRead(int(qMin<qint64>(left, PollMs))) && helper.state() != QProcess::NotRunning)
            helper.waitForFinished(int(qMin<qint64>(qMax<qint64>(1, limits.wallMs - clock.elapsed()), PollMs)));
    }
    *svg += helper.readAllStandardOutput();
    if (svg->size() > limits.outputBytes)
        return stop(MetafileHelper::Outcome::OutputTooLarge);
    if (helper.exitStatus() != QProcess::NormalExit) {
        svg->clear();
        return MetafileHelper::Outcome::Crashed;
    }
    if (helper.exitCode() != 0) {
        svg->clear();
        return MetafileHelper::Outcome::Refused;
    }
    if (!looksLikeSvg(*svg)) {
        svg->clear();
        return MetafileHelper::Outcome::NotSvg;
    }
    return MetafileHelper::Outcome::Converted;
}

} // namespace

QByteArray MetafileHelper::convert(const QByteArray &metafile, Outcome *outcome)
{
    State &s = state();
    QString path;
    Limits limits;
    {
        QMutexLocker lock(&s.mutex);
        for (const auto &entry : std::as_const(s.cache)) {
            if (entry.first == metafile) {
                if (outcome)
                    *outcome = entry.second.second;
                return entry.second.first;
            }
        }
        limits = s.limits;
    }
    path = program();
    QByteArray svg;
    const Outcome result = path.isEmpty() ? Outcome::NotStarted : run(path, limits, metafile, &svg);
    if (outcome)
        *outcome = result;
    // A helper that could not start or was slow may do better on the next try.
    if (result != Outcome::NotStarted && result != Outcome::TimedOut) {
        QMutexLocker lock(&s.mutex);
        s.cache.prepend({metafile, {svg, result}});
        qint64 bytes = 0;
        for (qsizetype i = 0; i < s.cache.size(); ++i) {
            bytes += s.cache[i].first.size() + s.cache[i].second.first.size();
            if (i >= CacheEntries || (i > 0 && bytes > CacheBytes)) {
                s.cache.resize(i);
                break;
            }
        }
    }
    return svg;
}

void MetafileHelper::setProgram(const QString &path)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.program = path;
    s.cache.clear();
}

QString MetafileHelper::program()
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.program.isEmpty())
            return s.program;
    }
    const QString fromEnvironment = qEnvironmentVariable("ZELVANO_METAFILE_HELPER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!QCoreApplication::instance())
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zelvano-metafile"));
}

void MetafileHelper::setLimits(const Limits &limits)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.limits = limits;
    s.cache.clear();
}

MetafileHelper::Limits MetafileHelper::limits()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.limits;
}

void MetafileHelper::clearCache()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.cache.clear();
}

} // namespace imaging::standin
