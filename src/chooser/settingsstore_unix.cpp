#include "chooser/settingsstore.h"

namespace vorrin {

// An INI file under ~/.config.
std::unique_ptr<QSettings> settingsStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("TarvoVorrin"));
}

} // namespace vorrin
