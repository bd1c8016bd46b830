#pragma once

#include "students/PrintListService.h"

// The program's print list service: using the print list loads the
// custom-print form hidden (which shows it as `lv2`), and the print setup is
// the one that form opens.
class FormPrintList : public PrintListService
{
public:
    void showPrintSetup(QWidget *owner) override;

    // Installs it as the program's print list service.
    static void install();

protected:
    void prepare() override;
};
