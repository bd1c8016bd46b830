/*
 * Backs the print list service with the custom print form: preparing loads that form, and the
 * print setup is the one it opens.
 */
#include "printing/FormPrintList.h"

#include "printing/FrmKenaikanKelas.h"

void FormPrintList::prepare()
{
    FrmKenaikanKelas::instance();
}

void FormPrintList::showPrintSetup(QWidget *owner)
{
    FrmKenaikanKelas::openPrintSetup(owner);
}

void FormPrintList::install()
{
    PrintListService::install(std::make_unique<FormPrintList>());
}
