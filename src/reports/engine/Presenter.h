#pragma once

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
