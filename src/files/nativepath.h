#pragma once
// A file's name as the system knows it: bytes, which need not be UTF-8. Paths that come as
// QStrings are taken only where the string carries the name unchanged, so the editor never
// reads or writes a file other than the one named.

#include "files/failure.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace vorrin {

// On Linux the name's bytes; on Windows its UTF-16 code units and a closing NUL.
struct NativePath {
    explicit NativePath(QByteArray bytes) : bytes(std::move(bytes)) { }
    QByteArray bytes;
};

// The system's name for path. Refused with EINVAL for a NUL, which would cut the name short.
// On Linux also refused with EILSEQ where the name's bytes would not survive the trip through
// a QString and back: text that does not encode and decode back unchanged (an unpaired
// surrogate), or a name with U+FFFD where its folder holds another name that decodes to the
// same text (the lossy decoding of a name that is not UTF-8). A valid UTF-8 name holding
// U+FFFD is its own.
std::variant<NativePath, Failure> nativePath(const QString &path);

// use(const NativePath &) on path's system name, or the reason there is none.
template<typename Use>
std::optional<Failure> withNativePath(const QString &path, Use &&use)
{
    const auto native = nativePath(path);
    if (const auto *failure = std::get_if<Failure>(&native))
        return *failure;
    return use(std::get<NativePath>(native));
}

} // namespace vorrin
