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

// Steps of `unit` a module of `modules` modules across `span` gets; 0 when not one.
double stepsOf(double span, int modules, double unit)
{
    return std::floor(span / (modules * unit) + 1e-9);
}
} // namespace

CodeGrid CodeGrid::fit(double span, int modules, double dpi, double printer)
{
    CodeGrid grid;
    if (modules <= 0 || span <= 0)
        return grid;
    auto onDots = [&](double unit) {
        const double steps = stepsOf(span, modules, unit);
        if (steps < 1)
            return false;
        grid.unit = unit;
        grid.module = steps * unit;
        grid.printerDots = true;
        return true;
    };
    if (printer > 0) {
        // The printer's own dots, whatever they are in device units: a PDF places
        // its shapes at any fraction of its units.
        if (onDots(dpi / printer))
            return grid;
    } else {
        for (double likely : printerDpi)
            if (wholeMultiple(dpi / likely) && onDots(dpi / likely))
                return grid;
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

double CodeGrid::printedModule(double spanTwips, int modules, double printerDpi)
{
    return fit(spanTwips / 1440.0 * pdfDpi, modules, pdfDpi, printerDpi).module / pdfDpi;
}

double CodeGrid::centred(double from, double span, int modules) const
{
    const double start = from + (span - modules * module) / 2;
    if (unit <= 0)
        return start;
    return std::round(start / unit) * unit;
}

} // namespace reports
