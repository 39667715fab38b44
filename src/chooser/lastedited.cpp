#include "chooser/module1.h"

#include "files/volumequeue.h"

namespace vorrin {

namespace {

// A local settings file answers well within it.
constexpr int quickAnswer = 20; // milliseconds

} // namespace

void writeLastEditedLater(const QString &path, QObject *context,
                          std::function<void(QSettings::Status)> written)
{
    askLater<QSettings::Status>(QStringLiteral("settings"),
                                [path] { return writeLastEdited(path); }, context,
                                std::move(written), {.quick = quickAnswer});
}

} // namespace vorrin
