// Stores three new students as the Excel import does (one transaction), one of them over
// an orphan photo file, or runs what the program's start does first about photos set
// aside, and stops for good at a chosen point of the work, so that the test can kill it
// exactly there. Usage:
//   importcrash_helper import program-folder STOP
//   importcrash_helper start program-folder STOP
//
// The students are 4100000001, 4100000005 (photos/4100000005.jpg is there already, left
// by nobody the register holds) and 4100000007.
//
// The points are CrashPoints' (tests/support/CrashPoints.h): the start of the work, every
// call that changes a file or a name, whoever makes it, and its end. At point number STOP
// the helper prints "stopped <n> <what>" and waits to be killed; when the work ends first
// it prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
#include "CrashPoints.h"

#include "data/BukaData.h"
#include "platform/AppPaths.h"
#include "students/StudentStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int work(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool importing = args.value(1) == QLatin1String("import");
    bool stopOk = false;
    const long stop = args.value(3).toLong(&stopOk);
    if (args.size() != 4 || !stopOk || (!importing && args.at(1) != QLatin1String("start")))
        return 2;
    AppPaths::setProgramFolder(args.at(2));

    Result<bool> done = true;
    if (importing) {
        if (!BukaData::OpenDatabaseFile())
            return 1;
        CrashPoints::begin(stop, false);
        StudentBatch batch(BukaData::db());
        for (const char *nis : {"4100000001", "4100000005", "4100000007"}) {
            Student student;
            student.setValue(QStringLiteral("NIS"), QLatin1String(nis));
            student.setValue(QStringLiteral("nama"), QStringLiteral("Siswa ") + QLatin1String(nis));
            if (const StoreOutcome added = batch.add(student); !added.done())
                done = Result<bool>::failure(StudentStore::describe(added));
        }
        if (done)
            done = batch.commit();
    } else {
        CrashPoints::begin(stop, false);
        // As the main window's load: the database opened, then the photos set aside.
        if (!BukaData::OpenDatabaseFile() || !StudentStore::putBackPhotosAside(BukaData::db()))
            done = Result<bool>::failure(QStringLiteral("the photos set aside were not put back"));
    }
    return CrashPoints::finish(!done ? qPrintable(done.message()) : nullptr);
}

} // namespace

// Started as `--serve`, a prepared server that forks a child for each run
// (CrashPoints::serve), so that a run costs no process start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return CrashPoints::serve(argc, argv, work);
}
