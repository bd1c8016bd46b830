#include "imaging/Metafiles.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/WriteLimit.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // A save past the file size this process may write fails and says so; it never ends the program.
    ignoreFileSizeSignal();
    // Every thread allocates from the one arena; glibc reads the limit when a thread first
    // needs an arena, so it is set before any thread starts. By default each thread gets an
    // arena of its own and keeps what a decode frees there for that thread's next allocation:
    // the card photo workers held a large photo's worth each (420 MB for fifty 16 MP
    // progressive photos, against 64 MB in one arena). The tests' main sets the same.
    mallopt(M_ARENA_MAX, 1);
    QApplication app(argc, argv);
    prepareProgram(app);

    const QString commandLine = MDIForm1::currentCommandLine();
    // A second copy on the same program folder would write over the first one's work.
    QString refusal;
    if (!claimProgramFolder(commandLine, &refusal)) {
        MsgBox(refusal, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle());
        return 1;
    }
    // Logos drawn from metafiles once are not drawn again at the next start.
    imaging::keepMetafileDrawingsIn(AppPaths::file(QStringLiteral("cache/metafile")));

    auto *splash = new FrmProses([commandLine] {
        if (!MDIForm1::launch(commandLine))
            QCoreApplication::quit();
    });
    splash->show();
    return app.exec();
}
