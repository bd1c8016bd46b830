#include "reports/preview/CupsQueue.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

#include <unistd.h>

namespace reports::CupsQueue {

namespace {
// The print system answers in seconds; a server that hangs must not hang the program.
constexpr int connectWaitMs = 30000;

struct CloseHttp
{
    void operator()(http_t *http) const { httpClose(http); }
};
struct FreeDest
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct FreeInfo
{
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};

// The lower of a resolution's two figures in dots per inch, from a driver's or a user's
// text: "300dpi", "600x1200dpi", "118dpcm"; 0 for anything else.
int dotsPerInch(const char *text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)(?:x(\\d+))?(dpi|dpcm)\\s*$"));
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(text ? text : ""));
    if (!match.hasMatch())
        return 0;
    const int across = match.captured(1).toInt();
    const int down = match.captured(2).isEmpty() ? across : match.captured(2).toInt();
    const double lower = std::min(across, down);
    return int(std::lround(match.captured(3) == QLatin1String("dpcm") ? lower * 2.54 : lower));
}

// What the queue's driver file (PPD) says, or -1 when the queue has none to give. The
// print server makes up 300 dpi as the IPP default of a driver that names no resolution,
// so the driver is asked first and the IPP attribute only where there is no driver.
// libcups marks the PPD functions deprecated in favour of the IPP attributes, which do
// not tell that made-up default from the driver's own word.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
int driverResolution(http_t *http, const cups_dest_t &dest)
{
    char path[1024] = "";
    time_t modified = 0;
    if (cupsGetPPD3(http, dest.name, &modified, path, sizeof path) != HTTP_STATUS_OK || !path[0])
        return -1;
    ppd_file_t *ppd = ppdOpenFile(path);
    unlink(path);
    if (!ppd)
        return -1;
    ppdMarkDefaults(ppd);
    // The user's saved choices (lpoptions) on top of the driver's defaults.
    cupsMarkOptions(ppd, dest.num_options, dest.options);
    int dpi = 0;
    if (const ppd_choice_t *chosen = ppdFindMarkedChoice(ppd, "Resolution"))
        dpi = dotsPerInch(chosen->choice);
    if (dpi == 0)
        if (const ppd_attr_t *fallback = ppdFindAttr(ppd, "DefaultResolution", nullptr))
            dpi = dotsPerInch(fallback->value);
    ppdClose(ppd);
    return dpi;
}
#pragma GCC diagnostic pop

// The queue's IPP attributes: the user's saved printer-resolution, else the queue's default.
int ippResolution(http_t *http, cups_dest_t &dest)
{
    if (const char *saved = cupsGetOption("printer-resolution", dest.num_options, dest.options))
        if (const int dpi = dotsPerInch(saved); dpi > 0)
            return dpi;
    const std::unique_ptr<cups_dinfo_t, FreeInfo> info(cupsCopyDestInfo(http, &dest));
    if (!info)
        return 0;
    ipp_attribute_t *attribute = cupsFindDestDefault(http, &dest, info.get(), "printer-resolution");
    if (!attribute || ippGetValueTag(attribute) != IPP_TAG_RESOLUTION)
        return 0;
    int down = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int across = ippGetResolution(attribute, 0, &down, &units);
    const double lower = std::min(across, down);
    return std::max(0, int(std::lround(units == IPP_RES_PER_CM ? lower * 2.54 : lower)));
}
} // namespace

int resolution(const QString &queue)
{
    if (queue.isEmpty())
        return 0;
    const std::unique_ptr<http_t, CloseHttp> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectWaitMs, nullptr));
    if (!http)
        return 0;
    const QByteArray name = queue.toUtf8();
    // The queue with the options the user saved for it.
    const std::unique_ptr<cups_dest_t, FreeDest> dest(cupsGetNamedDest(http.get(), name.constData(), nullptr));
    if (!dest)
        return 0;
    const int driver = driverResolution(http.get(), *dest);
    return driver >= 0 ? driver : ippResolution(http.get(), *dest);
}

} // namespace reports::CupsQueue
