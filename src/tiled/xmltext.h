#pragma once
// The text of a TMX or TSX file as the XML reader is to read it, decoded here so that the
// bounds on elements and attributes are checked on the very characters the reader will see,
// before it sees any: the reader checks an element's attributes against each other, in time
// that grows with the square of their number, before it hands the element over.

#include "files/result.h"

#include <QByteArray>
#include <QString>

namespace vorrin {

// Puts the file's characters into `text`, in the encoding its byte-order mark, its first
// character or its XML declaration names (UTF-8 where none does); or says why the reader is
// not to see them. `what` names the file in a refusal: "map" or "tileset".
Result<void> xmlText(const QByteArray &bytes, const QString &what, QString &text);

} // namespace vorrin
