#include "imaging/RuntimeError.h"

#include <string>

namespace imaging {

RuntimeError::RuntimeError(int number)
    : std::runtime_error("run-time error " + std::to_string(number))
    , m_number(number)
{
}

} // namespace imaging
