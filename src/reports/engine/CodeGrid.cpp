#include "reports/engine/CodeGrid.h"

#include <cmath>

namespace reports {

namespace {
// Printer resolutions a PDF is likely to meet, coarsest first.
constexpr double printerDpi[] = {300.0, 600.0};

bool wholeMultiple(double value)
{
    return value >= 1.0 && std::abs(value - std::round(value)) < 1e-6;
}
} // namespace

CodeGrid CodeGrid::fit(double span, int modules, double dpi)
{
    CodeGrid grid;
    if (modules <= 0 || span <= 0)
        return grid;
    for (double printer : printerDpi) {
        const double unit = dpi / printer;
        if (!wholeMultiple(unit))
            continue;
        const double steps = std::floor(span / (modules * unit) + 1e-9);
        if (steps >= 1) {
            grid.unit = unit;
            grid.module = steps * unit;
            return grid;
        }
    }
    const double pixels = std::floor(span / modules + 1e-9);
    if (pixels >= 1) {
        grid.unit = 1.0;
        grid.module = pixels;
    } else {
        grid.unit = 0.0;
        grid.module = span / modules;
    }
    return grid;
}

double CodeGrid::printedModule(double spanTwips, int modules)
{
    return fit(spanTwips / 1440.0 * pdfDpi, modules, pdfDpi).module / pdfDpi;
}

double CodeGrid::centred(double from, double span, int modules) const
{
    const double start = from + (span - modules * module) / 2;
    if (unit <= 0)
        return start;
    return std::round(start / unit) * unit;
}

} // namespace reports
