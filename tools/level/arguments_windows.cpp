// The command line on Windows is UTF-16 already: the arguments are Qt's reading of it, and
// a file's name is the argument itself.

#include "arguments.h"

#include "files/win32.h"

#include <QCoreApplication>

namespace vorrin {

QStringList argumentsOf(int, char *[])
{
    return QCoreApplication::arguments().mid(1);
}

NativePath fileNameOf(const QString &argument)
{
    // Only a NUL is refused, and no Windows command line can carry one.
    auto native = nativePath(argument);
    return std::holds_alternative<NativePath>(native) ? std::get<NativePath>(native)
                                                      : NativePath(QByteArray(2, '\0'));
}

QString nameOf(const NativePath &path)
{
    // The name's UTF-16 code units, without the closing NUL.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(path.bytes.constData()),
                              path.bytes.size() / qsizetype(sizeof(char16_t)) - 1);
}

std::optional<FileIdentity> identityOf(const QString &name)
{
    Handle file(CreateFileW(wideName(fileNameOf(name)), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

bool namesFolder(const QString &name)
{
    const DWORD attributes = GetFileAttributesW(wideName(fileNameOf(name)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace vorrin
