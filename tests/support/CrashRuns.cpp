/*
 * Drives a crash test's helper processes from a QtTest function, and saves and restores the
 * folders they write. runTo and runPausing both ask Servers::instance for a helper kept running
 * with "--serve", one per program and environment until the application ends; they write it one
 * request line and read its answers through readLineOf. When no server can be had, runTo starts
 * the helper alone for the run. FolderSnapshot captures folders into a flat list of Entry through
 * collect, and putBack clears with clearFor, then writes, links and sets times; restoreFolder
 * copies one folder over another with Qt. Failures go to the running test through QTest::qFail,
 * and the callers get an empty line or false.
 */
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
#include <unordered_map>
#include <vector>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CrashRuns {

namespace {

// Every process start, whether server or lone helper, is counted right after start(), even one
// that then fails to start; g_runs counts each call of runTo and runPausing, failed ones included.
int g_starts = 0;
int g_runs = 0;

// Only against a hang: a run is one short process.
constexpr int kHangMs = 120000;

// Waits until a whole line is buffered or the process has stopped running, then gives that line
// without its end. After the process ended without a full line, it gives whatever was left,
// possibly empty, which matches none of the answers the callers accept, so they fail the test.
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
    // Closing a server's input ends the loop of CrashPoints::serve, so it returns; it is killed
    // only if it has not ended within kHangMs. Null entries are helpers that proved to be no
    // server.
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
        // Program and variables joined by line ends: runs with the same program and the same list
        // of variables share one server.
        const QString key = program + QLatin1Char('\n') + environment.toStringList().join(QLatin1Char('\n'));
        auto found = m_servers.find(key);
        // A stored null is a helper that did not answer "ready": it is never tried as a server
        // again, so runTo runs it alone each time. A stored server that has stopped, such as one
        // runPausing ended, is replaced by a fresh start under the same key.
        if (found != m_servers.end() && (!found->get() || found->get()->state() == QProcess::Running))
            return found->get();
        auto server = std::make_shared<QProcess>();
        server->setProgram(program);
        server->setArguments({QStringLiteral("--serve")});
        // Every symbol bound once in the server, not again in each child it forks.
        QProcessEnvironment serverEnvironment = environment;
        serverEnvironment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
        server->setProcessEnvironment(serverEnvironment);
        // The helper's standard error goes straight to the test's own; only standard output is
        // read, as answers.
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start();
        ++g_starts;
        // Not stored, so the next run tries to start the server again.
        if (!server->waitForStarted(kHangMs))
            return nullptr;
        // A serving helper first prints "ready"; any other first line marks it as no server, and a
        // null is kept for the key after it ends.
        if (readLineOf(*server) != "ready") {
            server->waitForFinished(kHangMs);
            server.reset();
        }
        m_servers.insert(key, server);
        return server.get();
    }

    // Parented to the application, so its destructor ends the servers when the application is
    // destroyed; the QPointer is then null. Before an application exists, none is made and every
    // run goes alone.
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

// The stop goes after the arguments, as in requestOf. A "stopped" line means the helper waits at
// its point and must die of the kill (CrashExit). A helper that exited on its own first counts as
// a failure, as does any other line, or any exit that is not normal with code 0.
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

// A run's request to a server: its arguments, each ended by a tab; empty (the running
// test failed) when an argument cannot be sent so.
QByteArray requestOf(const QStringList &arguments, long stop)
{
    QByteArray request;
    for (const QString &argument : arguments + QStringList{QString::number(stop)}) {
        if (argument.contains(QLatin1Char('\t')) || argument.contains(QLatin1Char('\n'))) {
            QTest::qFail("a helper's argument holds a tab or a line end", __FILE__, __LINE__);
            return {};
        }
        request += argument.toLocal8Bit() + '\t';
    }
    return request + '\n';
}

// The same value as CrashPoints::kPauseAtEach, in the helpers' own library.
constexpr long kPauseAtEach = -2;

} // namespace

QByteArray runTo(const QString &program, const QStringList &arguments, int stop, const QProcessEnvironment &environment)
{
    ++g_runs;
    Servers *servers = Servers::instance();
    QProcess *server = servers ? servers->serverFor(program, environment) : nullptr;
    if (!server)
        return runAlone(program, arguments, stop, environment);

    // Empty means qFail was already called in requestOf.
    const QByteArray request = requestOf(arguments, stop);
    if (request.isEmpty())
        return {};
    server->write(request);
    const QByteArray line = readLineOf(*server);
    // Anything else, such as "failed <status> <line>" or an empty line from a server that died,
    // fails the test. The server stays for the next run.
    if (line.startsWith("stopped ") || line.startsWith("finished "))
        return line;
    QTest::qFail(qPrintable(QStringLiteral("the helper failed: '%1'").arg(QString::fromLatin1(line))), __FILE__,
                 __LINE__);
    return {};
}

QByteArray runPausing(const QString &program, const QStringList &arguments,
                      const std::function<bool(const QByteArray &line)> &atPoint,
                      const QProcessEnvironment &environment)
{
    ++g_runs;
    Servers *servers = Servers::instance();
    QProcess *server = servers ? servers->serverFor(program, environment) : nullptr;
    if (!server) {
        QTest::qFail("the helper is no prepared server: it cannot pause", __FILE__, __LINE__);
        return {};
    }
    // The server answers each pause with a "paused" line and waits for "go" before the child makes
    // that point's call.
    const QByteArray request = requestOf(arguments, kPauseAtEach);
    if (request.isEmpty())
        return {};
    server->write(request);
    for (;;) {
        const QByteArray line = readLineOf(*server);
        if (!line.startsWith("paused ")) {
            if (line.startsWith("finished "))
                return line;
            QTest::qFail(qPrintable(QStringLiteral("the helper failed: '%1'").arg(QString::fromLatin1(line))), __FILE__,
                         __LINE__);
            return {};
        }
        // As a kill there would have it said.
        if (!atPoint("stopped " + line.mid(int(sizeof "paused ") - 1))) {
            // Anything but "go" ends the run and the server with it; the next run starts another.
            server->write("stop\n");
            server->closeWriteChannel();
            if (!server->waitForFinished(kHangMs))
                server->kill();
            // Empty without failing the test: the caller chose to stop here.
            return {};
        }
        server->write("go\n");
    }
}

namespace {

// A name under a snapshot's folder: a folder, a file or a symbolic link.
struct Entry
{
    // The full path, the snapshot folder it lies in first.
    QByteArray path;
    char kind = 'f';  // 'd', 'f', 'l'
    QByteArray bytes; // a file's contents, a link's target
    // Permission bits only (st_mode & 07777).
    mode_t mode = 0644;
    timespec modified{};
    // An index into the entries list. putBack makes this name as a hard link to that one instead
    // of writing bytes.
    qsizetype linkOf = -1; // another name of the same file, earlier in the list
};

// Reads errno for the reason, so it must come before any other call that could change errno;
// always false, so callers return it directly.
bool failWith(const char *what, const QByteArray &path)
{
    QTest::qFail(qPrintable(QStringLiteral("%1 %2: %3")
                                .arg(QLatin1String(what), QString::fromLocal8Bit(path),
                                     QString::fromLocal8Bit(std::strerror(errno)))),
                 __FILE__, __LINE__);
    return false;
}

bool readWhole(const QByteArray &path, QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Read in one piece of the file's size (a file that grows is read to its end).
    struct stat st
    {
    };
    // One byte more than the size, so a file that has not grown ends in the second read, which
    // gives 0: a 10-byte file reads 10 into 11 bytes, then 0. A failed fstat starts from 1 byte,
    // and the buffer doubles whenever it fills.
    qsizetype size = ::fstat(fd, &st) == 0 ? qsizetype(st.st_size) : 0;
    bytes = QByteArray(size + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    return true;
}

bool writeWhole(const QByteArray &path, const QByteArray &bytes, mode_t mode)
{
    // O_TRUNC keeps an existing file's inode, so a process holding it open sees the new bytes.
    // fchmod sets the mode, because open applies it only on creation and under the umask.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += n;
    }
    const bool ok = ::fchmod(fd, mode) == 0;
    // A write error can first show at close, so its result counts.
    return ::close(fd) == 0 && ok;
}

struct InodeHash
{
    size_t operator()(const std::pair<dev_t, ino_t> &key) const
    {
        // Only spreads device and inode over the buckets; equality still compares the whole pair.
        return std::hash<quint64>()(quint64(key.first) * 1000003u ^ quint64(key.second));
    }
};

// The names in `folder`, without "." and ".."; false (errno set) when it cannot be read.
bool namesIn(const QByteArray &folder, std::vector<QByteArray> &names)
{
    // Appends to `names` without clearing it, in readdir's order, unsorted.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    return true;
}

// Every name under `folder`, folders before what they hold.
bool collect(const QByteArray &folder, std::vector<Entry> &entries,
             std::unordered_map<std::pair<dev_t, ino_t>, qsizetype, InodeHash> &files)
{
    // A folder's entry is pushed before the names it holds, so walking the list in order makes
    // every folder before its contents. The `files` map is shared across all snapshot folders, so
    // hard links between them are found too. Only files with more than one name enter it.
    std::vector<QByteArray> names;
    if (!namesIn(folder, names))
        return failWith("cannot read the folder", folder);
    for (const QByteArray &name : names) {
        Entry entry;
        entry.path = folder + '/' + name;
        struct stat st
        {
        };
        if (::lstat(entry.path.constData(), &st) != 0)
            return failWith("cannot look at", entry.path);
        entry.mode = st.st_mode & 07777;
        entry.modified = st.st_mtim;
        if (S_ISDIR(st.st_mode)) {
            entry.kind = 'd';
            const QByteArray path = entry.path; // the list grows under it
            entries.push_back(std::move(entry));
            if (!collect(path, entries, files))
                return false;
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            entry.kind = 'l';
            char target[4096];
            // readlink writes no terminator; n is the target's length.
            const ssize_t n = ::readlink(entry.path.constData(), target, sizeof target);
            if (n < 0)
                return failWith("cannot read the link", entry.path);
            entry.bytes = QByteArray(target, n);
        } else if (S_ISREG(st.st_mode)) {
            if (st.st_nlink > 1) {
                // Stores the index this entry is about to get; a later name of the same inode
                // finds it and only points at it.
                const auto [found, isNew] = files.try_emplace({st.st_dev, st.st_ino}, qsizetype(entries.size()));
                if (!isNew)
                    entry.linkOf = found->second;
            }
            if (entry.linkOf < 0 && !readWhole(entry.path, entry.bytes))
                return failWith("cannot read", entry.path);
        } else {
            // Sets errno so the message has a reason: sockets, pipes and devices are refused.
            errno = EINVAL;
            return failWith("neither a folder, a file nor a link:", entry.path);
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool removeTree(const QByteArray &path)
{
    struct stat st
    {
    };
    // lstat, so a link is unlinked and never followed; an absent path counts as removed.
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0;
    std::vector<QByteArray> names;
    // A folder that cannot be listed still gets rmdir, which fails unless it is empty.
    if (namesIn(path, names)) {
        for (const QByteArray &name : names) {
            if (!removeTree(path + '/' + name))
                return false;
        }
    }
    return ::rmdir(path.constData()) == 0;
}

// Out of `folder`: every name the snapshot has not, or has as another kind, every
// link, and every file that is one name of several (written over in place, it would
// change the others).
bool clearFor(const QByteArray &folder, const QHash<QByteArray, const Entry *> &wanted)
{
    std::vector<QByteArray> names;
    if (!namesIn(folder, names))
        return errno == ENOENT || failWith("cannot read the folder", folder);
    for (const QByteArray &name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0)
            return failWith("cannot look at", path);
        // Keys are built the same way collect built paths, so they match only if the snapshot's
        // folders were cleaned the same way (the constructor uses QDir::cleanPath).
        const Entry *entry = wanted.value(path);
        bool keep = false;
        if (entry && S_ISDIR(st.st_mode))
            keep = entry->kind == 'd';
        else if (entry && S_ISREG(st.st_mode))
            keep = entry->kind == 'f' && entry->linkOf < 0 && st.st_nlink == 1;
        if (keep && S_ISDIR(st.st_mode)) {
            if (!clearFor(path, wanted))
                return false;
        } else if (!keep && !removeTree(path)) {
            return failWith("cannot remove", path);
        }
    }
    return true;
}

} // namespace

struct FolderSnapshot::Data
{
    QList<QByteArray> folders;
    std::vector<Entry> entries;
};

// A folder that cannot be read stops the capture: the snapshot keeps what came before it, and the
// test has already failed.
FolderSnapshot::FolderSnapshot(const QStringList &folders) : d(std::make_unique<Data>())
{
    std::unordered_map<std::pair<dev_t, ino_t>, qsizetype, InodeHash> files;
    for (const QString &folder : folders) {
        d->folders << QFile::encodeName(QDir::cleanPath(folder));
        if (!collect(d->folders.last(), d->entries, files))
            return;
    }
}

FolderSnapshot::~FolderSnapshot() = default;
FolderSnapshot::FolderSnapshot(FolderSnapshot &&) noexcept = default;
FolderSnapshot &FolderSnapshot::operator=(FolderSnapshot &&) noexcept = default;

bool FolderSnapshot::putBack() const
{
    // Pointers into d->entries, which a const putBack does not change.
    QHash<QByteArray, const Entry *> wanted;
    wanted.reserve(qsizetype(d->entries.size()));
    for (const Entry &entry : d->entries)
        wanted.insert(entry.path, &entry);
    for (const QByteArray &folder : d->folders) {
        if (!QDir().mkpath(QFile::decodeName(folder)))
            return failWith("cannot make the folder", folder);
        // Cleared before anything is written, so no name of the wrong kind blocks a mkdir, symlink
        // or link.
        if (!clearFor(folder, wanted))
            return false;
    }
    // In collect's order: a folder comes before its contents, and the first name of a hard-linked
    // file comes before the names linked to it.
    for (const Entry &entry : d->entries) {
        switch (entry.kind) {
        case 'd':
            // EEXIST is a folder clearFor kept.
            if (::mkdir(entry.path.constData(), entry.mode) != 0 && errno != EEXIST)
                return failWith("cannot make the folder", entry.path);
            break;
        case 'l':
            // clearFor removed every link, so the name is free.
            if (::symlink(entry.bytes.constData(), entry.path.constData()) != 0)
                return failWith("cannot make the link", entry.path);
            break;
        default:
            if (entry.linkOf >= 0
                    ? ::link(d->entries[size_t(entry.linkOf)].path.constData(), entry.path.constData()) != 0
                    : !writeWhole(entry.path, entry.bytes, entry.mode))
                return failWith("cannot write", entry.path);
        }
    }
    // The times last: a file written, or a folder filled, after its time was set changes it.
    for (auto entry = d->entries.crbegin(); entry != d->entries.crend(); ++entry) {
        // UTIME_OMIT leaves access times alone. AT_SYMLINK_NOFOLLOW sets a link's own time, not
        // its target's. The reverse walk sets a folder's contents before the folder.
        const timespec times[2] = {{0, UTIME_OMIT}, entry->modified};
        if (::utimensat(AT_FDCWD, entry->path.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return failWith("cannot set the time of", entry->path);
    }
    return true;
}

// `from` and `to` must be given alike, without a trailing separator, since names are cut by
// length: with `from` "/a/x", "/a/x/f" gives "/f", written to `to` + "/f". A symbolic link in
// `from` counts as no folder, so it is written as a file.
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
        // A link in `to` is always removed, so no write goes through it to another place.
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
    // Writes report their failures through qFail, and those are seen here. This is also false when
    // the test had already failed before the call.
    return !QTest::currentTestFailed();
}

// Totals since the program began, never reset.
int helperStarts()
{
    return g_starts;
}

int runs()
{
    return g_runs;
}

} // namespace CrashRuns
