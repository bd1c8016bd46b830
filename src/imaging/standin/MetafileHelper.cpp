#include "imaging/standin/MetafileHelper.h"

#include "imaging/PictureCaps.h"
#include "imaging/standin/DrawingFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QWaitCondition>

#include <algorithm>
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

constexpr int DrawingsKept = 32;
constexpr qint64 DrawingBytesKept = qint64(48) * 1024 * 1024;
constexpr int RefusalsKept = 256;
constexpr int PollMs = 100;
// The helper's exit status when its measure of the drawing passes its bound.
constexpr int HelperTooComplex = 7;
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
    l.stallMs *= 6;
    l.wallMs *= 6;
#endif
    return l;
}

// What a drawing is kept by, in memory as on disk: the bytes drawn (their hash and
// length), the size and the part.
using Key = DrawingFiles::Key;

struct Drawing
{
    Key key;
    QImage pixels;
};

// A refusal holds for the bytes at any size, but one for the drawing's work only for that
// size and part (a smaller drawing may be within the bound).
struct Refusal
{
    Key key;
    MetafileHelper::Outcome outcome;
    bool holds(const Key &asked) const
    {
        if (key.content != asked.content || key.bytes != asked.bytes)
            return false;
        return outcome != MetafileHelper::Outcome::TooComplex || (key.size == asked.size && key.view == asked.view);
    }
};

struct State
{
    QMutex mutex;
    QWaitCondition settled; // a drawing in progress ended
    QString program;
    QString folder;
    MetafileHelper::Limits limits = defaultLimits();
    QList<Drawing> drawings; // most recent first
    QList<Refusal> refusals;
    QSet<Key> drawing; // being drawn by some thread
    std::atomic<int> runs{0};
    std::atomic<int> missing{0};
    std::atomic<bool> abandoned{false};
};

State &state()
{
    static State s;
    return s;
}

thread_local MetafileHelper::Deferral *deferral = nullptr;

QByteArray contentHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Processor time used so far by the process `pid` (clock ticks), and whether it is running
// or waiting for the disk rather than asleep; nothing when it cannot be read.
struct Progress
{
    qint64 ticks = -1;
    bool running = false;
};

Progress progressOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.read(4096);
    // The name in parentheses may hold anything; the fields after it are plain.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state (3rd field of the line), ..., utime (14th), stime (15th).
    if (fields.size() < 13)
        return {};
    Progress p;
    bool utimeOk = false, stimeOk = false;
    p.ticks = fields.at(11).toLongLong(&utimeOk) + fields.at(12).toLongLong(&stimeOk);
    if (!utimeOk || !stimeOk)
        return {};
    const QByteArray runState = fields.at(0);
    p.running = runState == "R" || runState == "D";
    return p;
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
    // A helper that works, however slowly the machine lets it, is left to its processor
    // limit; one that sleeps for stallMs without using any processor time, while it has
    // neither input to take nor output to give, is ended.
    const qint64 pid = helper.processId();
    Progress seen = progressOf(pid);
    qint64 toWrite = helper.bytesToWrite();
    qsizetype read = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (true) {
        pixels += helper.readAllStandardOutput();
        // A flood is cut at the size asked for; nothing of it is kept.
        if (pixels.size() > expected)
            return stop(MetafileHelper::Outcome::OutputTooLarge);
        if (helper.state() == QProcess::NotRunning)
            break;
        if (state().abandoned)
            return stop(MetafileHelper::Outcome::NotStarted);
        const Progress now = progressOf(pid);
        if (now.running || now.ticks != seen.ticks || helper.bytesToWrite() != toWrite || pixels.size() != read)
            sinceProgress.restart();
        seen = now;
        toWrite = helper.bytesToWrite();
        read = pixels.size();
        if (sinceProgress.elapsed() >= limits.stallMs || clock.elapsed() >= limits.wallMs)
            return stop(MetafileHelper::Outcome::TimedOut);
        if (!helper.waitForReadyRead(PollMs) && helper.state() != QProcess::NotRunning)
            helper.waitForFinished(PollMs);
    }
    pixels += helper.readAllStandardOutput();
    if (pixels.size() > expected)
        return stop(MetafileHelper::Outcome::OutputTooLarge);
    if (helper.exitStatus() != QProcess::NormalExit)
        return MetafileHelper::Outcome::Crashed;
    if (helper.exitCode() == HelperTooComplex)
        return MetafileHelper::Outcome::TooComplex;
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
    if (!PictureCaps::metafileWithinCaps(pixels.width(), pixels.height()) || !view.isValid() || metafile.isEmpty())
        return {};
    State &s = state();
    const Key key{contentHash(metafile), metafile.size(), pixels, view};
    Limits limits;
    QString folder;
    {
        QMutexLocker lock(&s.mutex);
        while (true) {
            for (const Refusal &refusal : std::as_const(s.refusals)) {
                if (refusal.holds(key)) {
                    result = refusal.outcome;
                    return {};
                }
            }
            for (qsizetype i = 0; i < s.drawings.size(); ++i) {
                if (s.drawings.at(i).key == key) {
                    s.drawings.move(i, 0);
                    result = Outcome::Converted;
                    return s.drawings.first().pixels;
                }
            }
            // Another thread drawing the same is waited for, unless this one may not wait.
            if (!s.drawing.contains(key) || deferral)
                break;
            s.settled.wait(&s.mutex);
        }
        limits = s.limits;
        folder = s.folder;
    }
    auto keep = [&s](const Key &k, const QImage &drawn) {
        s.drawings.prepend({k, drawn});
        qint64 bytes = 0;
        for (qsizetype i = 0; i < s.drawings.size(); ++i) {
            bytes += s.drawings.at(i).pixels.sizeInBytes();
            if (i >= DrawingsKept || (i > 0 && bytes > DrawingBytesKept)) {
                s.drawings.resize(i);
                break;
            }
        }
    };
    if (const QImage kept = DrawingFiles::read(folder, key); !kept.isNull()) {
        QMutexLocker lock(&s.mutex);
        keep(key, kept);
        result = Outcome::Converted;
        return kept;
    }
    // A helper that could not start may do better once the program folder is mended: that
    // is no refusal of these bytes.
    const QString path = program();
    const bool missing = programMissing();
    if (missing)
        ++s.missing;
    if (missing || s.abandoned) {
        result = Outcome::NotStarted;
        return {};
    }
    if (deferral) {
        deferral->m_requests.append({metafile, pixels, view});
        result = Outcome::Pending;
        return {};
    }
    {
        QMutexLocker lock(&s.mutex);
        s.drawing.insert(key);
    }
    QImage drawn;
    result = run(path, limits, metafile, pixels, view, &drawn);
    if (result == Outcome::Converted)
        DrawingFiles::write(folder, key, drawn);
    QMutexLocker lock(&s.mutex);
    s.drawing.remove(key);
    s.settled.wakeAll();
    // Any refusal, a helper that stalled or flooded included, holds for these bytes; a helper
    // that did not start, or was ended because the program ends, says nothing about them.
    if (result == Outcome::NotStarted) {
        if (programMissing())
            ++s.missing;
        return {};
    }
    if (result != Outcome::Converted) {
        s.refusals.prepend({key, result});
        if (s.refusals.size() > RefusalsKept)
            s.refusals.resize(RefusalsKept);
        return {};
    }
    keep(key, drawn);
    return drawn;
}

MetafileHelper::Deferral::Deferral() : m_outer(deferral)
{
    deferral = this;
}

MetafileHelper::Deferral::~Deferral()
{
    deferral = m_outer;
}

bool MetafileHelper::refusedAsTooComplex(const QByteArray &metafile)
{
    const QByteArray content = contentHash(metafile);
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return std::any_of(s.refusals.cbegin(), s.refusals.cend(), [&](const Refusal &r) {
        return r.outcome == Outcome::TooComplex && r.key.content == content && r.key.bytes == metafile.size();
    });
}

qsizetype MetafileHelper::deferredRequests()
{
    return deferral ? deferral->m_requests.size() : 0;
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

void MetafileHelper::setDrawingsFolder(const QString &folder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.folder = folder;
}

void MetafileHelper::abandon()
{
    state().abandoned = true;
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
