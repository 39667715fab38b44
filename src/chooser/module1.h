#pragma once
// The two program-wide strings through which Save, Load and Test Level talk to the file
// chooser, and the remembered last-edited path in the per-user settings.

#include <QSettings>
#include <QString>

#include <functional>

namespace Module1 {

// The caption the chooser's next showing bears; the showing empties it.
inline QString DialogCaption;
// The chooser's result: a path, or empty when nothing was chosen. Only the chooser writes it.
inline QString ChosenFile;

} // namespace Module1

namespace vorrin {

// "TarvoVorrin" / "Filenames" / "LastEdited", empty when absent.
QString readLastEdited();
// The same on the volume queue, without waiting: `read` gets the path on the thread of
// `context` once the store has answered (at once when it answers at once), unless `context`
// has gone by then; an empty path when the store is stuck or cannot be read.
void readLastEditedLater(QObject *context, std::function<void(const QString &)> read);
// Returns how the settings store took the write.
QSettings::Status writeLastEdited(const QString &path);
// The same on the volume queue, without waiting: `written` gets how the store took it, on the
// thread of `context`, once the store has answered.
void writeLastEditedLater(const QString &path, QObject *context,
                          std::function<void(QSettings::Status)> written);

} // namespace vorrin
