/*
 * Makes and tests failures that carry plain errno values.
 */
#include "files/failure.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vorrin {

Failure Failure::fromErrno(int error)
{
    // The text is copied at once, as a later strerror may overwrite it.
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}

Failure Failure::timedOut(QString description)
{
    return {ETIMEDOUT, std::move(description)};
}

bool Failure::isMissing() const
{
    return number == ENOENT;
}

} // namespace vorrin
