// The remembered path on Linux and other Unix systems: TarvoVorrin.conf in the user's config
// folder, in the INI format of QSettings. The setting is a convenience: a volume that stops
// answering counts as no setting rather than a reason to wait.

#include "chooser/module1.h"
#include "chooser/settingsfile_unix.h"

#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vorrin {

namespace {

// How long the window waits for the settings file: the config folder itself may be on a
// volume that has stopped answering.
constexpr auto answerWait = std::chrono::seconds(1);

// Where QSettings keeps the per-user settings of "TarvoVorrin" in its native format.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoVorrin.conf");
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
    return answeredInTime<std::optional<QString>>(
               [file = settingsFile()](const std::atomic<bool> &) {
                   return readLastEditedNow(file);
               })
        .value_or(std::nullopt)
        .value_or(QString());
}

QSettings::Status writeLastEdited(const QString &path)
{
    return answeredInTime<QSettings::Status>(
               [file = settingsFile(), path](const std::atomic<bool> &abandoned) {
                   return writeLastEditedNow(file, path, abandoned);
               })
        .value_or(QSettings::AccessError);
}

} // namespace vorrin
