#include "chooser/settingsstore.h"

namespace vorrin {

// The registry: HKEY_CURRENT_USER\Software\TarvoVorrin\Filenames, value LastEdited. Named
// as a path, since an organization without an application would add a level of its own
// (OrganizationDefaults).
std::unique_ptr<QSettings> settingsStore()
{
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\TarvoVorrin"),
                                       QSettings::NativeFormat);
}

} // namespace vorrin
