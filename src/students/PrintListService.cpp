/*
 * Keeps the program's PrintListService in an Installable slot whose default is MemoryPrintList.
 * queue() lets the installed service prepare itself before handing out the shared list.
 */
#include "students/PrintListService.h"

#include "platform/Installable.h"
#include "students/MemoryPrintList.h"

namespace {
using Service = Installable<PrintListService, MemoryPrintList>;
} // namespace

PrintQueue &PrintListService::queue()
{
    // Runs the service's own preparation on each call before the list is returned;
    // queueAsItStands() skips it.
    prepare();
    return m_queue;
}

PrintListService &PrintListService::instance()
{
    return Service::instance();
}

void PrintListService::install(std::unique_ptr<PrintListService> service)
{
    Service::install(std::move(service));
}
