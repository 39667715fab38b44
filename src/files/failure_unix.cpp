#include "files/failure.h"

#include <cerrno>
#include <cstring>

namespace vorrin {

Failure Failure::fromErrno(int error)
{
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}

bool Failure::isMissing() const
{
    return number == ENOENT;
}

} // namespace vorrin
