// Photos and wallpapers as the common encoders write them, read through the Photo door in a
// fresh process of this program, beside the standard decoder (djpeg) on the same file at the
// same scale in the same run: processor time (user + system) and peak resident size of each
// whole process, from the kernel (wait4). The program's own start (the toolkit, no picture) is
// measured too, so that the ratio is of the picture's cost alone.
// Not a test: run it by hand:
//   bench_validjpeg [--keep DIR] [--rounds N] [name...]
//   bench_validjpeg --ppm WIDTH HEIGHT FILE   (the photo-like pixels, for other encoders)
//   bench_validjpeg --plan FILE...            (what the decoder's plan counts of each file)
#include "Fixtures.h"
#include "HostileFixtures.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PictureDoor.h"
#include "imaging/standin/ImageHeaders.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
};

struct Cost
{
    bool ok = false;
    double cpuMs = 0;
    long peakKb = 0;
};

// A program run to its end, and what its whole process cost.
Cost programCost(const std::vector<QByteArray> &arguments, bool quiet)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (quiet) {
            std::FILE *null = std::fopen("/dev/null", "w");
            if (null)
                dup2(fileno(null), 1);
        }
        std::vector<char *> argv;
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        execvp(argv.front(), argv.data());
        _exit(127);
    }
    Cost cost;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    cost.peakKb = usage.ru_maxrss;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// The Photo door's read, in this process: prints the picture's size or the refusal.
int readHere(const QString &path)
{
    const imaging::PictureDoor::Opened opened = imaging::PictureDoor::read(imaging::Door::Photo, path);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.text));
        return 1;
    }
    std::printf("%d %d\n", opened.picture.width(), opened.picture.height());
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 3 && QByteArray(argv[1]) == "--read") {
        QGuiApplication app(argc, argv);
        return readHere(QFile::decodeName(argv[2]));
    }
    if (argc == 2 && QByteArray(argv[1]) == "--start") {
        QGuiApplication app(argc, argv);
        return 0;
    }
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
        // Passes over the blocks against what the file's blocks allow, and the whole work.
        for (int i = 2; i < argc; ++i) {
            QFile file(QFile::decodeName(argv[i]));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray bytes = file.readAll();
            const imaging::JpegDecoder::Plan plan = imaging::JpegDecoder::plan(
                bytes, [](const imaging::JpegDecoder::Header &h) { return imaging::PictureDoor::scaleFor(h.size, {}); },
                imaging::standin::ImageHeaders::jpegOrientation(bytes));
            std::printf("%-40s %5dx%-5d 1/%d passes %11lld of %11lld (%.2f) work %11lld %s\n", argv[i],
                        plan.header.size.width(), plan.header.size.height(), plan.scale, plan.passes,
                        plan.passesAllowed, plan.passesAllowed ? double(plan.passes) / double(plan.passesAllowed) : 0.0,
                        plan.work, qPrintable(plan.why));
        }
        return 0;
    }
    QGuiApplication app(argc, argv);
    QString keep;
    int rounds = 3;
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            keep = QFile::decodeName(argv[++i]);
        else if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = qMax(1, QByteArray(argv[++i]).toInt());
        else
            only << QString::fromLocal8Bit(argv[i]);
    }
    QTemporaryDir temporary;
    const QDir folder(keep.isEmpty() ? temporary.path() : keep);
    const QByteArray self = argv[0];
    std::vector<double> starts;
    for (int r = 0; r < rounds; ++r)
        starts.push_back(programCost({self, "--start"}, true).cpuMs);
    const double start = median(starts);
    std::printf("toolkit start %.0f ms (median of %d); medians of %d rounds; ratio = (ours - start) / djpeg\n", start,
                rounds, rounds);
    std::printf("%-34s %10s %5s %9s %7s %9s %7s %6s\n", "file", "bytes", "scale", "djpeg ms", "MB", "ours ms", "MB",
                "ratio");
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
        const QByteArray file = QFile::encodeName(path);
        std::vector<double> theirs, ours;
        long theirPeak = 0, ourPeak = 0;
        bool read = true;
        for (int r = 0; r < rounds; ++r) {
            const Cost djpeg = programCost(
                {"djpeg", "-scale", QByteArray("1/") + QByteArray::number(scale), "-outfile", "/dev/null", file}, true);
            const Cost own = programCost({self, "--read", file}, true);
            theirs.push_back(djpeg.cpuMs);
            ours.push_back(own.cpuMs);
            theirPeak = qMax(theirPeak, djpeg.peakKb);
            ourPeak = qMax(ourPeak, own.peakKb);
            read = read && own.ok;
        }
        const double their = median(theirs), our = median(ours);
        std::printf("%-34s %10lld %5s %9.0f %7ld %9.0f %7ld %6s\n", row.name, bytes,
                    qPrintable(QStringLiteral("1/%1").arg(scale)), their, theirPeak / 1024, our, ourPeak / 1024,
                    read ? qPrintable(QString::number((our - start) / their, 'f', 2)) : "refused");
        std::fflush(stdout);
    }
    return 0;
}
