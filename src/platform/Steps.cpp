#include "platform/Steps.h"

#include <exception>

namespace Steps {

bool attempt(const Step &step)
{
    try {
        return step();
    } catch (const std::exception &) {
        return false;
    } catch (...) {
        return false;
    }
}

int runEach(std::initializer_list<Step> steps)
{
    int failed = 0;
    for (const Step &s : steps)
        if (!attempt(s))
            ++failed;
    return failed;
}

bool runUntilFailure(std::initializer_list<Step> steps)
{
    for (const Step &s : steps)
        if (!attempt(s))
            return false;
    return true;
}

} // namespace Steps
