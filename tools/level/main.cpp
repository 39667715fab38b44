// vorrin-level: renders and checks level files; needs no display and no widgets.

#include "check.h"
#include "options.h"
#include "output.h"
#include "render.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A core application only: no platform plugin, so no display is ever needed.
    QCoreApplication app(argc, argv);
    const auto parsed = vorrin::parseOptions(QCoreApplication::arguments().mid(1));
    if (const auto *error = std::get_if<QString>(&parsed))
        return vorrin::usageError(*error);

    const auto &options = std::get<vorrin::Options>(parsed);
    switch (options.command) {
    case vorrin::Options::Command::Help:
        std::fputs(qPrintable(vorrin::helpText()), stdout);
        return vorrin::exitSuccess;
    case vorrin::Options::Command::Version:
        vorrin::printResult(vorrin::programName + QStringLiteral(" " VORRIN_VERSION));
        return vorrin::exitSuccess;
    case vorrin::Options::Command::Render:
        return vorrin::runRender(options);
    case vorrin::Options::Command::Check:
        return vorrin::runCheck(options);
    }
    return vorrin::exitTrouble;
}
