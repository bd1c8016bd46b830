#pragma once

#include "reports/preview/PrintJob.h"

#include <QDialog>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;

namespace reports {

class Document;
class Report;
class PageView;

// The modal preview of a finished run: the report's caption and client size,
// first / previous / next / last page, "n / m", zoom in and out, fit width, fit
// page, Print (the system's print dialog) and Close. Closing asks the report
// (Report::requestClose), which may keep the window open. Pages are drawn one at
// a time as they are shown, so a long run costs no more than a short one.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // What Print does; the default asks the system print dialog for a printer and
    // prints the chosen pages on it (PrintJob::print). A failure is shown in a
    // message box with the outcome's message.
    using PrintHandler = std::function<PrintOutcome(const Document &document, QWidget *parent)>;

    PreviewWindow(Report &report, const Document &document, QWidget *owner = nullptr);
    ~PreviewWindow() override;

    // Makes Report::showModal open this window modally over its owner, and show a
    // message box (failureText) through the dialog layer when the run fails.
    static void install();
    static QString failureText(const QString &reason);
    // nullptr puts the system print dialog back.
    static void setPrintHandler(PrintHandler handler);

    int currentPage() const { return m_page; } // 0-based
    double zoom() const;                        // 1.0 = real size on a 96 dpi screen
    void showPage(int page);
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    PrintOutcome printDocument();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QToolButton *addButton(const QString &name, const QString &text, int icon);
    void updateControls();
    bool approveClose(int closeMode);

    Report &m_report;
    const Document &m_document;
    int m_page = 0;
    bool m_closeApproved = false;
    bool m_fitted = false; // the first showing fits the page to the window's width
    PageView *m_view = nullptr;
    QScrollArea *m_area = nullptr;
    QLabel *m_pageLabel = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};

} // namespace reports
