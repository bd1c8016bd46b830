// Replaces a database file by another once, or runs the program's start-up clean-up of
// the database folder once, and stops for good at a chosen point of the work, so that
// the test can kill it exactly there. Usage:
//   restorecrash_helper restore program-folder source.db STOP   (restores over database/base.db)
//   restorecrash_helper backup target.db source.db STOP          (backs up over target.db)
//   restorecrash_helper start program-folder STOP                (what the next start does first)
//
// The points are CrashPoints' (tests/support/CrashPoints.h): the start of the work, every
// call that changes a file or a name, whoever makes it, and its end. At point number STOP
// the helper prints "stopped <n> <what>" and waits to be killed; when the work ends first
// it prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
//
// With RESTORECRASH_NON_ATOMIC=1 in its environment, every rename instead copies the
// file over its destination in place, and a folder exchange takes three renames: the
// torn replacements the test exists to catch.
// Nothing but this helper reads that variable.
//
// Started as `restorecrash_helper --serve`, it is a prepared server that forks a
// child for each run (CrashPoints::serve), so that a run costs no process start.
#include "CrashPoints.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseRestore.h"
#include "data/HeldFile.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>

namespace {

int work(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString mode = args.value(1);
    const int expected = mode == QLatin1String("start") ? 4 : 5;
    bool stopOk = false;
    const long stop = args.value(expected - 1).toLong(&stopOk);
    if (args.size() != expected || !stopOk)
        return 2;
    const bool nonAtomic = qEnvironmentVariableIntValue("RESTORECRASH_NON_ATOMIC") == 1;
    if (mode != QLatin1String("backup"))
        AppPaths::setProgramFolder(args.at(2));
    if (mode == QLatin1String("restore") && !BukaData::OpenDatabaseFile())
        return 1;

    Result<bool> done = true;
    CrashPoints::begin(stop, nonAtomic);
    if (mode == QLatin1String("restore")) {
        const HeldFile source(::open(QFile::encodeName(args.at(3)).constData(), O_RDONLY | O_CLOEXEC), args.at(3));
        done = DatabaseRestore::restoreDatabase(source);
    } else if (mode == QLatin1String("backup")) {
        done = DatabaseFile::copyTo(args.at(3), args.at(2));
    } else {
        // As the main window's load: the clean-up, then the database opened and read.
        DatabaseRestore::removeLeftovers();
        if (BukaData::OpenDatabaseFile())
            BukaData::db().openRecordset(QStringLiteral("select count(*) from sqlite_master"));
    }
    return CrashPoints::finish(!done ? qPrintable(done.message()) : nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return CrashPoints::serve(argc, argv, work);
}
