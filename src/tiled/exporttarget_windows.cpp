// What export asks of the file system on Windows, in the terms the level file's writer meets
// it: a folder or the read-only attribute refuses a name, the file's ACL and the programs that
// hold it open are asked by opening it for writing (which changes nothing), and a new file's
// folder must be a folder that takes the writer's new file. A folder's own read-only
// attribute keeps no file from being made in it, so it is not asked.

#include "tiled/exporttarget.h"

#include "files/plainfile.h"
#include "files/safewrite_windows.h"
#include "files/win32.h"

#include <vector>

namespace vorrin {

namespace {

// Whether a new file of this name can be made: its folder is a folder, and the writer's new
// file may be made there, asked by making one that is gone at once.
std::optional<Failure> newFileFault(const NativePath &path)
{
    const wchar_t *name = wideName(path);
    const DWORD size = GetFullPathNameW(name, 0, nullptr, nullptr);
    if (size == 0)
        return lastWindowsFailure();
    std::vector<wchar_t> full(size);
    wchar_t *filePart = nullptr;
    if (GetFullPathNameW(name, size, full.data(), &filePart) == 0)
        return lastWindowsFailure();
    // A name that ends in a separator names a folder, and no file is made as one.
    if (filePart == nullptr)
        return windowsFailure(ERROR_PATH_NOT_FOUND);
    *filePart = L'\0';
    const DWORD attributes = GetFileAttributesW(full.data());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastWindowsFailure();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return windowsFailure(ERROR_DIRECTORY);
    return newFileRefused(path);
}

} // namespace

std::optional<Failure> writeTargetFault(const NativePath &path)
{
    const wchar_t *name = wideName(path);
    if (*name == L'\0')
        return windowsFailure(ERROR_PATH_NOT_FOUND);
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return windowsFailure(error);
        return newFileFault(path);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return notAPlainFile(true);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return windowsFailure(ERROR_ACCESS_DENIED);
    // The writer's own access and sharing, asked without a byte written.
    Handle file(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        // A reparse point whose file is missing: the writer makes that file.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        return windowsFailure(error);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return notAPlainFile(false);
    return std::nullopt;
}

// A reparse point of the symbolic-link kind; others (a cloud file's placeholder, a
// deduplicated file) hold their file's own bytes and are written as the file.
bool isSymbolicLink(const NativePath &path)
{
    const DWORD attributes = GetFileAttributesW(wideName(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
    Handle link(CreateFileW(wideName(path), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, flags, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag;
    // One that cannot be asked is taken for a link: export then writes nothing through it.
    if (!link.valid()
        || !GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return true;
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
}

} // namespace vorrin
