#include "reports/engine/Presenter.h"

namespace reports {

namespace {
Presenter &current()
{
    static Presenter installed;
    return installed;
}

RunPresenter &currentRun()
{
    static RunPresenter installed;
    return installed;
}

FailureNotice &currentNotice()
{
    static FailureNotice installed;
    return installed;
}
} // namespace

void setFailureNotice(FailureNotice notice)
{
    currentNotice() = std::move(notice);
}

const FailureNotice &failureNotice()
{
    return currentNotice();
}

void setPresenter(Presenter presenter)
{
    current() = std::move(presenter);
    currentRun() = nullptr;
}

const Presenter &presenter()
{
    return current();
}

void setRunPresenter(RunPresenter presenter)
{
    currentRun() = std::move(presenter);
}

const RunPresenter &runPresenter()
{
    return currentRun();
}

ScopedPresenter::ScopedPresenter(Presenter presenter) : m_previous(current()), m_previousRun(currentRun())
{
    current() = std::move(presenter);
    currentRun() = nullptr;
}

ScopedPresenter::ScopedPresenter(RunPresenter presenter) : m_previous(current()), m_previousRun(currentRun())
{
    currentRun() = std::move(presenter);
}

ScopedPresenter::~ScopedPresenter()
{
    current() = std::move(m_previous);
    currentRun() = std::move(m_previousRun);
}

} // namespace reports
