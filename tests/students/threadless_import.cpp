// The Excel import's read in a program that can start no thread more (its address space limited
// to what it holds, with less room than a thread's stack): it must end, and tell the clerk.
// Prints whether the workbook was read, the rows listed, and the first message shown.
//   threadless_import WORKBOOK
#include "NoThreadMore.h"
#include "platform/ScriptedDialogs.h"
#include "students/Frmimport.h"
#include "students/StudentListModel.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    Frmimport form;
    if (const char *why = limitToNoThreadMore()) {
        std::printf("%s\n", why);
        return 2;
    }
    const bool read = form.readWorkbook(QString::fromLocal8Bit(argv[argc - 1]));
    const QList<MessageBoxRequest> messages = dialogs.messages();
    std::printf("%s %d\n%s\n", read ? "read" : "not read", int(form.rows()->count()),
                messages.isEmpty() ? "no word" : qPrintable(messages.first().text));
    return 0;
}
