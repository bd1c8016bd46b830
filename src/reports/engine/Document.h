#pragma once

#include "reports/engine/PdfFailure.h"
#include "reports/engine/Snapshot.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace reports {

class CaptionMeasures;
class DocumentStore;
struct Placement;

// The result of a run: pages of placed Details. It draws on any painter at the
// device's resolution; nothing runs the report again to paint. While a run is
// going (ReportRun) it holds the pages laid out so far, each final once counted;
// when the run is over it is complete and never changes again.
// Details and their pictures wait in a temporary file, so memory stays flat however
// many cards the run holds; the same picture (a logo, a background) is kept once
// and drawn from the same QImage on every card, so a PDF embeds it once.
class Document
{
public:
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    const QString &title() const { return m_title; }
    // Pages that are final: at least 1 once complete, 0 while the first is being laid out.
    int pageCount() const { return m_pageCount; }
    bool complete() const { return m_complete; }
    QSizeF pageSizeTwips() const { return m_pageSize; }
    int paperSize() const { return m_paperSize; }
    // The page shape for printers and PDF: width x height as laid out, portrait,
    // no margins (a CR80 page stays 85.9 x 54.0 mm, wide side first).
    QPageLayout pageLayout() const;
    // The page a PDF of the document is written on, in points (printSystemPage): the
    // laid-out page drawn from its corner, scaled to fit where the page comes out shorter.
    QSizeF pdfPagePoints() const;
    // The scale the laid-out page is drawn at on that page: 1, or less where it is shorter.
    double pdfFit() const;

    // Draws one page (0-based) in device pixels from the device's top left corner,
    // at the device's resolution (fonts keep their point sizes). False when a card of
    // the page could not be read back whole (its scratch file failed, memory ran out).
    bool render(QPainter &painter, int page) const;
    // One page on white at the given resolution.
    QImage renderPage(int page, double dpi) const;
    // Asked with the number of pages done before each page and once at the end;
    // false stops the job.
    using PageProgress = std::function<bool(int pagesDone)>;
    // Pages first..last (0-based; -1 for the last page) as a PDF file. The file is
    // written under a temporary name and takes the path's place only when complete,
    // so a failure (a full disk) or a stop leaves what stood there before. False,
    // with what failed in `failure`, when any write fails or `goOn` stopped it, and
    // without writing anything when the document is not whole (failuresText()).
    bool writePdf(const QString &path, PdfFailure *failure = nullptr, int first = 0, int last = -1,
                  const PageProgress &goOn = {}) const;
    // The same PDF on a device open for writing (a file, a socket, a buffer); a
    // SystemFile's failures keep their errno. Its codes stand on whole dots of a
    // printer of `printerDpi`, the one the PDF is for (0: not known; CodeGrid).
    bool writePdf(QIODevice &device, PdfFailure *failure = nullptr, int first = 0, int last = -1,
                  const PageProgress &goOn = {}, int printerDpi = 0) const;
    // Pages first..last (0-based; -1 for the last page) on a printer or other paged
    // device set to pageLayout(), drawn from the paper's corner (a QPrinter wants
    // setFullPage(true)); false when painting cannot start or a card cannot be drawn,
    // and without drawing anything when the document is not whole.
    bool print(QPagedPaintDevice &device, int first = 0, int last = -1) const;

    // What the report noted on a Detail (Report::noteDetail).
    struct Note
    {
        int instance = 0;
        QString subject;
        QString topic;
        QString reason;
    };
    // A Detail with a code whose modules a printer of the asked resolution prints
    // with fewer dots than scanners need (CodeGrid::barDots, CodeGrid::qrDots), with
    // a bar code value too long for any, or in a box too small for any code (neither
    // prints a code).
    struct NarrowCode
    {
        int instance = 0;
        QString subject;
        double dots = 0; // of the narrowest module; 0 for a value no code can carry
        int needed = 0;
        bool noRoom = false; // the box has no width or no height for a code
    };
    // A card the run could not make (memory ran out, its photo could not be read) or
    // did not reach (the run stopped on a failure): the document is not whole, and it
    // goes to no PDF and no printer. `instance` is -1 for the cards the run did not reach.
    struct Failure
    {
        int instance = -1;
        QString subject;
        QString reason;
    };
    const std::vector<Failure> &failures() const { return m_failures; }
    bool whole() const { return m_failures.empty(); }
    // What the clerk is told: "Kartu berikut tidak dapat dibuat:" and the cards with their
    // reasons, one a line; "" when the document is whole.
    QString failuresText() const;

    // In placing order, from what is laid out so far.
    std::vector<Note> notes() const;
    // As the PDF of a job for a printer of `printerDpi` draws the codes.
    std::vector<NarrowCode> narrowCodes(double printerDpi) const;
    // Whether a card laid out so far has a code (or a box for one), whose printing depends
    // on the printer's resolution.
    bool hasCodes() const;

    // What was laid out, in placing order.
    int instanceCount() const;
    Instance instance(int index) const;

private:
    friend class DocumentBuilder;
    friend class Report;
    Document();
    // One page, with caption measures shared by the pages of one job, its codes on
    // the dots of a printer of `printerDpi` (0: not known), scaled by `fit`.
    bool render(QPainter &painter, int page, CaptionMeasures &measures, int printerDpi = 0, double fit = 1.0) const;

    QString m_title;
    QSizeF m_pageSize;
    int m_paperSize = 0;
    int m_pageCount = 0;
    bool m_complete = false;
    std::unique_ptr<DocumentStore> m_store;
    std::vector<std::vector<int>> m_pages; // instance indexes per page
    struct NoteTaken
    {
        int instance;
        QString topic;
        QString reason;
    };
    std::vector<NoteTaken> m_notes;
    std::vector<Failure> m_failures;
};

} // namespace reports
