#pragma once
// The three ways a save writes, each in a file of its own, chosen by decideSave
// (savedecision.h) from the facts (savefacts_linux.h). `end` is where the path's walk ended.

#include "files/failure.h"
#include "files/pathwalk_unix.h"
#include "files/savedecision.h"

namespace vorrin {

// A new file, made as any program makes one (mode 0666, cut by the umask or by the folder's
// default ACL), with nothing under the target's name until it is complete.
std::optional<Failure> saveNewFile(const PathEnd &end, const QByteArray &text);

// What replacing answered: done, failed, or why the file is to be written in place after all.
struct Replaced {
    std::optional<InPlaceReason> inPlaceInstead;
    std::optional<Failure> failure;
};

// A new file that carries the old one's group, mode and attributes, renamed over it.
Replaced replaceFile(const PathEnd &end, const TargetFacts &old, const QByteArray &text);

// The file itself, written over. After a failure at any step it holds its old bytes again, or
// the failure says that they could not be put back.
std::optional<Failure> writeInPlace(const PathEnd &end, const TargetFacts &old,
                                    const QByteArray &text);

} // namespace vorrin
