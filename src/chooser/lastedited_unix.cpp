#include "chooser/module1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace vorrin {

// The setting is a convenience: a settings file or lock that is not a small plain file, or a
// lock that cannot be taken at once, counts as no setting rather than a reason to wait.
// QSettings itself would block for good on a FIFO, wait without end for a lock it cannot
// take, and read a file of any size whole.

namespace {

// One path takes a few hundred bytes; a file far beyond that is not ours to read.
constexpr qint64 settingsFileLimit = 64 * 1024;
// How long a write waits for another writer's lock.
constexpr int lockWaitMilliseconds = 1000;

const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

// Where QSettings keeps the per-user settings of "TarvoVorrin" in its native format.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoVorrin.conf");
}

} // namespace

enum class Found { Missing, Plain, Other };

namespace {

// stat() looks without opening, so neither a FIFO nor a device is touched.
Found look(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Found::Missing : Found::Other;
    return S_ISREG(info.st_mode) && info.st_size <= settingsFileLimit ? Found::Plain : Found::Other;
}

} // namespace

QString readLastEdited()
{
    // Reading takes no lock: QSettings' writes replace the file in one step.
    const QString file = settingsFile();
    if (look(file) != Found::Plain)
        return QString();
    return QSettings(file, QSettings::IniFormat).value(lastEditedKey, QString()).toString();
}

QSettings::Status writeLastEdited(const QString &path)
{
    const QString file = settingsFile();
    const QString lock = file + QStringLiteral(".lock");
    // QLockFile reads a lock it finds, and the second lock it takes to clear a stale one.
    for (const QString &path : {file, lock, lock + QStringLiteral(".rmlock")}) {
        if (look(path) == Found::Other)
            return QSettings::AccessError;
    }
    // QSettings waits for its lock without a limit: it must find the lock free. Taken and
    // given back here within a bounded wait, it is free unless another writer takes it in
    // between, and a writer of one short file gives it back at once.
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QLockFile probe(lock);
        if (!probe.tryLock(lockWaitMilliseconds))
            return QSettings::AccessError;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(lastEditedKey, path);
    settings.sync();
    return settings.status();
}

} // namespace vorrin
