#include "imaging/Metafiles.h"
#include "platform/AppPaths.h"
#include "platform/Translations.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramWindows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    QApplication::setQuitOnLastWindowClosed(false); // the main window decides when the program ends
    QApplication::setWindowIcon(programIcon());
    useProgramLanguage(app); // Indonesian whatever the desktop's language
    // Logos drawn from metafiles once are not drawn again at the next start.
    imaging::keepMetafileDrawingsIn(AppPaths::file(QStringLiteral("cache/metafile")));

    registerProgramWindows();

    const QString commandLine = MDIForm1::currentCommandLine();
    auto *splash = new FrmProses([commandLine] {
        if (!MDIForm1::launch(commandLine))
            QCoreApplication::quit();
    });
    splash->show();
    return app.exec();
}
