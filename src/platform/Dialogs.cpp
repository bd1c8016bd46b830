/*
 * Keeps the one Dialogs layer in use, making the Qt one on first use when none is installed, and
 * sends the MsgBox shortcut through it.
 */
#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

namespace {
std::unique_ptr<Dialogs> &current()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}
} // namespace

Dialogs &Dialogs::instance()
{
    // The same happens after install(nullptr): the next call makes a fresh Qt layer.
    if (!current())
        current() = std::make_unique<QtDialogs>();
    return *current();
}

void Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    current() = std::move(dialogs);
}

QString programTitle()
{
    return QStringLiteral("Zelvano");
}

MsgResult MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, QWidget *owner)
{
    return Dialogs::instance().messageBox(owner, MessageBoxRequest{text, title, icon, buttons});
}
