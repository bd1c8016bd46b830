#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Runs of a crash test's helper process (one that stops at numbered points, see
// CrashPoints.h), from inside a QtTest function.
namespace CrashRuns {

// Far more points than any helper's work has: one that never finishes.
constexpr int kMaxPoints = 2000;

// Runs `program` with `arguments` and `stop` after them until it stops at point
// `stop`, where it is killed (SIGKILL), or finishes. Gives the helper's line
// ("stopped <n> <what>" or "finished <points>"), or an empty one after a failure
// already reported to the running test.
//
// A helper whose main ends in CrashPoints::serve is started once for each
// environment, as a prepared server, and each run is a child it forks: a run costs
// a fork, not a process start with its libraries and set-up. Any other helper is
// started once a run.
QByteArray runTo(const QString &program, const QStringList &arguments, int stop,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Runs `program` with `arguments` once through the whole work, pausing at each of its
// points (CrashPoints::kPauseAtEach): `atPoint` gets the line a kill there gives
// ("stopped <n> <what>") while the helper waits there, the call of that point not
// made yet, so that the files are as a kill at that point leaves them; the run goes
// on when it returns true and is killed when it returns false. Gives the helper's
// last line ("finished <points>"), or an empty one after a failure already reported
// to the running test. Only for a helper whose main ends in CrashPoints::serve.
QByteArray runPausing(const QString &program, const QStringList &arguments,
                      const std::function<bool(const QByteArray &line)> &atPoint,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Every name, byte, hard link and modification time of some folders, kept in memory
// and put back there on demand: the files as a kill left them, looked at later.
class FolderSnapshot
{
public:
    // What `folders` (absolute paths, each outside the others) hold now; a folder that
    // cannot be read fails the running test.
    explicit FolderSnapshot(const QStringList &folders);
    ~FolderSnapshot();
    FolderSnapshot(FolderSnapshot &&) noexcept;
    FolderSnapshot &operator=(FolderSnapshot &&) noexcept;
    // Makes each folder hold exactly what it held: every other name removed, each file
    // written over the one of its name where it lies (unless that one is a link of
    // another name), the links made again, the modification times set back. False when
    // it cannot, a name that cannot be written failing the running test.
    bool putBack() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Makes `to` hold exactly what `from` holds, hidden files included: each file
// written over the one of its name where it lies (the same file stays, so that a
// helper's server that keeps it open reads what the test put back), every other
// name removed. False when it cannot, a file that cannot be written failing the
// running test.
bool restoreFolder(const QString &from, const QString &to);

// How many helper processes this test program started, and how many runs it made.
int helperStarts();
int runs();

} // namespace CrashRuns
