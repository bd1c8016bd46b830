#pragma once

#include "platform/ScriptedDialogs.h"

#include <QString>

// The last message box a test's scripted dialogs were asked for, as
// "text|title|icon" so one comparison checks all three.
inline QString lastBox(const ScriptedDialogs &d)
{
    const MessageBoxRequest m = d.messages().last();
    return m.text + QLatin1Char('|') + m.title + QLatin1Char('|') + QString::number(int(m.icon));
}
