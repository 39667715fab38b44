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

#include "files/plainfile.h"
#include "files/win32.h"

#include <QRandomGenerator>

namespace vorrin {

namespace {

std::optional<Failure> seek(HANDLE file, qint64 at)
{
    LARGE_INTEGER position;
    position.QuadPart = at;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        return lastWindowsFailure();
    return std::nullopt;
}

std::optional<Failure> setLength(HANDLE file, qint64 length)
{
    if (auto failure = seek(file, length))
        return failure;
    if (!SetEndOfFile(file))
        return lastWindowsFailure();
    return std::nullopt;
}

std::optional<Failure> writeAll(HANDLE file, const QByteArray &text)
{
    if (auto failure = seek(file, 0))
        return failure;
    const char *data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(left), &written, nullptr))
            return lastWindowsFailure();
        data += written;
        left -= qsizetype(written);
    }
    return std::nullopt;
}

std::optional<Failure> flush(HANDLE file)
{
    if (!FlushFileBuffers(file))
        return lastWindowsFailure();
    return std::nullopt;
}

// The new file, beside the target and under a fresh name until it takes the target's place;
// removed if it never does. A probe is made the same way, to ask the folder.
class NewFile
{
public:
    explicit NewFile(const QString &target) : target(target) { }
    ~NewFile()
    {
        handle.close();
        if (!name.isEmpty())
            DeleteFileW(wide(name));
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    std::optional<Failure> create() { return create(GENERIC_WRITE, FILE_FLAG_WRITE_THROUGH); }

    // Makes the new file and closes it at once, the system deleting it as it closes. Deleting
    // needs DELETE access, which moving the real one into place needs as well.
    std::optional<Failure> probe()
    {
        auto failure = create(GENERIC_WRITE | DELETE, FILE_FLAG_DELETE_ON_CLOSE);
        handle.close();
        name.clear();
        return failure;
    }

    std::optional<Failure> write(const QByteArray &text)
    {
        if (auto failure = writeAll(handle.get(), text))
            return failure;
        if (auto failure = flush(handle.get()))
            return failure;
        handle.close();
        return std::nullopt;
    }

    // Gives a new level its name. Never over a file that appeared meanwhile.
    std::optional<Failure> moveIn()
    {
        if (!MoveFileExW(wide(name), wide(target), MOVEFILE_WRITE_THROUGH))
            return lastWindowsFailure();
        name.clear();
        return std::nullopt;
    }

    // Puts the new file in the existing target's place, with the target's attributes (which
    // ReplaceFileW leaves to the file system). `untouched` tells whether the target is as it
    // was after a failure.
    std::optional<Failure> replaceTarget(DWORD attributes, bool &untouched)
    {
        untouched = true;
        const DWORD kept = attributes
            & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
               | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept && !SetFileAttributesW(wide(name), kept))
            return lastWindowsFailure();
        if (ReplaceFileW(wide(target), wide(name), nullptr, 0, nullptr, nullptr)) {
            name.clear();
            return std::nullopt;
        }
        const Failure failure = lastWindowsFailure();
        if (DWORD(failure.number) != ERROR_UNABLE_TO_MOVE_REPLACEMENT
            && DWORD(failure.number) != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            return failure;
        // The old file is gone and the level is only under the new file's name: it still
        // takes the target's, and if even that fails it stays where the user can find it.
        untouched = false;
        if (MoveFileExW(wide(name), wide(target), MOVEFILE_WRITE_THROUGH)) {
            name.clear();
            return std::nullopt;
        }
        name.clear();
        return failure;
    }

private:
    std::optional<Failure> create(DWORD access, DWORD flags)
    {
        const QString folder = folderPrefix();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = folder + QStringLiteral(".vorrin-")
                + QString::number(QRandomGenerator::global()->generate64(), 36)
                + QStringLiteral(".tmp");
            HANDLE created = CreateFileW(wide(candidate), access, 0, nullptr, CREATE_NEW,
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

    static const wchar_t *wide(const QString &path)
    {
        return reinterpret_cast<const wchar_t *>(path.utf16());
    }

    // The target's folder as written in its path, with its separator ("C:\Levels\", "C:",
    // "" for the current folder).
    QString folderPrefix() const
    {
        const qsizetype separator
            = qMax(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char('/')));
        if (separator >= 0)
            return target.left(separator + 1);
        if (target.size() >= 2 && target.at(1) == QLatin1Char(':'))
            return target.left(2);
        return QString();
    }

    QString target;
    QString name; // empty once in place
    Handle handle{INVALID_HANDLE_VALUE};
};

bool folderRefused(const Failure &failure)
{
    return DWORD(failure.number) == ERROR_ACCESS_DENIED
        || DWORD(failure.number) == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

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
