#include "shell/ProgramStart.h"

#include "platform/FileNumbers.h"
#include "platform/Translations.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramWindows.h"

#include <QApplication>

void prepareProgram(QApplication &app)
{
    useFileNumbers();
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    QApplication::setQuitOnLastWindowClosed(false); // the main window decides when the program ends
    QApplication::setWindowIcon(programIcon());
    useProgramLanguage(app); // Indonesian whatever the desktop's language
    registerProgramWindows();
}
