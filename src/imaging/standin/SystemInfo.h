#pragma once

#include <QtGlobal>

namespace imaging::standin {

// Facts about the screen that the loader's arithmetic depends on. Tests install fixed
// values so that HIMETRIC sizes are repeatable on any machine. (System colours come from
// the program's OLE colour table, platform/OleColor.)
struct ScreenFacts
{
    int dpi = 96;   // logical pixels per inch
    int depth = 32; // bits per pixel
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

    // The real screen's facts (primary screen when a GUI exists).
    static ScreenFacts realScreen();
};

} // namespace imaging::standin
