#pragma once

#include "students/PrintListService.h"

// The default service: the list lives here, the print-setup request does nothing.
class MemoryPrintList : public PrintListService
{
public:
    void showPrintSetup(QWidget *owner) override;
};
