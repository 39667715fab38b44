/*
 * Sorts a folder's two name lists and settles links that were read but not yet followed. A link
 * into the caller's volume is looked up on the spot; the others are grouped by volume, each group
 * becomes one job on the volume queue, and the answers are collected against a shared deadline.
 * Followed links are appended at the end, so sorting has to come afterwards.
 */
#include "chooser/folderentries.h"

#include "files/volumequeue.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace vorrin {

namespace {

// As QDir sorts with QDir::Name | QDir::IgnoreCase: each name lowered once, not at every
// comparison.
void sortIgnoringCase(QStringList &names)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString &name : names)
        keyed.emplace_back(name.toLower(), std::move(name));
    // Names that differ only in case are ordered by their original spelling: B, a, A become A, a,
    // B.
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[std::size_t(i)].second);
}

} // namespace

void FolderEntries::sort()
{
    sortIgnoringCase(folders);
    sortIgnoringCase(files);
}

void FolderEntries::addFollowed(const Link &link, EntryKind kind)
{
    if (kind == EntryKind::Folder && link.decodable) {
        folders.append(link.name);
        folderLinks.insert(link.name, link.target);
    } else if (kind == EntryKind::File && !link.name.startsWith(QLatin1Char('.'))) {
        files.append(link.name);
    }
}

void followLinks(FolderEntries &entries, const QString &volume, const VolumeOf &volumeOf,
                 int patience)
{
    if (entries.links.isEmpty())
        return;
    using Kinds = QList<EntryKind>;
    std::map<QString, QList<FolderEntries::Link>> elsewhere; // by volume
    for (const FolderEntries::Link &link : std::as_const(entries.links)) {
        const QString other = volumeOf ? volumeOf(link.target) : volume;
        if (other == volume)
            entries.addFollowed(link, kindOf(link.path));
        else
            elsewhere[other].append(link);
    }
    // Emptied so that a later call, after another batch has been read into the same entries, does
    // not add these links again.
    entries.links.clear();
    // Every other volume is asked at once, so that one that does not answer delays the rest
    // by the patience only once.
    struct Asked {
        QList<FolderEntries::Link> links;
        std::shared_ptr<Answer<Kinds>> answer;
        quint64 number;
    };
    std::vector<Asked> asked;
    for (auto &[other, links] : elsewhere) {
        auto answer = std::make_shared<Answer<Kinds>>();
        // The job holds its own copy of the links and a share of the answer, because it may still
        // be running after this function has given up and returned.
        const quint64 number = volumeQueue::run(other, [answer, links] {
            Kinds kinds;
            for (const FolderEntries::Link &link : links)
                kinds.append(kindOf(link.path));
            answer->give(kinds);
        });
        if (number != 0)
            asked.push_back({links, answer, number});
    }
    // With a patience of 500, a first volume that takes 300 leaves 200 for the second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience);
    for (const Asked &volumeAsked : asked) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::optional<Kinds> kinds
            = volumeAsked.answer->waitFor(int(std::max<qint64>(0, left.count())));
        if (!kinds) {
            volumeQueue::giveUp(volumeAsked.number);
            continue;
        }
        // The job gives one kind per link, in link order, so the index pairs them.
        for (qsizetype i = 0; i < kinds->size(); ++i)
            entries.addFollowed(volumeAsked.links[i], kinds->at(i));
    }
}

} // namespace vorrin
