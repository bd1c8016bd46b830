#include "printing/FormPrintList.h"

#include "printing/FrmKenaikanKelas.h"

void FormPrintList::clearPrintList()
{
    FrmKenaikanKelas::printList()->clearPrintList();
}

void FormPrintList::addPrintListRow(const QString &nis, const QStringList &subItems)
{
    FrmKenaikanKelas::printList()->addPrintListRow(nis, subItems);
}

void FormPrintList::showPrintSetup(QWidget *owner)
{
    FrmKenaikanKelas::openPrintSetup(owner);
}

void FormPrintList::install()
{
    PrintListService::install(std::make_unique<FormPrintList>());
}
