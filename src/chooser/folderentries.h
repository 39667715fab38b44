#pragma once
// One listing of a folder gives both of the chooser's lists: its subfolders (hidden ones too)
// and its choosable files. A folder is read a batch of entries at a time, so that the first
// batch can be read where the dialog waits for it and the rest on a thread of its own.

#include <QStringList>

#include <memory>

namespace vorrin {

struct FolderEntries {
    QStringList folders; // names, as the folder list shows them
    QStringList files;   // names of choosable files, as the file list shows them

    // Both lists by name, ignoring case.
    void sort();
};

class FolderReader
{
public:
    // Opens `folder`; a folder that cannot be opened reads as empty.
    explicit FolderReader(const QString &folder);
    ~FolderReader();
    FolderReader(const FolderReader &) = delete;
    FolderReader &operator=(const FolderReader &) = delete;

    // Adds at most `most` more entries to `entries`; true once the folder has been read to
    // its end.
    bool read(FolderEntries &entries, int most);

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
};

} // namespace vorrin
