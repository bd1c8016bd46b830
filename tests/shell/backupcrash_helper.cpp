// Makes one whole backup (two passes and the dated name taken) of a program folder,
// or runs what the program's start does first about backups, and stops for good at a
// chosen point of the work, so that the test can kill it exactly there. Usage:
//   backupcrash_helper backup program-folder destination STOP
//   backupcrash_helper start program-folder STOP
//
// The backup is dated 2024-08-08 and goes into destination as the backup window puts it.
// The window makes ten passes; the first writes everything, and each later one does what
// the second does here (the database copied again, the other files found copied).
//
// The points are CrashPoints' (tests/support/CrashPoints.h): the start of the work, every
// call that changes a file or a name, whoever makes it, and its end. At point number STOP
// the helper prints "stopped <n> <what>" and waits to be killed; when the work ends first
// it prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
//
// With BACKUPCRASH_NON_ATOMIC=1 in its environment, every rename instead copies the
// file over its destination in place, and the exchange of the new backup's folder with
// the old one takes three renames. Nothing but this helper reads that variable.
#include "BackupPass.h"
#include "CrashPoints.h"

#include "platform/AppPaths.h"
#include "shell/backup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

int work(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool backingUp = args.value(1) == QLatin1String("backup");
    const int expected = backingUp ? 5 : 4;
    bool stopOk = false;
    const long stop = args.value(expected - 1).toLong(&stopOk);
    if (args.size() != expected || !stopOk || (!backingUp && args.at(1) != QLatin1String("start")))
        return 2;
    const bool nonAtomic = qEnvironmentVariableIntValue("BACKUPCRASH_NON_ATOMIC") == 1;
    AppPaths::setProgramFolder(args.at(2));

    std::optional<backup::Failure> failed;
    CrashPoints::begin(stop, nonAtomic);
    if (backingUp) {
        // As the backup window: what a killed backup left goes first, then the passes and the name.
        const QString destination = args.at(3) + QLatin1Char('/');
        const QDate date(2024, 8, 8);
        backup::removeUnfinished(destination);
        for (int pass = 1; pass <= 2 && !failed; ++pass)
            failed = backupPass(AppPaths::databasePath(), AppPaths::photosFolder(), AppPaths::imagesFolder(),
                                destination, date);
        if (!failed)
            failed = backup::finish(destination, date);
    } else {
        backup::removeUnfinished();
    }
    return CrashPoints::finish(failed ? qPrintable(backup::failureMessage(*failed)) : nullptr);
}

} // namespace

// Started as `--serve`, a prepared server that forks a child for each run
// (CrashPoints::serve), so that a run costs no process start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return CrashPoints::serve(argc, argv, work);
}
