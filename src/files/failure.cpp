/*
 * Joins both fields as they stand; an empty description leaves "2: ".
 */
#include "files/failure.h"

namespace vorrin {

QString Failure::text() const
{
    return QString::number(number) + QStringLiteral(": ") + description;
}

} // namespace vorrin
