#pragma once

#include "students/PrintListService.h"

// The print list behind the entry form's Cetak: the custom-print form's `lv2`
// (touching it loads the form hidden) and the print setup opened from it.
class FormPrintList : public PrintListService
{
public:
    void clearPrintList() override;
    void addPrintListRow(const QString &nis, const QStringList &subItems) override;
    void showPrintSetup(QWidget *owner) override;

    // Installs it as the program's print list service.
    static void install();
};
