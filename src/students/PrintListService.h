#pragma once

#include "students/PrintQueue.h"

#include <memory>

class QWidget;

// The program's print list and the print-setup dialog that prints from it. The
// entry form's Cetak, print by class and the custom-print form fill the list;
// the print setup builds its print request from it. The printing code installs
// its implementation at start-up; until then a default (MemoryPrintList) keeps
// the list and shows nothing.
class PrintListService
{
public:
    virtual ~PrintListService() = default;

    // The print list, made ready for use first (the program's service loads the
    // custom-print form hidden, which empties the list when it was not loaded).
    PrintQueue &queue();
    // The print list as it stands, made ready for nothing: for the form that
    // shows it, which is what making it ready loads.
    PrintQueue &queueAsItStands() { return m_queue; }

    // Shows the print-setup dialog modally, owned by `owner`; it prints from the
    // print list and returns when closed.
    virtual void showPrintSetup(QWidget *owner) = 0;

    static PrintListService &instance();
    // Replaces the service; nullptr restores the default.
    static void install(std::unique_ptr<PrintListService> service);

protected:
    virtual void prepare() {}

private:
    PrintQueue m_queue;
};
