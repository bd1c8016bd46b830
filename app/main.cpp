#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareProgram(app);

    const QString commandLine = MDIForm1::currentCommandLine();
    auto *splash = new FrmProses([commandLine] {
        if (!MDIForm1::launch(commandLine))
            QCoreApplication::quit();
    });
    splash->show();
    return app.exec();
}
