/*
 * Opens a path for reading only if it names a regular file, then hands out its bytes piece by
 * piece; the destructor releases what was opened. Unix uses a raw descriptor and checks the type
 * before and after opening, other systems use QFile and check once, before.
 */
#include "plainfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorrin {

Failure notAPlainFile(bool isFolder)
{
    // A folder gives EISDIR, any other kind, such as a FIFO, EINVAL.
    return Failure::fromErrno(isFolder ? EISDIR : EINVAL);
}

#ifdef Q_OS_UNIX

static std::optional<Failure> checkPlain(const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return std::nullopt;
    return notAPlainFile(S_ISDIR(info.st_mode));
}

PlainFile::~PlainFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

std::optional<Failure> PlainFile::openForReading(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Looking before opening keeps us from opening a device at all, and O_NONBLOCK keeps a
    // FIFO swapped in between from blocking the open.
    if (::stat(name.constData(), &info) != 0)
        return Failure::fromErrno(errno);
    if (auto failure = checkPlain(info))
        return failure;
    do {
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Failure::fromErrno(errno);
    // The name may lead elsewhere by now, so the type is checked again on the descriptor, which
    // stays with what it opened.
    if (::fstat(descriptor, &info) != 0)
        return Failure::fromErrno(errno);
    return checkPlain(info);
}

std::optional<Failure> PlainFile::read(char *buffer, qsizetype size, qsizetype &got)
{
    ssize_t n;
    do {
        n = ::read(descriptor, buffer, size_t(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return Failure::fromErrno(errno);
    // 0 here means the end of the file; a failure leaves `got` as it was.
    got = n;
    return std::nullopt;
}

#else

PlainFile::~PlainFile()
{
    delete file;
}

std::optional<Failure> PlainFile::openForReading(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failure::fromErrno(ENOENT);
    if (!info.isFile())
        return notAPlainFile(info.isDir());
    file = new QFile(path);
    // Whatever stops the open is reported as EACCES.
    if (!file->open(QIODevice::ReadOnly))
        return Failure::fromErrno(EACCES);
    return std::nullopt;
}

std::optional<Failure> PlainFile::read(char *buffer, qsizetype size, qsizetype &got)
{
    // QFile returns -1 on an error, so `got` is negative after a failure.
    got = file->read(buffer, size);
    if (got < 0)
        return Failure::fromErrno(EIO);
    return std::nullopt;
}

#endif

} // namespace vorrin
