#include "reports/engine/Presenter.h"

namespace reports {

namespace {
Presenter &current()
{
    static Presenter installed;
    return installed;
}

FailureNotice &currentNotice()
{
    static FailureNotice installed;
    return installed;
}
} // namespace

void setFailureNotice(FailureNotice notice) { currentNotice() = std::move(notice); }

const FailureNotice &failureNotice() { return currentNotice(); }

void setPresenter(Presenter presenter) { current() = std::move(presenter); }

const Presenter &presenter() { return current(); }

ScopedPresenter::ScopedPresenter(Presenter presenter) : m_previous(current())
{
    current() = std::move(presenter);
}

ScopedPresenter::~ScopedPresenter() { current() = std::move(m_previous); }

} // namespace reports
