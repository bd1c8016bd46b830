#include "students/PrintListService.h"

#include "students/MemoryPrintList.h"

namespace {
std::unique_ptr<PrintListService> &current()
{
    static std::unique_ptr<PrintListService> service;
    return service;
}
} // namespace

PrintListService &PrintListService::instance()
{
    if (!current())
        current() = std::make_unique<MemoryPrintList>();
    return *current();
}

void PrintListService::install(std::unique_ptr<PrintListService> service)
{
    current() = std::move(service);
}
