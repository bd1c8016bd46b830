/*
 * Screen facts come from a set installed in one function-local static when there is one, and
 * otherwise from the primary screen of a GUI application, falling back to the defaults of
 * ScreenFacts.
 */
#include "imaging/standin/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace imaging::standin {

namespace {

std::optional<ScreenFacts> &installed()
{
    static std::optional<ScreenFacts> facts;
    return facts;
}

} // namespace

ScreenFacts SystemInfo::realScreen()
{
    ScreenFacts f;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *s = QGuiApplication::primaryScreen()) {
            // The DPI is at least 1, so mulDiv never divides by zero; a non-positive depth becomes
            // 32.
            f.dpi = qMax(1, qRound(s->logicalDotsPerInchX()));
            f.depth = s->depth() > 0 ? s->depth() : 32;
        }
    }
    return f;
}

ScreenFacts SystemInfo::facts()
{
    if (installed())
        return *installed();
    return realScreen();
}

void SystemInfo::install(const ScreenFacts &facts)
{
    installed() = facts;
}

void SystemInfo::uninstall()
{
    installed().reset();
}

int SystemInfo::screenDpi()
{
    return installed() ? installed()->dpi : realScreen().dpi;
}

int SystemInfo::screenDepth()
{
    return installed() ? installed()->depth : realScreen().depth;
}

} // namespace imaging::standin
