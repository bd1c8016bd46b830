#pragma once

#include <QtGlobal>

#include <functional>

namespace imaging::standin {

// Facts about the screen that the loader's arithmetic depends on. Tests install fixed
// values so that HIMETRIC sizes and system colours are repeatable on any machine.
struct ScreenFacts
{
    int dpi = 96;     // logical pixels per inch
    int depth = 32;   // bits per pixel
    // System colour by its Windows index, as 0x00BBGGRR; unknown indexes give 0.
    std::function<quint32(int)> sysColor;
    int iconCx = 32, iconCy = 32, smallIconCx = 16, smallIconCy = 16;
};

class SystemInfo
{
public:
    // The installed facts, or the real screen's when none are installed.
    static ScreenFacts facts();
    static void install(const ScreenFacts &facts);
    static void uninstall();

    static int screenDpi();
    static int screenDepth();
    static quint32 sysColor(int index);

    // The real screen's facts (primary screen and application palette when a GUI exists).
    static ScreenFacts realScreen();
};

} // namespace imaging::standin
