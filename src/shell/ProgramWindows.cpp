#include "shell/ProgramWindows.h"

#include "designer/Form12.h"
#include "shell/WindowRegistry.h"
#include "students/frmAggota.h"

void registerProgramWindows()
{
    // The entry form opens modeless, without owner, once; opening it again raises it.
    WindowRegistry::registerWindow(QStringLiteral("frmAggota"), [](QWidget *) { frmAggota::showForm(); });
    // The card designer opens modally over its owner, the main window.
    WindowRegistry::registerWindow(QStringLiteral("Form12"), [](QWidget *owner) { Form12::showModal(owner); });
}
