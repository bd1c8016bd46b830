#include "reports/engine/Presenter.h"

namespace reports {

namespace {
Presenter &current()
{
    static Presenter installed;
    return installed;
}
} // namespace

void setPresenter(Presenter presenter) { current() = std::move(presenter); }

const Presenter &presenter() { return current(); }

ScopedPresenter::ScopedPresenter(Presenter presenter) : m_previous(current())
{
    current() = std::move(presenter);
}

ScopedPresenter::~ScopedPresenter() { current() = std::move(m_previous); }

} // namespace reports
