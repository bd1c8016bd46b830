#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

namespace imaging::standin {

// Runs the metafile drawing (libwmf, libemf2svg, Qt's SVG renderer) in our helper program
// `zelvano-metafile`, a process of its own with limits on memory and processor time, ended
// when it stalls and as soon as its output passes the size of the pixels asked for. The
// program reads back only those pixels; a crash, a limit reached or output of another
// length is a refusal. Before drawing, the helper measures the drawing's work and refuses
// more than its bound (the records were measured before it was started, Metafile); its
// processor limit is only a backstop, far above the dearest file the measures let through.
//
// The helper found by default ($ZELVANO_METAFILE_HELPER, else beside the executable) is ours,
// and is kept prepared: started once with --serve, it forks the process of each drawing,
// which is then this program's own child, as isolated and limited as a helper started for
// it (see the helper's main.cpp). A server that died is started again at the next drawing.
// A helper set through setProgram() may be any program that takes the helper's arguments
// (a stand-in, a wrapper around the helper): it is started for each drawing.
//
// Drawings are kept by the hash and length of the bytes drawn, the size and the part: in
// memory, and in a folder on disk when one is set, so that the loads and draws of a picture
// start the helper once, even over restarts. A refusal is kept for the bytes, so that a file
// refused once is not tried again. A thread that must not wait for the helper sets up a
// Deferral: its draws give what is kept and note what is not (see PictureLoads).
class MetafileHelper
{
public:
    struct Limits
    {
        int memoryMiB = 1024;
        // Processor time of the helper: a backstop only. The dearest drawing the measures
        // accept takes about 1 s on an ordinary office computer.
        int cpuMs = 8000;
        // A helper that uses no processor time for this long waits for something that never
        // comes and is ended; a busy one is left to its processor limit, however slowly a
        // loaded machine lets it go.
        int stallMs = 10000;
        int wallMs = 300000; // from start to exit, whatever it does
    };

    enum class Outcome {
        Converted,
        Refused,
        Crashed,
        TimedOut,
        OutputTooLarge,
        NotPixels,
        NotStarted,
        TooComplex, // the helper's measure of the drawing passed its bound
        Pending     // not kept yet, and not drawn on this thread (Deferral)
    };

    // The part `view` (fractions of the whole picture) drawn at `pixels` over transparency,
    // as premultiplied ARGB32; null for a refusal of any kind, which `outcome` names.
    static QImage draw(const QByteArray &metafile, const QSize &pixels, const QRectF &view = QRectF(0, 0, 1, 1),
                       Outcome *outcome = nullptr);

    // A drawing asked for and not kept.
    struct Request
    {
        QByteArray metafile;
        QSize pixels;
        QRectF view;
    };
    // While one lives, draw() on its thread starts no helper: what is not kept is noted here
    // and answered Pending. Deferrals nest; the innermost notes.
    class Deferral
    {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral &) = delete;
        Deferral &operator=(const Deferral &) = delete;
        const QList<Request> &requests() const { return m_requests; }

    private:
        friend class MetafileHelper;
        Deferral *m_outer;
        QList<Request> m_requests;
    };
    // True when a drawing of these bytes, at some size, was refused for the work it asks.
    static bool refusedAsTooComplex(const QByteArray &metafile);
    // Drawings noted so far by this thread's innermost Deferral (0 without one).
    static qsizetype deferredRequests();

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
    // Where drawings are kept on disk; empty (the default) keeps them in memory only.
    static void setDrawingsFolder(const QString &folder);
    // Forgets the drawings and refusals kept in memory (those on disk stay).
    static void clearCache();
    // Times the prepared helper was started, and its process id (0 while none runs).
    static int serverStarts();
    static qint64 serverProcessId();
    // Ends every helper still running, the prepared one too, and starts none any more: for
    // the program's end.
    static void abandon();
};

} // namespace imaging::standin
