#pragma once
// "-" as command-line tools take it: standard input where a level is read, standard output
// where one file is written. Standard input and pipes named as files are read like a level
// file: up to 1 MiB, and to their end once the writer closes them; devices are refused.

#include "arguments.h"
#include "files/failure.h"
#include "files/plainfile.h"
#include "model/levelgrid.h"

#include <QString>

#include <optional>

namespace vorrin {

inline bool isStandardStream(const QString &name)
{
    return name == QStringLiteral("-");
}

// How messages name a level source: "standard input" for "-", else the name as given.
QString sourceName(const QString &name);
// How messages name an output: "standard output" for "-", else the name as given.
QString targetName(const QString &name);

// The line that says why a level source could not be read, with a word on what is read.
QString sourceFailure(const QString &name, const Failure &failure);

// The file a level source stands for: standard input's own for "-".
std::optional<FileIdentity> sourceIdentity(const QString &name);
// The file an output stands for: standard output's own for "-".
std::optional<FileIdentity> targetIdentity(const QString &name);

// Whether a name stands for a descriptor the program holds: "-", /dev/stdin, /dev/fd/N.
bool namesHeldDescriptor(const QString &name);

// Opens a level source: standard input for "-", else the plain file or pipe of that name.
std::optional<Failure> openLevelSource(const QString &name, PlainFile &file);

// Reads a level source as readOpenFile does.
template<typename Take>
std::optional<Failure> readLevelSource(const QString &name, Take &&take)
{
    PlainFile file;
    if (auto failure = openLevelSource(name, file))
        return failure;
    return readOpenFile(file, std::forward<Take>(take));
}

// Reads a level source over grid as ReadLevel reads a file: the whole of it before the first
// cell changes.
std::optional<Failure> readLevelSource(const QString &name, LevelGrid &grid);

// Whether standard output is a terminal, where a picture's bytes do not belong.
bool standardOutputIsATerminal();

// Forgets the last stream failure, before a write or flush whose failure may be asked next.
void forgetStreamFailure();
// Why the last write or flush of a stream failed, in the system's own numbering.
Failure streamFailure();

// Makes standard output carry a file's bytes as they are from here on (Windows' text mode
// would put a CR before each LF).
void carryBytesOnStandardOutput();

} // namespace vorrin
