// Standard streams on Windows. Only "-" names one: Windows has no /dev/stdin or /dev/fd/N.

#include "standardstreams.h"

#include "files/win32.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

namespace vorrin {

namespace {

std::optional<FileIdentity> identityOfStream(const QString &name, int standardStream)
{
    if (!isStandardStream(name))
        return identityOf(name);
    const HANDLE stream = reinterpret_cast<HANDLE>(::_get_osfhandle(standardStream));
    BY_HANDLE_FILE_INFORMATION information;
    // A pipe or a console has no file number: it stands for no file.
    if (stream == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(stream, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

} // namespace

std::optional<FileIdentity> sourceIdentity(const QString &name)
{
    return identityOfStream(name, 0);
}

std::optional<FileIdentity> targetIdentity(const QString &name)
{
    return identityOfStream(name, 1);
}

bool namesHeldDescriptor(const QString &name)
{
    return isStandardStream(name);
}

std::optional<Failure> openLevelSource(const QString &name, PlainFile &file)
{
    if (isStandardStream(name))
        return file.openDescriptor(0);
    return file.openForReading(fileNameOf(name), PlainFile::Pipes::Taken);
}

bool standardOutputIsATerminal()
{
    return ::_isatty(1) != 0;
}

void carryBytesOnStandardOutput()
{
    // Text mode would put a CR before every LF of a picture.
    ::_setmode(1, _O_BINARY);
}

void forgetStreamFailure()
{
    errno = 0;
    _doserrno = 0;
}

Failure streamFailure()
{
    // The C library keeps the system's own error beside the errno it makes of it, which
    // would turn a closed pipe into "Invalid parameter".
    if (_doserrno != 0)
        return windowsFailure(DWORD(_doserrno));
    return errno != 0 ? Failure::fromErrno(errno) : windowsFailure(ERROR_WRITE_FAULT);
}

} // namespace vorrin
