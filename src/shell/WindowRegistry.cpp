/*
 * Keeps the name-to-opener map in a function-local static, made on first use, which registering,
 * clearing, listing and opening all share.
 */
#include "shell/WindowRegistry.h"

#include <QHash>

namespace WindowRegistry {

namespace {
QHash<QString, Opener> &openers()
{
    static QHash<QString, Opener> map;
    return map;
}
} // namespace

void registerWindow(const QString &name, Opener opener)
{
    openers().insert(name, std::move(opener));
}

void unregisterAll()
{
    openers().clear();
}

QStringList names()
{
    QStringList all = openers().keys();
    all.sort();
    return all;
}

bool open(const QString &name, QWidget *owner)
{
    const auto it = openers().constFind(name);
    if (it == openers().constEnd() || !*it)
        return false;
    // Copied first, because an opener that registers windows could change the map and its iterator
    // during the call.
    const Opener opener = *it; // the opener may register windows itself
    opener(owner);
    return true;
}

} // namespace WindowRegistry
