// The remembered path on Linux and other Unix systems: TarvoVorrin.conf in the user's config
// folder, in the INI format of QSettings, read and set on the volume queue. The setting is a
// convenience: a volume that stops answering counts as no setting rather than a reason to wait.

#include "chooser/module1.h"
#include "chooser/settingsfile_unix.h"
#include "chooser/volumes.h"
#include "files/volumequeue.h"

#include <QStandardPaths>

#include <atomic>
#include <memory>

namespace vorrin {

namespace {

// How long readLastEdited and writeLastEdited wait for the settings file, on a thread that may
// wait: the config folder itself may be on a volume that has stopped answering.
constexpr int answerWait = 1000; // milliseconds
// A local settings file answers well within it: the window goes on at once, as if it had not
// waited at all.
constexpr int quickAnswer = 50; // milliseconds

// Where QSettings keeps the per-user settings of "TarvoVorrin" in its native format.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoVorrin.conf");
}

} // namespace

QString readLastEdited()
{
    // Reading takes no lock: writers replace the file in one step where they can.
    const QString file = settingsFile();
    return ask<std::optional<QString>>(
               systemVolumeOf(file), [file] { return readLastEditedNow(file); }, answerWait)
        .value_or(std::nullopt)
        .value_or(QString());
}

void readLastEditedLater(QObject *context, std::function<void(const QString &)> read)
{
    const QString file = settingsFile();
    if (askLater<std::optional<QString>>(
            systemVolumeOf(file), [file] { return readLastEditedNow(file); }, context,
            [read](const std::optional<QString> &path) { read(path.value_or(QString())); },
            {.quick = quickAnswer})
        == 0)
        read(QString()); // its volume is stuck on an earlier question
}

QSettings::Status writeLastEdited(const QString &path)
{
    // Once the wait is over, the write must not land after all: it was counted as failed.
    const auto abandoned = std::make_shared<std::atomic<bool>>(false);
    const QString file = settingsFile();
    const auto status = ask<QSettings::Status>(
        systemVolumeOf(file),
        [file, path, abandoned] { return writeLastEditedNow(file, path, *abandoned); }, answerWait);
    if (!status)
        *abandoned = true;
    return status.value_or(QSettings::AccessError);
}

void writeLastEditedLater(const QString &path, QObject *context,
                          std::function<void(QSettings::Status)> written)
{
    // Nobody gives up on this write: its outcome counts whenever it comes.
    static const std::atomic<bool> waitedFor{false};
    const QString file = settingsFile();
    if (askLater<QSettings::Status>(systemVolumeOf(file),
                                    [file, path] {
                                        return writeLastEditedNow(file, path, waitedFor);
                                    },
                                    context, written, {.quick = quickAnswer})
        == 0)
        written(QSettings::AccessError); // its volume is stuck on an earlier question
}

} // namespace vorrin
