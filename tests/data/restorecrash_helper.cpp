// Restores two database files over the program's database in turn, without end,
// so that a test can kill it at any moment. Usage: program-folder a.db b.db
#include "data/BukaData.h"
#include "data/DatabaseRestore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    AppPaths::setProgramFolder(args.at(1));
    BukaData::OpenDatabaseFile();
    for (int round = 0;; ++round) {
        const QString source = args.at(2 + round % 2);
        std::printf("restoring %d\n", round);
        std::fflush(stdout);
        const Result<bool> done = DatabaseRestore::restoreDatabase(source);
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return 1;
        }
    }
}
