// The program as app/main.cpp starts it (splash, then the main window), for
// tst_keyboardwalk to work with keys alone over a display and the accessibility
// bus. Its arguments are the program folder and a PDF file: "Cetak" in the
// preview opens a stand-in print dialog (the system's would list the machine's
// printers) whose "Cetak" prints the cards into that file through the
// program's own print job, so nothing reaches a printer. The splash's bar
// steps as fast as the loop gives it instead of every 100 ms: it still shows
// and gives way to the main window, without the second of waiting each start
// would cost the walk.

#include "platform/AppPaths.h"
#include "platform/QtDialogs.h"
#include "platform/WindowKeys.h"
#include "reports/preview/PreviewWindow.h"
#include "shell/FrmProses.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramStart.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
class NoDesktopLinks : public QtDialogs
{
public:
    bool shellExecute(QWidget *, const ShellRequest &) override { return false; }
};

// A modal dialog in the place of the system's print dialog: Enter prints, Esc cancels.
reports::PrintOutcome printToFile(const reports::Document &document, QWidget *parent, const QString &pdf)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(QStringLiteral("Cetak"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Printer: file PDF"), &dialog));
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Cetak"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Batal"), &dialog);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(print, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    WindowKeys::serve(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {reports::PrintOutcome::Cancelled, QString()};
    reports::PrintChoice choice;
    choice.file = pdf;
    return reports::PreviewWindow::printChecked(document, choice, parent);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const QString pdf = QString::fromLocal8Bit(argv[2]);
    prepareProgram(app);
    Dialogs::install(std::make_unique<NoDesktopLinks>());
    reports::PreviewWindow::setPrintHandler(
        [pdf](const reports::Document &document, QWidget *parent) { return printToFile(document, parent, pdf); });

    auto *splash = new FrmProses([] {
        if (!MDIForm1::launch(QStringLiteral("/admin")))
            QCoreApplication::exit(3);
    });
    if (auto *steps = splash->findChild<QTimer *>(QStringLiteral("Timer1")))
        steps->setInterval(0);
    splash->show();
    return app.exec();
}
