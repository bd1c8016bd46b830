// A program that can start no thread more (its address space limited to what it holds, with
// less room than a thread's stack), asked for work off its window's thread: the work must still
// be done and its result come back. Says what came back, or nothing when it waits for ever.
//   threadless_helper work       work handed to OffThread
//   threadless_helper drawings   a picture load waiting for a metafile's drawings
#include "NoThreadMore.h"
#include "imaging/PictureLoads.h"
#include "imaging/standin/MetafileHelper.h"
#include "platform/OffThread.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

void say(const char *words)
{
    std::printf("%s\n", words);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QString();
    // A helper that draws nothing: the drawing is made, and refused, whichever thread makes it.
    imaging::standin::MetafileHelper::setProgram(QStringLiteral("/bin/false"));
    if (const char *why = limitToNoThreadMore()) {
        say(why);
        return 2;
    }
    if (mode == QLatin1String("work")) {
        OffThread reads;
        reads.start<int>(
            1, [] { return 42; },
            [](int r) {
                say(r == 42 ? "delivered" : "delivered wrong");
                QCoreApplication::quit();
            });
        return app.exec();
    }
    if (mode == QLatin1String("drawings")) {
        imaging::PictureLoads loads;
        const QByteArray metafile("\xd7\xcd\xc6\x9a not drawn yet", 18);
        loads.start(
            1, [&metafile] { return imaging::standin::MetafileHelper::draw(metafile, QSize(40, 30)); },
            [](const QImage &) {
                say("delivered");
                QCoreApplication::quit();
            });
        if (!loads.waiting(1)) {
            say("nothing waited for");
            return 2;
        }
        return app.exec();
    }
    say("no such mode");
    return 2;
}
