// A phone's portrait photo (stored sideways, EXIF orientation 6) against the same photo
// untagged: each read through Add Foto's door (the photo door), through it to the photo box's
// picture (shrunk to a stored photo's size), through the picture loader, and through the
// designer's element to the picture it shows, in a fresh process of this program; the
// processor time and peak resident size of the whole process from the kernel (wait4).
// Not a test: run it by hand:
//   bench_portrait [--keep DIR] [rounds [megapixels]]
// rounds 3 and 12 MP by default.
#include "Fixtures.h"
#include "ForkedCost.h"

#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "students/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A camera's photo of that many megapixels, 4:3.
QImage cameraPixels(int megapixels)
{
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    return fixtures::cameraPixels(QSize(width, width * 3 / 4));
}

// One read in this process; 0 when it gave a picture.
int readHere(const char *how, const QString &path)
{
    QSize size;
    QString refusal;
    if (QByteArray(how) == "door") {
        const imaging::PictureDoor::Opened opened = imaging::PictureDoor::read(imaging::Door::Photo, path);
        size = opened.picture.size();
        refusal = opened.text;
    } else if (QByteArray(how) == "stored") {
        const Result<QImage> stored = PictureFiles::load(path, imaging::Door::Photo);
        size = stored ? stored->size() : QSize();
        refusal = stored.message();
    } else if (QByteArray(how) == "shown") {
        imaging::PictureDoor::Options options;
        options.cover = CardPictures::shownAtMost();
        options.ownBitmapDecoders = true;
        const imaging::PictureDoor::Opened opened = imaging::PictureDoor::read(imaging::Door::Element, path, options);
        imaging::stdPicEx2 loader;
        qint32 dpi = 0;
        const imaging::PicturePtr picture = loader.LoadPictureEx(opened, -1, false, &dpi, 0x80000005);
        if (picture && !picture->isEmpty())
            size = CardPictures::shownImage(*picture).size();
        refusal = opened.text;
    } else {
        imaging::stdPicEx2 loader;
        qint32 dpi = 0;
        const imaging::PicturePtr picture = loader.LoadPictureEx(path, -1, false, &dpi, 0x80000005);
        if (picture && !picture->isEmpty())
            size = picture->toImage().size();
    }
    std::printf("%5d x %-5d %s", size.width(), size.height(), qPrintable(refusal));
    return size.isEmpty() ? 1 : 0;
}

bool readInProcess(const char *self, const char *how, const QString &path)
{
    return ForkedCost::runAgain({self, "--read", how, QFile::encodeName(path)});
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 3 && QByteArray(argv[1]) == "--read") {
        QGuiApplication app(argc, argv);
        return readHere(argv[2], QFile::decodeName(argv[3]));
    }
    QGuiApplication app(argc, argv);
    // --keep DIR (first): the photos stay in DIR, for a look with other tools.
    const char *self = argv[0];
    QString keep;
    if (argc > 2 && QByteArray(argv[1]) == "--keep") {
        keep = QFile::decodeName(argv[2]);
        argv += 2;
        argc -= 2;
    }
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    const int megapixels = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 12;
    QTemporaryDir temporary;
    const QDir folder(keep.isEmpty() ? temporary.path() : keep);
    const QImage stored = cameraPixels(megapixels);
    const QString plain = folder.filePath(QStringLiteral("plain.jpg"));
    const QString portrait = folder.filePath(QStringLiteral("portrait.jpg"));
    for (const auto &[path, orientation] : {std::pair{plain, 0}, std::pair{portrait, 6}}) {
        QFile file(path);
        const QByteArray bytes = fixtures::jpegWithOrientation(stored, orientation);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    std::printf("%d MP photo, stored %d x %d\n", megapixels, stored.width(), stored.height());
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round + 1);
        for (const char *how : {"door", "stored", "loader", "shown"}) {
            std::printf("  %-6s untagged      ", how);
            ok = readInProcess(self, how, plain) && ok;
            std::printf("  %-6s orientation 6 ", how);
            ok = readInProcess(self, how, portrait) && ok;
        }
    }
    return ok ? 0 : 1;
}
