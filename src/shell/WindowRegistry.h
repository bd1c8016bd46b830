#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The windows the ribbon's commands open, each registered by the part of the
// program that owns it (by its window name, e.g. "frmAggota"). A command whose
// window is not registered does nothing.
namespace WindowRegistry {
using Opener = std::function<void(QWidget *owner)>;

void registerWindow(const QString &name, Opener opener);
void unregisterAll();
QStringList names(); // sorted
// Opens the window (modal ones return when it closes); false when none is registered.
bool open(const QString &name, QWidget *owner);
} // namespace WindowRegistry
