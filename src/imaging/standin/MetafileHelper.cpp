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

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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
// The longest wait between two looks at a helper for its stall and wall-time limits.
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

// The prepared helper: our child, waiting for requests on `channel`.
struct Server
{
    QString path; // the helper it was started from
    pid_t pid = 0;
    int pidfd = -1;
    int channel = -1;
    bool served = false; // it answered a request once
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
    std::atomic<int> missing{0};
    std::atomic<bool> abandoned{false};
    // One request to the server at a time; the drawings themselves run side by side.
    QMutex serverMutex;
    Server server;
    bool serverRefused = false; // the helper cannot serve: it is started for each drawing
    std::atomic<int> serverStarts{0};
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

// Whether the process `pid` has stalled: slept for stallMs without using processor time while
// the data it takes and gives did not move either. `moved` is any count that changes whenever
// data moves (bytes given plus bytes taken).
class StallWatch
{
public:
    explicit StallWatch(qint64 pid, qint64 moved = 0) : m_pid(pid), m_seen(progressOf(pid)), m_moved(moved)
    {
        m_since.start();
    }
    bool stalled(int stallMs, qint64 moved = 0)
    {
        const Progress now = progressOf(m_pid);
        if (now.running || now.ticks != m_seen.ticks || moved != m_moved)
            m_since.restart();
        m_seen = now;
        m_moved = moved;
        return m_since.elapsed() >= stallMs;
    }
    // How long to wait for the process before looking again: until it would be stalled if
    // nothing changed meanwhile, or until `wallLeftMs` runs out, whichever is first; never
    // longer than PollMs, never 0 (a wait for its events, not a spin).
    int nextLookMs(int stallMs, qint64 wallLeftMs = PollMs) const
    {
        const qint64 untilStalled = qint64(stallMs) - m_since.elapsed();
        return int(std::clamp<qint64>(std::min(untilStalled, wallLeftMs), 1, PollMs));
    }

private:
    qint64 m_pid;
    Progress m_seen;
    qint64 m_moved;
    QElapsedTimer m_since;
};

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

// The environment of a helper: the program's, and under the address checker no leak check
// (a helper's leaks end with it; its report would reach the test's output).
QProcessEnvironment helperEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef ZELVANO_UNDER_ASAN
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
#endif
    return environment;
}

void endProcess(pid_t pid, int pidfd)
{
    // Through the pidfd where there is one; else the pid, which stays ours until it is waited for.
    if (pidfd < 0 || syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) != 0)
        kill(pid, SIGKILL);
}

// The wait status of our child `pid` once it has ended (nothing while it runs, with WNOHANG);
// -1 when it was waited for elsewhere.
std::optional<int> waitFor(pid_t pid, int options = 0)
{
    int status = 0;
    while (true) {
        const pid_t got = waitpid(pid, &status, options);
        if (got == pid)
            return status;
        if (got == 0)
            return std::nullopt;
        if (errno != EINTR)
            return -1;
    }
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void endServer(Server &server)
{
    if (server.pid <= 0)
        return;
    closeDescriptor(server.channel);
    endProcess(server.pid, server.pidfd);
    waitFor(server.pid);
    closeDescriptor(server.pidfd);
    server = Server();
}

// The helper at `path` started with --serve, its requests' socket on its standard input.
bool startServer(Server &server, const QString &path)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
#ifndef ZELVANO_UNDER_ASAN
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#endif
    // Signals as a new process has them, whatever this thread blocks or the program ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    QByteArray program = QFile::encodeName(path);
    QByteArray serve("--serve");
    char *argv[] = {program.data(), serve.data(), nullptr};
    // Every symbol of the libraries bound once in the server, not again in each child.
    QProcessEnvironment environment = helperEnvironment();
    environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
    QList<QByteArray> variables;
    for (const QString &variable : environment.toStringList())
        variables.append(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.constData(), &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        return false;
    }
    ++state().serverStarts;
    server.path = path;
    server.pid = pid;
    // Our child until we wait for it: its pid cannot be another process's meanwhile.
    server.pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    server.channel = ends[0];
    server.served = false;
    return true;
}

enum class Asked { Started, ServerGone, Declined, Abandoned };

// Asks the server for the child of a drawing with `arguments`, its standard input and output
// `input` and `output`; the child's pid and pidfd when it started.
Asked ask(Server &server, const QStringList &arguments, int input, int output, const MetafileHelper::Limits &limits,
          pid_t *pid, int *pidfd)
{
    QByteArray payload;
    for (const QString &argument : arguments)
        payload += argument.toLocal8Bit() + '\0';
    iovec part{payload.data(), size_t(payload.size())};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int given[2] = {input, output};
    std::memcpy(CMSG_DATA(c), given, sizeof given);
    ssize_t sent;
    while ((sent = sendmsg(server.channel, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent != payload.size())
        return Asked::ServerGone;
    // The answer follows a fork. A server that sleeps without using processor time for
    // stallMs will not answer: it is taken for gone.
    StallWatch watch(server.pid);
    while (true) {
        pollfd ready{server.channel, POLLIN, 0};
        const int n = poll(&ready, 1, watch.nextLookMs(limits.stallMs));
        if (n > 0)
            break;
        if (n < 0 && errno != EINTR)
            return Asked::ServerGone;
        if (state().abandoned)
            return Asked::Abandoned;
        if (watch.stalled(limits.stallMs))
            return Asked::ServerGone;
    }
    std::int64_t child = 0;
    iovec answerPart{&child, sizeof child};
    msghdr answer{};
    answer.msg_iov = &answerPart;
    answer.msg_iovlen = 1;
    alignas(cmsghdr) char answerControl[CMSG_SPACE(sizeof(int))] = {};
    answer.msg_control = answerControl;
    answer.msg_controllen = sizeof answerControl;
    ssize_t length;
    while ((length = recvmsg(server.channel, &answer, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    int received = -1;
    for (cmsghdr *a = CMSG_FIRSTHDR(&answer); a; a = CMSG_NXTHDR(&answer, a)) {
        if (a->cmsg_level == SOL_SOCKET && a->cmsg_type == SCM_RIGHTS && a->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&received, CMSG_DATA(a), sizeof received);
    }
    // Nothing read: the server ended, before it started a child or just after (such a
    // child finds its input closed and ends at once).
    if (length != ssize_t(sizeof child)) {
        closeDescriptor(received);
        return Asked::ServerGone;
    }
    if (child <= 0) {
        closeDescriptor(received);
        return Asked::Declined;
    }
    *pid = pid_t(child);
    *pidfd = received;
    return Asked::Started;
}

// The drawing by a child of the prepared helper at `path`; nothing when it cannot serve, and
// the helper is to be started for this drawing.
std::optional<MetafileHelper::Outcome> runServed(const QString &path, const MetafileHelper::Limits &limits,
                                                 const QByteArray &input, const QSize &size, const QRectF &view,
                                                 QImage *out)
{
    using Outcome = MetafileHelper::Outcome;
    State &s = state();
    const qint64 expected = qint64(size.width()) * size.height() * 4;
    QElapsedTimer clock;
    clock.start();
    // The child's input is a socket, whose end we write without SIGPIPE; its output a pipe.
    int in[2], from[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
        return std::nullopt;
    if (pipe2(from, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return std::nullopt;
    }
    pid_t pid = 0;
    int pidfd = -1;
    Asked asked = Asked::ServerGone;
    {
        QMutexLocker lock(&s.serverMutex);
        // A server that died since the last drawing is started again, once.
        for (int attempt = 0; attempt < 2 && !s.serverRefused && !s.abandoned; ++attempt) {
            if (s.server.pid > 0 && s.server.path != path)
                endServer(s.server);
            if (s.server.pid <= 0 && !startServer(s.server, path)) {
                s.serverRefused = true;
                break;
            }
            asked = ask(s.server, arguments(limits, size, view), in[0], from[1], limits, &pid, &pidfd);
            if (asked == Asked::Started) {
                s.server.served = true;
                break;
            }
            if (asked == Asked::Abandoned)
                break;
            // One that never answered, or will not fork, is not started again.
            if (asked == Asked::Declined || !s.server.served)
                s.serverRefused = true;
            endServer(s.server);
        }
    }
    close(in[0]);
    close(from[1]);
    int toChild = in[1];
    int fromChild = from[0];
    if (asked != Asked::Started) {
        close(toChild);
        close(fromChild);
        if (asked == Asked::Abandoned || s.abandoned)
            return Outcome::NotStarted;
        return std::nullopt;
    }
    std::optional<int> status;
    auto finish = [&](Outcome why) {
        closeDescriptor(toChild);
        closeDescriptor(fromChild);
        if (!status) {
            endProcess(pid, pidfd);
            status = waitFor(pid);
        }
        closeDescriptor(pidfd);
        return why;
    };
    fcntl(fromChild, F_SETFL, O_NONBLOCK);
    QByteArray pixels;
    bool outputEnded = false;
    // Reads what the child wrote so far; false when it passes the size asked for.
    auto take = [&]() {
        char chunk[65536];
        while (!outputEnded) {
            const ssize_t got = read(fromChild, chunk, sizeof chunk);
            if (got > 0) {
                pixels.append(chunk, got);
                if (pixels.size() > expected)
                    return false;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            outputEnded = got == 0;
            break;
        }
        return true;
    };
    // As for a helper started for the drawing: one that works, however slowly the machine
    // lets it, is left to its processor limit; one that sleeps for stallMs without using any
    // processor time, while it has neither input to take nor output to give, is ended.
    qsizetype written = 0;
    StallWatch watch(pid);
    while (true) {
        pollfd ready[3];
        nfds_t count = 0;
        if (!outputEnded)
            ready[count++] = {fromChild, POLLIN, 0};
        if (toChild >= 0)
            ready[count++] = {toChild, POLLOUT, 0};
        if (pidfd >= 0)
            ready[count++] = {pidfd, POLLIN, 0};
        poll(ready, count, watch.nextLookMs(limits.stallMs, limits.wallMs - clock.elapsed()));
        while (toChild >= 0 && written < input.size()) {
            const ssize_t put =
                send(toChild, input.constData() + written, size_t(input.size() - written), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0)
                written += put;
            else if (put < 0 && errno == EINTR)
                continue;
            else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            else
                closeDescriptor(toChild); // it reads no more
        }
        if (toChild >= 0 && written >= input.size())
            closeDescriptor(toChild);
        // A flood is cut at the size asked for; nothing of it is kept.
        if (!take())
            return finish(Outcome::OutputTooLarge);
        status = waitFor(pid, WNOHANG);
        if (status) {
            // All it wrote is in the pipe by now.
            if (!take())
                return finish(Outcome::OutputTooLarge);
            break;
        }
        if (s.abandoned)
            return finish(Outcome::NotStarted);
        if (watch.stalled(limits.stallMs, written + pixels.size()) || clock.elapsed() >= limits.wallMs)
            return finish(Outcome::TimedOut);
    }
    finish(Outcome::Converted);
    // A child waited for elsewhere has no known end: never a drawing.
    if (*status < 0 || !WIFEXITED(*status))
        return Outcome::Crashed;
    if (WEXITSTATUS(*status) == HelperTooComplex)
        return Outcome::TooComplex;
    if (WEXITSTATUS(*status) != 0)
        return Outcome::Refused;
    if (pixels.size() != expected)
        return Outcome::NotPixels;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != size.width() * 4)
        return Outcome::NotPixels;
    memcpy(image.bits(), pixels.constData(), size_t(expected));
    *out = image;
    return Outcome::Converted;
}

MetafileHelper::Outcome run(const QString &path, const MetafileHelper::Limits &limits, const QByteArray &input,
                            const QSize &size, const QRectF &view, QImage *out)
{
    const qint64 expected = qint64(size.width()) * size.height() * 4;
    QProcess helper;
    helper.setProgram(path);
    helper.setArguments(arguments(limits, size, view));
#ifdef ZELVANO_UNDER_ASAN
    // A checker's report reaches the test's output.
    helper.setProcessEnvironment(helperEnvironment());
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#else
    helper.setStandardErrorFile(QProcess::nullDevice());
#endif
    QElapsedTimer clock;
    clock.start();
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
    // Bytes given less bytes left to take: it grows whenever either moves.
    auto moved = [&] { return pixels.size() - helper.bytesToWrite(); };
    StallWatch watch(pid, moved());
    while (true) {
        pixels += helper.readAllStandardOutput();
        // A flood is cut at the size asked for; nothing of it is kept.
        if (pixels.size() > expected)
            return stop(MetafileHelper::Outcome::OutputTooLarge);
        if (helper.state() == QProcess::NotRunning)
            break;
        if (state().abandoned)
            return stop(MetafileHelper::Outcome::NotStarted);
        if (watch.stalled(limits.stallMs, moved()) || clock.elapsed() >= limits.wallMs)
            return stop(MetafileHelper::Outcome::TimedOut);
        // Output or the end, whichever comes first; a helper that closed its output early is
        // waited for what is left of the same wait.
        const int wait = watch.nextLookMs(limits.stallMs, limits.wallMs - clock.elapsed());
        QElapsedTimer waited;
        waited.start();
        if (!helper.waitForReadyRead(wait) && helper.state() != QProcess::NotRunning)
            helper.waitForFinished(int(std::max<qint64>(0, wait - waited.elapsed())));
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
    bool standIn = false;
    {
        QMutexLocker lock(&s.mutex);
        standIn = !s.program.isEmpty();
    }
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
    const std::optional<Outcome> served =
        standIn ? std::nullopt : runServed(path, limits, metafile, pixels, view, &drawn);
    result = served ? *served : run(path, limits, metafile, pixels, view, &drawn);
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
    State &s = state();
    s.abandoned = true;
    QMutexLocker lock(&s.serverMutex);
    endServer(s.server);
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

int MetafileHelper::serverStarts()
{
    return state().serverStarts.load();
}

qint64 MetafileHelper::serverProcessId()
{
    State &s = state();
    QMutexLocker lock(&s.serverMutex);
    return s.server.pid;
}

} // namespace imaging::standin
