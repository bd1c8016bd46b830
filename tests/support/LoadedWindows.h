#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// The program's windows that load once (a touch loads one hidden, closing unloads it and
// deletes it later), seen from outside: the loaded window of a kind, or nullptr. A window
// closed since the event loop last ran is deleted first, so it no longer counts.
template <typename Window> Window *loadedWindow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (auto *window = qobject_cast<Window *>(widget))
            return window;
    return nullptr;
}

template <typename Window> bool isLoaded()
{
    return loadedWindow<Window>() != nullptr;
}
