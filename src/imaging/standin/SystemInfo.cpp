#include "imaging/standin/SystemInfo.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <optional>

namespace imaging::standin {

namespace {

std::optional<ScreenFacts> &installed()
{
    static std::optional<ScreenFacts> facts;
    return facts;
}

quint32 toColorRef(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Windows' classic defaults, for processes without a GUI (batch tools, some tests).
quint32 classicSysColor(int index)
{
    switch (index) {
    case 5: return 0x00FFFFFF;   // window
    case 8: return 0x00000000;   // window text
    case 15: return 0x00F0F0F0;  // button face
    case 18: return 0x00000000;  // button text
    case 13: return 0x00D77800;  // highlight
    case 14: return 0x00FFFFFF;  // highlight text
    default: return 0;
    }
}

quint32 paletteSysColor(int index)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return classicSysColor(index);
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 5: return toColorRef(pal.color(QPalette::Base));
    case 8: return toColorRef(pal.color(QPalette::Text));
    case 15: return toColorRef(pal.color(QPalette::Button));
    case 18: return toColorRef(pal.color(QPalette::ButtonText));
    case 13: return toColorRef(pal.color(QPalette::Highlight));
    case 14: return toColorRef(pal.color(QPalette::HighlightedText));
    default: return classicSysColor(index);
    }
}

} // namespace

ScreenFacts SystemInfo::realScreen()
{
    ScreenFacts f;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *s = QGuiApplication::primaryScreen()) {
            f.dpi = qMax(1, qRound(s->logicalDotsPerInchX()));
            f.depth = s->depth() > 0 ? s->depth() : 32;
        }
    }
    f.sysColor = paletteSysColor;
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

quint32 SystemInfo::sysColor(int index)
{
    const ScreenFacts f = facts();
    return f.sysColor ? f.sysColor(index) : classicSysColor(index);
}

} // namespace imaging::standin
