// Staging on Windows. The new file is made beside the target under a fresh name, as the save
// makes its own, written through and flushed. It takes a missing target's name with
// MoveFileExW, which never replaces a file, and an existing target's place with ReplaceFileW,
// which gives it the old file's ACL and streams and keeps the old file under a second private
// name: moving it back from there puts it back as it was. A target with other names (hard
// links), or that is a reparse point, is written by the save.

#include "tiled/stagedfile.h"

#include "files/plainfile.h"
#include "files/win32.h"
#include "tiled/mapfile.h"

#include <QRandomGenerator>

namespace vorrin {

namespace {

// How the staged bytes reach the target.
enum class Way {
    NewName, // the target is missing: the new file takes its name
    Replace, // the new file takes the target's place, the old one a private name
    Save,    // the save writes the target
};

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// The way for a target: whether it is there, and whether ReplaceFileW keeps what it is.
Way wayFor(DWORD attributes, DWORD links)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Way::NewName;
    if (links == 1 && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Way::Replace;
    return Way::Save;
}

// The folder takes no new file, or no replacement, as the save finds it.
bool folderRefused(const Failure &failure)
{
    return DWORD(failure.number) == ERROR_ACCESS_DENIED
        || DWORD(failure.number) == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

std::optional<Failure> writeAll(HANDLE file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(left), &written, nullptr))
            return lastWindowsFailure();
        // A write that makes no progress would never end.
        if (written == 0)
            return windowsFailure(ERROR_WRITE_FAULT);
        data += written;
        left -= qsizetype(written);
    }
    return std::nullopt;
}

} // namespace

struct StagedFile::Files {
    // A name beside the target that no file has: ".vorrin-<random>.tmp", the save's own form.
    QString privateName() const
    {
        return folderOf(name) + QStringLiteral(".vorrin-")
            + QString::number(QRandomGenerator::global()->generate64(), 36)
            + QStringLiteral(".tmp");
    }

    std::optional<Failure> create()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = privateName();
            HANDLE created = CreateFileW(wide(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
            if (created != INVALID_HANDLE_VALUE) {
                handle.reset(created);
                made = candidate;
                return std::nullopt;
            }
            if (GetLastError() != ERROR_FILE_EXISTS)
                return lastWindowsFailure();
        }
        return windowsFailure(ERROR_FILE_EXISTS);
    }

    std::optional<Failure> replace()
    {
        // ReplaceFileW leaves these to the file system: the new file takes them first.
        const DWORD carried = attributes
            & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
               | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (carried && !SetFileAttributesW(wide(made), carried))
            return lastWindowsFailure();
        const QString backup = privateName();
        if (ReplaceFileW(wide(name), wide(made), wide(backup), 0, nullptr, nullptr)) {
            made.clear();
            kept = backup;
            return std::nullopt;
        }
        const Failure failure = lastWindowsFailure();
        // The old file has its backup name already, and the new one still its own.
        if (DWORD(failure.number) == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            MoveFileExW(wide(backup), wide(name), MOVEFILE_WRITE_THROUGH);
        return failure;
    }

    void removeMade()
    {
        handle.close();
        if (!made.isEmpty())
            DeleteFileW(wide(made));
        made.clear();
    }

    QString name;                        // the target's
    QString made;                        // the new file's private name, empty once it is gone
    QString kept;                        // the old file's private name once it has one
    Handle handle{INVALID_HANDLE_VALUE}; // the new file, while it is written
    DWORD attributes = INVALID_FILE_ATTRIBUTES; // the target's
    bool replaces = false;                      // the new file takes an existing target's place
};

StagedFile::StagedFile(NativePath target)
    : target(std::move(target)), files(std::make_unique<Files>())
{
    files->name = QString::fromWCharArray(wideName(this->target));
}

StagedFile::~StagedFile()
{
    files->removeMade();
    if (!files->kept.isEmpty())
        DeleteFileW(wide(files->kept));
}

std::optional<Failure> StagedFile::stageBeside()
{
    Files &f = *files;
    if (f.name.isEmpty())
        return windowsFailure(ERROR_PATH_NOT_FOUND);
    // The name's own attributes: a reparse point shows as one, not as what it leads to.
    f.attributes = GetFileAttributesW(wide(f.name));
    DWORD links = 0;
    if (f.attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return lastWindowsFailure();
    } else if (f.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return notAPlainFile(true);
    } else {
        Handle old(CreateFileW(wide(f.name), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION information;
        if (old.valid() && GetFileInformationByHandle(old.get(), &information))
            links = information.nNumberOfLinks;
    }
    const Way way = wayFor(f.attributes, links);
    f.replaces = way == Way::Replace;
    saved = way == Way::Save;
    if (auto failure = f.create()) {
        // A folder that takes no new file may still hold a file that may be written: the save
        // writes that one in place.
        if (way == Way::NewName || !folderRefused(*failure))
            return failure;
        saved = true;
        return std::nullopt;
    }
    if (auto failure = writeAll(f.handle.get(), bytes))
        return failure;
    if (!FlushFileBuffers(f.handle.get()))
        return lastWindowsFailure();
    f.handle.close();
    return std::nullopt;
}

std::optional<Failure> StagedFile::takePlace()
{
    Files &f = *files;
    if (!f.replaces) {
        if (!MoveFileExW(wide(f.made), wide(f.name), MOVEFILE_WRITE_THROUGH))
            return lastWindowsFailure();
        f.made.clear();
        return std::nullopt;
    }
    auto failure = f.replace();
    if (failure && folderRefused(*failure)) {
        saved = true;
        return std::nullopt;
    }
    return failure;
}

void StagedFile::giveBack()
{
    Files &f = *files;
    if (!f.replaces) {
        DeleteFileW(wide(f.name));
    } else if (MoveFileExW(wide(f.kept), wide(f.name),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        f.kept.clear();
    }
}

void StagedFile::dropStaged()
{
    files->removeMade();
}

} // namespace vorrin
