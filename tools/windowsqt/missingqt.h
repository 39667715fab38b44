#pragma once
// What the Windows build's Qt lacks, as cmake/windows-qt-features.txt lists it: for each Qt
// feature that Qt is built without, the names it takes away from the code.

#include "files/result.h"
#include "sourceuses.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vorrin::windowsqt {

// A name of the list that a use of the code matches, and the feature that takes it away.
struct Missing {
    QString name;
    QString feature;

    bool operator==(const Missing &) const = default;
};

class MissingQt
{
public:
    // The list's text, or why it is no list, naming the line.
    static Result<MissingQt> read(const QString &text);

    // What the use names that the Windows build's Qt lacks, if anything.
    std::optional<Missing> lacking(const SourceUse &use) const;

private:
    std::optional<Missing> identifier(const QString &name) const;
    std::optional<Missing> header(const QString &path) const;
    std::optional<Missing> target(const QString &name) const;

    QHash<QString, Missing> identifiers; // by the name
    QList<Missing> prefixes;             // named with their '*'
    QHash<QString, Missing> headers;     // by the name in lower case
    QHash<QString, Missing> modules;     // by the target's name after "Qt6::"
};

} // namespace vorrin::windowsqt
