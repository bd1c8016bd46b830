#include "shell/ProgramWindows.h"

#include "designer/Form12.h"
#include "printing/FormPrintList.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/FrmPreviewKelas.h"
#include "reports/preview/PreviewWindow.h"
#include "shell/Frmbackup.h"
#include "shell/Frmrestore.h"
#include "shell/WindowRegistry.h"
#include "students/Form4.h"
#include "students/Frmcari.h"
#include "students/Frmimport.h"
#include "students/frmAggota.h"
#include "students/frmWebcame.h"

namespace {
// An entry form that is open lists the students of the database it loaded from:
// after a restore it is loaded afresh, and shown again when it was showing.
void reloadEntryForm()
{
    if (!frmAggota::isLoaded())
        return;
    frmAggota *form = frmAggota::instance();
    const bool wasVisible = form->isVisible();
    form->close();
    if (wasVisible)
        frmAggota::showForm();
}
} // namespace

void registerProgramWindows()
{
    // The entry form opens modeless, without owner, once; opening it again raises it.
    WindowRegistry::registerWindow(QStringLiteral("frmAggota"), [](QWidget *) { frmAggota::showForm(); });
    // The card designer opens modally over its owner, the main window.
    WindowRegistry::registerWindow(QStringLiteral("Form12"), [](QWidget *owner) { Form12::showModal(owner); });
    // The student list likewise: modeless, without owner, once.
    WindowRegistry::registerWindow(QStringLiteral("Frmcari"), [](QWidget *) { Frmcari::showForm(); });
    // The entry form's "Local webcame": the webcam window, modeless and without owner.
    frmAggota::setLocalWebcamOpener([] { frmWebcame::showWindow(); });
    // Card reports open in the preview window.
    reports::PreviewWindow::install();
    // The entry form's Cetak fills the custom-print form's print list and opens the print setup.
    FormPrintList::install();
    WindowRegistry::registerWindow(QStringLiteral("FrmKenaikanKelas"),
                                   [](QWidget *owner) { FrmKenaikanKelas::showForm(owner); });
    WindowRegistry::registerWindow(QStringLiteral("FrmPreviewKelas"), [](QWidget *owner) {
        FrmPreviewKelas window(owner);
        window.exec();
    });
    // The Excel import opens modally over the main window.
    WindowRegistry::registerWindow(QStringLiteral("Frmimport"), [](QWidget *owner) {
        Frmimport window(owner);
        window.exec();
    });
    // "Import Photo": the photo folder import, modal over the main window.
    WindowRegistry::registerWindow(QStringLiteral("Form4"), [](QWidget *owner) { Form4::showModal(owner); });
    WindowRegistry::registerWindow(QStringLiteral("Frmbackup"), [](QWidget *owner) {
        Frmbackup window(owner);
        window.exec();
    });
    WindowRegistry::registerWindow(QStringLiteral("Frmrestore"), [](QWidget *owner) {
        Frmrestore window(owner);
        bool restored = false;
        QObject::connect(&window, &Frmrestore::databaseRestored, &window, [&restored] { restored = true; });
        window.exec();
        // Reloaded once the restore window is gone, so the entry form can take the focus.
        if (restored)
            reloadEntryForm();
    });
}
