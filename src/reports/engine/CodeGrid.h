#pragma once

namespace reports {

// Where the modules of a code (Code 128 bars, QR squares) fall on a device. A
// scanner needs every module the same width, so a module is a whole number of
// printer dots: of a 300 dpi printer where a module can have one (a PDF is sent to
// printers of 300, 600 and 1200 dpi), else of a 600 dpi one, else whole device
// pixels. Positions are in device units from the page's corner.
struct CodeGrid
{
    double unit = 1.0;   // device units of one grid step
    double module = 0.0; // device units of one module; a whole number of steps

    // The grid for `modules` modules across `span` device units at `dpi`. When not
    // even one device pixel a module fits, modules share the span evenly.
    static CodeGrid fit(double span, int modules, double dpi);

    // Where a symbol of `modules` modules starts so as to stand centred in [from, from + span).
    double centred(double from, double span, int modules) const;
};

} // namespace reports
