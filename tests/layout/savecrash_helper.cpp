// Does one designer Save, or what the program's start does before anything reads the
// layout, and stops for good at a chosen point of the work, so that the test can kill it
// exactly there. Usage:
//   savecrash_helper save program-folder STOP
//   savecrash_helper start program-folder STOP
//
// save: the layout of the folder's database is loaded onto a fake designer, the pictures
// picked/logo.png (Logo 1), picked/bg990.jpg (front background) and picked/stempel.png
// (stamp) are picked, the logo is moved and resized, a card text changed, and Save runs.
// start: the database folder's clean-up, the database opened, a Save cut short finished
// or undone, the schema brought up to date (as the main window's load does).
//
// The points are CrashPoints' (tests/support/CrashPoints.h): the start of the work, every
// call that changes a file or a name, whoever makes it, and its end. At point number STOP
// the helper prints "stopped <n> <what>" and waits to be killed; when the work ends first
// it prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
//
// With SAVECRASH_NON_ATOMIC=1 in its environment, every rename instead copies the file
// over its destination in place, and a folder exchange takes three renames. Nothing but
// this helper reads that variable.
//
// Started as `savecrash_helper --serve`, it is a prepared server that forks a child
// for each run (CrashPoints::serve), so that a run costs no process start, and the
// Save's set-up (everything before its first point) is made there once.
#include "CrashPoints.h"
#include "FakeSurface.h"
#include "LayoutFixture.h"

#include "data/BukaData.h"
#include "data/DatabaseRestore.h"
#include "data/SchemaUpgrade.h"
#include "layout/LayoutSave.h"
#include "layout/SaveJournal.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// What a Save starts from, made in the server before the fork: the database opened
// and read, the layout loaded onto the fake designer, the pictures picked, the edits
// made. None of it writes, and every run of the test starts from the same folder, so
// the children share one set-up. It is made again whenever the folder's files differ
// from those it was made from, bytes or database file (the connection stays open:
// the test puts the files back where they lie, so the child's connection reads the
// database the run finds; the server never uses it after the set-up, so only one
// process at a time works through it).
struct PreparedSave
{
    QByteArray files;
    std::unique_ptr<FakeSurface> surface;
};
PreparedSave g_prepared;

// Every file the set-up reads, by name and bytes, and the database file's identity.
QByteArray filesOf(const QString &folder)
{
    QByteArray files;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(folder + QStringLiteral("/database/base.db")).constData(), &st) == 0)
        files += QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + '\n';
    for (const char *sub : {"/database", "/images", "/picked"}) {
        const QDir dir(folder + QLatin1String(sub));
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            QFile file(entry.filePath());
            files += QFile::encodeName(entry.filePath()) + '\n';
            files += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return files;
}

void prepare(int argc, char *argv[])
{
    if (argc != 4 || std::strcmp(argv[1], "save") != 0)
        return;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QByteArray files = filesOf(folder);
    if (g_prepared.surface && g_prepared.files == files)
        return;
    g_prepared.surface.reset();
    AppPaths::setProgramFolder(folder);
    if (!BukaData::OpenDatabaseFile())
        return;
    auto s = std::make_unique<FakeSurface>();
    LayoutFixture::loadAll(*s);
    using layout::PictureSlot;
    LayoutFixture::pickFile(s->pickedPictures(), PictureSlot::Logo, folder + QStringLiteral("/picked/logo.png"));
    LayoutFixture::pickFile(s->pickedPictures(), PictureSlot::Background1,
                            folder + QStringLiteral("/picked/bg990.jpg"));
    LayoutFixture::pickFile(s->pickedPictures(), PictureSlot::Stamp, folder + QStringLiteral("/picked/stempel.png"));
    s->logo().setGeometry(s->logo().left() + 30, s->logo().top() + 40, s->logo().width() + 150,
                          s->logo().height() + 60);
    s->text1(0).setText(s->text1(0).text() + QStringLiteral(" baru"));
    g_prepared.files = std::move(files);
    g_prepared.surface = std::move(s);
}

int work(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool save = args.value(1) == QLatin1String("save");
    bool stopOk = false;
    const long stop = args.value(3).toLong(&stopOk);
    if (args.size() != 4 || !stopOk || (!save && args.at(1) != QLatin1String("start")))
        return 2;
    const bool nonAtomic = qEnvironmentVariableIntValue("SAVECRASH_NON_ATOMIC") == 1;
    const QString folder = args.at(2);
    AppPaths::setProgramFolder(folder);

    if (!save) {
        CrashPoints::begin(stop, nonAtomic);
        // As MDIForm1::MDIForm_Load.
        DatabaseRestore::removeLeftovers();
        BukaData::OpenDatabaseFile();
        const SaveJournal::Repair repair = SaveJournal::finishInterruptedSave();
        SchemaUpgrade::TambahField(BukaData::db());
        SchemaUpgrade::TambahField2(BukaData::db());
        SchemaUpgrade::addMissingFromSchema(BukaData::db());
        const long points = CrashPoints::end();
        if (repair == SaveJournal::Repair::Unresolved) {
            std::fprintf(stderr, "the interrupted Save was left unresolved\n");
            return 1;
        }
        char line[64];
        std::snprintf(line, sizeof line, "finished %ld\n", points);
        CrashPoints::say(line);
        return 0;
    }

    if (!g_prepared.surface)
        return 1;
    CrashPoints::begin(stop, nonAtomic);
    const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(*g_prepared.surface);
    return CrashPoints::finish(!outcome.ok() ? qPrintable(outcome.message()) : nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    // No fonts: the fake designer's labels of the shipped layout never size themselves.
    QCoreApplication app(argc, argv);
    // The picture plugins loaded once, here, not again in each forked run.
    QImageReader::supportedImageFormats();
    return CrashPoints::serve(argc, argv, work, prepare);
}
