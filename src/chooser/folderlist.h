#pragma once
// The chooser's folder list: the open folder's ancestors, the open folder and its subfolders,
// indented like a tree. A double click or Enter opens the folder under the cursor.

#include <QTreeWidget>

namespace vorrin {

// Whether `folder` can be listed and its entries looked at. Waits as long as its volume does.
bool canOpenFolder(const QString &folder);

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

signals:
    void folderChanged(const QString &path);
    // The user asked for a folder that cannot be read; the list stays where it was.
    void folderRefused(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

private:
    void open(QTreeWidgetItem *item);

    QString openFolder;
    QTreeWidgetItem *openItem = nullptr; // openFolder's entry
};

} // namespace vorrin
