/*
 * Reads and writes one remembered path synchronously, each call going through settingsStore().
 */
#include "chooser/module1.h"

#include "chooser/settingsstore.h"

namespace vorrin {

static const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

QString readLastEdited()
{
    return settingsStore()->value(lastEditedKey, QString()).toString();
}

QSettings::Status writeLastEdited(const QString &path)
{
    const auto settings = settingsStore();
    settings->setValue(lastEditedKey, path);
    // setValue() only caches; syncing first lets status() report a failed write.
    settings->sync();
    return settings->status();
}

} // namespace vorrin
