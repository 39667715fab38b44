#include "files/attributes_linux.h"

#include <cerrno>

#include <sys/xattr.h>

namespace vorrin {

namespace {

// The kernel's bounds on a list of names and on one value: each is read in one call.
constexpr size_t listLimit = 64 * 1024;
constexpr size_t valueLimit = 64 * 1024;

// `list(buffer, size)` and `get(name, buffer, size)` as listxattr and getxattr answer them.
template<typename List, typename Get>
std::optional<QList<SavedAttribute>> attributesBy(List list, Get get)
{
    QByteArray names(qsizetype(listLimit), Qt::Uninitialized);
    const ssize_t listed = list(names.data(), listLimit);
    if (listed < 0)
        return errno == EOPNOTSUPP ? std::make_optional(QList<SavedAttribute>()) : std::nullopt;
    names.truncate(listed);
    QList<SavedAttribute> attributes;
    QByteArray value(qsizetype(valueLimit), Qt::Uninitialized);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = get(name.constData(), value.data(), valueLimit);
        attributes.append(
            {name, size < 0 ? std::nullopt : std::make_optional(value.left(qsizetype(size)))});
    }
    return attributes;
}

} // namespace

std::optional<QList<SavedAttribute>> attributesOf(int descriptor)
{
    return attributesBy([descriptor](char *names,
                                     size_t size) { return ::flistxattr(descriptor, names, size); },
                        [descriptor](const char *name, char *value, size_t size) {
                            return ::fgetxattr(descriptor, name, value, size);
                        });
}

std::optional<QList<SavedAttribute>> attributesOf(const QByteArray &path)
{
    return attributesBy([&path](char *names,
                                size_t size) { return ::listxattr(path.constData(), names, size); },
                        [&path](const char *name, char *value, size_t size) {
                            return ::getxattr(path.constData(), name, value, size);
                        });
}

QByteArray descriptorName(int descriptor)
{
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

} // namespace vorrin
