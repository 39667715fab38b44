#include "files/failure.h"

#include <cstring>

namespace vorrin {

Failure Failure::fromErrno(int error)
{
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}

} // namespace vorrin
