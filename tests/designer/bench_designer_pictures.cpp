// The card designer opened with a camera's photo in each of its five picture files (logo.gif,
// logo2.gif, ttd.gif, ttd2.gif, lain.gif), against pictures of the size it ships: the processor
// time until the window is shown and has painted, and the peak resident size of the whole
// process. Each opening runs in a fresh process of this program, as a user's start of the
// program and click on SETTING > Pengaturan would; the figures of the whole process come from
// the kernel (wait4), the opening's own from the process.
// Not a test: run it by hand:
//   bench_designer_pictures [rounds [megapixels]]
// rounds 3 and 12 MP by default. With ZELVANO_GRAB=file.png the window is saved there.
#include "DesignerFixture.h"
#include "Fixtures.h"
#include "ForkedCost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double ownMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A photo of that many megapixels, 4:3, as a phone's camera writes it.
QByteArray cameraPhoto(int megapixels)
{
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    return fixtures::encode(fixtures::cameraPixels(QSize(width, width * 3 / 4)), "jpeg", 90);
}

// The opening, in this process: the window shown and painted.
int openHere(const QString &photo)
{
    DesignerFixture fixture;
    if (!fixture.ok || !QDir(fixture.folder.path()).mkpath(QStringLiteral("images")))
        return 1;
    if (!photo.isEmpty())
        for (const char *name : {"logo.gif", "logo2.gif", "ttd.gif", "ttd2.gif", "lain.gif"})
            if (!QFile::copy(photo, fixture.folder.file(QStringLiteral("images/") + QLatin1String(name))))
                return 1;
    const double before = ownMs();
    Form12 *f = Form12::instance();
    f->show();
    // The pictures come as they are read, off the window's thread.
    if (!DesignerFixture::waitForPictures())
        return 1;
    QCoreApplication::processEvents();
    const double opening = ownMs() - before;
    const bool drawn = !f->logo().picture().isNull();
    // For a look at what the user sees: ZELVANO_GRAB names the PNG the window is saved to.
    if (const QString grab = qEnvironmentVariable("ZELVANO_GRAB"); !grab.isEmpty())
        f->grab().save(grab);
    std::printf("opening %7.1f ms program, logo %s, %lld x %lld | VmHWM %lld MB\n", opening, drawn ? "drawn" : "NONE ",
                qint64(f->logo().picture().width()), qint64(f->logo().picture().height()),
                ForkedCost::statusKb("VmHWM:") / 1024);
    std::fflush(stdout);
    return drawn || photo.isEmpty() ? 0 : 1;
}

// A fresh process of this program for one opening; its processor time and peak from the kernel.
bool openInProcess(const char *self, const QString &photo)
{
    return ForkedCost::runAgain({self, "--open", photo.isEmpty() ? QByteArray("-") : QFile::encodeName(photo)},
                                "    whole process ");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && QByteArray(argv[1]) == "--open") {
        QApplication app(argc, argv);
        return openHere(QByteArray(argv[2]) == "-" ? QString() : QFile::decodeName(argv[2]));
    }
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    const int megapixels = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 12;
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    {
        QFile file(photo);
        const QByteArray bytes = cameraPhoto(megapixels);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        std::printf("camera photo: %d MP, %lld KB\n", megapixels, qint64(bytes.size()) / 1024);
    }
    // Pictures of the size the program ships (a 300 x 300 GIF crest).
    const QString shipped = folder.filePath(QStringLiteral("crest.gif"));
    {
        const QByteArray bytes = fixtures::gif({fixtures::schoolCrest()});
        QFile file(shipped);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n  shipped-size GIFs:  ", round + 1);
        ok = openInProcess(argv[0], shipped) && ok;
        std::printf("  five %d MP photos: ", megapixels);
        ok = openInProcess(argv[0], photo) && ok;
    }
    return ok ? 0 : 1;
}
