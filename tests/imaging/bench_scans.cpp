// A page of A4 scanned at 600 dpi as flatbed scanners write it (TIFF: LZW, uncompressed, JPEG,
// grey, black and white), a 20 MP bitmap and a 5000 x 4000 GIF, read at every door that takes a
// picture, each in a fresh process of this program, beside the standard decoder (tifftopnm,
// bmptopnm, giftopnm) on the same file in the same run: processor time (user + system) and peak
// resident size of each whole process, from the kernel (wait4, through ForkedCost). The line a
// door keeps to: its time within 1.5 times the standard decoder's plus the program's own start
// (the toolkit, no picture), measured too; its memory beside the standard decoder's.
// Not a test: run it by hand:
//   bench_scans [--keep DIR] [--rounds N] [--doors all|photo,paste,...,front background,loader] [name...]
#include "DoorNames.h"
#include "ForkedCost.h"
#include "ScanFixtures.h"
#include "WholeProcess.h"

#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using fixtures::scans::Large;

namespace {

constexpr Large files[] = {Large::TiffLzw, Large::TiffPlain, Large::TiffJpeg,     Large::TiffJpegRgb, Large::TiffGrey,
                           Large::TiffFax, Large::Bmp,       Large::BmpRunLength, Large::Gif};

// The door's read, in this process: its picture or its refusal on the error output.
int readHere(const QByteArray &door, const QString &path)
{
    if (door == "loader") {
        imaging::stdPicEx2 loader;
        qint32 dpi = 0;
        const imaging::PicturePtr loaded = loader.LoadPictureEx(path, -1, false, &dpi, 0x80000005);
        if (!loaded)
            std::fprintf(stderr, "%s\n", qPrintable(loader.lastRefusal().text));
        return loaded ? 0 : 1;
    }
    std::vector<fixtures::DoorName> doors(std::begin(fixtures::photoDoors), std::end(fixtures::photoDoors));
    doors.insert(doors.end(), std::begin(fixtures::backgroundDoors), std::end(fixtures::backgroundDoors));
    for (const fixtures::DoorName &d : doors) {
        if (door != d.name)
            continue;
        const imaging::PictureDoor::Opened opened = fixtures::throughDoor(d.door, path);
        if (!opened)
            std::fprintf(stderr, "%s\n", qPrintable(opened.text));
        return opened ? 0 : 1;
    }
    return 2;
}

// The standard decoder of the kind on the file, its output thrown away (the shell that sends it
// away becomes the decoder).
ForkedCost::Ended standardDecoder(Large kind, const QByteArray &file)
{
    const char *decoder = kind == Large::Bmp || kind == Large::BmpRunLength ? "bmptopnm"
                          : kind == Large::Gif                              ? "giftopnm"
                                                                            : "tifftopnm";
    return wholeprocess::quietly(
        {"/bin/sh", "-c", QByteArray("exec ") + decoder + " \"$1\" >/dev/null 2>&1", "sh", file});
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> child = wholeprocess::asChild(argc, argv, readHere))
        return *child;
    QGuiApplication app(argc, argv);
    QList<QByteArray> every;
    for (const fixtures::DoorName &d : fixtures::photoDoors)
        every << d.name;
    for (const fixtures::DoorName &d : fixtures::backgroundDoors)
        every << d.name;
    every << "loader";
    const wholeprocess::Options options =
        wholeprocess::options(argc, argv, {"photo", "element", "wallpaper", "front background", "loader"}, every);
    const int rounds = options.rounds;
    QTemporaryDir temporary;
    const QDir folder(options.keep.isEmpty() ? temporary.path() : options.keep);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    long startPeak = 0;
    const double start = wholeprocess::start(self, rounds, &startPeak);
    std::printf("toolkit start %.0f ms, %ld MB (median of %d); medians of %d rounds;\n"
                "ratio = ours / (the standard decoder's + the start): the line is 1.5\n",
                start, startPeak, rounds, rounds);
    std::printf("%-26s %-17s %9s %8s %6s %8s %6s %6s\n", "file", "door", "bytes", "std ms", "MB", "ours ms", "MB",
                "ratio");
    bool withinTheLine = true;
    for (const Large kind : files) {
        const QString name = QString::fromLatin1(fixtures::scans::nameOf(kind));
        const QStringList &only = options.only;
        if (!only.isEmpty() &&
            std::none_of(only.begin(), only.end(), [&](const QString &o) { return name.contains(o); }))
            continue;
        QString fileName = name;
        fileName.replace(QLatin1String(", "), QLatin1String("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString suffix = kind == Large::Bmp || kind == Large::BmpRunLength ? QStringLiteral(".bmp")
                               : kind == Large::Gif                              ? QStringLiteral(".gif")
                                                                                 : QStringLiteral(".tif");
        const QString path = folder.filePath(fileName + suffix);
        if (!QFileInfo::exists(path) && !fixtures::scans::write(kind, path)) {
            std::printf("%s: could not be written\n", qPrintable(name));
            return 1;
        }
        const QByteArray file = QFile::encodeName(path);
        for (const QByteArray &door : options.doors) {
            std::vector<double> theirs, ours;
            long theirPeak = 0, ourPeak = 0;
            bool read = true, theyRead = true;
            for (int r = 0; r < rounds; ++r) {
                const ForkedCost::Ended standard = standardDecoder(kind, file);
                const ForkedCost::Ended own = wholeprocess::quietly({self, "--read", door, file});
                theirs.push_back(standard.cpuMs);
                ours.push_back(own.cpuMs);
                theirPeak = qMax(theirPeak, standard.peakMb);
                ourPeak = qMax(ourPeak, own.peakMb);
                read = read && own.succeeded();
                theyRead = theyRead && standard.succeeded();
            }
            const double their = wholeprocess::median(theirs), our = wholeprocess::median(ours);
            const double ratio = our / (their + start);
            QString said = QStringLiteral("refused");
            if (read && theyRead)
                said = QString::number(ratio, 'f', 2);
            else if (read)
                said = QStringLiteral("(no std)");
            withinTheLine = withinTheLine && (!read || !theyRead || ratio <= 1.5);
            std::printf("%-26s %-17s %9lld %8.0f %6ld %8.0f %6ld %8s\n", qPrintable(name), door.constData(),
                        QFileInfo(path).size(), their, theirPeak, our, ourPeak, qPrintable(said));
            std::fflush(stdout);
        }
    }
    std::printf(withinTheLine ? "every read within the line\n" : "a read past the line\n");
    return 0;
}
