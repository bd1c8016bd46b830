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

    // Printer dots a module needs for scanners to read the printed code: a bar of one
    // dot spreads or vanishes with the ink, and a QR square, bounded by neighbours on
    // every side, needs more (one common reader misses QR codes of 3 dots at 300 dpi).
    static constexpr int barDots = 2;
    static constexpr int qrDots = 4;
    // The resolution a job's PDF is drawn at (Document::writePdf).
    static constexpr double pdfDpi = 1200.0;
    // Inches of one module of a symbol of `modules` modules (its quiet zones included)
    // across `spanTwips`, as the PDF of a job draws it; 0 for no symbol.
    static double printedModule(double spanTwips, int modules);
};

} // namespace reports
