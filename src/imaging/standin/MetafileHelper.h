#pragma once

#include <QByteArray>
#include <QString>

namespace imaging::standin {

// Runs the metafile conversion (libwmf, libemf2svg) in our helper program `zelvano-metafile`,
// a process of its own with limits on memory and processor time, ended after a wall-time
// limit and once its output passes a cap. The program reads back only SVG text; a crash,
// a limit reached or anything that is not SVG is a refusal. The last few answers are kept,
// so that the loads and draws of one picture start the helper once.
class MetafileHelper
{
public:
    struct Limits
    {
        int memoryMiB = 1024;
        int cpuMs = 900;   // processor time of the helper
        int wallMs = 5000; // from start to exit, for a helper that waits instead of working
        qint64 outputBytes = qint64(64) * 1024 * 1024;
    };

    enum class Outcome { Converted, Refused, Crashed, TimedOut, OutputTooLarge, NotSvg, NotStarted };

    // SVG text, or empty for a refusal of any kind; `outcome` says which.
    static QByteArray convert(const QByteArray &metafile, Outcome *outcome = nullptr);

    // The helper's path: the one set here, else $ZELVANO_METAFILE_HELPER, else beside the
    // executable. An empty path restores the default.
    static void setProgram(const QString &path);
    static QString program();
    static void setLimits(const Limits &limits);
    static Limits limits();
    static void clearCache();
};

} // namespace imaging::standin
