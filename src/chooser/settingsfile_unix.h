#pragma once
// The remembered path in a settings file of QSettings' INI format, read and set there by
// calls that return only when done: how long the window waits for them is its caller's
// business. A settings file that is not a small plain file, or a link another user planted
// in a shared folder, counts as unreadable; whatever else the file holds is kept.

#include <QSettings>
#include <QString>

#include <atomic>
#include <optional>

namespace vorrin {

// "Filenames/LastEdited" in `file`: empty where the file or the key is missing, nothing where
// the file cannot be read.
std::optional<QString> readLastEditedNow(const QString &file);

// Sets "Filenames/LastEdited" in `file` to `path`, keeping every other key, section and value,
// under the lock QSettings' writers take. Nothing is written once `abandoned` is set: the
// caller has stopped waiting and counted the write as failed.
QSettings::Status writeLastEditedNow(const QString &file, const QString &path,
                                     const std::atomic<bool> &abandoned);

} // namespace vorrin
