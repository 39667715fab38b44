#pragma once
// The names a source file uses, as the Windows Qt check reads them: in C++ the identifiers
// outside comments and literals and the paths of its #include lines; in CMake the Qt targets
// it links and the components it asks find_package(Qt6) for.

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace vorrin::windowsqt {

struct SourceUse {
    enum class Kind { Identifier, Include, Target };
    Kind kind;
    QString text; // the identifier, the included path, or the target ("Qt6::Widgets")
    int line;     // counted from 1

    bool operator==(const SourceUse &) const = default;
};

QList<SourceUse> cppUses(QByteArrayView text);
QList<SourceUse> cmakeUses(QByteArrayView text);

} // namespace vorrin::windowsqt
