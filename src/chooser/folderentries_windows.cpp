/*
 * Reads a folder through Qt's directory iterator, whose file information already looks through
 * links, so entries go straight into the folders or files and the link list stays empty.
 */
#include "chooser/folderentries.h"

#include "chooser/choosablefile.h"

#include <QDirIterator>

namespace vorrin {

EntryKind kindOf(const QString &path)
{
    const QFileInfo entry(path);
    return entry.isDir() ? EntryKind::Folder : entry.isFile() ? EntryKind::File : EntryKind::Other;
}

struct FolderReader::Handle {
    explicit Handle(const QString &folder)
        : entries(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
    {
    }
    QDirIterator entries;
};

FolderReader::FolderReader(const QString &folder) : handle(std::make_unique<Handle>(folder)) { }

// Defined where Handle is complete, which the unique_ptr needs to delete it.
FolderReader::~FolderReader() = default;

bool FolderReader::read(FolderEntries &entries, int most)
{
    for (int n = 0; n < most; ++n) {
        if (!handle->entries.hasNext())
            return true;
        handle->entries.next();
        const QFileInfo entry = handle->entries.fileInfo();
        if (entry.isDir())
            entries.folders.append(entry.fileName());
        else if (isChoosableFile(entry)) // hidden and system files stay out
            entries.files.append(entry.fileName());
    }
    // A folder of exactly `most` entries is reported finished now, without another call that adds
    // nothing.
    return !handle->entries.hasNext();
}

} // namespace vorrin
