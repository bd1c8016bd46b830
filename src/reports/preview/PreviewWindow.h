#pragma once

#include "reports/preview/PrintJob.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QScrollArea;
class QToolButton;

namespace reports {

class Document;
class Report;
class PageView;
class ReportRun;

// The modal preview of a run: the report's caption and client size, first /
// previous / next / last page, "n / m", zoom in and out, fit width, fit page,
// Print (the system's print dialog) and Close. Closing asks the report
// (Report::requestClose), which may keep the window open. Pages are drawn one at
// a time as they are shown, so a long run costs no more than a short one.
//
// Given a run that is still going, the window lays the rest out a slice at a time
// from a timer: the first page shows as soon as it is final, the counter reads
// "1 / 37 …" until the last page is laid out, and a run lasting more than about a
// second shows a progress bar with "Batal", which stops the run and closes the
// window (nothing of it is printed). Print first waits for the last page.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // What Print does; the default asks the system print dialog for a printer and
    // prints the chosen pages on it (PrintJob::print). A failure is shown in a
    // message box with the outcome's message.
    using PrintHandler = std::function<PrintOutcome(const Document &document, QWidget *parent)>;

    PreviewWindow(Report &report, const Document &document, QWidget *owner = nullptr);
    PreviewWindow(Report &report, ReportRun &run, QWidget *owner = nullptr);
    ~PreviewWindow() override;

    // Makes Report::showModal open this window modally over its owner, and show a
    // message box (failureText) through the dialog layer when the run fails.
    static void install();
    static QString failureText(const QString &reason);
    // The pages a print dialog chose on its printer, through PrintJob, with a progress
    // dialog that shows after about a second, its "Batal" stopping the job.
    static PrintOutcome printWithProgress(const Document &document, PrintChoice choice, QWidget *parent = nullptr);
    // What Print does once a printer or file is chosen: when codes would print too
    // narrow for scanners at the job's resolution (PrintJob::resolutionOf), or the
    // chosen queue's resolution could not be learnt and the cards have codes, it says
    // so, naming those cards and the resolution they were judged at, and asks whether
    // to print anyway (No prints nothing: Cancelled); then printWithProgress.
    static PrintOutcome printChecked(const Document &document, const PrintChoice &choice, QWidget *parent = nullptr);
    // What the preview shows above the page until it is printed: the cards whose
    // codes a 300 dpi printer cannot print readably, and the report's notes; "" when none.
    static QString notesText(const Document &document);
    // nullptr puts the system print dialog back.
    static void setPrintHandler(PrintHandler handler);

    int currentPage() const { return m_page; } // 0-based
    double zoom() const;                       // 1.0 = real size on a 96 dpi screen
    void showPage(int page);
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    PrintOutcome printDocument();
    // Lays out the next slice of a run that is still going; false once it is over.
    bool buildSlice();
    // Stops a run that is still going and closes the window.
    void Batal_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QToolButton *addButton(const QString &name, const QString &text, int icon);
    void buildControls();
    void updateControls();
    void updateNotes();
    bool approveClose(int closeMode);

    Report &m_report;
    const Document &m_document;
    ReportRun *m_run = nullptr; // while the run goes on
    QTimer *m_building = nullptr;
    QElapsedTimer m_since;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_batal = nullptr;
    QToolButton *m_print = nullptr;
    int m_page = 0;
    bool m_closeApproved = false;
    bool m_fitted = false; // the first showing fits the page to the window's width
    PageView *m_view = nullptr;
    QScrollArea *m_area = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_notes = nullptr;
    int m_notedInstances = -1; // instances laid out when the notes were last made
    size_t m_notedFailures = 0;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};

} // namespace reports
