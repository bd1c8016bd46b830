#pragma once

// What the benches that read each picture in a fresh process of their own share: the options
// they take, the program's own start measured once, and each run quiet, from the kernel's
// figures (ForkedCost::runProgram).
#include "ForkedCost.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace wholeprocess {

inline ForkedCost::Ended quietly(const std::vector<QByteArray> &arguments)
{
    return ForkedCost::runProgram(arguments, {"QT_LOGGING_RULES=*=false"});
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// [--keep DIR] [--rounds N] [--doors all|name,...] [name...]
struct Options
{
    QString keep;
    int rounds = 3;
    QList<QByteArray> doors;
    QStringList only;
};
inline Options options(int argc, char **argv, const QList<QByteArray> &doors, const QList<QByteArray> &every)
{
    Options o;
    o.doors = doors;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            o.keep = QFile::decodeName(argv[++i]);
        else if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            o.rounds = qMax(1, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--doors" && i + 1 < argc)
            o.doors = QByteArray(argv[++i]).split(',');
        else
            o.only << QString::fromLocal8Bit(argv[i]);
    }
    if (o.doors == QList<QByteArray>{"all"})
        o.doors = every;
    return o;
}

// The program's own start (`self --start`: the toolkit, no picture): the median of its
// processor time over `rounds` runs, and its largest peak in *peakMb.
inline double start(const QByteArray &self, int rounds, long *peakMb)
{
    std::vector<double> starts;
    *peakMb = 0;
    for (int r = 0; r < rounds; ++r) {
        const ForkedCost::Ended start = quietly({self, "--start"});
        starts.push_back(start.cpuMs);
        *peakMb = qMax(*peakMb, start.peakMb);
    }
    return median(starts);
}

// The child's side of a bench run in a process of its own: `self --read DOOR FILE` reads the
// file through `read`, `self --start` only starts the toolkit. Empty when the arguments ask for
// neither: the bench itself runs.
template <typename Read> std::optional<int> asChild(int argc, char **argv, Read read)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 4 && QByteArray(argv[1]) == "--read") {
        QGuiApplication app(argc, argv);
        return read(QByteArray(argv[2]), QFile::decodeName(argv[3]));
    }
    if (argc == 2 && QByteArray(argv[1]) == "--start") {
        QGuiApplication app(argc, argv);
        return 0;
    }
    return std::nullopt;
}

} // namespace wholeprocess
