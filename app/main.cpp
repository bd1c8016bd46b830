#include "imaging/Metafiles.h"
#include "platform/AppPaths.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareProgram(app);
    // Logos drawn from metafiles once are not drawn again at the next start.
    imaging::keepMetafileDrawingsIn(AppPaths::file(QStringLiteral("cache/metafile")));

    const QString commandLine = MDIForm1::currentCommandLine();
    auto *splash = new FrmProses([commandLine] {
        if (!MDIForm1::launch(commandLine))
            QCoreApplication::quit();
    });
    splash->show();
    return app.exec();
}
