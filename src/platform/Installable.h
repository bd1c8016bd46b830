#pragma once

#include <memory>

// One replaceable service of the program: the one in use, made as `Default`
// on first use, and install() to put another in its place (tests install
// fakes). Installing nullptr brings the default back on the next use.
template <typename Service, typename Default> class Installable
{
public:
    static Service &instance()
    {
        if (!current())
            current() = std::make_unique<Default>();
        return *current();
    }

    static void install(std::unique_ptr<Service> service) { current() = std::move(service); }

private:
    static std::unique_ptr<Service> &current()
    {
        static std::unique_ptr<Service> service;
        return service;
    }
};
