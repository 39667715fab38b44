#pragma once
// The per-user settings store of "TarvoVorrin", in the platform's own place.

#include <QSettings>

#include <memory>

namespace vorrin {

// Its keys are "section/key" ("Filenames/LastEdited").
std::unique_ptr<QSettings> settingsStore();

} // namespace vorrin
