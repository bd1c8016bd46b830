// How long the student windows go without answering while a picture is read: the paste of a
// phone's photo in Entry Data as a photo viewer offers it (a 24 MP PNG), and the photo folder
// import of 50 phone photos, 108 MP ones among them. A WindowProbe asks the window's thread to
// answer every 20 ms; the figure is the longest stretch without an answer, beside the whole
// step's wall time. Not a test: run it by hand, on a display or offscreen.
//
//   bench_picture_window [--pictures FOLDER] [--rounds N] [--only paste|import] [--from-other-program]
//                        [--owner CLIPBOARD_OWNER] [--linger MS] [--screenshots FOLDER]
//
// FOLDER keeps the photos it makes between runs (made when missing; the 108 MP one takes a
// while). --from-other-program (on an X display only) has a second copy of this program own the
// clipboard, as a photo viewer does, so that the paste also pays for the clipboard's transfer;
// --owner has tests/support/clipboard_owner own it instead, a program of plain Xlib that sends
// the photo in pieces of 64 kB. --linger keeps each window open that long after its step, for a
// look at it on a display; --screenshots saves the screen while the first paste is under way
// and once its picture has come (paste-during.png, paste-after.png).
#include "HostileFixtures.h"
#include "TestFolder.h"
#include "WindowProbe.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/AlphaImgCtl.h"
#include "students/Form4.h"
#include "students/frmAggota.h"

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int waitLimitMs = 600000;

struct Photo
{
    const char *file;
    QSize size;
    int copies; // files of the import made of it
};

// A phone's photos: 108 MP (12000 x 9000), 50 MP (8160 x 6120) and 12 MP (4000 x 3000).
const Photo importPhotos[] = {{"phone-108mp.jpg", QSize(12000, 9000), 10},
                              {"phone-50mp.jpg", QSize(8160, 6120), 10},
                              {"phone-12mp.jpg", QSize(4000, 3000), 30}};
const QSize pastedSize(5657, 4243); // 24 MP

bool made(const QString &path, const std::function<QByteArray()> &make)
{
    if (QFileInfo(path).size() > 0)
        return true;
    std::printf("making %s\n", qPrintable(path));
    std::fflush(stdout);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(make()) > 0 && file.commit();
}

bool makePictures(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    using namespace fixtures::hostile;
    for (const Photo &photo : importPhotos)
        if (!made(QDir(folder).filePath(QLatin1String(photo.file)),
                  [&] { return photoLikeJpeg(photo.size, 92, false, false); }))
            return false;
    // A photo viewer's clipboard: the photo as PNG at zlib's usual level.
    return made(QDir(folder).filePath(QStringLiteral("pasted-24mp.png")), [] { return photoLikePng(pastedSize, 50); });
}

// Processes events until `done`, up to the limit.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > waitLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Figures
{
    qint64 longestGapMs = 0;
    qint64 wallMs = 0;
    int answers = 0;
};

// Runs `step`, probing the window's thread from just before it until `done`.
bool probed(const std::function<void()> &step, const std::function<bool()> &done, Figures *figures)
{
    WindowProbe probe(20);
    QElapsedTimer wall;
    wall.start();
    probe.start();
    step();
    const bool ok = waitUntil(done);
    probe.stop();
    figures->wallMs = wall.elapsed();
    figures->longestGapMs = probe.longestGapMs();
    figures->answers = probe.answers();
    return ok;
}

// A program folder with an empty register and the placeholder photo.
bool programFolder(TestFolder &folder)
{
    QImage placeholder(60, 80, QImage::Format_RGB32);
    placeholder.fill(Qt::red);
    return folder.createDatabase() && QDir(folder.path()).mkpath(QStringLiteral("images")) &&
           placeholder.save(folder.file(QStringLiteral("images/temp.jpg")), "JPEG") && BukaData::OpenDatabaseFile();
}

// Lets the window be seen for `ms`.
void linger(int ms)
{
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Saves the whole screen as FOLDER/NAME.png (nothing without a folder).
void screenshot(const QString &folder, const char *name)
{
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QString file = QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (!screen || !QDir().mkpath(folder) || !screen->grabWindow(0).save(file))
        std::printf("  the screen was not saved to %s\n", qPrintable(file));
}

bool pasteRound(const QString &png, QProcess *owner, int lingerMs, const QString &screenshots, Figures *figures)
{
    TestFolder folder;
    if (!programFolder(folder))
        return false;
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    if (!owner) {
        QFile file(png);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        auto *offer = new QMimeData;
        offer->setData(QStringLiteral("image/png"), file.readAll());
        QApplication::clipboard()->setMimeData(offer);
    }
    frmAggota::showForm();
    frmAggota *form = frmAggota::instance();
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    form->takePicture(blue);
    QCoreApplication::processEvents();
    auto *paste = form->findChild<QPushButton *>(QStringLiteral("lvButtons_H1"));
    const QSize stored = pastedSize.scaled(1011, 1011, Qt::KeepAspectRatio);
    bool seen = screenshots.isEmpty();
    QElapsedTimer sinceClick;
    const bool ok = probed(
        [&] {
            paste->click();
            sinceClick.start();
        },
        [&] {
            // Once, while the paste is under way, when the window has had time to paint.
            if (!seen && sinceClick.elapsed() > 150) {
                seen = true;
                screenshot(screenshots, "paste-during");
            }
            return form->image1()->picture().size() == stored || !dialogs.messages().isEmpty();
        },
        figures);
    QCoreApplication::processEvents();
    screenshot(screenshots, "paste-after");
    const bool taken = ok && dialogs.messages().isEmpty();
    if (!taken)
        std::printf("  the paste was not taken: %s\n", qPrintable(dialogs.messageTexts().join(QLatin1Char('|'))));
    linger(lingerMs);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    return taken;
}

bool importRound(const QString &pictures, int lingerMs, Figures *figures, int *imported, int *refused)
{
    TestFolder folder;
    if (!programFolder(folder))
        return false;
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    dialogs.defaultAnswer = MsgResult::Yes; // go on after a refused file
    // The 50 files, hard links to the made photos: the same bytes, each decoded again.
    const QString source = folder.file(QStringLiteral("kamera"));
    QDir().mkpath(source);
    int number = 0;
    for (const Photo &photo : importPhotos)
        for (int i = 0; i < photo.copies; ++i) {
            const QString from = QDir(pictures).filePath(QLatin1String(photo.file));
            const QString to =
                QDir(source).filePath(QStringLiteral("20250%1.jpg").arg(++number, 5, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 &&
                !QFile::copy(from, to))
                return false;
        }
    Form4 form(nullptr);
    form.show();
    QCoreApplication::processEvents();
    form.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(source);
    auto *import = form.findChild<QPushButton *>(QStringLiteral("cmdimport"));
    const int total = number;
    const bool ok = probed([import] { import->click(); },
                           [&] {
                               return !form.isImporting() && !dialogs.messages().isEmpty() &&
                                      dialogs.messages().last().buttons == MsgButtons::OKOnly;
                           },
                           figures);
    *imported = int(QDir(folder.file(QStringLiteral("photos"))).entryList(QDir::Files).size());
    *refused = 0;
    for (const MessageBoxRequest &asked : dialogs.messages())
        if (asked.buttons == MsgButtons::YesNo)
            ++*refused;
    if (*refused > 0)
        std::printf("  refused, e.g.: %s\n",
                    qPrintable(dialogs.messages().first().text.section(QLatin1Char('\r'), 0, 0)));
    std::printf("  said at the end: %s\n", qPrintable(dialogs.messages().last().text.section(QLatin1Char('\n'), 0, 0)));
    linger(lingerMs);
    form.close();
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    return ok && *imported + *refused == total;
}

// The other program of --from-other-program: owns the clipboard with the PNG until it is ended.
int ownClipboard(const QString &png)
{
    QFile file(png);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    auto *offer = new QMimeData;
    offer->setData(QStringLiteral("image/png"), file.readAll());
    QApplication::clipboard()->setMimeData(offer);
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

void printRow(const char *road, const Figures &f)
{
    std::printf("road=%s longest_gap_ms=%lld wall_ms=%lld answers=%d\n", road, qlonglong(f.longestGapMs),
                qlonglong(f.wallMs), f.answers);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption picturesOption(QStringLiteral("pictures"), QStringLiteral("folder of the made photos"),
                                      QStringLiteral("FOLDER"),
                                      QDir::temp().filePath(QStringLiteral("bench_picture_window")));
    QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds of each road"),
                                    QStringLiteral("N"), QStringLiteral("3"));
    QCommandLineOption otherOption(QStringLiteral("from-other-program"));
    QCommandLineOption ownOption(QStringLiteral("own-clipboard"), QString(), QStringLiteral("PNG"));
    QCommandLineOption ownerOption(QStringLiteral("owner"), QStringLiteral("tests/support/clipboard_owner"),
                                   QStringLiteral("PROGRAM"));
    QCommandLineOption screenshotsOption(QStringLiteral("screenshots"), QStringLiteral("folder for screenshots"),
                                         QStringLiteral("FOLDER"));
    QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("paste or import"), QStringLiteral("ROAD"));
    QCommandLineOption lingerOption(QStringLiteral("linger"), QStringLiteral("ms each window stays after its step"),
                                    QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({picturesOption, roundsOption, otherOption, ownerOption, ownOption, onlyOption, lingerOption,
                       screenshotsOption});
    parser.process(app);
    if (parser.isSet(ownOption))
        return ownClipboard(parser.value(ownOption));

    const QString pictures = parser.value(picturesOption);
    if (!makePictures(pictures)) {
        std::fprintf(stderr, "could not make the photos in %s\n", qPrintable(pictures));
        return 1;
    }
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const QString only = parser.value(onlyOption);
    const int lingerMs = parser.value(lingerOption).toInt();
    const QString png = QDir(pictures).filePath(QStringLiteral("pasted-24mp.png"));
    std::printf("pasted: %lld bytes, %dx%d\n", qlonglong(QFileInfo(png).size()), pastedSize.width(),
                pastedSize.height());

    bool ok = true;
    QProcess owner;
    const bool otherProgram = parser.isSet(otherOption) || parser.isSet(ownerOption);
    if (otherProgram) {
        if (parser.isSet(ownerOption))
            owner.start(parser.value(ownerOption), {QStringLiteral("image/png=") + png});
        else
            owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--own-clipboard"), png});
        if (!owner.waitForReadyRead(120000) || !owner.readLine().startsWith("ready")) {
            std::fprintf(stderr, "the clipboard's owner did not start\n");
            return 1;
        }
    }
    const char *pasteRoad = parser.isSet(ownerOption)   ? "paste_24mp_png_other_program_in_pieces"
                            : parser.isSet(otherOption) ? "paste_24mp_png_other_program"
                                                        : "paste_24mp_png";
    for (int round = 0; round < rounds && only != QLatin1String("import"); ++round) {
        Figures f;
        ok = pasteRound(png, otherProgram ? &owner : nullptr, lingerMs,
                        round == 0 ? parser.value(screenshotsOption) : QString(), &f) &&
             ok;
        printRow(pasteRoad, f);
    }
    if (owner.state() != QProcess::NotRunning) {
        owner.kill();
        owner.waitForFinished(30000);
    }
    for (int round = 0; round < rounds && only != QLatin1String("paste"); ++round) {
        Figures f;
        int imported = 0, refused = 0;
        ok = importRound(pictures, lingerMs, &f, &imported, &refused) && ok;
        std::printf("  imported=%d refused=%d\n", imported, refused);
        printRow("import_50_phone_photos", f);
    }
    return ok ? 0 : 1;
}
