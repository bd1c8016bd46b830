/*
 * Shows a report's document in a modal dialog one page at a time, with page buttons, zoom,
 * printing and a notes band for what will print badly. A PageView draws one page rendered for the
 * zoom and the screen's pixel ratio, and caches it until the page or zoom changes; PageArea
 * scrolls it and frames it while focused. Given a ReportRun, the window lays out Details until the
 * first page exists. A zero-interval timer then calls buildSlice, so layout goes on between events
 * and progress appears after a second. Printing first finishes any run, then goes through a
 * replaceable handler or the system dialog. install registers the window as the report layer's
 * presenters.
 */
#include "reports/preview/PreviewWindow.h"

#include "platform/Dialogs.h"
#include "platform/OpenerFocus.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "reports/engine/Document.h"
#include "reports/engine/Presenter.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportRun.h"
#include "reports/preview/PrintNotes.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {
// Page twips become screen pixels at this rate times the zoom: with 1440 twips an inch, a page
// 12240 twips wide is 816 pixels at zoom 1.
constexpr double screenDpi = 96.0;
constexpr double zoomStep = 1.25;
constexpr double minZoom = 0.1;
constexpr double maxZoom = 8.0;
constexpr int pageMargin = 12; // grey border around the page, pixels
// A slice of a run that is still going lasts about this long, so that the window
// answers clicks and paints between slices.
constexpr int sliceMs = 40;
// A run still going after this long shows its progress bar and "Batal".
constexpr int progressAfterMs = 1000;
// The preview takes this share of the screen (per cent of each side), less room for the window's frame.
constexpr int screenShare = 90;
// Taken off the screen's available size so the window and its frame fit; the preview is never
// larger than what remains.
const QSize frameAllowance(16, 48);

// A function-local static, made on first use; when empty, printDocument falls back to the system
// dialog.
PreviewWindow::PrintHandler &printHandler()
{
    static PreviewWindow::PrintHandler handler;
    return handler;
}

// Used when no print handler is set. The printer starts with the document's page layout, full page
// and the range 1..pageCount, and the dialog is limited to those pages. A dialog that is not
// accepted gives Cancelled; otherwise the chosen settings go through printChecked.
PrintOutcome printWithSystemDialog(const Document &document, QWidget *parent)
{
    // HighResolution gives the printer's own resolution to the paint device, not the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(document.pageLayout());
    printer.setDocName(document.title());
    printer.setFromTo(1, document.pageCount());
    OpenerFocus::follow();
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return {PrintOutcome::Cancelled, QString()};
    // The dialog may have put its own paper on the printer; the job takes the document's page.
    PrintChoice choice = PrintChoice::of(printer);
    // A title the dialog leaves empty falls back to the document's.
    if (choice.title.isEmpty())
        choice.title = document.title();
    return PreviewWindow::printChecked(document, choice, parent);
}
} // namespace

// One page at the chosen zoom, drawn when it is first shown.
class PageView : public QWidget
{
public:
    PageView(const Document &document, QWidget *parent) : QWidget(parent), m_document(document)
    {
        setObjectName(QStringLiteral("pageView"));
    }

    double zoom() const { return m_zoom; }
    int page() const { return m_page; }
    // Does nothing when neither page nor zoom changes, which keeps the cached picture. Otherwise
    // it sizes the widget to the page at 96 dpi times zoom plus the grey border on each side: a
    // 12240 by 15840 twip page at zoom 1 becomes 840 by 1080 pixels.
    void show(int page, double zoom)
    {
        if (page == m_page && zoom == m_zoom)
            return;
        m_page = page;
        m_zoom = zoom;
        // Cleared so that the next paintEvent renders the new page or zoom.
        m_picture = QImage();
        const QSizeF twips = m_document.pageSizeTwips();
        setFixedSize(int(std::lround(twips.width() / Twips::perInch * screenDpi * zoom)) + 2 * pageMargin,
                     int(std::lround(twips.height() / Twips::perInch * screenDpi * zoom)) + 2 * pageMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QRect pageRect = rect().adjusted(pageMargin, pageMargin, -pageMargin, -pageMargin);
        if (m_page >= m_document.pageCount()) { // not laid out yet: a blank sheet until it is
            painter.fillRect(pageRect, Qt::white);
            return;
        }
        // Renders once per page and zoom: at zoom 1.5 on a screen with pixel ratio 2, the page is
        // rendered at 288 dpi. The ratio set on the image makes it draw at the widget's logical
        // size.
        if (m_picture.isNull()) {
            const qreal ratio = devicePixelRatioF();
            const double dpi = screenDpi * m_zoom * ratio;
            m_picture = m_document.renderPage(m_page, dpi);
            m_picture.setDevicePixelRatio(ratio);
        }
        // A translucent fill offset by 3 pixels, drawn before the page, shows only at the page's
        // edge as a shadow.
        painter.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 80));
        painter.drawImage(pageRect, m_picture);
    }

private:
    const Document &m_document;
    int m_page = -1;
    double m_zoom = 1.0;
    QImage m_picture;
};

namespace {
// The page area: reached by Tab (the arrows and Page Up/Down scroll it), and
// framed in the highlight colour while it has the focus, like the ribbon's items.
class PageArea : public QScrollArea
{
public:
    explicit PageArea(QWidget *parent) : QScrollArea(parent)
    {
        // Room around the page for the frame.
        setViewportMargins(focusFrame, focusFrame, focusFrame, focusFrame);
    }

protected:
    // The frame is drawn after the scroll area's own handling so that it lands on top. It sits in
    // the viewport margins set in the constructor, so the page never covers it.
    bool event(QEvent *event) override
    {
        const bool done = QScrollArea::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            painter.setPen(QPen(palette().color(QPalette::Highlight), focusFrame));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        return done;
    }
    // Both focus handlers repaint so the frame appears or goes away with the focus.
    void focusInEvent(QFocusEvent *event) override
    {
        QScrollArea::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QScrollArea::focusOutEvent(event);
        update();
    }

private:
    // The width of the frame, and of the viewport margin that leaves room for it.
    static constexpr int focusFrame = 2;
};
} // namespace

// For a document already complete: with no run there is no timer and no progress bar.
PreviewWindow::PreviewWindow(Report &report, const Document &document, QWidget *owner)
    : QDialog(owner), m_report(report), m_document(document)
{
    buildControls();
}

// For a document still being built; m_since times the run so the progress bar appears only after
// progressAfterMs.
PreviewWindow::PreviewWindow(Report &report, ReportRun &run, QWidget *owner)
    : QDialog(owner), m_report(report), m_document(run.document()), m_run(&run)
{
    // The window opens on the first page: it is laid out before anything else.
    m_since.start();
    // Takes one Detail at a time until a page exists or the run ends. A run that ends here needs
    // no timer, so m_run is cleared before buildControls calls updateControls, which reads it.
    while (m_document.pageCount() == 0 && m_run->step(1)) {
    }
    if (m_run->finished())
        m_run = nullptr;
    buildControls();
    if (!m_run)
        return;
    m_building = new QTimer(this);
    m_building->setObjectName(QStringLiteral("buildTimer"));
    // An interval of 0 fires whenever the event loop is idle. Each buildSlice holds itself to
    // about sliceMs, so paints and clicks are served between slices.
    m_building->setInterval(0);
    connect(m_building, &QTimer::timeout, this, &PreviewWindow::buildSlice);
    m_building->start();
}

void PreviewWindow::buildControls()
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.previewCaption());
    setModal(true);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    // The program's own texts are Indonesian, whatever the desktop's language.
    m_first = addButton(QStringLiteral("cmdFirst"), QStringLiteral("Pertama"), QStyle::SP_MediaSkipBackward);
    m_previous = addButton(QStringLiteral("cmdPrevious"), QStringLiteral("Sebelumnya"), QStyle::SP_MediaSeekBackward);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Berikutnya"), QStyle::SP_MediaSeekForward);
    m_last = addButton(QStringLiteral("cmdLast"), QStringLiteral("Terakhir"), QStyle::SP_MediaSkipForward);
    // An icon of -1 tells addButton to add no icon, so the sign stays as the button's text.
    QToolButton *zoomOut = addButton(QStringLiteral("cmdZoomOut"), QStringLiteral("\u2212"), -1);
    QToolButton *zoomIn = addButton(QStringLiteral("cmdZoomIn"), QStringLiteral("+"), -1);
    // The signs in words, for a screen reader and the tool tip.
    zoomOut->setAccessibleName(QStringLiteral("Perkecil"));
    zoomOut->setToolTip(zoomOut->accessibleName());
    zoomIn->setAccessibleName(QStringLiteral("Perbesar"));
    zoomIn->setToolTip(zoomIn->accessibleName());
    QToolButton *width = addButton(QStringLiteral("cmdFitWidth"), QStringLiteral("Muat Lebar"), -1);
    QToolButton *page = addButton(QStringLiteral("cmdFitPage"), QStringLiteral("Muat Halaman"), -1);
    QToolButton *print = addButton(QStringLiteral("cmdPrint"), QStringLiteral("Cetak"), QStyle::SP_FileIcon);
    m_print = print;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setMaximumWidth(220);
    // Both stay hidden until buildSlice finds the run still going after progressAfterMs.
    m_progress->hide();
    m_batal = new QPushButton(QStringLiteral("Batal"), this);
    m_batal->setObjectName(QStringLiteral("cmdBatal"));
    m_batal->hide();
    QToolButton *close = addButton(QStringLiteral("cmdClose"), QStringLiteral("Tutup"), QStyle::SP_DialogCloseButton);
    for (QToolButton *b : {m_first, m_previous})
        bar->addWidget(b);
    bar->addWidget(m_pageLabel);
    for (QToolButton *b : {m_next, m_last, zoomOut, zoomIn, width, page})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(m_progress);
    bar->addWidget(m_batal);
    bar->addWidget(print);
    bar->addWidget(close);

    // What will print badly stays in view above the page until the window closes.
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("lblCatatan"));
    m_notes->setWordWrap(true);
    // Plain text, so no character in a failure or note text is taken as markup.
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setMargin(6);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->setStyleSheet(QStringLiteral("QLabel#lblCatatan { background: #fff4c2; color: #3a2c00;"
                                          " border: 1px solid #d9b84a; }"));
    // updateNotes shows it only when notesText is not empty.
    m_notes->hide();

    m_area = new PageArea(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    m_area->setAccessibleName(QStringLiteral("Halaman"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_document, m_area);
    m_area->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_notes);
    // A stretch of 1 gives all spare height to the page area; the bar and the notes keep their own
    // height.
    layout->addWidget(m_area, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    // With no pages yet this becomes showPage(-1), which clamps to 0.
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(m_document.pageCount() - 1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom() * zoomStep); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(zoom() / zoomStep); });
    connect(width, &QToolButton::clicked, this, &PreviewWindow::fitWidth);
    connect(page, &QToolButton::clicked, this, &PreviewWindow::fitPage);
    connect(print, &QToolButton::clicked, this, &PreviewWindow::printDocument);
    connect(m_batal, &QPushButton::clicked, this, &PreviewWindow::Batal_Click);
    // The close button passes 1 as the close mode to the report, while the title bar and Escape
    // pass 0 through closeEvent and reject.
    connect(close, &QToolButton::clicked, this, [this] {
        if (approveClose(1))
            done(QDialog::Rejected);
    });

    // The report's client size is made for a smaller screen than today's: the
    // window opens over most of the screen it opens on, centred, and never smaller
    // than that size where the screen has the room.
    const QSizeF client = m_report.previewClientSize();
    // The report's client size in twips, converted to pixels, is the floor for the window's size.
    QSize size(Twips::toPixels(int(client.width())), Twips::toPixels(int(client.height())));
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Worked example: an available area of 1920 by 1040 and a 600 by 400 client give 1728 by
        // 936 (90 per cent). That stays within the 1904 by 992 bound left after the frame
        // allowance.
        size = size.expandedTo(QSize(area.width() * screenShare / 100, area.height() * screenShare / 100))
                   .boundedTo(area.size() - frameAllowance);
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(size);
    }
    // Page 0 shows at zoom 1 until showEvent fits the width, once the layout has its size.
    m_view->show(0, 1.0);
    updateControls();
    WindowKeys::serve(this);
}

PreviewWindow::~PreviewWindow() = default;

// Registers three callbacks with the report layer. Each presenter builds the window on the stack
// and runs it modally, so the window and its timer are gone when the callback returns. The failure
// notice shows failureText in a critical message box.
void PreviewWindow::install()
{
    setPresenter([](Report &report, const Document &document, QWidget *owner) {
        PreviewWindow window(report, document, owner);
        window.exec();
    });
    setRunPresenter([](Report &report, ReportRun &run, QWidget *owner) {
        PreviewWindow window(report, run, owner);
        window.exec();
    });
    setFailureNotice([](Report &report, const QString &reason, QWidget *owner) {
        MsgBox(failureText(reason), MsgButtons::OKOnly, MsgIcon::Critical, report.title(), owner);
    });
}

QString PreviewWindow::failureText(const QString &reason)
{
    return QStringLiteral("Kartu tidak dapat disiapkan untuk dicetak (%1).\n"
                          "Pastikan ruang disk dan memori cukup, lalu coba lagi.")
        .arg(reason);
}

// Finds the resolution the job will print at and lists the codes too narrow at it. It also warns
// when the queue's resolution is unknown and the document holds codes. Either finding asks Yes/No,
// and any answer but Yes cancels. For a job not sent to a file, the dpi found is stored on the
// choice.
PrintOutcome PreviewWindow::printChecked(const Document &document, const PrintChoice &asked, QWidget *parent)
{
    PrintChoice choice = asked;
    const PrintJob::JobResolution resolution = PrintJob::resolutionOf(choice);
    const int dpi = resolution.dpi;
    const std::vector<Document::NarrowCode> narrow = document.narrowCodes(dpi);
    // Codes judged for an assumed printer may print unreadable on the real one: said.
    const QString unknownQueue = resolution.unknown && document.hasCodes() ? choice.queue : QString();
    if ((!narrow.empty() || !unknownQueue.isEmpty()) &&
        MsgBox(PrintNotes::printAnywayText(narrow, dpi, unknownQueue), MsgButtons::YesNo, MsgIcon::Exclamation,
               document.title(), parent) != MsgResult::Yes)
        return {PrintOutcome::Cancelled, QString()};
    if (choice.file.isEmpty())
        choice.dpi = dpi; // asked once
    return printWithProgress(document, choice, parent);
}

// Joins the non-empty parts, one per line, in this order: layout failures, codes too narrow at the
// assumed printer resolution, then the document's notes. An empty result hides the notes band.
QString PreviewWindow::notesText(const Document &document)
{
    QStringList parts;
    for (const QString &part : {document.failuresText(),
                                PrintNotes::codesText(document.narrowCodes(PrintJob::assumedDpi), PrintJob::assumedDpi,
                                                      PrintNotes::Listing::Inline),
                                PrintNotes::notesText(document.notes(), PrintNotes::Listing::Inline)})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral("\n"));
}

// A last page of -1 means through the document's last page. With pages 2 to 5, the dialog's
// maximum is 4; the maximum is never below 1. The callback clamps the done count to it and returns
// false once Batal has been pressed.
PrintOutcome PreviewWindow::printWithProgress(const Document &document, PrintChoice choice, QWidget *parent)
{
    if (choice.title.isEmpty())
        choice.title = document.title();
    const int last = choice.last < 0 ? document.pageCount() - 1 : choice.last;
    // A long job shows its progress with "Batal" (after about a second).
    QProgressDialog progress(QStringLiteral("Mencetak kartu..."), QStringLiteral("Batal"), 0,
                             std::max(1, last - choice.first + 1), parent);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowTitle(document.title());
    // WindowModal blocks only the parent window while the job runs.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressAfterMs);
    return PrintJob::print(choice, document, [&](int done) {
        progress.setValue(std::min(done, progress.maximum()));
        return !progress.wasCanceled();
    });
}

// An empty handler brings back the system dialog.
void PreviewWindow::setPrintHandler(PrintHandler handler)
{
    printHandler() = std::move(handler);
}

QToolButton *PreviewWindow::addButton(const QString &name, const QString &text, int icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    // A negative icon means text only; with an icon, the text stands beside it.
    if (icon >= 0) {
        button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

double PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::showPage(int page)
{
    // Clamps to the laid-out pages: with 3 pages, 7 shows page 2 and -1 shows page 0. With no
    // pages it shows page 0, which PageView draws as a blank sheet.
    m_page = std::clamp(page, 0, std::max(0, m_document.pageCount() - 1));
    m_view->show(m_page, zoom());
    m_area->verticalScrollBar()->setValue(0);
    updateControls();
}

void PreviewWindow::setZoom(double zoom)
{
    // Clamps to 0.1..8, so zooming out at 0.1 stays at 0.1 and PageView skips the repaint.
    m_view->show(m_page, std::clamp(zoom, minZoom, maxZoom));
    updateControls();
}

void PreviewWindow::fitWidth()
{
    // The zoom that fits the page to the viewport's width, less the grey border and a vertical
    // scroll bar's width; that width is allowed for even when no bar shows. Room under 1 pixel
    // counts as 1. An 816-pixel page in 900 pixels of room gives about 1.10.
    const double pagePixels = m_document.pageSizeTwips().width() / Twips::perInch * screenDpi;
    const int room = m_area->viewport()->width() - 2 * pageMargin - m_area->verticalScrollBar()->sizeHint().width();
    setZoom(std::max(1, room) / pagePixels);
}

void PreviewWindow::fitPage()
{
    const QSizeF twips = m_document.pageSizeTwips();
    const double w = twips.width() / Twips::perInch * screenDpi;
    const double h = twips.height() / Twips::perInch * screenDpi;
    const QSize room = m_area->viewport()->size() - QSize(2 * pageMargin, 2 * pageMargin);
    // Takes the smaller of the two ratios so the whole page fits both ways: 800 by 600 of room for
    // an 816 by 1056 page gives min(0.98, 0.57), which is 0.57.
    setZoom(std::min(std::max(1, room.width()) / w, std::max(1, room.height()) / h));
}

PrintOutcome PreviewWindow::printDocument()
{
    if (m_run) { // the last page first
        // The timer stops first so that no slice runs on a cleared run; finish lays out the rest,
        // so the print covers every page.
        m_building->stop();
        m_run->finish();
        m_run = nullptr;
        m_progress->hide();
        m_batal->hide();
        m_view->update();
        updateControls();
    }
    const PrintHandler &handler = printHandler();
    const PrintOutcome outcome = handler ? handler(m_document, this) : printWithSystemDialog(m_document, this);
    // Only a failed job shows a message; a cancelled one says nothing.
    if (outcome.status == PrintOutcome::Failed)
        MsgBox(outcome.message, MsgButtons::OKOnly, MsgIcon::Critical, m_report.title(), this);
    return outcome;
}

// Takes Details four at a time until about sliceMs have passed or the run ends, so a slice can run
// slightly over. When the run ends, the timer stops and the bar and Batal are hidden. While the
// run goes on, they appear once progressAfterMs has passed since the window opened. Returns
// whether the run still goes on.
bool PreviewWindow::buildSlice()
{
    if (!m_run)
        return false;
    const int before = m_document.pageCount();
    QElapsedTimer slice;
    slice.start();
    bool going = true;
    do
        going = m_run->step(4);
    while (going && slice.elapsed() < sliceMs);
    if (!going) {
        m_building->stop();
        m_run = nullptr;
        m_progress->hide();
        m_batal->hide();
    } else if (m_since.elapsed() > progressAfterMs && !m_progress->isVisible()) {
        m_progress->show();
        m_batal->show();
    }
    // Reached only while m_run is set, because the bar was hidden above when the run ended. An
    // expected count under 0 gives a 0..0 range, which Qt draws as a busy bar.
    if (m_progress->isVisible()) {
        const int expected = m_report.expectedDetails();
        m_progress->setRange(0, std::max(0, expected));
        m_progress->setValue(std::min(m_run->detailCount(), std::max(0, expected)));
    }
    // Repaints only when the page on show was not laid out before this slice and is now, so its
    // blank sheet gives way to the rendered page.
    if (before <= m_view->page() && m_view->page() < m_document.pageCount())
        m_view->update(); // the page on show is laid out now
    updateControls();
    return going;
}

// Cancelling runs the report end and completes the document with the Details taken. Setting the
// flag before done closes the window without asking the report.
void PreviewWindow::Batal_Click()
{
    if (m_run) {
        m_building->stop();
        m_run->cancel();
        m_run = nullptr;
    }
    m_closeApproved = true; // the run is given up: nothing to ask about
    done(QDialog::Rejected);
}

void PreviewWindow::updateControls()
{
    const int count = m_document.pageCount();
    const bool going = m_run != nullptr;
    // While the run goes on the counter shows the pages laid out so far.
    m_pageLabel->setText(going ? QStringLiteral("%1 / %2 \u2026").arg(m_page + 1).arg(std::max(1, count))
                               : QStringLiteral("%1 / %2").arg(m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // Next and Last stay off on the last laid-out page and turn on as later slices add pages.
    m_next->setEnabled(m_page < count - 1);
    m_last->setEnabled(m_page < count - 1);
    updateNotes();
}

void PreviewWindow::updateNotes()
{
    const int instances = m_document.instanceCount();
    const size_t failures = m_document.failures().size();
    // notesText walks the document again, so it is rebuilt only when the count of Details or
    // failures has changed since the last time.
    if (instances == m_notedInstances && failures == m_notedFailures)
        return;
    m_notedInstances = instances;
    m_notedFailures = failures;
    const QString text = notesText(m_document);
    m_notes->setText(text);
    m_notes->setVisible(!text.isEmpty());
}

// Remembers a yes, so the report is asked only until it agrees; a no keeps the window open and
// asks again on the next close.
bool PreviewWindow::approveClose(int closeMode)
{
    if (m_closeApproved)
        return true;
    m_closeApproved = m_report.requestClose(closeMode);
    return m_closeApproved;
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fitting waits for the first show, once the activated layout gives the viewport its real
    // width. m_fitted keeps later shows from undoing the user's zoom.
    if (!m_fitted) {
        m_fitted = true;
        layout()->activate();
        fitWidth();
    }
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // For a close from the title bar, the report may refuse with 0 as the close mode, and the
    // ignored event keeps the window open.
    if (!approveClose(0)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and any other reject go through the same approval.
void PreviewWindow::reject()
{
    if (approveClose(0))
        QDialog::reject();
}

} // namespace reports
