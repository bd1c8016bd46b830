/*
 * Gives the default print-list service a print-setup request that does nothing.
 */
#include "students/MemoryPrintList.h"

void MemoryPrintList::showPrintSetup(QWidget *) {}
