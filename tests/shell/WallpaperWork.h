#pragma once

#include "platform/OffThread.h"
#include "shell/MDIForm1.h"

// Whether the main window still reads or stores its wallpaper off its thread.
inline bool wallpaperBusy(const MDIForm1 &window)
{
    const auto *work = window.findChild<OffThread *>(QStringLiteral("wallpaperWork"));
    return work && work->running();
}
