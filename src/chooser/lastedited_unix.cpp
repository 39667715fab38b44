// The remembered path on Linux and other Unix systems: TarvoVorrin.conf in the user's config
// folder, in the INI format of QSettings, read and written by the editor's own file code.
//
// The setting is a convenience: a settings file or lock that is not a small plain file, a lock
// that cannot be taken soon, a link another user planted in a shared folder, or a volume that
// stops answering counts as no setting rather than a reason to wait. QSettings itself would
// block for good on a FIFO (its check and its open are two steps, so one can be swapped in
// between), wait without end for a lock it cannot take, read a file of any size whole, and
// write through a planted link.

#include "chooser/module1.h"
#include "chooser/settingsini.h"
#include "files/plainfile.h"
#include "files/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace vorrin {

namespace {

// One path takes a few hundred bytes; a file far beyond that is not ours to read.
constexpr qint64 settingsFileLimit = 64 * 1024;
// How long the window waits for the settings file: the config folder itself may be on a
// volume that has stopped answering.
constexpr auto answerWait = std::chrono::seconds(1);
// How long a write waits for another writer's lock, well inside answerWait.
constexpr int lockWaitMilliseconds = 500;

const auto settingsSection = QStringLiteral("Filenames");
const auto lastEditedKey = QStringLiteral("LastEdited");

// Where QSettings keeps the per-user settings of "TarvoVorrin" in its native format.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoVorrin.conf");
}

// The settings file's text, empty where there is none; nothing where it is there but not a
// small plain file we may read (one open, no waiting on a FIFO, a bounded read).
std::optional<QByteArray> settingsText(const QString &file)
{
    QByteArray text;
    const auto failure = withNativePath(file, [&text](const NativePath &native) {
        PlainFile plain;
        if (auto failure
            = plain.openForReading(native, PlainFile::Pipes::Refused, settingsFileLimit))
            return failure;
        return readOpenFile(plain, [&text](const char *bytes, qsizetype size) {
            text.append(bytes, size);
            return true;
        });
    });
    if (!failure)
        return text;
    if (failure->isMissing())
        return QByteArray();
    return std::nullopt;
}

// Whether a lock file QLockFile would open is missing or plain: it opens one it finds, and
// would block for good on a FIFO. stat() looks without opening.
bool lockMayBeOpened(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size <= settingsFileLimit;
}

QSettings::Status writeSetting(const QString &file, const QString &path,
                               const std::atomic<bool> &abandoned)
{
    // QSettings' writers take this lock too: each writer reads the file and writes it whole.
    const QString lock = file + QStringLiteral(".lock");
    // QLockFile reads a lock it finds, and the second lock it takes to clear a stale one.
    for (const QString &name : {lock, lock + QStringLiteral(".rmlock")}) {
        if (!lockMayBeOpened(name))
            return QSettings::AccessError;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QSettings::AccessError;
    QLockFile held(lock);
    if (!held.tryLock(lockWaitMilliseconds))
        return QSettings::AccessError;
    const std::optional<QByteArray> text = settingsText(file);
    if (!text)
        return QSettings::AccessError;
    const QByteArray changed = withIniValue(*text, settingsSection, lastEditedKey, path);
    // Never write what would not read back as the path.
    if (iniValue(changed, settingsSection, lastEditedKey) != path)
        return QSettings::FormatError;
    // The window has been told the write failed: it must not happen after all.
    if (abandoned)
        return QSettings::AccessError;
    return WriteFileSafely(file, changed) ? QSettings::AccessError : QSettings::NoError;
}

// Whether a call to the settings file is still under way, answered or not.
std::atomic<bool> working{false};

// Runs work(abandoned) on a thread of its own and gives its answer, or nothing once answerWait
// has passed; `abandoned` then tells the work that nobody waits for it any more. A call stuck
// in the kernel cannot be stopped: it is left to finish, and until it has, every other call
// is answered with nothing at once rather than sent to wait behind it.
template<typename T, typename Work>
std::optional<T> answeredInTime(Work &&work)
{
    if (working.exchange(true))
        return std::nullopt;
    struct Call {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> answer;
        std::atomic<bool> abandoned{false};
    };
    const auto call = std::make_shared<Call>();
    try {
        std::thread([call, work = std::forward<Work>(work)] {
            T answer = work(call->abandoned);
            const std::lock_guard<std::mutex> lock(call->mutex);
            call->answer = std::move(answer);
            // Free before the answer is seen, so the next call never finds this one working.
            working = false;
            call->answered.notify_one();
        }).detach();
    } catch (const std::system_error &) {
        working = false;
        return std::nullopt;
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    if (!call->answered.wait_for(lock, answerWait, [&call] { return call->answer.has_value(); })) {
        call->abandoned = true;
        return std::nullopt;
    }
    return std::move(call->answer);
}

} // namespace

QString readLastEdited()
{
    // Reading takes no lock: writers replace the file in one step where they can.
    const auto text = answeredInTime<std::optional<QByteArray>>(
        [file = settingsFile()](const std::atomic<bool> &) { return settingsText(file); });
    if (!text || !*text)
        return QString();
    return iniValue(**text, settingsSection, lastEditedKey).value_or(QString());
}

QSettings::Status writeLastEdited(const QString &path)
{
    return answeredInTime<QSettings::Status>(
               [file = settingsFile(), path](const std::atomic<bool> &abandoned) {
                   return writeSetting(file, path, abandoned);
               })
        .value_or(QSettings::AccessError);
}

} // namespace vorrin
