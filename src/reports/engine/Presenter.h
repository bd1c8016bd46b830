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

// Also takes any run presenter away: the presenter given is the one used.
void setPresenter(Presenter presenter);
const Presenter &presenter();

// What Report::showModal does instead when one is installed: it gets the run before
// its first Detail and drives it (a preview that shows the first page at once and
// adds the others as they are laid out). A run it leaves unfinished is cancelled.
class ReportRun;
using RunPresenter = std::function<void(Report &report, ReportRun &run, QWidget *owner)>;

void setRunPresenter(RunPresenter presenter);
const RunPresenter &runPresenter();

// What Report::showModal does when the run or the presenter fails (memory runs
// out, say): the program shows a message box (PreviewWindow::install()); with
// none installed the failure is dropped. showModal itself never lets it escape.
using FailureNotice = std::function<void(Report &report, const QString &reason, QWidget *owner)>;

void setFailureNotice(FailureNotice notice);
const FailureNotice &failureNotice();

} // namespace reports
