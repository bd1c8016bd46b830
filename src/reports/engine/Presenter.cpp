/*
 * Keeps the presenter, run presenter and failure notice as function-local statics, one of each per
 * process, made on first use. Setters replace them by move, and getters return references to them.
 */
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
    // showModal prefers a run presenter, so leaving an old one installed would bypass the
    // presenter just set.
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

} // namespace reports
