// vorrin-level: renders and checks level files, and carries them to Tiled maps and back;
// needs no display and no widgets.

#include "arguments.h"
#include "check.h"
#include "exportmap.h"
#include "files/safewrite.h"
#include "importmap.h"
#include "options.h"
#include "output.h"
#include "render.h"

#include <QCoreApplication>

namespace {

int run(const vorrin::Options &options)
{
    switch (options.command) {
    case vorrin::Options::Command::Help:
        vorrin::printText(vorrin::helpText());
        return vorrin::exitSuccess;
    case vorrin::Options::Command::Version:
        vorrin::printResult(vorrin::programName + QStringLiteral(" " VORRIN_VERSION));
        return vorrin::exitSuccess;
    case vorrin::Options::Command::Render:
        return vorrin::runRender(options);
    case vorrin::Options::Command::Check:
        return vorrin::runCheck(options);
    case vorrin::Options::Command::Export:
        return vorrin::runExport(options);
    case vorrin::Options::Command::Import:
        return vorrin::runImport(options);
    }
    return vorrin::exitTrouble;
}

} // namespace

int main(int argc, char *argv[])
{
    // A picture or level past the file size limit fails with a message, not a signal.
    vorrin::ignoreFileSizeSignal();
    // A core application only: no platform plugin, so no display is ever needed.
    QCoreApplication app(argc, argv);
    // The raw arguments, not QCoreApplication::arguments(): file names keep their bytes.
    const auto parsed = vorrin::parseOptions(vorrin::argumentsOf(argc, argv));
    if (!parsed)
        return vorrin::finishOutput(vorrin::usageError(parsed.error()));
    return vorrin::finishOutput(run(*parsed));
}
