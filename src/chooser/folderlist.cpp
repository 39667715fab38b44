#include "chooser/folderlist.h"

#include "chooser/folderentries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <memory>
#include <thread>

namespace vorrin {

namespace {

bool canRead(const QFileInfo &folder)
{
    // Listing needs read permission; looking at the entries needs search permission too.
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

} // namespace

bool canOpenFolder(const QString &folder)
{
    return canRead(QFileInfo(folder));
}

namespace {

// Entries read where the dialog waits: a folder of no more is listed before setPath returns.
constexpr int entriesAtOnce = 1024;
// Files added to the file list in one turn of the event loop.
constexpr int filesAtOnce = 20000;

QString shownName(const QString &folder)
{
    const QDir dir(folder);
    return dir.isRoot() ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
}

} // namespace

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

    const quint64 number = ++listing;
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *current = nullptr;
    for (const QString &ancestor : chain) {
        auto *item = new QTreeWidgetItem(QStringList{shownName(ancestor)});
        item->setIcon(0, openIcon);
        item->setData(0, pathRole, ancestor);
        if (current)
            current->addChild(item);
        else
            top = item;
        current = item;
    }
    addTopLevelItem(top);
    expandAll();
    openItem = current;
    setCurrentItem(current);
    scrollToItem(current);

    // The same folder opened again leaves the file list alone, unless it was still filling.
    const bool withFiles = target != openFolder || filesPending;
    openFolder = target;
    filesPending = withFiles;
    if (withFiles)
        emit folderChanged(openFolder);

    auto reader = std::make_unique<FolderReader>(target);
    FolderEntries entries;
    if (reader->read(entries, entriesAtOnce)) {
        entries.sort();
        showEntries(number, entries, withFiles);
        return true;
    }
    // The thread holds what it uses and reaches the list only through the event loop, where
    // the guard tells whether the list is still there.
    std::thread([reader = std::move(reader), entries = std::move(entries), number, withFiles,
                 guard = QPointer<FolderList>(this)]() mutable {
        while (!reader->read(entries, entriesAtOnce)) { }
        reader.reset();
        entries.sort();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, number, entries = std::move(entries), withFiles] {
                if (guard)
                    guard->showEntries(number, entries, withFiles);
            },
            Qt::QueuedConnection);
    }).detach();
    return true;
}

void FolderList::showEntries(quint64 number, const FolderEntries &entries, bool withFiles)
{
    if (number != listing)
        return; // another folder has been opened since
    // Built whole before they join the list, which then takes them in one insertion.
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QString parentPath
        = openFolder.endsWith(QLatin1Char('/')) ? openFolder : openFolder + QLatin1Char('/');
    QList<QTreeWidgetItem *> subfolders;
    subfolders.reserve(entries.folders.size());
    for (const QString &name : entries.folders) {
        auto *item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, closedIcon);
        item->setData(0, pathRole, parentPath + name);
        subfolders.append(item);
    }
    openItem->addChildren(subfolders);
    if (withFiles)
        handOnFiles(number, entries.files);
}

void FolderList::handOnFiles(quint64 number, QStringList files)
{
    if (number != listing)
        return;
    if (files.size() <= filesAtOnce) {
        filesPending = false;
        emit filesListed(files);
        return;
    }
    emit filesListed(files.first(filesAtOnce));
    QTimer::singleShot(0, this, [this, number, rest = files.sliced(filesAtOnce)] {
        handOnFiles(number, rest);
    });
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
