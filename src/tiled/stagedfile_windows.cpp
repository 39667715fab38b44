// Staging on Windows. The new file is made beside the target under a fresh name, as the save
// makes its own, written through and flushed. It takes a missing target's name with
// MoveFileExW, which never replaces a file, and an existing target's place with ReplaceFileW,
// which gives it the old file's ACL and streams and keeps the old file under a second private
// name: moving it back from there puts it back as it was. A target with other names (hard
// links), or that is a reparse point, is written by the save.

#include "tiled/stagedfile.h"

#include "files/newfile_windows.h"
#include "files/plainfile.h"
#include "files/win32.h"

namespace vorrin {

namespace {

// How the staged bytes reach the target.
enum class Way {
    NewName, // the target is missing: the new file takes its name
    Replace, // the new file takes the target's place, the old one a private name
    Save,    // the save writes the target
};

// The way for a target: whether it is there, and whether ReplaceFileW keeps what it is.
Way wayFor(DWORD attributes, DWORD links)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Way::NewName;
    if (links == 1 && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Way::Replace;
    return Way::Save;
}

} // namespace

struct StagedFile::Files {
    explicit Files(const QString &name) : name(name), made(name) { }

    QString name; // the target's
    NewFile made; // the new file, under its private name until it takes the target's place
    QString kept; // the old file's private name once it has one
    DWORD attributes = INVALID_FILE_ATTRIBUTES; // the target's
    bool replaces = false;                      // the new file takes an existing target's place
};

StagedFile::StagedFile(NativePath target)
    : target(std::move(target)),
      files(std::make_unique<Files>(QString::fromWCharArray(wideName(this->target))))
{
}

StagedFile::~StagedFile()
{
    if (!files->kept.isEmpty())
        DeleteFileW(wideName(files->kept));
}

std::optional<Failure> StagedFile::stageBeside()
{
    Files &f = *files;
    if (f.name.isEmpty())
        return windowsFailure(ERROR_PATH_NOT_FOUND);
    // The name's own attributes: a reparse point shows as one, not as what it leads to.
    f.attributes = GetFileAttributesW(wideName(f.name));
    DWORD links = 0;
    if (f.attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return lastWindowsFailure();
    } else if (f.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return notAPlainFile(true);
    } else {
        Handle old(CreateFileW(wideName(f.name), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION information;
        if (old.valid() && GetFileInformationByHandle(old.get(), &information))
            links = information.nNumberOfLinks;
    }
    const Way way = wayFor(f.attributes, links);
    f.replaces = way == Way::Replace;
    saved = way == Way::Save;
    if (auto failure = f.made.create()) {
        // A folder that takes no new file may still hold a file that may be written: the save
        // writes that one in place.
        if (way == Way::NewName || !folderRefused(*failure))
            return failure;
        saved = true;
        return std::nullopt;
    }
    return f.made.write(bytes);
}

std::optional<Failure> StagedFile::takePlace()
{
    Files &f = *files;
    if (!f.replaces)
        return f.made.moveIn();
    const Result<QString, Failure> kept = f.made.replaceKeeping(f.attributes);
    if (kept) {
        f.kept = *kept;
        return std::nullopt;
    }
    if (folderRefused(kept.error())) {
        saved = true;
        return std::nullopt;
    }
    return kept.error();
}

void StagedFile::giveBack()
{
    Files &f = *files;
    if (!f.replaces) {
        DeleteFileW(wideName(f.name));
    } else if (MoveFileExW(wideName(f.kept), wideName(f.name),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        f.kept.clear();
    }
}

void StagedFile::dropStaged()
{
    files->made.remove();
}

} // namespace vorrin
