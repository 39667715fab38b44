#include "chooser/folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace vorrin {

static bool canRead(const QFileInfo &folder)
{
    // Listing needs read permission; looking at the entries needs search permission too.
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

bool canOpenFolder(const QString &folder)
{
    return canRead(QFileInfo(folder));
}

static QString shownName(const QString &folder)
{
    const QDir dir(folder);
    return dir.isRoot() ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
}

FolderList::FolderList(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    // The hidden header still names the column to a screen reader, which would say "1".
    setHeaderLabel(QStringLiteral("Folders"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(10);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { open(item); });
}

bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (!canRead(info))
        return false;
    const QString target = QDir::cleanPath(info.absoluteFilePath());

    QStringList chain{target};
    for (QDir up(target); !up.isRoot() && up.cdUp();)
        chain.prepend(up.absolutePath());

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem *current = nullptr;
    for (const QString &ancestor : chain) {
        auto *item = current ? new QTreeWidgetItem(current) : new QTreeWidgetItem(this);
        item->setText(0, shownName(ancestor));
        item->setIcon(0, openIcon);
        item->setData(0, pathRole, ancestor);
        current = item;
    }
    const QFileInfoList subfolders = QDir(target).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &subfolder : subfolders) {
        auto *item = new QTreeWidgetItem(current);
        item->setText(0, subfolder.fileName());
        item->setIcon(0, closedIcon);
        item->setData(0, pathRole, QDir::cleanPath(subfolder.absoluteFilePath()));
    }
    expandAll();
    openItem = current;
    setCurrentItem(current);
    scrollToItem(current);

    const bool changed = target != openFolder;
    openFolder = target;
    if (changed)
        emit folderChanged(openFolder);
    return true;
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the folder here; it must not reach the dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FolderList::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
    // The folders along the path are always open: no marks to expand or collapse them.
}

void FolderList::open(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString folder = item->data(0, pathRole).toString();
    if (folder == openFolder)
        return;
    const bool handedOn = otherVolume && otherVolume(openFolder, folder);
    if (!handedOn && setPath(folder))
        return;
    // The highlight goes back to the folder whose files are listed.
    setCurrentItem(openItem);
    if (handedOn)
        emit volumeAsked(folder);
    else
        emit folderRefused(folder);
}

} // namespace vorrin
