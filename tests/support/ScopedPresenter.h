#pragma once

#include "reports/engine/Presenter.h"

#include <utility>

// Installs a presenter for the life of the object, then puts the previous one back.
// The run presenter is set aside meanwhile, so that the presenter given is the one used.
class ScopedPresenter
{
public:
    explicit ScopedPresenter(reports::Presenter presenter)
        : m_previous(reports::presenter()), m_previousRun(reports::runPresenter())
    {
        reports::setPresenter(std::move(presenter));
    }
    ~ScopedPresenter()
    {
        reports::setPresenter(std::move(m_previous));
        reports::setRunPresenter(std::move(m_previousRun));
    }
    ScopedPresenter(const ScopedPresenter &) = delete;
    ScopedPresenter &operator=(const ScopedPresenter &) = delete;

private:
    reports::Presenter m_previous;
    reports::RunPresenter m_previousRun;
};
