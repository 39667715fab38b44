#pragma once
// Writing an exported map: the map the user named and, beside it, the tileset picture it names.
// Every check passes before any byte is written, and nothing is written that the user would
// not expect: an existing picture with other bytes is replaced only when asked, one with the
// same bytes is left as it is, and a link at the picture's name is never written through. The
// files are published both or neither.

#include "files/failure.h"
#include "files/nativepath.h"
#include "tiled/mapimport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace vorrin {

struct ExportFile {
    NativePath path;
    QByteArray bytes;
};

// A file export will not write: path is the file, reason says why and how to go on.
struct ExportRefusal {
    NativePath path;
    QString reason;
};

using ExportPlan = std::variant<QList<ExportFile>, ExportRefusal, MapTrouble>;

// The files to write, in order (the picture first, so the map never names a missing one);
// a picture that already holds these bytes is left out. force: replace a picture that differs.
ExportPlan plannedExport(const ExportFile &map, const ExportFile &picture, bool force);

// Writes every file, or leaves every one as it was: each is staged whole first, and where
// publishing one fails, those already published are put back (tiled/stagedfile.h).
std::optional<MapTrouble> writeExport(const QList<ExportFile> &files);

} // namespace vorrin
