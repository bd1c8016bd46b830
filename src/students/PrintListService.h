#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// What the entry form's Cetak needs of the printing windows: the print list
// (the custom-print form's `lv2`) and the print-setup dialog that prints from it.
// The printing code installs its implementation at start-up; until then a
// default (MemoryPrintList) keeps the rows in memory and shows nothing.
class PrintListService
{
public:
    virtual ~PrintListService() = default;

    // Empties the print list (the first use loads the custom-print form hidden).
    virtual void clearPrintList() = 0;
    // Appends one row: item text = NIS, `subItems` 1 to 9 = nisn, nama, ttl,
    // agama, kelamin, alamat, kelas, data1, kelas2.
    virtual void addPrintListRow(const QString &nis, const QStringList &subItems) = 0;
    // Shows the print-setup dialog modally, owned by `owner`; it prints from the
    // print list and returns when closed.
    virtual void showPrintSetup(QWidget *owner) = 0;

    static PrintListService &instance();
    // Replaces the service; nullptr restores the default.
    static void install(std::unique_ptr<PrintListService> service);
};
