// Starts as the program starts as far as the one-copy lock goes: claims the
// program folder given first with the command line given second, says "open" or
// "refused" (with the message) on its standard output, and holds what it claimed
// until its standard input closes.
#include "platform/AppPaths.h"
#include "shell/ProgramStart.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const QString commandLine = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QString refusal;
    if (!claimProgramFolder(commandLine, &refusal)) {
        std::printf("refused\n%s\n", refusal.toUtf8().constData());
        return 3;
    }
    std::printf("open\n");
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}
