// The Excel import's read in a program that can start no thread more (its address space limited
// to what it holds, with less room than a thread's stack): it must end, and tell the clerk.
// Prints whether the workbook was read, the rows listed, and the first message shown.
//   threadless_import WORKBOOK
#include "platform/ScriptedDialogs.h"
#include "students/Frmimport.h"
#include "students/StudentListModel.h"

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

long vmSizeKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    Frmimport form;
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(vmSizeKb() + 1024) * 1024;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    try {
        std::thread([] {}).join();
        std::printf("a thread still starts\n");
        return 2;
    } catch (const std::exception &) {
    }
    const bool read = form.readWorkbook(QString::fromLocal8Bit(argv[argc - 1]));
    const QList<MessageBoxRequest> messages = dialogs.messages();
    std::printf("%s %d\n%s\n", read ? "read" : "not read", int(form.rows()->count()),
                messages.isEmpty() ? "no word" : qPrintable(messages.first().text));
    return 0;
}
