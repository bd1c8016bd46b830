/*
 * Runs steps, each a callable returning bool, and turns any exception a step throws into a plain
 * failure. runEach runs every step and counts the failures. runUntilFailure stops at the first
 * failure, so the steps after it never run. Both accept either a brace list or a vector through
 * one shared template.
 */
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
        // This also catches values thrown that do not derive from std::exception, such as an int.
        return false;
    }
}

namespace {
template <typename List> int countFailures(const List &steps)
{
    int failed = 0;
    for (const Step &s : steps)
        if (!attempt(s))
            ++failed;
    return failed;
}

template <typename List> bool allSucceed(const List &steps)
{
    for (const Step &s : steps)
        if (!attempt(s))
            return false;
    return true;
}
} // namespace

int runEach(std::initializer_list<Step> steps)
{
    return countFailures(steps);
}

int runEach(const std::vector<Step> &steps)
{
    return countFailures(steps);
}

bool runUntilFailure(std::initializer_list<Step> steps)
{
    return allSucceed(steps);
}

bool runUntilFailure(const std::vector<Step> &steps)
{
    return allSucceed(steps);
}

} // namespace Steps
