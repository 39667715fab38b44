#include "files/pathwalk_unix.h"

#include <QList>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace vorrin {

namespace {

// The kernel's own limit on the links followed for one path.
constexpr int linkLimit = 40;

// Puts the names of `text` before those still to be looked up. A trailing slash asks for a
// folder: "." is then looked up in what the last name names.
void putFirst(QList<QByteArray> &pending, const QByteArray &text)
{
    QList<QByteArray> names;
    for (const QByteArray &name : text.split('/')) {
        if (!name.isEmpty())
            names.append(name);
    }
    if (text.endsWith('/'))
        names.append(QByteArrayLiteral("."));
    pending = names + pending;
}

Descriptor openRoot()
{
    return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// fs.protected_symlinks, taken as on.
bool mayFollow(int folder, const struct stat &link)
{
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

std::variant<QByteArray, Failure> linkText(int link)
{
    char text[PATH_MAX];
    const ssize_t size = ::readlinkat(link, "", text, sizeof text);
    if (size < 0)
        return Failure::fromErrno(errno);
    if (size == ssize_t(sizeof text))
        return Failure::fromErrno(ENAMETOOLONG);
    if (size == 0)
        return Failure::fromErrno(ENOENT);
    return QByteArray(text, size);
}

} // namespace

std::variant<PathEnd, Failure> findPath(const QByteArray &path)
{
    if (path.isEmpty())
        return Failure::fromErrno(ENOENT);
    Descriptor folder = path.startsWith('/')
        ? openRoot()
        : Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return Failure::fromErrno(errno);
    QList<QByteArray> pending;
    putFirst(pending, path); // never empty: a path of slashes alone asks for "."
    int links = 0;
    for (;;) {
        const QByteArray name = pending.takeFirst();
        // A name on the way is looked up as a folder first, which also mounts one that mounts
        // on demand; a link there answers ENOTDIR, and is opened as itself.
        const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
        Descriptor entry(
            pending.isEmpty() ? -1 : ::openat(folder.get(), name.constData(), flags | O_DIRECTORY));
        if (!entry.valid() && (pending.isEmpty() || errno == ENOTDIR))
            entry.reset(::openat(folder.get(), name.constData(), flags));
        if (!entry.valid()) {
            if (errno == ENOENT && pending.isEmpty())
                return PathEnd{std::move(folder), name, Descriptor(), {}};
            return Failure::fromErrno(errno);
        }
        struct stat info;
        if (::fstat(entry.get(), &info) != 0)
            return Failure::fromErrno(errno);
        if (S_ISLNK(info.st_mode)) {
            if (++links > linkLimit)
                return Failure::fromErrno(ELOOP);
            if (!mayFollow(folder.get(), info))
                return Failure::fromErrno(EACCES);
            auto text = linkText(entry.get());
            if (const auto *failure = std::get_if<Failure>(&text))
                return *failure;
            const QByteArray &target = std::get<QByteArray>(text);
            if (target.startsWith('/')) {
                folder = openRoot();
                if (!folder.valid())
                    return Failure::fromErrno(errno);
            }
            putFirst(pending, target);
            continue;
        }
        if (pending.isEmpty())
            return PathEnd{std::move(folder), name, std::move(entry), info};
        if (!S_ISDIR(info.st_mode))
            return Failure::fromErrno(ENOTDIR);
        folder = std::move(entry);
    }
}

} // namespace vorrin
