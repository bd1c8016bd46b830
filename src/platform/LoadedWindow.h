#pragma once

#include <QPointer>

// The one loaded instance of a window that a touch loads when it is not loaded
// (hidden, running its load once) and that closing unloads: the next touch
// loads afresh. `load` makes the window; the window calls forget() when it
// unloads, so a touch meanwhile already loads a new one.
template <typename Window> class LoadedWindow
{
public:
    template <typename Load> Window *get(Load load)
    {
        if (!m_window)
            m_window = load();
        return m_window;
    }
    bool isLoaded() const { return !m_window.isNull(); }
    bool is(const Window *window) const { return m_window == window; }
    void forget(const Window *window)
    {
        if (m_window == window)
            m_window = nullptr;
    }

private:
    QPointer<Window> m_window;
};
