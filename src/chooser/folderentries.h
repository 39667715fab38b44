#pragma once
// One listing of a folder gives both of the chooser's lists: its subfolders (hidden ones too)
// and its choosable files. A folder is read a batch of entries at a time, so that the first
// batch can be answered at once and the rest later. Links are read but not followed: what a
// link names may lie on a volume that does not answer, and is asked of that volume apart.

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorrin {

enum class EntryKind { Folder, File, Other };

// What `path` names once links are followed; Other when it cannot be looked up, as for a broken
// link. Waits as long as its volume does.
EntryKind kindOf(const QString &path);

struct FolderEntries {
    QStringList folders; // names, as the folder list shows them
    QStringList files;   // names of choosable files, as the file list shows them

    struct Link {
        QString name;   // as shown
        QString path;   // the link, absolute, to be followed
        QString target; // the path it holds, absolute, by which its volume is told
        bool decodable; // whether the shown name names it, which a folder needs
    };
    QList<Link> links;                   // read, not yet followed
    QHash<QString, QString> folderLinks; // of the folders, the links: name -> target

    // Both lists by name, ignoring case.
    void sort();
    // Adds a link, followed, to the list its kind belongs in; a broken one is left out.
    void addFollowed(const Link &link, EntryKind kind);
};

// Follows the links of `entries`. Those into `volume` are followed here, each other volume's are
// asked of it on the volume queue, for at most `patience` milliseconds in all: a link whose volume
// does not answer in time is left out, as a broken one is. `volumeOf` gives a path's volume
// from its text; without one every link is followed here.
using VolumeOf = std::function<QString(const QString &path)>;
void followLinks(FolderEntries &entries, const QString &volume, const VolumeOf &volumeOf,
                 int patience);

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
