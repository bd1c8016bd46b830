#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

// The two ways a procedure treats its failing steps. A step returns false (or
// throws) when it fails; nothing propagates out of these helpers.
namespace Steps {
using Step = std::function<bool()>;

// Each step skipped on failure: every step runs. Returns the number that failed.
int runEach(std::initializer_list<Step> steps);
int runEach(const std::vector<Step> &steps);

// Stops at the first failure. Returns true when every step succeeded.
bool runUntilFailure(std::initializer_list<Step> steps);
bool runUntilFailure(const std::vector<Step> &steps);

// One step, with a throwing step counted as a failure.
bool attempt(const Step &step);
} // namespace Steps
