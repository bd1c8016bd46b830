#pragma once

// The items of a text box's own context menu, found as a user finds them: by their text.

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace textboxmenu {

// The menu's Paste: the item whose text, its shortcut after a tab aside, is the text box's
// "&Paste" in the language of the moment. Null when the menu has none.
inline QAction *paste(const QMenu *menu)
{
    const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

} // namespace textboxmenu
