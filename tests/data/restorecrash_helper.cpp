// Replaces a database file by two others in turn, without end, so that a test can
// kill it at any moment. Usage:
//   restorecrash_helper restore program-folder a.db b.db   (restores over database/base.db)
//   restorecrash_helper backup target.db a.db b.db          (backs up over target.db)
// Before each round it prints "round <n>" and flushes, so the test can measure how
// long one round takes on the machine as it is loaded now.
#include "data/BukaData.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseRestore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const bool restore = args.at(1) == QLatin1String("restore");
    if (restore) {
        AppPaths::setProgramFolder(args.at(2));
        BukaData::OpenDatabaseFile();
    }
    for (int round = 0;; ++round) {
        const QString source = args.at(3 + round % 2);
        std::printf("round %d\n", round);
        std::fflush(stdout);
        const Result<bool> done =
            restore ? DatabaseRestore::restoreDatabase(source) : DatabaseFile::copyTo(source, args.at(2));
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return 1;
        }
    }
}
