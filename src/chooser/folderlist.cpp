#include "chooser/folderlist.h"

#include "chooser/folderentries.h"
#include "chooser/windowwait.h"
#include "files/volumequeue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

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
constexpr int filesAtOnce = 4000;
// Subfolders added to the folder list in one turn: as many as a folder listed whole can have,
// so that such a folder is all there when setPath returns.
constexpr int foldersAtOnce = entriesAtOnce;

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

FolderList::~FolderList()
{
    if (shown)
        shown->leave();
}

void FolderList::Listing::leave()
{
    left = true;
    shown.give(true); // a worker waiting to read the rest sees it is left
}

void FolderList::setVolumes(const Volumes &known, int patienceMilliseconds)
{
    volumes = std::make_shared<const Volumes>(known);
    patience = patienceMilliseconds;
}

QString FolderList::volumeOf(const QString &path) const
{
    return volumes ? volumes->rootAbove(path) : QString();
}

namespace {

// What the queue finds when it opens a folder.
struct Opening {
    bool opens = false;
    QString target;     // the folder, absolute and clean
    QStringList chain;  // the folder's ancestors from the root, then the folder
    QString root;       // of its volume
    bool whole = false; // whether `entries` holds all of it, or the rest comes later
    FolderEntries entries;
};

// One folder to open, with everything the queue uses: the job may outlive the list.
struct Job {
    QString folder;
    QString volume;
    std::shared_ptr<Answer<Opening>> answer;      // the first batch, for the list that waits
    std::shared_ptr<FolderList::Listing> listing; // whether to read the rest
    std::function<void(FolderEntries)> rest;      // the whole of a large folder, later
    std::shared_ptr<const Volumes> volumes;       // none: every folder on one volume
    int linkPatience;
    std::function<void()> answered; // tells the waiting window that the first batch is there
};

void openOnWorker(const Job &job)
{
    Opening opening;
    const QFileInfo info(job.folder);
    if (!canRead(info)) {
        job.answer->give(opening);
        job.answered();
        return;
    }
    opening.opens = true;
    opening.target = QDir::cleanPath(info.absoluteFilePath());
    opening.chain.append(opening.target);
    for (QDir up(opening.target); !up.isRoot() && up.cdUp();)
        opening.chain.prepend(up.absolutePath());
    opening.root = job.volumes ? job.volumes->rootOf(opening.target) : QString();
    const VolumeOf volumeOf = [volumes = job.volumes](const QString &path) {
        return volumes ? volumes->rootAbove(path) : QString();
    };
    FolderReader reader(opening.target);
    FolderEntries entries;
    opening.whole = reader.read(entries, entriesAtOnce);
    followLinks(entries, job.volume, volumeOf, job.linkPatience);
    if (opening.whole) {
        entries.sort();
        opening.entries = std::move(entries);
        job.answer->give(std::move(opening));
        job.answered();
        return;
    }
    job.answer->give(std::move(opening));
    job.answered();
    // The window paints the folder first; the rest of its entries are no hurry.
    job.listing->shown.waitFor(std::numeric_limits<int>::max());
    while (!reader.read(entries, entriesAtOnce)) {
        if (job.listing->left)
            return;
        followLinks(entries, job.volume, volumeOf, job.linkPatience);
    }
    followLinks(entries, job.volume, volumeOf, job.linkPatience);
    entries.sort();
    job.rest(std::move(entries));
}

} // namespace

bool FolderList::setPath(const QString &folder, const QString &volume)
{
    const QString onVolume = volume.isEmpty()
        ? volumeOf(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
        : volume;
    const quint64 number = ++asked;
    const auto answer = std::make_shared<Answer<Opening>>();
    const auto reading = std::make_shared<Listing>();
    // The rest of a large folder reaches the list only through the event loop, where the
    // guard tells whether the list is still there.
    const auto rest = [guard = QPointer<FolderList>(this), number](FolderEntries entries) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, number, entries = std::move(entries)] {
                if (guard)
                    guard->showEntries(number, entries);
            },
            Qt::QueuedConnection);
    };
    // The dialog runs its own events while it waits, its input held.
    WindowWait wait(*window());
    const Job job{folder, onVolume, answer, reading, rest, volumes, patience / 2, wait.waker()};
    const quint64 question = volumeQueue::run(onVolume, [job] { openOnWorker(job); });
    if (question == 0)
        return false; // its volume is stuck
    std::optional<Opening> opening = answer->waitFor(quickAnswer);
    if (!opening
        && wait.run([answer] { return answer->waitFor(0).has_value(); },
                    std::max(1, patience - quickAnswer)))
        opening = answer->waitFor(0);
    if (!opening) {
        volumeQueue::giveUp(question);
        reading->leave();
        return false;
    }
    if (number != asked) {
        reading->leave();
        return true; // another folder was opened meanwhile, and is shown
    }
    if (!opening->opens)
        return false;

    if (shown)
        shown->leave();
    shown = reading;
    listing = number;
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *current = nullptr;
    for (const QString &ancestor : std::as_const(opening->chain)) {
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
    const QString &target = opening->target;
    listingFiles = target != openFolder || filesPending;
    openFolder = target;
    openVolume = onVolume;
    openRoot = opening->root;
    filesPending = listingFiles;
    if (listingFiles)
        emit folderChanged(openFolder);
    if (opening->whole)
        showEntries(number, opening->entries);
    else
        QTimer::singleShot(0, this, [reading] { reading->shown.give(true); });
    return true;
}

void FolderList::showEntries(quint64 number, const FolderEntries &entries)
{
    inTurns(number, entries.folders.size(), foldersAtOnce,
            [this, names = entries.folders, links = entries.folderLinks](qsizetype from,
                                                                         qsizetype to) {
                addSubfolders(names, links, from, to);
            });
    if (listingFiles) {
        inTurns(number, entries.files.size(), filesAtOnce,
                [this, files = entries.files](qsizetype from, qsizetype to) {
                    filesPending = to < files.size();
                    emit filesListed(files.sliced(from, to - from));
                });
    }
}

void FolderList::inTurns(quint64 number, qsizetype count, qsizetype batch,
                         const std::function<void(qsizetype, qsizetype)> &step, qsizetype from)
{
    if (number != listing)
        return; // another folder has been opened since
    const qsizetype to = std::min(count, from + batch);
    step(from, to);
    if (to < count)
        QTimer::singleShot(0, this, [=, this] { inTurns(number, count, batch, step, to); });
}

void FolderList::addSubfolders(const QStringList &names, const QHash<QString, QString> &links,
                               qsizetype from, qsizetype to)
{
    // Built whole before they join the list, which then takes them in one insertion.
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QString parentPath
        = openFolder.endsWith(QLatin1Char('/')) ? openFolder : openFolder + QLatin1Char('/');
    QList<QTreeWidgetItem *> subfolders;
    subfolders.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QString &name = names[i];
        auto *item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, closedIcon);
        item->setData(0, pathRole, parentPath + name);
        if (!links.isEmpty() && links.contains(name))
            item->setData(0, targetRole, links.value(name));
        subfolders.append(item);
    }
    openItem->addChildren(subfolders);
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
    // A link's folder lies where the link points; a plain subfolder that is no mount point
    // lies on the open folder's volume, also when that was reached through a link.
    const QString target = item->data(0, targetRole).toString();
    const bool inOpenVolume = target.isEmpty() && item->parent() == openItem
        && volumeOf(folder) == volumeOf(openFolder);
    const QString volume = inOpenVolume ? openVolume : volumeOf(target.isEmpty() ? folder : target);
    const bool handedOn = volume != openVolume;
    if (!handedOn && setPath(folder, volume))
        return;
    // The highlight goes back to the folder whose files are listed.
    setCurrentItem(openItem);
    if (handedOn)
        emit volumeAsked(folder, volume);
    else
        emit folderRefused(folder);
}

} // namespace vorrin
