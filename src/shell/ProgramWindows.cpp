#include "shell/ProgramWindows.h"

#include "shell/WindowRegistry.h"
#include "students/frmAggota.h"

void registerProgramWindows()
{
    // The entry form opens modeless, without owner, once; opening it again raises it.
    WindowRegistry::registerWindow(QStringLiteral("frmAggota"), [](QWidget *) { frmAggota::showForm(); });
}
