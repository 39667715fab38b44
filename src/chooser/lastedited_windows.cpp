#include "chooser/module1.h"

#include <memory>

namespace vorrin {

// In the registry, under HKEY_CURRENT_USER\Software\TarvoVorrin: no file, lock or mount there
// to wait on.
static std::unique_ptr<QSettings> settingsStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("TarvoVorrin"));
}

static const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

QString readLastEdited()
{
    return settingsStore()->value(lastEditedKey, QString()).toString();
}

QSettings::Status writeLastEdited(const QString &path)
{
    const auto settings = settingsStore();
    settings->setValue(lastEditedKey, path);
    settings->sync();
    return settings->status();
}

} // namespace vorrin
