#include "files/pathwalk_unix.h"

#include <QByteArrayView>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace vorrin {

namespace {

// The kernel's own limit on the links followed for one path.
constexpr int linkLimit = 40;

// The names still to be looked up, kept as the text they came in: a name is cut out by
// writing a NUL over the slash after it, so walking a path splits and copies nothing.
class NamesAhead
{
public:
    explicit NamesAhead(const QByteArray &path) { putFirst(path); }

    bool isEmpty() const { return at >= text.size(); }

    // The next name, NUL-terminated; it lasts until the next putFirst.
    QByteArrayView takeFirst()
    {
        const qsizetype start = at;
        qsizetype end = text.indexOf('/', start);
        if (end < 0)
            end = text.size();
        else
            text.data()[end] = '\0';
        at = end + 1;
        skipSlashes();
        return QByteArrayView(text.constData() + start, end - start);
    }

    // Puts the names of `names` before those still to be looked up. A trailing slash asks for
    // a folder: "." is then looked up in what the last name names.
    void putFirst(const QByteArray &names)
    {
        QByteArray joined = names;
        if (names.endsWith('/'))
            joined += '.';
        if (!isEmpty())
            joined.append('/').append(text.constData() + at, text.size() - at);
        text = std::move(joined);
        text.detach(); // names are cut out in place, in a buffer of our own
        at = 0;
        skipSlashes();
    }

private:
    void skipSlashes()
    {
        while (at < text.size() && text[at] == '/')
            ++at;
    }

    QByteArray text;
    qsizetype at = 0;
};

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
    NamesAhead pending(path); // never empty: a path of slashes alone asks for "."
    int links = 0;
    for (;;) {
        const QByteArrayView name = pending.takeFirst();
        // A name on the way is looked up as a folder first, which also mounts one that mounts
        // on demand; a link there answers ENOTDIR, and is opened as itself.
        const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
        Descriptor entry(
            pending.isEmpty() ? -1 : ::openat(folder.get(), name.constData(), flags | O_DIRECTORY));
        // Opened as a folder, it is one: its status would be one more round trip on a network
        // or FUSE volume.
        if (entry.valid()) {
            folder = std::move(entry);
            continue;
        }
        if (pending.isEmpty() || errno == ENOTDIR)
            entry.reset(::openat(folder.get(), name.constData(), flags));
        if (!entry.valid()) {
            if (errno == ENOENT && pending.isEmpty())
                return PathEnd{std::move(folder), name.toByteArray(), Descriptor(), {}};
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
            pending.putFirst(target);
            continue;
        }
        if (pending.isEmpty())
            return PathEnd{std::move(folder), name.toByteArray(), std::move(entry), info};
        if (!S_ISDIR(info.st_mode))
            return Failure::fromErrno(ENOTDIR);
        folder = std::move(entry);
    }
}

} // namespace vorrin
