#include "chooser/folderentries.h"

#include <algorithm>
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

} // namespace vorrin
