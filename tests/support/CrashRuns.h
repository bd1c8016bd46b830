#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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
