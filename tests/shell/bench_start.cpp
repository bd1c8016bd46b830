// A cold start of the program on a register of 50,000 students, with the logo it ships (a GIF)
// against a large Windows metafile logo (about 320 KB): the processor time and peak resident
// size of the whole program over its first ten seconds (the main window loaded, shown and
// idle; the banner's timer keeps it busy a little), from the kernel (wait4). Each start is
// the first on a fresh program folder, so no drawing is kept from an earlier run.
// Not a test: run it by hand (it starts build/bin/zelvano):
//   bench_start [rounds [students]]
// rounds 3 and 50,000 students by default. One start's cost scatters by a fifth or more from
// the next on a shared machine: take 5 rounds or more for a ratio. Set ZELVANO_START_KEEP=1 to
// keep the folders, and ZELVANO_START_PROGRAM to the folder of another build's program to
// start that one.
#include "BenchRegister.h"
#include "DbFiles.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "MetafileFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The program's binaries in the folder (the program takes its own folder as its program
// folder), linked where the file system allows, else copied.
bool placeProgram(const QString &folder)
{
    const QString from = qEnvironmentVariable("ZELVANO_START_PROGRAM", QStringLiteral(ZELVANO_PROGRAM_DIR));
    for (const char *name : {"zelvano", "zelvano-metafile"}) {
        const QString source = from + QLatin1Char('/') + QLatin1String(name);
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0 &&
            !QFile::copy(source, target))
            return false;
    }
    return true;
}

constexpr int StartSeconds = 10;

// Its processor time over its first seconds: the splash (a second), the main window's load,
// and its idle running (the banner's timer), the same for every start.
ForkedCost::Ended start(const QString &folder)
{
    return ForkedCost::runProgram({QFile::encodeName(folder + QStringLiteral("/zelvano")), "/admin"},
                                  {"QT_QPA_PLATFORM=offscreen"}, StartSeconds * 1000);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    const int students = argc > 2 ? qMax(0, QByteArray(argv[2]).toInt()) : 50000;
    // The register, made once and copied into each folder.
    QTemporaryDir templates;
    const QString base = templates.filePath(QStringLiteral("base.db"));
    if (!DbFiles::createFromSchema(base, bench::studentsSql(students)))
        return 1;
    // A school crest as the shipped GIF is drawn; a metafile logo of small polygons as a
    // drawing program writes a detailed one, about 320 KB.
    const QByteArray gif = fixtures::gif({fixtures::schoolCrest()});
    const QByteArray wmf = fixtures::wmfWithPolygons(QSize(400, 300), 9800, 6, 5);
    std::printf("%d students; GIF logo %lld KB, WMF logo %lld KB\n", students, qint64(gif.size()) / 1024,
                qint64(wmf.size()) / 1024);
    const bool keep = qEnvironmentVariableIntValue("ZELVANO_START_KEEP") == 1;
    // The two logos take turns at going first, so that neither start always meets a warmer
    // or a busier machine; the ratio is of the medians.
    QList<double> costs[2];
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int kind = (round + turn) % 2;
            QTemporaryDir folder(QStringLiteral(ZELVANO_PROGRAM_DIR) + QStringLiteral("/../bench-start-XXXXXX"));
            folder.setAutoRemove(!keep);
            if (!QDir(folder.path()).mkpath(QStringLiteral("database")) || !placeProgram(folder.path()) ||
                !QFile::copy(base, folder.filePath(QStringLiteral("database/base.db"))) ||
                !writeFile(folder.filePath(QStringLiteral("images/logo.gif")), kind == 0 ? gif : wmf))
                return 1;
            const ForkedCost::Ended s = start(folder.path());
            costs[kind] << s.cpuMs;
            std::printf("round %d %s logo: %7.1f ms processor time, max resident %ld MB, %ld page faults, "
                        "%ld forced switches%s%s\n",
                        round + 1, kind == 0 ? "GIF" : "WMF", s.cpuMs, s.peakMb, s.faults, s.preempted,
                        keep ? "  " : "", keep ? qPrintable(folder.path()) : "");
        }
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("medians: GIF %.1f ms, WMF %.1f ms; WMF / GIF: %.2f\n", median(costs[0]), median(costs[1]),
                median(costs[1]) / qMax(1.0, median(costs[0])));
    return 0;
}
