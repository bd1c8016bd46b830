// How long the window goes without answering while a large picture is read, on each road where
// the program reads one for a window: the card designer's extra picture picked from a 13 MB PNG,
// the designer opened with that PNG as its extra picture (lain.gif), the back preview with it,
// and MAIN MENU > Wallpaper with it. A probe asks the window's thread to answer every 20 ms
// (tests/support/WindowProbe.h); each road prints the longest stretch it went without, and the
// time until the picture was shown (the preview: until its window opened).
// Not a test: run it by hand, under the display the program would use:
//   QT_QPA_PLATFORM=offscreen bench_window_pictures [rounds]
// rounds 3 by default.
#include "Fixtures.h"
#include "LoadedWindows.h"
#include "TestFolder.h"
#include "WindowProbe.h"

#include "data/BukaData.h"
#include "designer/Form12.h"
#include "layout/CardElement.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/FrmPreviewTemp.h"
#include "reports/preview/PreviewWindow.h"
#include "shell/MDIForm1.h"
#include "students/PrintListService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr const char *largePng = "photo-like-5120x2880.png";
// The designer's picture of it, covering 640 x 640 (CardPictures::shownAtMost()).
const QSize shownLarge = QSize(5120, 2880).scaled(QSize(640, 640), Qt::KeepAspectRatioByExpanding);

struct Road
{
    qint64 longestGapMs = -1;
    qint64 untilShownMs = -1;
};

// Events for `ms`, the window left to settle (pictures of an opening, a first paint).
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// Events until `done`, at most a minute; false when it never held.
bool until(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder with a database and scripted dialogs.
struct Folder
{
    Folder() : ok(folder.createDatabase() && BukaData::OpenDatabaseFile()) { dialogs = &ScriptedDialogs::install(); }
    ~Folder()
    {
        if (isLoaded<Form12>())
            Form12::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(200); // what is still read comes back to nobody
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }
    TestFolder folder;
    bool ok;
    ScriptedDialogs *dialogs = nullptr;
};

// The road ends once `shown` holds; the probe runs from `act` to then.
Road measure(const std::function<void()> &act, const std::function<bool()> &shown)
{
    Road road;
    WindowProbe probe;
    QElapsedTimer since;
    probe.start();
    since.start();
    act();
    if (!until(shown))
        return road;
    road.untilShownMs = since.elapsed();
    probe.stop();
    road.longestGapMs = probe.longestGapMs();
    return road;
}

Road designerPick(const QByteArray &png)
{
    Folder f;
    const QString path = f.folder.file(QStringLiteral("pilihan/besar.png"));
    if (!f.ok || !write(path, png))
        return {};
    Form12 *form = Form12::instance();
    form->show();
    settle(500);
    f.dialogs->fileAnswers.enqueue(path);
    return measure([form] { form->findChild<QPushButton *>(QStringLiteral("lvButtons_H8"))->click(); },
                   [form] { return form->Image1().picture().size() == shownLarge; });
}

Road designerOpening(const QByteArray &png)
{
    Folder f;
    if (!f.ok || !write(f.folder.file(QStringLiteral("images/lain.gif")), png))
        return {};
    return measure([] { Form12::instance()->show(); },
                   [] { return isLoaded<Form12>() && Form12::instance()->Image1().picture().size() == shownLarge; });
}

Road backPreview(const QByteArray &png)
{
    Folder f;
    if (!f.ok || !write(f.folder.file(QStringLiteral("images/lain.gif")), png))
        return {};
    reports::PreviewWindow::install();
    FrmKenaikanKelas::instance(); // the print list's form, loaded hidden as the program does
    Student student;
    student.setValueAt(0, QStringLiteral("1001"));
    student.setValueAt(2, QStringLiteral("Ani"));
    PrintListService::instance().queueAsItStands().append(QList<Student>{student});
    FrmPreviewTemp setup(nullptr);
    setup.show();
    setup.findChild<QComboBox *>(QStringLiteral("CmbPilihan"))->setCurrentText(QStringLiteral("Belakang"));
    settle(300);
    // The preview is modal: it is looked for, let paint its first page and closed from a timer.
    bool opened = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *preview = QApplication::activeModalWidget();
        if (!preview || preview->objectName() != QLatin1String("ReportPreview"))
            return;
        if (!opened) {
            opened = true;
            preview->repaint();
            return;
        }
        preview->close();
    });
    closer.start();
    const Road road =
        measure([&] { setup.findChild<QPushButton *>(QStringLiteral("BTampil"))->click(); }, [&] { return opened; });
    until([] { return !QApplication::activeModalWidget(); });
    PrintListService::instance().queueAsItStands().clear();
    if (isLoaded<FrmKenaikanKelas>())
        FrmKenaikanKelas::instance()->close();
    return road;
}

Road wallpaper(const QByteArray &png)
{
    Folder f;
    const QString path = f.folder.file(QStringLiteral("besar.jpg"));
    if (!f.ok || !write(path, png))
        return {};
    MDIForm1 window(QStringLiteral("/admin"));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!window.MDIForm_Load())
        return {};
    window.resize(1280, 800);
    window.show();
    settle(300);
    f.dialogs->clear();
    f.dialogs->fileAnswers.enqueue(path);
    return measure([&] { window.ACPRibbon1_ButtonClick(QStringLiteral("17"), QStringLiteral("Wallpaper")); },
                   [&] { return !f.dialogs->messages().isEmpty(); });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QByteArray png = fixtures::madeAtBuild(largePng);
    if (png.isEmpty()) {
        std::fprintf(stderr, "bench_window_pictures: %s has not been made\n", largePng);
        return 1;
    }
    std::printf("%s, %lld bytes; a probe every 20 ms\n", largePng, qint64(png.size()));
    const std::pair<const char *, Road (*)(const QByteArray &)> roads[] = {
        {"designer: extra picture picked", &designerPick},
        {"designer: opened with it", &designerOpening},
        {"back preview", &backPreview},
        {"MAIN MENU > Wallpaper", &wallpaper},
    };
    int failed = 0;
    for (const auto &[name, road] : roads)
        for (int round = 1; round <= rounds; ++round) {
            const Road r = road(png);
            if (r.untilShownMs < 0)
                ++failed;
            std::printf("%-32s round %d: longest without an answer %5lld ms, shown after %5lld ms\n", name, round,
                        r.longestGapMs, r.untilShownMs);
            std::fflush(stdout);
        }
    return failed == 0 ? 0 : 1;
}
