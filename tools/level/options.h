#pragma once
// The command line: which command to run and on what. Parsed by hand, so that a usage
// error names the argument at fault and exits with our own status.

#include "files/result.h"

#include <QString>
#include <QStringList>

namespace vorrin {

inline constexpr int maximumScale = 16;

struct Options {
    enum class Command { Help, Version, Render, Check, Export, Import };

    Command command = Command::Help;
    QStringList levels;
    QString output; // render: picture file or folder; export: the map; import: the level
    int scale = 1;
    bool force = false; // export: replace a tileset picture that differs
    QString format;     // import: "tmx" or "tmj" when the map must be of that format
};

// The arguments after the program's name, or the usage error's message.
Result<Options> parseOptions(const QStringList &arguments);

QString helpText();

} // namespace vorrin
