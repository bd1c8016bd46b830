#include "platform/KeyboardState.h"

#include <QGuiApplication>

#ifdef ZELVANO_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace KeyboardState {

namespace {
std::optional<unsigned> indicators()
{
#ifdef ZELVANO_HAVE_X11
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return std::nullopt;
    unsigned state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return state;
#else
    return std::nullopt;
#endif
}
} // namespace

// Indicator bit 0 is Caps Lock and bit 1 Num Lock in the core keyboard's usual map.
std::optional<bool> capsLock()
{
    const auto s = indicators();
    if (!s)
        return std::nullopt;
    return (*s & 0x1u) != 0;
}

std::optional<bool> numLock()
{
    const auto s = indicators();
    if (!s)
        return std::nullopt;
    return (*s & 0x2u) != 0;
}

} // namespace KeyboardState
