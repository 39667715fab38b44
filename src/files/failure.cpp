#include "files/failure.h"

#include <cstring>

namespace vorrin {

Failure Failure::fromErrno(int error)
{
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}

QString Failure::text() const
{
    return QString::number(number) + QStringLiteral(": ") + description;
}

} // namespace vorrin
