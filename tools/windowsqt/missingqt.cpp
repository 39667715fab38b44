/*
 * Parses a list of features and the names each takes away, then answers whether a single use is
 * among them. read() fills the tables in one pass and stops at the first bad line, so a caller
 * gets a complete list or an error, not a part. lacking() picks a lookup by the kind of use.
 * Prefixes serve identifiers and headers alike, while targets must match exactly.
 */
#include "missingqt.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace vorrin::windowsqt {

namespace {

// As Qt's configure names its features, and as windows.sh accepts them.
const QRegularExpression featureName(QStringLiteral("^[a-z0-9_]+$"));
const QRegularExpression identifierName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
const QRegularExpression prefixName(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\*$"));
const QRegularExpression targetName(QStringLiteral("^Qt6::([A-Za-z][A-Za-z0-9]*)$"));

} // namespace

Result<MissingQt> MissingQt::read(const QString &text)
{
    MissingQt list;
    QSet<QString> features;
    QSet<QString> names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString where = QStringLiteral("line %1: ").arg(index + 1);
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        // Splitting on any white space also drops the CR of a CRLF line end.
        QStringList words = lines[index].split(blanks, Qt::SkipEmptyParts);
        // A comment begins with a word that begins with '#'.
        words.erase(std::find_if(words.begin(), words.end(),
                                 [](const QString &word) { return word.startsWith('#'); }),
                    words.end());
        if (words.isEmpty())
            continue;
        const QString feature = words.takeFirst();
        if (!featureName.match(feature).hasMatch())
            return where + QStringLiteral("\"%1\" is no name of a Qt feature").arg(feature);
        if (features.contains(feature))
            return where + feature + QStringLiteral(" is listed twice");
        features.insert(feature);
        for (const QString &name : std::as_const(words)) {
            // One name belongs to one feature: a second insert into the hashes would replace the
            // first feature without a word.
            if (names.contains(name))
                return where + name + QStringLiteral(" is listed twice");
            names.insert(name);
            const Missing missing{name, feature};
            // The three patterns cannot overlap, as neither ':' nor '*' may stand in an
            // identifier.
            if (const auto target = targetName.match(name); target.hasMatch()) {
                // The key is "Network" but the entry keeps "Qt6::Network", so a message about
                // "Qt::Network" can add the name as listed.
                list.modules.insert(target.captured(1), missing);
            } else if (prefixName.match(name).hasMatch()) {
                list.prefixes.append(missing);
            } else if (identifierName.match(name).hasMatch()) {
                list.identifiers.insert(name, missing);
                // The header <Name> and <name.h>, which a class name shares with its header.
                list.headers.insert(name.toLower(), missing);
                // QFileDialog is thus found as "qfiledialog" and as "qfiledialog.h".
                list.headers.insert(name.toLower() + QStringLiteral(".h"), missing);
            } else {
                return where + name
                    + QStringLiteral(" is neither an identifier, nor a prefix (Name*), nor a "
                                     "target (Qt6::Name)");
            }
        }
    }
    return list;
}

std::optional<Missing> MissingQt::lacking(const SourceUse &use) const
{
    switch (use.kind) {
    case SourceUse::Kind::Identifier:
        return identifier(use.text);
    case SourceUse::Kind::Include:
        return header(use.text);
    case SourceUse::Kind::Target:
        return target(use.text);
    }
    return std::nullopt;
}

std::optional<Missing> MissingQt::identifier(const QString &name) const
{
    // An exact name wins over a prefix; among prefixes, the first in the list's order does.
    if (const auto found = identifiers.constFind(name); found != identifiers.cend())
        return *found;
    for (const Missing &prefix : prefixes) {
        // Without its '*', "QSql*" matches QSqlQuery and also plain QSql.
        if (name.startsWith(QStringView(prefix.name).chopped(1)))
            return prefix;
    }
    return std::nullopt;
}

// Each folder of the path and its file: <QtNetwork/QTcpSocket> is the module's.
std::optional<Missing> MissingQt::header(const QString &path) const
{
    // The first part that matches decides, so a listed folder is reported before its file. Lower
    // case on both sides lets <QFileDialog> and <qfiledialog.h> meet the same entry.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString lower = part.toLower();
        if (const auto found = headers.constFind(lower); found != headers.cend())
            return *found;
        for (const Missing &prefix : prefixes) {
            if (lower.startsWith(prefix.name.chopped(1).toLower()))
                return prefix;
        }
    }
    return std::nullopt;
}

// Qt6::Network or the versionless Qt::Network.
std::optional<Missing> MissingQt::target(const QString &name) const
{
    // Everything after the first "::" is the key, so "Qt6::Network" and "Qt::Network" both look up
    // "Network".
    const auto found = modules.constFind(name.section(QStringLiteral("::"), 1));
    if (found == modules.cend())
        return std::nullopt;
    return *found;
}

} // namespace vorrin::windowsqt
