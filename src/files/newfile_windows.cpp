#include "files/newfile_windows.h"

#include "files/fileio_windows.h"

#include <QRandomGenerator>

namespace vorrin {

std::optional<Failure> NewFile::create()
{
    return create(GENERIC_WRITE, FILE_FLAG_WRITE_THROUGH);
}

std::optional<Failure> NewFile::probe()
{
    auto failure = create(GENERIC_WRITE | DELETE, FILE_FLAG_DELETE_ON_CLOSE);
    handle.close();
    name.clear();
    return failure;
}

std::optional<Failure> NewFile::write(const QByteArray &text)
{
    if (auto failure = writeAll(handle.get(), text))
        return failure;
    if (auto failure = flush(handle.get()))
        return failure;
    handle.close();
    return std::nullopt;
}

std::optional<Failure> NewFile::moveIn()
{
    if (!MoveFileExW(wideName(name), wideName(target), MOVEFILE_WRITE_THROUGH))
        return lastWindowsFailure();
    name.clear();
    return std::nullopt;
}

std::optional<Failure> NewFile::replaceTarget(DWORD attributes, bool &untouched)
{
    untouched = true;
    if (auto failure = takeAttributes(attributes))
        return failure;
    if (ReplaceFileW(wideName(target), wideName(name), nullptr, 0, nullptr, nullptr)) {
        name.clear();
        return std::nullopt;
    }
    const Failure failure = lastWindowsFailure();
    if (DWORD(failure.number) != ERROR_UNABLE_TO_MOVE_REPLACEMENT
        && DWORD(failure.number) != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return failure;
    // The old file is gone and the level is only under the new file's name: it still takes the
    // target's, and if even that fails it stays where the user can find it.
    untouched = false;
    if (MoveFileExW(wideName(name), wideName(target), MOVEFILE_WRITE_THROUGH)) {
        name.clear();
        return std::nullopt;
    }
    name.clear();
    return failure;
}

Result<QString, Failure> NewFile::replaceKeeping(DWORD attributes)
{
    if (auto failure = takeAttributes(attributes))
        return *failure;
    const QString kept = freshName();
    if (ReplaceFileW(wideName(target), wideName(name), wideName(kept), 0, nullptr, nullptr)) {
        name.clear();
        return kept;
    }
    const Failure failure = lastWindowsFailure();
    // The old file has the kept name already, and the new one still its own.
    if (DWORD(failure.number) == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExW(wideName(kept), wideName(target), MOVEFILE_WRITE_THROUGH);
    return failure;
}

void NewFile::remove()
{
    handle.close();
    if (!name.isEmpty())
        DeleteFileW(wideName(name));
    name.clear();
}

std::optional<Failure> NewFile::create(DWORD access, DWORD flags)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = freshName();
        HANDLE created = CreateFileW(wideName(candidate), access, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            handle.reset(created);
            name = candidate;
            return std::nullopt;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return lastWindowsFailure();
    }
    return windowsFailure(ERROR_FILE_EXISTS);
}

// The target's attributes that ReplaceFileW leaves to the file system: the new file takes them
// first.
std::optional<Failure> NewFile::takeAttributes(DWORD attributes) const
{
    const DWORD kept = attributes
        & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
           | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept && !SetFileAttributesW(wideName(name), kept))
        return lastWindowsFailure();
    return std::nullopt;
}

// A name beside the target that no file had when it was drawn.
QString NewFile::freshName() const
{
    return folderPrefix() + QStringLiteral(".vorrin-")
        + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
}

// The target's folder as written in its path, with its separator ("C:\Levels\", "C:", "" for
// the current folder).
QString NewFile::folderPrefix() const
{
    const qsizetype separator
        = qMax(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char('/')));
    if (separator >= 0)
        return target.left(separator + 1);
    if (target.size() >= 2 && target.at(1) == QLatin1Char(':'))
        return target.left(2);
    return QString();
}

bool folderRefused(const Failure &failure)
{
    return DWORD(failure.number) == ERROR_ACCESS_DENIED
        || DWORD(failure.number) == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

} // namespace vorrin
