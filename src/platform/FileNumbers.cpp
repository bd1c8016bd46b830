#include "platform/FileNumbers.h"

#include <QCoreApplication>

#include <clocale>

namespace {
void numbersWithPoint()
{
    std::setlocale(LC_NUMERIC, "C");
}
} // namespace

void useFileNumbers()
{
    numbersWithPoint();
    // Runs from the constructor of every application object made from here on, after
    // Qt has set the locale from the desktop.
    static const bool registered = [] {
        qAddPreRoutine(numbersWithPoint);
        return true;
    }();
    (void)registered;
}
