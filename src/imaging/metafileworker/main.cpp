// zelvano-metafile: draws one Windows metafile in a process of its own, so that a damaged
// or crafted file can at worst end this process, never the program, and so that the work
// whose size the file decides (converting its records, then drawing what they became) stays
// within this process's limits. The program checks the file's header and records before it
// starts us, writes the file to our standard input and reads back only pixels: the drawing
// of the part asked for, at the size asked, as 32-bit premultiplied ARGB rows (the program's
// own byte order), exactly width x height x 4 bytes. Exit status 0 means the output is the
// whole drawing; anything else is a refusal.
//
//   zelvano-metafile --width W --height H [--view LEFT TOP RIGHT BOTTOM]
//                    [--memory-mib N] [--cpu-ms N] [--report-bytes N]
//   zelvano-metafile --serve
//
// The view is the part drawn, in fractions of the whole picture (0 0 1 1 by default). The
// size is capped as the program caps a metafile's drawing. The records become SVG through
// libwmf or libemf2svg, drawn by Qt's SVG renderer once its work is measured (DrawingWork):
// a drawing over the bound is refused with exit status 7, by the file and the size alone.
//
// The limits are set on ourselves before the first byte of the file is read: address space
// (RLIMIT_AS), processor time (an ITIMER_PROF alarm, RLIMIT_CPU behind it: a backstop far
// above what the measures let through), no files written beyond a checker's report
// (--report-bytes, 0 by default), no core dumps, no child processes. The program caps the
// output size and ends a helper that stalls.
//
// Starting a process costs far more than a drawing (tens of milliseconds of loading some
// fifty libraries, against a few for the drawing), so the program keeps one of us prepared:
// with --serve we load the libraries and make the drawing's application object once, then
// read requests from our standard input, a unix socket of datagrams. A request is the
// arguments of one drawing (as above, each ended by a zero byte) with two descriptors, the
// drawing's standard input and output. For each we fork a child that is exactly the process
// above: it takes the descriptors as its standard input and output, sets the same limits on
// itself before it reads, draws, writes the pixels and exits with the same status. The child
// is made the program's own child, not ours (CLONE_PARENT): the program waits for it, reads
// its processor time in /proc, ends it through the pidfd we answer with, and counts its
// processor time among its own children's, as for a helper it starts itself. A child's
// crash, limit or flood ends that child only; the server reads nothing of the file and no
// child's output. We fork only while we have a single thread (a thread's locks would stay
// held in the child for good); otherwise the answer is a refusal to fork and the program
// starts the helper itself. We end when the program closes its end of the socket, as the
// kernel does when the program ends, whatever way it ends (only the program holds that end:
// its descriptors are all closed on exec). No death signal: Linux sends it when the thread
// that started us ends, and a drawing may well start us from a pool's thread.
#include "DrawingWork.h"
#include "ServeProtocol.h"
#include "imaging/PictureCaps.h"
#include "platform/FileNumbers.h"
#include "platform/Threads.h"

// Qt's headers before libwmf's, whose macros would change their meaning.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVANO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVANO_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr std::size_t MaxInputBytes = std::size_t(16) * 1024 * 1024;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t EmfSignature = 0x464D4520;

enum Exit {
    Converted = 0,
    Refused = 2,
    BadInput = 3,
    BadArguments = 4,
    WriteFailed = 5,
    NotDrawn = 6,
    TooMuchDrawing = 7
};

std::uint32_t u16(const std::vector<char> &d, std::size_t at)
{
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8;
}

std::uint32_t u32(const std::vector<char> &d, std::size_t at)
{
    return u16(d, at) | u16(d, at + 2) << 16;
}

std::int16_t s16(const std::vector<char> &d, std::size_t at)
{
    return std::int16_t(std::uint16_t(u16(d, at)));
}

void limit(int resource, rlim_t value)
{
    rlimit r{value, value};
    setrlimit(resource, &r);
}

#if defined(__x86_64__)
#define ZELVANO_OWN_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define ZELVANO_OWN_ARCH AUDIT_ARCH_AARCH64
#endif

// No process of our own: forking, cloning a process and executing a program are refused
// by the kernel, while threads are allowed (Qt's painting and conversions of large images
// start some). RLIMIT_NPROC cannot tell the two apart: it counts threads too, and every
// process of the user, and does not bind root at all. Returns false when the filter could
// not be set.
bool refuseProcesses()
{
#ifdef ZELVANO_OWN_ARCH
    constexpr std::uint32_t Allow = SECCOMP_RET_ALLOW;
    constexpr std::uint32_t Refuse = SECCOMP_RET_ERRNO | EPERM;
    // clone3 passes its flags in memory a filter cannot read: "not there", so that the C
    // library starts its threads through clone, whose flags the filter reads.
    constexpr std::uint32_t NotThere = SECCOMP_RET_ERRNO | ENOSYS;
    const auto nrAt = std::uint32_t(offsetof(seccomp_data, nr));
    const auto archAt = std::uint32_t(offsetof(seccomp_data, arch));
    const auto flagsAt = std::uint32_t(offsetof(seccomp_data, args)); // low half of the first argument
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, archAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ZELVANO_OWN_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, nrAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, NotThere),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsAt),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 6),
        BPF_STMT(BPF_RET | BPF_K, Allow),
#ifdef SYS_fork
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fork, 4, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_execve, 4, 0),
#endif
#ifdef SYS_vfork
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_vfork, 3, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_execve, 3, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_execve, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_execveat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, Allow),
        BPF_STMT(BPF_RET | BPF_K, Refuse),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
#else
    return false;
#endif
}

void applyLimits(long memoryMiB, long cpuMs, long reportBytes)
{
#ifndef ZELVANO_UNDER_ASAN
    limit(RLIMIT_AS, rlim_t(memoryMiB) * 1024 * 1024);
    // Without the filter (a kernel that has none), no process of the user at all.
    if (!refuseProcesses())
        limit(RLIMIT_NPROC, 0);
#else
    // The address checker reserves terabytes of shadow memory up front, and its leak check
    // starts a thread (which counts as a process); the processor-time limit, the program's
    // wall-time limit and its output cap still hold.
    (void)memoryMiB;
#endif
    // Nothing is written but a checker's report, when one is allowed for.
    limit(RLIMIT_FSIZE, rlim_t(reportBytes));
    limit(RLIMIT_CORE, 0);
    // Whole seconds only; the timer below ends us earlier.
    limit(RLIMIT_CPU, rlim_t(cpuMs / 1000 + 2));
    // SIGPROF's default action ends the process once this much processor time is used.
    itimerval timer{};
    timer.it_value.tv_sec = cpuMs / 1000;
    timer.it_value.tv_usec = (cpuMs % 1000) * 1000;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

bool readInput(std::vector<char> *out)
{
    char chunk[65536];
    while (true) {
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (out->size() + std::size_t(n) > MaxInputBytes)
            return false;
        out->insert(out->end(), chunk, chunk + n);
    }
}

bool writeAll(const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= std::size_t(n);
    }
    return true;
}

// libwmf's API for the SVG back end, with its font set-up (FreeType, the font maps); null
// when it cannot be made.
wmfAPI *newWmfApi()
{
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI *api = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return nullptr;
    }
    return api;
}

// One made by the prepared helper before it forks and never used there: each child takes
// it for its one file as if it had just made it.
wmfAPI *preparedWmfApi = nullptr;

// A placeable WMF through libwmf's SVG back end.
std::string wmfToSvg(std::vector<char> &bytes)
{
    wmfAPI *api = preparedWmfApi ? std::exchange(preparedWmfApi, nullptr) : newWmfApi();
    if (!api)
        return {};
    std::string svg;
    wmfD_Rect bbox{};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(bytes.data()), long(bytes.size())) == wmf_E_None) {
        if (wmf_scan(api, 0, &bbox) == wmf_E_None) {
            wmf_svg_t *ddata = WMF_SVG_GetData(api);
            ddata->out = wmf_stream_create(api, nullptr);
            // The whole frame the placeable header names, not just the part drawn on; the
            // library's device units are points.
            const std::int16_t left = s16(bytes, 6), top = s16(bytes, 8), right = s16(bytes, 10),
                               bottom = s16(bytes, 12);
            const float points = 72.0f / float(std::max<std::uint32_t>(1, u16(bytes, 14)));
            bbox.TL.x = float(std::min(left, right)) * points;
            bbox.TL.y = float(std::min(top, bottom)) * points;
            bbox.BR.x = float(std::max(left, right)) * points;
            bbox.BR.y = float(std::max(top, bottom)) * points;
            ddata->bbox = bbox;
            unsigned int width = 0, height = 0;
            wmf_display_size(api, &width, &height, 96, 96);
            ddata->width = std::max(1u, width);
            ddata->height = std::max(1u, height);
            ddata->flags |= WMF_SVG_INLINE_IMAGES;
            const wmf_error_t played = wmf_play(api, 0, &bbox);
            char *buffer = nullptr;
            unsigned long length = 0;
            wmf_stream_destroy(api, ddata->out, &buffer, &length);
            ddata->out = nullptr;
            // The buffer belongs to the library's own allocator, freed with the API.
            if (played == wmf_E_None && buffer && length > 0)
                svg.assign(buffer, length);
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

std::string emfToSvg(std::vector<char> &bytes)
{
    char nameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char *out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(bytes.data(), bytes.size(), &out, &length, &options);
    std::string svg;
    if (ok && out && length > 0)
        svg.assign(out, length);
    std::free(out);
    return svg;
}

bool numberArgument(int argc, char **argv, int &i, const char *name, long *value, long least = 1)
{
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc)
        return false;
    char *end = nullptr;
    const long v = std::strtol(argv[i + 1], &end, 10);
    if (!end || *end || v < least)
        return false;
    *value = v;
    ++i;
    return true;
}

bool viewArgument(int argc, char **argv, int &i, double view[4])
{
    if (std::strcmp(argv[i], "--view") != 0 || i + 4 >= argc)
        return false;
    for (int k = 0; k < 4; ++k) {
        char *end = nullptr;
        view[k] = std::strtod(argv[i + 1 + k], &end);
        if (!end || *end || !std::isfinite(view[k]) || view[k] < -1e6 || view[k] > 1e6)
            return false;
    }
    if (!(view[2] > view[0]) || !(view[3] > view[1]))
        return false;
    i += 4;
    return true;
}

void ignoreMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// The SVG drawn over a transparent canvas of width x height: the part `view` of its view box
// (fractions of it) stretched over the whole canvas; null, with `exit` saying why, when it
// is not drawn.
// The drawing's application object, made by the server before it forks, else here.
void makeApplication()
{
    if (QGuiApplication::instance())
        return;
    // Qt's renderer warns once for every element it does not draw: thousands, for nothing.
    qInstallMessageHandler(ignoreMessages);
    // A platform that needs no display; the fonts are the machine's, found through fontconfig.
    static char name[] = "zelvano-metafile";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char *arguments[] = {name, platformOption, platform, nullptr};
    static int count = 3;
    // Never taken down: the process ends right after the drawing is written.
    new QGuiApplication(count, arguments);
}

QImage draw(const std::string &svg, int width, int height, const double view[4], Exit *exit)
{
    *exit = NotDrawn;
    makeApplication();
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), qsizetype(svg.size())));
    if (!renderer.isValid())
        return {};
    const QRectF whole = renderer.viewBoxF();
    if (whole.isEmpty())
        return {};
    renderer.setViewBox(QRectF(whole.x() + view[0] * whole.width(), whole.y() + view[1] * whole.height(),
                               (view[2] - view[0]) * whole.width(), (view[3] - view[1]) * whole.height()));
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    // What the drawing will cost is measured first, by the file and the size alone.
    const qint64 covered = DrawingWork::coveredPixels(renderer, QSize(width, height));
    if (covered > DrawingWork::MaxCoveredPixels) {
        *exit = TooMuchDrawing;
        return {};
    }
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return canvas;
}

// One drawing, as the arguments say, from standard input to standard output; the exit
// status is the answer (a refusal is returned, a drawing written ends the process).
int drawing(int argc, char **argv)
{
    long memoryMiB = 1024;
    long cpuMs = 8000;
    long reportBytes = 0;
    long width = 0;
    long height = 0;
    double view[4] = {0, 0, 1, 1};
    for (int i = 1; i < argc; ++i) {
        if (!numberArgument(argc, argv, i, "--memory-mib", &memoryMiB) &&
            !numberArgument(argc, argv, i, "--cpu-ms", &cpuMs) &&
            !numberArgument(argc, argv, i, "--report-bytes", &reportBytes, 0) &&
            !numberArgument(argc, argv, i, "--width", &width) && !numberArgument(argc, argv, i, "--height", &height) &&
            !viewArgument(argc, argv, i, view))
            return BadArguments;
    }
    if (!imaging::PictureCaps::metafileWithinCaps(width, height))
        return BadArguments;
    applyLimits(memoryMiB, cpuMs, reportBytes);

    std::vector<char> read;
    if (!readInput(&read))
        return BadInput;
    // Exactly as long as the file, so that a library reading past its end meets the end of
    // the allocation, not spare capacity.
    std::vector<char> bytes(read.begin(), read.end());
    std::vector<char>().swap(read);
    std::string svg;
    if (bytes.size() >= 44 && u32(bytes, 0) == 1 && u32(bytes, 40) == EmfSignature)
        svg = emfToSvg(bytes);
    else if (bytes.size() >= 40 && u32(bytes, 0) == PlaceableKey)
        svg = wmfToSvg(bytes);
    else
        return BadInput;
    std::vector<char>().swap(bytes);
    if (svg.empty())
        return Refused;
    Exit notDrawn = NotDrawn;
    const QImage drawn = draw(svg, int(width), int(height), view, &notDrawn);
    if (drawn.isNull())
        return notDrawn;
    if (drawn.bytesPerLine() != drawn.width() * 4)
        return NotDrawn;
    if (!writeAll(reinterpret_cast<const char *>(drawn.constBits()), std::size_t(drawn.sizeInBytes())))
        return WriteFailed;
    // Nothing is left to do: the libraries' and Qt's teardown is skipped.
    std::fflush(nullptr);
    _exit(Converted);
}

// The server's requests and answers, on its standard input.
constexpr int Channel = STDIN_FILENO;

// In the child: the request's descriptors become standard input and output (the server's
// socket goes with them), signals are as a new process has them, and the drawing is made.
[[noreturn]] void drawRequest(std::vector<std::string> &arguments, int input, int output)
{
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    close(input);
    close(output);
    struct sigaction plain
    {
    };
    plain.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        sigaction(number, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    _exit(drawing(int(arguments.size()), argv.data()));
}

// Takes one request: false when the program has closed its end.
bool serveOne()
{
    serveprotocol::Request request;
    const serveprotocol::Took took = serveprotocol::takeRequest(Channel, "zelvano-metafile", &request);
    if (took == serveprotocol::Took::Closed)
        return false;
    if (took == serveprotocol::Took::Malformed || !singleThreaded()) {
        if (took == serveprotocol::Took::Request) {
            close(request.input);
            close(request.output);
        }
        serveprotocol::answer(Channel, 0, -1);
        return true;
    }
    int pidfd = -1;
    const long child = serveprotocol::cloneForProgram(&pidfd);
    if (child == 0)
        drawRequest(request.arguments, request.input, request.output);
    close(request.input);
    close(request.output);
    if (child < 0) {
        serveprotocol::answer(Channel, 0, -1);
        return true;
    }
    serveprotocol::answer(Channel, child, pidfd);
    close(pidfd);
    return true;
}

// What every child would otherwise do anew, done once here before the first fork and
// inherited: the drawing's application object, Qt's SVG parser and painter set up, the
// machine's fonts found through fontconfig and a face loaded (QFontDatabase, FreeType). A
// tiny drawing with a rectangle, a stroke and a line of text does it all; nothing of it is
// kept but what those libraries keep. Then libwmf's API for the next child (preparedWmfApi).
void warmUp()
{
    static const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" "
                              "viewBox=\"0 0 40 20\"><rect x=\"1\" y=\"1\" width=\"10\" height=\"10\" "
                              "fill=\"#ff0000\" stroke=\"#000000\"/><text x=\"2\" y=\"16\" "
                              "font-family=\"Tahoma\" font-size=\"12\">Kartu</text></svg>";
    const double whole[4] = {0, 0, 1, 1};
    Exit ignored = NotDrawn;
    draw(std::string(svg), 40, 20, whole, &ignored);
    // libwmf's API too, its font maps read and the face of the font every file's scan maps
    // first (Times, for the device context's default) loaded into its cache.
    preparedWmfApi = newWmfApi();
    if (preparedWmfApi) {
        static char face[] = "Times New Roman";
        static wmfFont font{};
        font.lfFaceName = face;
        font.lfWeight = 400;
        font.lfHeight = 12;
        static_cast<wmfFontData *>(preparedWmfApi->font_data)->map(preparedWmfApi, &font);
    }
}

int serve()
{
    // Nothing of the program's but our socket reaches a child.
    close_range(3, ~0u, 0);
    // A child writes a few hundred kilobytes of the heap; a huge page there would make it
    // clear two megabytes at its first touch. Inherited by every child.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    warmUp();
    while (serveOne()) {
    }
    std::fflush(nullptr);
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    // The view is read with strtod and the converters write the SVG's numbers with printf:
    // with a decimal point whatever the desktop's locale, before and after the drawing's
    // application object takes the desktop's locale.
    useFileNumbers();
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0)
        return serve();
    return drawing(argc, argv);
}
