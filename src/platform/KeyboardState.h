#pragma once

#include <optional>

// The Caps Lock and Num Lock lights, where the display lets us read them (X11);
// nullopt elsewhere (offscreen, Wayland).
namespace KeyboardState {
std::optional<bool> capsLock();
std::optional<bool> numLock();
} // namespace KeyboardState
