#include "levelfile.h"

#include "plainfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorrin {

#ifdef Q_OS_UNIX

namespace {

// Closes and removes the temporary file unless it has been renamed into place.
class TemporaryFile
{
public:
    ~TemporaryFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }

    std::optional<Failure> create(const QByteArray &folder, const QByteArray &base)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = folder + '.' + base + ".vt-"
                + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            descriptor = ::open(candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (descriptor >= 0) {
                name = candidate;
                return std::nullopt;
            }
            if (errno != EEXIST && errno != EINTR)
                return Failure::fromErrno(errno);
        }
        return Failure::fromErrno(EEXIST);
    }

    std::optional<Failure> writeAll(const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(descriptor, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Failure::fromErrno(errno);
            }
            data += n;
            left -= n;
        }
        return std::nullopt;
    }

    std::optional<Failure> keepModeOf(const struct stat &target)
    {
        if (::fchmod(descriptor, target.st_mode & 07777) != 0)
            return Failure::fromErrno(errno);
        // Only a privileged user can give the file back its owner; anyone else owns the
        // replacement, as they would a file they had written anew.
        if (::fchown(descriptor, target.st_uid, target.st_gid) != 0) { }
        return std::nullopt;
    }

    std::optional<Failure> flushAndClose()
    {
        if (::fsync(descriptor) != 0)
            return Failure::fromErrno(errno);
        const int closing = descriptor;
        descriptor = -1;
        if (::close(closing) != 0)
            return Failure::fromErrno(errno);
        return std::nullopt;
    }

    std::optional<Failure> renameTo(const QByteArray &target)
    {
        if (::rename(name.constData(), target.constData()) != 0)
            return Failure::fromErrno(errno);
        name.clear();
        return std::nullopt;
    }

private:
    int descriptor = -1;
    QByteArray name;
};

// Follows symbolic links to the file that a write should replace; a dangling link names
// the file that the write creates.
std::optional<Failure> resolveLinks(QByteArray &path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return std::nullopt;
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return Failure::fromErrno(errno);
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = target;
    }
    return Failure::fromErrno(ELOOP);
}

} // namespace

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return Failure::fromErrno(ENOENT);
    if (auto failure = resolveLinks(target))
        return failure;

    struct stat existing;
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return Failure::fromErrno(errno);
    if (exists) {
        if (!S_ISREG(existing.st_mode))
            return notAPlainFile(S_ISDIR(existing.st_mode));
        // A file without any write permission is read-only even to root, as a read-only
        // file is on every desktop.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Failure::fromErrno(EACCES);
        if (::access(target.constData(), W_OK) != 0)
            return Failure::fromErrno(errno);
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    if (base.isEmpty())
        return Failure::fromErrno(EISDIR);

    TemporaryFile temporary;
    if (auto failure = temporary.create(folder, base))
        return failure;
    if (auto failure = temporary.writeAll(text))
        return failure;
    if (exists) {
        if (auto failure = temporary.keepModeOf(existing))
            return failure;
    }
    if (auto failure = temporary.flushAndClose())
        return failure;
    if (auto failure = temporary.renameTo(target))
        return failure;

    // Make the rename itself durable; the level is already in place if this fails.
    const int folderDescriptor = ::open(folder.isEmpty() ? "." : folder.constData(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return std::nullopt;
}

#else

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return Failure::fromErrno(ENOENT);
    if (info.exists() && !info.isFile())
        return notAPlainFile(info.isDir());
    if (info.exists() && !info.isWritable())
        return Failure::fromErrno(EACCES);
    QSaveFile file(info.isSymLink() ? info.symLinkTarget() : path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure::fromErrno(info.dir().exists() ? EACCES : ENOENT);
    if (file.write(text) != text.size() || !file.commit())
        return Failure::fromErrno(ENOSPC);
    return std::nullopt;
}

#endif

} // namespace vorrin
