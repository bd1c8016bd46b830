// Photos and wallpapers as the common encoders write them, and the largest phones and cameras
// write (108 and 200 MP, 50 MP at quality 97, 48 MP progressive with its colour whole), read
// at every door that takes a photo, each in a fresh process of this program, beside the
// standard decoder (djpeg) on the same file at the same scale in the same run: processor time
// (user + system) and peak resident size of each whole process, from the kernel (wait4,
// through ForkedCost). The program's own start (the toolkit, no picture) is measured too, so
// that the ratio is of the picture's cost alone; the memory beside djpeg's is told with the
// picture the door makes. The card report's road (the picture loader, then the picture as the
// card shows it) is the door "card".
// Not a test: run it by hand:
//   bench_validjpeg [--keep DIR] [--rounds N] [--doors all|photo,paste,...,loader,card] [name...]
//   bench_validjpeg --ppm WIDTH HEIGHT FILE   (the photo-like pixels, for other encoders)
//   bench_validjpeg --plan FILE...            (what the decoder's plan counts of each file)
#include "DoorNames.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "WholeProcess.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Row
{
    const char *name;
    QSize size;
    int quality;
    bool progressive;
    bool fullColour;
};

// What the common encoders write: cjpeg (colour halved; -progressive in libjpeg's script),
// ImageMagick (colour kept whole from quality 90 on), phones and cameras (sequential, halved).
const Row rows[] = {
    {"photo-24mp-progressive-q90", QSize(5657, 4243), 90, true, false},
    {"photo-24mp-progressive-q85", QSize(5657, 4243), 85, true, false},
    {"photo-24mp-progressive-q95", QSize(5657, 4243), 95, true, false},
    {"wallpaper-18mp-progressive-q100", QSize(5184, 3456), 100, true, true},
    {"wallpaper-5120x2880-progressive", QSize(5120, 2880), 92, true, true},
    {"wallpaper-4096x4096-baseline", QSize(4096, 4096), 95, false, true},
    {"phone-48mp-baseline", QSize(8000, 6000), 90, false, false},
    {"photo-12mp-progressive-q92-im", QSize(4000, 3000), 92, true, true},
    {"phone-12mp-baseline", QSize(4000, 3000), 90, false, false},
    {"phone-50mp-baseline", QSize(8160, 6120), 92, false, false},
    // What phones and cameras write at their largest.
    {"phone-108mp-baseline", QSize(12000, 9000), 90, false, false},
    {"phone-200mp-baseline", QSize(16320, 12240), 90, false, false},
    {"phone-200mp-baseline-upright", QSize(12240, 16320), 90, false, false},
    {"phone-50mp-baseline-q97", QSize(8160, 6120), 97, false, false},
    {"camera-48mp-progressive-444", QSize(8000, 6000), 95, true, true},
    // The card report's photos and backgrounds: 4 to 9 MP.
    {"photo-4096x2304-baseline", QSize(4096, 2304), 90, false, false},
    {"phone-8mp-baseline", QSize(3264, 2448), 90, false, false},
    {"phone-9mp-baseline", QSize(4000, 2250), 90, false, false},
};

// The door's read, in this process: prints the picture's size or the refusal.
int readHere(const QByteArray &door, const QString &path)
{
    QImage picture;
    QString refused;
    if (door == "loader" || door == "card") {
        imaging::stdPicEx2 loader;
        qint32 dpi = 0;
        const imaging::PicturePtr loaded = loader.LoadPictureEx(path, -1, false, &dpi, 0x80000005);
        // As the card report takes it: the picture at its own size.
        if (loaded && door == "card")
            picture = loaded->toImage();
        else if (loaded)
            picture = QImage(loaded->pixelSize(), QImage::Format_Mono);
        else
            refused = loader.lastRefusal().text;
    } else {
        for (const fixtures::DoorName &d : fixtures::photoDoors) {
            if (door != d.name)
                continue;
            const imaging::PictureDoor::Opened opened = fixtures::throughDoor(d.door, path);
            picture = opened.picture;
            refused = opened.text;
        }
    }
    if (picture.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(refused));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> child = wholeprocess::asChild(argc, argv, readHere))
        return *child;
    if (argc == 5 && QByteArray(argv[1]) == "--ppm") {
        const QSize size(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
        std::FILE *out = std::fopen(argv[4], "wb");
        if (!out || size.isEmpty())
            return 1;
        std::fprintf(out, "P6\n%d %d\n255\n", size.width(), size.height());
        std::vector<unsigned char> line(size_t(size.width()) * 3);
        for (int y = 0; y < size.height(); ++y) {
            fixtures::hostile::photoLikeRow(size, y, line.data());
            std::fwrite(line.data(), 1, line.size(), out);
        }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (argc > 2 && QByteArray(argv[1]) == "--plan") {
        // Passes over the blocks against what the file's blocks allow, and the memory.
        for (int i = 2; i < argc; ++i) {
            QFile file(QFile::decodeName(argv[i]));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray bytes = file.readAll();
            const imaging::PictureDoor::Plan plan =
                imaging::PictureDoor::plan(imaging::Door::Loader, bytes, QString(), imaging::PictureOptions());
            const auto *header = std::get_if<imaging::JpegDecoder::Header>(&plan.header);
            if (!header)
                return 1;
            std::printf("%-40s %5dx%-5d 1/%d passes %11lld of %11lld (%.2f) %lld MB %s\n", argv[i],
                        header->size.width(), header->size.height(), plan.scale, header->passes, header->passesAllowed,
                        header->passesAllowed ? double(header->passes) / double(header->passesAllowed) : 0.0,
                        plan.workingBytes / (1024 * 1024), qPrintable(plan.refused.text));
        }
        return 0;
    }
    QGuiApplication app(argc, argv);
    QList<QByteArray> every;
    for (const fixtures::DoorName &d : fixtures::photoDoors)
        every << d.name;
    every << "loader"
          << "card";
    const wholeprocess::Options options = wholeprocess::options(argc, argv, {"photo"}, every);
    const QString &keep = options.keep;
    const int rounds = options.rounds;
    const QStringList &only = options.only;
    const QList<QByteArray> &doors = options.doors;
    QTemporaryDir temporary;
    const QDir folder(keep.isEmpty() ? temporary.path() : keep);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    long startPeak = 0;
    const double start = wholeprocess::start(self, rounds, &startPeak);
    std::printf("toolkit start %.0f ms, %ld MB (median of %d); medians of %d rounds; ratio = (ours - start) / djpeg;\n"
                "memory: ours - djpeg's - the picture made, MB\n",
                start, startPeak, rounds, rounds);
    std::printf("%-30s %-9s %9s %5s %8s %6s %8s %6s %6s %6s\n", "file", "door", "bytes", "scale", "djpeg ms", "MB",
                "ours ms", "MB", "ratio", "extra");
    for (const Row &row : rows) {
        if (!only.isEmpty() && !only.contains(QLatin1String(row.name)))
            continue;
        const QString path = folder.filePath(QLatin1String(row.name) + QStringLiteral(".jpg"));
        qint64 bytes = QFileInfo(path).size();
        if (!QFileInfo::exists(path)) {
            const QByteArray jpeg =
                fixtures::hostile::photoLikeJpeg(row.size, row.quality, row.progressive, row.fullColour);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                return 1;
            bytes = jpeg.size();
        }
        const int scale = imaging::PictureDoor::scaleFor(row.size, QSize());
        const QSize made((row.size.width() + scale - 1) / scale, (row.size.height() + scale - 1) / scale);
        const long madeMb = long(qint64(made.width()) * made.height() * 4 / (1024 * 1024));
        const QByteArray file = QFile::encodeName(path);
        for (const QByteArray &door : doors) {
            std::vector<double> theirs, ours;
            long theirPeak = 0, ourPeak = 0;
            bool read = true;
            for (int r = 0; r < rounds; ++r) {
                const ForkedCost::Ended djpeg =
                    wholeprocess::quietly({"/usr/bin/djpeg", "-scale", QByteArray("1/") + QByteArray::number(scale),
                                           "-outfile", "/dev/null", file});
                const ForkedCost::Ended own = wholeprocess::quietly({self, "--read", door, file});
                theirs.push_back(djpeg.cpuMs);
                ours.push_back(own.cpuMs);
                theirPeak = qMax(theirPeak, djpeg.peakMb);
                ourPeak = qMax(ourPeak, own.peakMb);
                read = read && own.succeeded();
            }
            const double their = wholeprocess::median(theirs), our = wholeprocess::median(ours);
            std::printf("%-30s %-9s %9lld %5s %8.0f %6ld %8.0f %6ld %6s %6ld\n", row.name, door.constData(), bytes,
                        qPrintable(QStringLiteral("1/%1").arg(scale)), their, theirPeak, our, ourPeak,
                        read ? qPrintable(QString::number((our - start) / their, 'f', 2)) : "refused",
                        ourPeak - startPeak - theirPeak - madeMb);
            std::fflush(stdout);
        }
    }
    return 0;
}
