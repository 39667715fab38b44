#include "chooser/folderentries.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorrin {

EntryKind kindOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return EntryKind::Other;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder
        : S_ISREG(info.st_mode)  ? EntryKind::File
                                 : EntryKind::Other;
}

struct FolderReader::Handle {
    DIR *dir = nullptr;
    QString folder;
};

FolderReader::FolderReader(const QString &folder) : handle(std::make_unique<Handle>())
{
    handle->dir = ::opendir(QFile::encodeName(folder).constData());
    handle->folder = folder;
}

FolderReader::~FolderReader()
{
    if (handle->dir)
        ::closedir(handle->dir);
}

namespace {

// What an entry is, links not followed: the directory entry tells for most entries, so only
// entries of file systems that do not say are looked up, in the folder's own volume.
unsigned char typeOf(DIR *dir, const dirent *entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return S_ISDIR(info.st_mode) ? DT_DIR
        : S_ISREG(info.st_mode)  ? DT_REG
        : S_ISLNK(info.st_mode)  ? DT_LNK
                                 : DT_UNKNOWN;
}

// A link's target as an absolute path; empty when it cannot be read.
QString targetOf(DIR *dir, const dirent *entry, const QString &folder)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
    if (length <= 0 || length == ssize_t(sizeof target))
        return QString();
    const QString text = QFile::decodeName(QByteArray(target, length));
    return QDir::cleanPath(text.startsWith(QLatin1Char('/')) ? text
                                                             : folder + QLatin1Char('/') + text);
}

} // namespace

bool FolderReader::read(FolderEntries &entries, int most)
{
    if (!handle->dir)
        return true;
    for (int n = 0; n < most; ++n) {
        const dirent *entry = ::readdir(handle->dir);
        if (!entry)
            return true;
        const QByteArray name
            = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (name == "." || name == "..")
            continue;
        const unsigned char type = typeOf(handle->dir, entry);
        const QString shown = QFile::decodeName(name);
        // A name that is not UTF-8 does not survive the trip through a QString. Such a file
        // is listed under the name the decoding gives (U+FFFD for the bad bytes), so that the
        // level commands refuse it with the reason rather than let it vanish; such a folder
        // could not be opened by its shown name, so it is left out, as Qt leaves it out.
        const bool decodable = !shown.contains(QChar::ReplacementCharacter)
            || QFile::encodeName(shown) == name; // a name may hold U+FFFD itself
        if (type == DT_LNK) {
            // Followed by its own name, the kernel's way; its target's text tells the volume.
            const QString target = targetOf(handle->dir, entry, handle->folder);
            const QString path = decodable ? handle->folder + QLatin1Char('/') + shown : target;
            if (!target.isEmpty())
                entries.links.append({shown, path, target, decodable});
        } else if (type == DT_DIR && decodable) {
            entries.folders.append(shown);
        } else if (type == DT_REG && !name.startsWith('.')) { // a leading dot hides a file
            entries.files.append(shown);
        }
    }
    return false;
}

} // namespace vorrin
