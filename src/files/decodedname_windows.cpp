#include "files/decodedname.h"

namespace vorrin {

// Windows names are UTF-16, which a QString carries unchanged: no name is a lossy decoding.
bool namesALossyDecoding(const QByteArray &)
{
    return false;
}

} // namespace vorrin
