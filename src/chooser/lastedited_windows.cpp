#include "chooser/module1.h"

#include <memory>

namespace vorrin {

namespace {

// The registry: HKEY_CURRENT_USER\Software\TarvoVorrin\Filenames, value LastEdited; no file,
// lock or mount there to wait on. Named as a path, since an organization without an
// application would add a level of its own (OrganizationDefaults).
std::unique_ptr<QSettings> settingsStore()
{
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\TarvoVorrin"),
                                       QSettings::NativeFormat);
}

const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

} // namespace

QString readLastEdited()
{
    return settingsStore()->value(lastEditedKey, QString()).toString();
}

void readLastEditedLater(QObject *, std::function<void(const QString &)> read)
{
    // The registry is no volume that stops answering.
    read(readLastEdited());
}

QSettings::Status writeLastEdited(const QString &path)
{
    const auto settings = settingsStore();
    settings->setValue(lastEditedKey, path);
    settings->sync();
    return settings->status();
}

void writeLastEditedLater(const QString &path, QObject *,
                          std::function<void(QSettings::Status)> written)
{
    // The registry is no volume that stops answering.
    written(writeLastEdited(path));
}

} // namespace vorrin
