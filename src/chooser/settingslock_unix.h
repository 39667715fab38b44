#pragma once
// The lock QSettings' writers take on a settings file (its name and ".lock"), taken as a
// convenience takes it: never opened where opening could wait, never waited on for long, and
// taken over at once where the editor that made it has gone.

#include <QLockFile>
#include <QString>

#include <memory>

namespace vorrin {

// The settings file's lock, held until the pointer goes; nothing where it cannot be had soon.
std::unique_ptr<QLockFile> takeSettingsLock(const QString &file);

} // namespace vorrin
