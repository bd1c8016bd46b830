// Opens one of the test and unreferenced forms on a real display, to look at it:
//   demo_forms <Frmkelamin | Formttd | Form1Test | frmtest> [--print <file.pdf>]
// The forms work on a copy of the program folder the build lays out, so nothing they
// do reaches it. With --print, frmtest prints its page into the PDF file once shown.
#include "data/BukaData.h"
#include "platform/AppPaths.h"
#include "unreferenced/Form1Test.h"
#include "unreferenced/Formttd.h"
#include "unreferenced/Frmkelamin.h"
#include "unreferenced/frmtest.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace {
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::map<QString, std::function<QWidget *()>> forms = {
        {QStringLiteral("Frmkelamin"), [] { return new Frmkelamin; }},
        {QStringLiteral("Formttd"), [] { return new Formttd; }},
        {QStringLiteral("Form1Test"), [] { return new Form1Test; }},
        {QStringLiteral("frmtest"), [] { return new frmtest; }},
    };
    QTextStream err(stderr);
    if (args.size() < 2 || !forms.count(args.at(1))) {
        err << "usage: demo_forms <form> [--print <file.pdf>]; forms:";
        for (const auto &form : forms)
            err << ' ' << form.first;
        err << Qt::endl;
        return 2;
    }

    QTemporaryDir folder;
    if (!folder.isValid() || !copyFolder(QStringLiteral(ZELVANO_PROGRAM_DIR), folder.path())) {
        err << "cannot copy the program folder " << ZELVANO_PROGRAM_DIR << Qt::endl;
        return 1;
    }
    AppPaths::setProgramFolder(folder.path());
    BukaData::OpenDatabaseFile();

    std::unique_ptr<QWidget> form(forms.at(args.at(1))());
    form->show();

    const qsizetype print = args.indexOf(QStringLiteral("--print"));
    if (print > 0 && print + 1 < args.size() && args.at(1) == QLatin1String("frmtest")) {
        const QString pdf = args.at(print + 1);
        frmtest::setPrinterFactory([pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        QTimer::singleShot(500, form.get(),
                           [&form] { form->findChild<QPushButton *>(QStringLiteral("Command1"))->click(); });
    }
    return app.exec();
}
