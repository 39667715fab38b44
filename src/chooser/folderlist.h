#pragma once
// The chooser's folder list: the open folder's ancestors, the open folder and its subfolders,
// indented like a tree. A double click or Enter opens the folder under the cursor.
// The one listing of the open folder also gives the file list its files. Every folder is
// listed on the volume queue (files/volumequeue.h): the list waits a bounded time for the first
// batch of entries, and a folder of more entries than a glance takes is shown once the queue
// has read the rest, its subfolders added and its files handed on a batch at a time, so that
// the dialog shows the folder at once and never stands still.

#include "chooser/volumes.h"
#include "files/volumequeue.h"

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace vorrin {

// Whether `folder` can be listed and its entries looked at. Waits as long as its volume does.
bool canOpenFolder(const QString &folder);

struct FolderEntries;

class FolderList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    ~FolderList() override;

    // Shared with the queue that reads a large folder: it reads the rest once the list has
    // shown the first batch, and stops once the list has left the folder.
    struct Listing {
        std::atomic_bool left = false;
        Answer<bool> shown;
        void leave();
    };

    // Each entry's folder, absolute, with "/" separators.
    static constexpr int pathRole = Qt::UserRole;
    // A link's entry: the path the link holds, which tells the volume of the folder it opens.
    static constexpr int targetRole = Qt::UserRole + 1;

    // The open folder, absolute, with "/" separators.
    QString path() const { return openFolder; }
    // The root of the volume that holds the open folder, as Volumes::rootOf gives it.
    QString root() const { return openRoot; }
    // Opens `folder`, which lies on `volume` (by default the volume its path names); false,
    // with the list unchanged, when it cannot be read or its volume does not answer in time.
    bool setPath(const QString &folder, const QString &volume = QString());
    // The volumes the folders lie on, and how long the list waits for one to answer. A folder
    // the user opens on another volume than the open folder's is not opened here but handed
    // on by volumeAsked, to be asked first.
    void setVolumes(const Volumes &volumes, int patienceMilliseconds);

signals:
    void folderChanged(const QString &path);
    // After folderChanged: the open folder's choosable files, a batch at a time, by name.
    void filesListed(const QStringList &names);
    // The user asked for a folder that cannot be read; the list stays where it was.
    void folderRefused(const QString &path);
    // The user asked for a folder on another volume; the list stays where it is until the
    // volume has answered and setPath opens it.
    void volumeAsked(const QString &path, const QString &volume);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

private:
    void open(QTreeWidgetItem *item);
    QString volumeOf(const QString &path) const;
    void showEntries(quint64 listing, const FolderEntries &entries);
    // Calls step(from, to) over [0, count) in batches of `batch`, one a turn of the event loop,
    // for as long as `listing` is the one shown.
    void inTurns(quint64 listing, qsizetype count, qsizetype batch,
                 const std::function<void(qsizetype, qsizetype)> &step, qsizetype from = 0);
    // Adds names[from, to) to the open folder's subfolders.
    void addSubfolders(const QStringList &names, const QHash<QString, QString> &links,
                       qsizetype from, qsizetype to);

    std::shared_ptr<const Volumes> volumes;
    int patience = 1000;
    QString openFolder;
    QString openVolume; // the volume openFolder was opened on
    QString openRoot;
    QTreeWidgetItem *openItem = nullptr; // openFolder's entry
    quint64 asked = 0;                   // the number of the latest question to the queue
    quint64 listing = 0;                 // the number of the listing shown; an older one is dropped
    bool listingFiles = false;           // whether that listing gives the file list its files
    bool filesPending = false;           // the file list has not yet had all of openFolder's files
    std::shared_ptr<Listing> shown;      // of the folder shown
};

} // namespace vorrin
