#pragma once
// The chooser's folder list: the open folder's ancestors, the open folder and its subfolders,
// indented like a tree. A double click or Enter opens the folder under the cursor.
// The one listing of the open folder also gives the file list its files. A folder of more
// entries than a glance takes is listed on a thread of its own, and its files are handed on a
// batch at a time, so that the dialog shows the folder at once and never stands still.

#include <QTreeWidget>

#include <functional>

namespace vorrin {

// Whether `folder` can be listed and its entries looked at. Waits as long as its volume does.
bool canOpenFolder(const QString &folder);

struct FolderEntries;

class FolderList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    // Each entry's folder, absolute, with "/" separators.
    static constexpr int pathRole = Qt::UserRole;

    // The open folder, absolute, with "/" separators.
    QString path() const { return openFolder; }
    // Opens `folder`; false, with the list unchanged, when it cannot be read.
    bool setPath(const QString &folder);
    // Whether a folder the user opens lies on another volume than the open folder: such a
    // folder is not opened here, where a volume that does not answer would freeze the
    // dialog, but handed on by volumeAsked.
    using VolumeTest = std::function<bool(const QString &from, const QString &to)>;
    void setOtherVolumeTest(VolumeTest test) { otherVolume = std::move(test); }

signals:
    void folderChanged(const QString &path);
    // After folderChanged: the open folder's choosable files, a batch at a time, by name.
    void filesListed(const QStringList &names);
    // The user asked for a folder that cannot be read; the list stays where it was.
    void folderRefused(const QString &path);
    // The user asked for a folder on another volume; the list stays where it is until the
    // volume has answered and setPath opens it.
    void volumeAsked(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

private:
    void open(QTreeWidgetItem *item);
    void showEntries(quint64 listing, const FolderEntries &entries, bool withFiles);
    void handOnFiles(quint64 listing, QStringList files);

    QString openFolder;
    QTreeWidgetItem *openItem = nullptr; // openFolder's entry
    VolumeTest otherVolume;
    quint64 listing = 0;       // the number of the latest listing; an older one is dropped
    bool filesPending = false; // the file list has not yet had all of openFolder's files
};

} // namespace vorrin
