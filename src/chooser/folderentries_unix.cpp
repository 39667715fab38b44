#include "chooser/folderentries.h"

#include <QFile>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorrin {

struct FolderReader::Handle {
    DIR *dir = nullptr;
};

FolderReader::FolderReader(const QString &folder) : handle(std::make_unique<Handle>())
{
    handle->dir = ::opendir(QFile::encodeName(folder).constData());
}

FolderReader::~FolderReader()
{
    if (handle->dir)
        ::closedir(handle->dir);
}

namespace {

// What an entry is once links are followed: the directory entry tells for most entries, so
// only links and entries of file systems that do not say are looked up.
unsigned char typeOf(DIR *dir, const dirent *entry)
{
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return entry->d_type;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
        return DT_UNKNOWN; // a broken link: neither a folder nor a file
    return S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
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
        if (type == DT_DIR && decodable)
            entries.folders.append(shown);
        else if (type == DT_REG && !name.startsWith('.')) // a leading dot hides a file
            entries.files.append(shown);
    }
    return false;
}

} // namespace vorrin
