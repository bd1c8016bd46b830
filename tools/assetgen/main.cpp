// Build-time tool: lays out the program folder beside the executable.

#include "AssetGenerator.h"

#include "platform/FileNumbers.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Reads four required options naming the program folder, the schema script, the guide text and the
// record file, then hands their values to AssetGenerator and runs it. Each note the generator
// collects is printed, and the exit code is 0 when the run succeeds, 1 when it fails and 2 when an
// option is missing.
int main(int argc, char *argv[])
{
    useFileNumbers();
    // A GUI application object rather than a core one, because laying out the guide's text needs
    // font support.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("assetgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes Zelvano's database, pictures and user guide."));
    parser.addHelpOption();
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption schema(QStringLiteral("schema"), QStringLiteral("The schema script."),
                                    QStringLiteral("file"));
    const QCommandLineOption guide(QStringLiteral("guide"), QStringLiteral("The user guide text."),
                                   QStringLiteral("file"));
    const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("Where to remember what was written."),
                                    QStringLiteral("file"));
    parser.addOptions({programDir, schema, guide, record});
    // Exits on its own for --help or an unknown option.
    parser.process(app);
    // QCommandLineParser has no required options, so each one is checked here, e.g. "assetgen:
    // --schema is required".
    for (const QCommandLineOption &o : {programDir, schema, guide, record}) {
        if (!parser.isSet(o)) {
            std::fprintf(stderr, "assetgen: --%s is required\n", qPrintable(o.names().constFirst()));
            return 2;
        }
    }

    AssetGenerator generator(
        {parser.value(programDir), parser.value(schema), parser.value(guide), parser.value(record)});
    const bool ok = generator.run();
    // Notes are printed even after a failed run, so any explanation appears before the exit code
    // 1.
    for (const QString &note : generator.notes())
        std::printf("assetgen: %s\n", qPrintable(note));
    return ok ? 0 : 1;
}
