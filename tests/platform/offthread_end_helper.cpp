// A program whose work off the window's thread never ends, and is given up: it must still end.
// Says whether the busy cursor went when the work was given up.
#include "platform/OffThread.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <semaphore>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Never released, and never destroyed: the work waits on it to the process's end.
    auto *never = new std::binary_semaphore(0);
    OffThread reads;
    bool delivered = false;
    reads.start<int>(
        1,
        [never] {
            never->acquire();
            return 0;
        },
        [&delivered](int) { delivered = true; });
    reads.abandon(1);
    const bool idle = !QGuiApplication::overrideCursor() && !reads.running(1);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = app.exec();
    std::printf("%s\n", idle && !delivered ? "given up" : "still waited for");
    std::fflush(stdout);
    return status;
}
