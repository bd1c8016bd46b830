#include "imaging/standin/MetafileHelper.h"

#include "imaging/PictureCaps.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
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

constexpr int DrawingsKept = 8;
constexpr qint64 DrawingBytesKept = qint64(48) * 1024 * 1024;
constexpr int RefusalsKept = 256;
constexpr int PollMs = 100;
#ifdef ZELVANO_UNDER_ASAN
// Room for a checker's report, which the helper writes where the checker's options say.
constexpr qint64 ReportBytes = qint64(1) * 1024 * 1024;
#endif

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

struct Drawing
{
    QByteArray content; // hash of the file's bytes
    QSize size;
    QRectF view;
    QImage pixels;
};

struct State
{
    QMutex mutex;
    QString program;
    MetafileHelper::Limits limits = defaultLimits();
    QList<Drawing> drawings; // most recent first
    QList<std::pair<QByteArray, MetafileHelper::Outcome>> refusals;
    std::atomic<int> runs{0};
    std::atomic<int> missing{0};
};

State &state()
{
    static State s;
    return s;
}

QByteArray contentHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QStringList arguments(const MetafileHelper::Limits &limits, const QSize &size, const QRectF &view)
{
    QStringList a{QStringLiteral("--memory-mib"), QString::number(limits.memoryMiB), QStringLiteral("--cpu-ms"),
                  QString::number(limits.cpuMs),  QStringLiteral("--width"),         QString::number(size.width()),
                  QStringLiteral("--height"),     QString::number(size.height())};
    if (view != QRectF(0, 0, 1, 1))
        a << QStringLiteral("--view") << QString::number(view.left(), 'g', 17) << QString::number(view.top(), 'g', 17)
          << QString::number(view.right(), 'g', 17) << QString::number(view.bottom(), 'g', 17);
#ifdef ZELVANO_UNDER_ASAN
    a << QStringLiteral("--report-bytes") << QString::number(ReportBytes);
#endif
    return a;
}

MetafileHelper::Outcome run(const QString &path, const MetafileHelper::Limits &limits, const QByteArray &input,
                            const QSize &size, const QRectF &view, QImage *out)
{
    const qint64 expected = qint64(size.width()) * size.height() * 4;
    QProcess helper;
    helper.setProgram(path);
    helper.setArguments(arguments(limits, size, view));
#ifdef ZELVANO_UNDER_ASAN
    // A checker's report reaches the test's output; the helper's leaks end with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#else
    helper.setStandardErrorFile(QProcess::nullDevice());
#endif
    QElapsedTimer clock;
    clock.start();
    ++state().runs;
    helper.start(QIODevice::ReadWrite);
    if (!helper.waitForStarted(limits.wallMs))
        return MetafileHelper::Outcome::NotStarted;
    QByteArray pixels;
    auto stop = [&](MetafileHelper::Outcome why) {
        helper.kill();
        helper.waitForFinished(-1);
        return why;
    };
    helper.write(input);
    helper.closeWriteChannel();
    while (true) {
        pixels += helper.readAllStandardOutput();
        // A flood is cut at the size asked for; nothing of it is kept.
        if (pixels.size() > expected)
            return stop(MetafileHelper::Outcome::OutputTooLarge);
        if (helper.state() == QProcess::NotRunning)
            break;
        const qint64 left = limits.wallMs - clock.elapsed();
        if (left <= 0)
            return stop(MetafileHelper::Outcome::TimedOut);
        if (!helper.waitForReadyRead(int(qMin<qint64>(left, PollMs))) && helper.state() != QProcess::NotRunning)
            helper.waitForFinished(int(qMin<qint64>(qMax<qint64>(1, limits.wallMs - clock.elapsed()), PollMs)));
    }
    pixels += helper.readAllStandardOutput();
    if (pixels.size() > expected)
        return stop(MetafileHelper::Outcome::OutputTooLarge);
    if (helper.exitStatus() != QProcess::NormalExit)
        return MetafileHelper::Outcome::Crashed;
    if (helper.exitCode() != 0)
        return MetafileHelper::Outcome::Refused;
    if (pixels.size() != expected)
        return MetafileHelper::Outcome::NotPixels;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != size.width() * 4)
        return MetafileHelper::Outcome::NotPixels;
    memcpy(image.bits(), pixels.constData(), size_t(expected));
    *out = image;
    return MetafileHelper::Outcome::Converted;
}

} // namespace

QImage MetafileHelper::draw(const QByteArray &metafile, const QSize &pixels, const QRectF &view, Outcome *outcome)
{
    Outcome ignored;
    Outcome &result = outcome ? *outcome : ignored;
    result = Outcome::Refused;
    if (!PictureCaps::metafileWithinCaps(pixels.width(), pixels.height()) || !view.isValid())
        return {};
    State &s = state();
    const QByteArray content = contentHash(metafile);
    Limits limits;
    {
        QMutexLocker lock(&s.mutex);
        for (const auto &refusal : std::as_const(s.refusals)) {
            if (refusal.first == content) {
                result = refusal.second;
                return {};
            }
        }
        for (qsizetype i = 0; i < s.drawings.size(); ++i) {
            const Drawing &d = s.drawings.at(i);
            if (d.content == content && d.size == pixels && d.view == view) {
                s.drawings.move(i, 0);
                result = Outcome::Converted;
                return s.drawings.first().pixels;
            }
        }
        limits = s.limits;
    }
    const QString path = program();
    QImage drawn;
    result = path.isEmpty() ? Outcome::NotStarted : run(path, limits, metafile, pixels, view, &drawn);
    // A helper that could not start may do better once the program folder is mended; any
    // other refusal, a helper that stalled or flooded included, holds for these bytes.
    if (result == Outcome::NotStarted) {
        if (programMissing())
            ++s.missing;
        return {};
    }
    QMutexLocker lock(&s.mutex);
    if (result != Outcome::Converted) {
        s.refusals.prepend({content, result});
        if (s.refusals.size() > RefusalsKept)
            s.refusals.resize(RefusalsKept);
        return {};
    }
    s.drawings.prepend({content, pixels, view, drawn});
    qint64 bytes = 0;
    for (qsizetype i = 0; i < s.drawings.size(); ++i) {
        bytes += s.drawings.at(i).pixels.sizeInBytes();
        if (i >= DrawingsKept || (i > 0 && bytes > DrawingBytesKept)) {
            s.drawings.resize(i);
            break;
        }
    }
    return drawn;
}

void MetafileHelper::setProgram(const QString &path)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.program = path;
    s.drawings.clear();
    s.refusals.clear();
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

bool MetafileHelper::programMissing()
{
    const QString path = program();
    return path.isEmpty() || !QFileInfo(path).isFile();
}

void MetafileHelper::setLimits(const Limits &limits)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.limits = limits;
    s.drawings.clear();
    s.refusals.clear();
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
    s.drawings.clear();
    s.refusals.clear();
}

int MetafileHelper::missingHelperCount()
{
    return state().missing.load();
}

int MetafileHelper::runs()
{
    return state().runs.load();
}

} // namespace imaging::standin
