#pragma once

#include "reports/engine/Document.h"

#include <QString>

#include <memory>

class QPrinter;

namespace reports {

// A finished PDF handed to the print system for one queue.
struct SpoolRequest
{
    QString queue;
    QString file; // the PDF; it may be removed once submit() returns
    QString title;
    QString media; // the page, as the print system names it ("A4", "Custom.243.5x153")
    int copies = 1;
    bool collate = false;
    QString sides; // "one-sided", "two-sided-long-edge", "two-sided-short-edge"
};

// What the print system said: a job that exists, or why there is none.
struct SpoolAnswer
{
    // Why there is no job.
    enum class Trouble {
        Refused,   // the print system refused it (its words in `reason`, or lp's exit code)
        LpMissing, // no program lp on this machine
        LpNotStarted,
        NoAnswer, // the print system did not answer in time
    };
    bool accepted = false;
    QString job;    // its id, when accepted
    QString reason; // the print system's own words, when it refused
    Trouble trouble = Trouble::Refused;
    int exitCode = 0; // lp's, when it refused without words
    // The queue itself refuses every job (its administrator rejected jobs: `cupsreject`), and
    // why, in the words it was given (its printer-state-message; "" when none was given).
    bool queueRejects = false;
    QString queueSays{};
};

// The print system behind the printer a dialog chose. The default hands the file to
// CUPS's `lp`; tests install one that records what it was given.
class Spooler
{
public:
    virtual ~Spooler() = default;
    virtual SpoolAnswer submit(const SpoolRequest &request) = 0;
    // The dots per inch a queue prints at, as the print system says (CupsQueue::resolution);
    // 0 when it cannot be learnt.
    virtual int resolution(const QString &queue) = 0;

    static Spooler &instance();
    // nullptr restores the default.
    static void install(std::unique_ptr<Spooler> spooler);
};

// How a print request ended, and what to tell the user when it failed.
struct PrintOutcome
{
    enum Status { Printed, Cancelled, Failed };
    Status status = Printed;
    QString message; // for the message box, when Failed
};

// What a print dialog chose, read from its printer.
struct PrintChoice
{
    QString file; // "Print to File": the PDF to write; empty for a queue
    QString queue;
    QString title;
    int first = 0; // 0-based pages; last -1 for the document's last page
    int last = -1;
    int copies = 1;
    bool collate = false;
    QString sides; // empty: the queue's default
    int dpi = 0;   // the queue's resolution; 0: asked when the job is made (PrintJob::resolution)

    static PrintChoice of(const QPrinter &printer);
};

namespace PrintJob {

// The page as CUPS names it: "A4", or "Custom.<width>x<height>" in points, of the page
// the PDF is written on (Document::pdfPagePoints).
QString mediaName(const Document &document);

// What a PDF file is printed at later, and a queue whose resolution is unknown: the
// coarsest printer the cards are made for.
constexpr int assumedDpi = 300;
// The resolution a job's codes are judged and drawn at: its queue's (Spooler::resolution),
// else assumedDpi; `unknown` when a queue was chosen whose resolution could not be learnt.
struct JobResolution
{
    int dpi = assumedDpi;
    bool unknown = false;
};
JobResolution resolutionOf(const PrintChoice &choice);
int resolution(const PrintChoice &choice);

// Prints the document as a print dialog chose (PrintChoice::of its printer). Whatever page the
// dialog set, the printer gets the page the document was laid out in: the pages
// (the dialog's range, or all) become one PDF of that page in whole points
// (Document::pdfPagePoints), which goes to the file
// the dialog chose or, through the spooler, to the chosen queue with that page as
// its media, placed at the paper's top left corner unscaled, and the dialog's
// copies, collation and duplex; for a queue, its codes stand on the queue's dots.
// `goOn` follows the pages as Document::writePdf does; when it stops the job, the
// outcome is Cancelled and nothing was written or handed to the print system.
PrintOutcome print(const PrintChoice &choice, const Document &document, const Document::PageProgress &goOn = {});

// The messages of a failed print, in Indonesian; the print system's own words come
// only after the reason, as what it said.
QString pdfFailedText(const QString &path, const PdfFailure &failure);
QString refusedText(const QString &queue, const SpoolAnswer &answer);
// `reason` in Indonesian: what kept the cards from the printer.
QString notPreparedText(const QString &reason);
// A document that is not whole (Document::failures()) is printed nowhere: its cards that
// could not be made, and that nothing was printed or written.
QString notWholeText(const Document &document, const PrintChoice &choice);

} // namespace PrintJob
} // namespace reports
