#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace reports {

class Report;
class Document;

// What Report::showModal does with a finished run. The program installs the
// preview window (reports/preview/PreviewWindow.h: PreviewWindow::install());
// tests install one that keeps the document. With none installed, showModal
// only runs the report.
using Presenter = std::function<void(Report &report, const Document &document, QWidget *owner)>;

void setPresenter(Presenter presenter);
const Presenter &presenter();

// What Report::showModal does when the run or the presenter fails (memory runs
// out, say): the program shows a message box (PreviewWindow::install()); with
// none installed the failure is dropped. showModal itself never lets it escape.
using FailureNotice = std::function<void(Report &report, const QString &reason, QWidget *owner)>;

void setFailureNotice(FailureNotice notice);
const FailureNotice &failureNotice();

// Installs a presenter for the life of the object, then puts the previous one back.
class ScopedPresenter
{
public:
    explicit ScopedPresenter(Presenter presenter);
    ~ScopedPresenter();
    ScopedPresenter(const ScopedPresenter &) = delete;
    ScopedPresenter &operator=(const ScopedPresenter &) = delete;

private:
    Presenter m_previous;
};

} // namespace reports
