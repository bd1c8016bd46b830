#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

namespace imaging::standin {

// Runs the metafile drawing (libwmf, libemf2svg, Qt's SVG renderer) in our helper program
// `zelvano-metafile`, a process of its own with limits on memory and processor time, ended
// after a wall-time limit and as soon as its output passes the size of the pixels asked for.
// The program reads back only those pixels; a crash, a limit reached or output of another
// length is a refusal. Drawings are kept for a few recent requests, and a refusal is kept
// for the file's content (by a hash of its bytes), so that the loads and draws of one
// picture start the helper once, and a file refused once is not tried again.
class MetafileHelper
{
public:
    struct Limits
    {
        int memoryMiB = 1024;
        // Processor time of the helper: with what the program spends around it, a metafile
        // costs less than a second in all, or is refused.
        int cpuMs = 700;
        int wallMs = 5000; // from start to exit, for a helper that waits instead of working
    };

    enum class Outcome { Converted, Refused, Crashed, TimedOut, OutputTooLarge, NotPixels, NotStarted };

    // The part `view` (fractions of the whole picture) drawn at `pixels` over transparency,
    // as premultiplied ARGB32; null for a refusal of any kind, which `outcome` names.
    static QImage draw(const QByteArray &metafile, const QSize &pixels, const QRectF &view = QRectF(0, 0, 1, 1),
                       Outcome *outcome = nullptr);

    // The helper's path: the one set here, else $ZELVANO_METAFILE_HELPER, else beside the
    // executable. An empty path restores the default.
    static void setProgram(const QString &path);
    static QString program();
    // True when the helper's file is not there: every metafile is then refused.
    static bool programMissing();
    // Drawings refused so far because the helper's file was not there.
    static int missingHelperCount();
    static void setLimits(const Limits &limits);
    static Limits limits();
    // Forgets the kept drawings and refusals.
    static void clearCache();
    // Times the helper was started, for tests that count them.
    static int runs();
};

} // namespace imaging::standin
