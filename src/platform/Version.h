#pragma once

#include <QString>

// The program's version number ("1.9.7"), from the project's one declaration in CMake.
namespace Version {
QString number();
} // namespace Version
