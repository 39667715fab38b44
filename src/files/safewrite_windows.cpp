// Saving on Windows, by the same rules as on Linux. Two ways, chosen per file:
// - Replace: a new file beside the target, written through and flushed, then put in the
//   target's place: MoveFileExW for a new level, ReplaceFileW for an existing file (it gives
//   the new file the old one's ACL, attributes and streams). Taken where that keeps
//   everything: the target is missing, or is a plain file with one name (no hard links) that
//   is no reparse point.
// - Write in place: the file itself is opened (through any reparse point), its full length
//   reserved first so a full disk fails before any byte changes, then written, cut to length
//   and flushed. Also taken where the folder refuses the new file or the replacement but the
//   file itself may be written.
// A read-only file and one whose ACL refuses writing fail before either way is chosen, with
// the system's own reason, and stay as they were.

#include "files/safewrite_windows.h"
#include "files/safewrite.h"

#include "files/fileio_windows.h"
#include "files/newfile_windows.h"
#include "files/plainfile.h"
#include "files/win32.h"

namespace vorrin {

namespace {

std::optional<Failure> replaceMissing(const QString &target, const QByteArray &text)
{
    NewFile file(target);
    if (auto failure = file.create())
        return failure;
    if (auto failure = file.write(text))
        return failure;
    return file.moveIn();
}

// Reserves the new length before any byte changes, so a full disk fails first; a file that
// cannot be written at all fails with the system's reason before anything has changed.
std::optional<Failure> writeInPlace(HANDLE file, const QByteArray &text)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return lastWindowsFailure();
    if (text.size() > size.QuadPart) {
        if (auto failure = setLength(file, text.size())) {
            setLength(file, size.QuadPart);
            return failure;
        }
    }
    if (auto failure = writeAll(file, text))
        return failure;
    if (auto failure = setLength(file, text.size()))
        return failure;
    return flush(file);
}

HANDLE openForWriting(const wchar_t *name, DWORD disposition)
{
    // Others may go on reading it, not writing it meanwhile.
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

// The probe's file lives only while its handle is open: a program that ends, however it ends,
// has its handles closed and the file deleted by the system. Only a system that stops between
// the two calls (a power cut) leaves it, empty, under the name the writer's own new file would
// have been left under then. What stays is what any file made and deleted leaves: the folder's
// last-written time, and a note to programs watching it. Asking the folder's ACL instead would
// miss what else refuses a new file: read-only media, a share's own rules, a file system
// filter.
std::optional<Failure> newFileRefused(const NativePath &path)
{
    NewFile file(QString::fromWCharArray(wideName(path)));
    return file.probe();
}

std::optional<Failure> WriteFileSafely(const NativePath &path, const QByteArray &text)
{
    const wchar_t *name = wideName(path);
    if (*name == L'\0')
        return windowsFailure(ERROR_PATH_NOT_FOUND);
    const QString target = QString::fromWCharArray(name);
    // The name's own attributes: a reparse point shows as one, not as what it leads to.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return lastWindowsFailure();
        return replaceMissing(target, text);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return notAPlainFile(true);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return windowsFailure(ERROR_ACCESS_DENIED);
    const bool reparsePoint = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // Opening for writing asks the file's ACL and the programs that hold it open, before
    // either way is chosen. Through a reparse point whose file is missing, that file is made.
    Handle file(openForWriting(name, reparsePoint ? OPEN_ALWAYS : OPEN_EXISTING));
    if (!file.valid())
        return lastWindowsFailure();
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return notAPlainFile(false);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file.get(), &information))
        return lastWindowsFailure();
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return notAPlainFile(true);
    if (reparsePoint || information.nNumberOfLinks > 1)
        return writeInPlace(file.get(), text);

    // ReplaceFileW opens the target itself, and may not share it with us.
    file.close();
    NewFile replacement(target);
    std::optional<Failure> failure = replacement.create();
    bool untouched = true;
    if (!failure)
        failure = replacement.write(text);
    if (!failure)
        failure = replacement.replaceTarget(information.dwFileAttributes, untouched);
    if (!failure || !untouched || !folderRefused(*failure))
        return failure;
    // The folder takes no new file or no replacement, but the file itself may be written.
    Handle again(openForWriting(name, OPEN_EXISTING));
    if (!again.valid())
        return lastWindowsFailure();
    return writeInPlace(again.get(), text);
}

} // namespace vorrin
