#pragma once
// Whether a path made from a decoded string stands for the bytes it encodes to. A name that
// is not UTF-8 decodes to text with U+FFFD where its bad bytes were, and that text encodes to
// other bytes: the name of another file, or of none.

#include <QByteArray>

namespace vorrin {

// True when a folder on the way to `path` holds an entry whose name decodes to the same text
// as the path's own name at that place, U+FFFD included, but has other bytes.
bool namesALossyDecoding(const QByteArray &path);

} // namespace vorrin
