// The main window as the program starts it, for tst_ribbonatspi to drive through
// the accessibility bus: its argument is the program folder to run in. Links
// that the desktop would open are refused, so "Panduan" and "Aplikasi Lain"
// show their message box whatever the machine has installed. Each line "close"
// on the standard input closes every window but the main window, as a user
// closing the window a command opened.

#include "platform/AppPaths.h"
#include "platform/QtDialogs.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace {
class NoDesktopLinks : public QtDialogs
{
public:
    bool shellExecute(QWidget *, const ShellRequest &) override { return false; }
};

void closeOpenedWindows()
{
    // A modal window first: the ones under it wait for it.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<MDIForm1 *>(w))
            w->close();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    prepareProgram(app);
    Dialogs::install(std::make_unique<NoDesktopLinks>());
    if (!MDIForm1::launch(QStringLiteral("/admin")))
        return 3;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0); // the test has gone
            return;
        }
        closeOpenedWindows();
    });
    return app.exec();
}
