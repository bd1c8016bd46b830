#pragma once

namespace reports {

// Where the modules of a code (Code 128 bars, QR squares) fall on a device. A
// scanner needs every module the same width, so a module is a whole number of
// printer dots: of the printer the job goes to where its resolution is known, else
// of a 300 dpi printer where a module can have one (a PDF is sent to printers of
// 300, 600 and 1200 dpi), else of a 600 dpi one; else whole device pixels.
// Positions are in device units from the page's corner.
struct CodeGrid
{
    double unit = 1.0;        // device units of one grid step
    double module = 0.0;      // device units of one module; a whole number of steps
    bool printerDots = false; // a step is a printer dot (not a device pixel)

    // The grid for `modules` modules across `span` device units at `dpi`, for a
    // printer of `printerDpi` (0: not known). When not even one device pixel a module
    // fits, modules share the span evenly.
    static CodeGrid fit(double span, int modules, double dpi, double printerDpi = 0);

    // Where a symbol of `modules` modules starts so as to stand centred in [from, from + span).
    double centred(double from, double span, int modules) const;

    // Device units a bar of a printed code gives up on each side: a printer inks every
    // dot a bar's edge touches (a PostScript device does, and toner and ink spread), so
    // an edge exactly on a dot's border grows the bar by a dot as soon as the page
    // moves by a fraction of one, and Code 128 is read from the ratios of its bars to
    // its spaces. A quarter of a dot off each edge keeps the bar on its own dots for
    // any shift below a quarter of a dot, whether the device inks what a bar touches
    // or only the dots whose middle it covers. 0 where the steps are not printer dots.
    double barInset() const { return printerDots ? unit * barInsetDots : 0.0; }

    // Printer dots a module needs for scanners to read the printed code: a bar of one
    // dot spreads or vanishes with the ink, and a QR square, bounded by neighbours on
    // every side, needs more (one common reader misses QR codes of 3 dots at 300 dpi).
    static constexpr int barDots = 2;
    static constexpr int qrDots = 4;
    static constexpr double barInsetDots = 0.25;
    // The resolution a job's PDF is drawn at (Document::writePdf).
    static constexpr double pdfDpi = 1200.0;
    // Inches of one module of a symbol of `modules` modules (its quiet zones included)
    // across `spanTwips`, as the PDF of a job for a printer of `printerDpi` (0: not
    // known) draws it; 0 for no symbol.
    static double printedModule(double spanTwips, int modules, double printerDpi = 0);
};

} // namespace reports
