#include "students/MemoryPrintList.h"

void MemoryPrintList::clearPrintList()
{
    m_rows.clear();
}

void MemoryPrintList::addPrintListRow(const QString &nis, const QStringList &subItems)
{
    m_rows.append({nis, subItems});
}

void MemoryPrintList::showPrintSetup(QWidget *)
{
}
