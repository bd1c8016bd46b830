#include "imaging/Metafiles.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
