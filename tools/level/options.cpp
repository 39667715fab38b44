/*
 * Holds the help text and turns the argument list into an Options, or into a message saying what
 * is wrong with it. parseOptions first looks for a help request, then takes the command from the
 * first argument, then goes through the rest once, sorting it into levels and options. Last come
 * the checks that need the whole line, such as a missing output or one file too many. No file is
 * opened or looked up here.
 */
#include "options.h"

namespace vorrin {

namespace {

const auto renderName = QStringLiteral("render");
const auto checkName = QStringLiteral("check");
const auto exportName = QStringLiteral("export");
const auto importName = QStringLiteral("import");
const auto forceName = QStringLiteral("--force");

} // namespace

QString helpText()
{
    // The limits, commands and exit codes are spelled out by hand, so a change to maximumScale, to
    // the options accepted below or to an exit code has to be made here as well.
    return QStringLiteral(
        "Usage: vorrin-level render LEVEL... -o OUT [--scale N]\n"
        "       vorrin-level check LEVEL...\n"
        "       vorrin-level export LEVEL -o MAP.tmx|MAP.tmj [--force]\n"
        "       vorrin-level import MAP.tmx|MAP.tmj [--format tmx|tmj] -o LEVEL\n"
        "       vorrin-level --help | --version\n"
        "\n"
        "Draws and checks level files of the Vorrin Tarvo level editor, and carries them\n"
        "to maps of the Tiled map editor and back. Needs no display.\n"
        "The manual page, man vorrin-level, says more.\n"
        "\n"
        "Commands:\n"
        "  render   Reads each LEVEL as the editor does when it starts (over the empty\n"
        "           walled level) and draws it as the editor shows it, as a PNG picture\n"
        "           of 640 by 480 pixels.\n"
        "           -o OUT, --output OUT\n"
        "                        the picture's file name; a folder takes one picture per\n"
        "                        level, named after it (level1.txt gives level1.png).\n"
        "                        Several LEVELs need a folder.\n"
        "           --scale N    enlarges every pixel to N by N, N from 1 to 16.\n"
        "  check    Says for each LEVEL whether the editor loads it as a whole level and,\n"
        "           if not, why: the rows it fills, every line it passes over, every code\n"
        "           outside the nib table. Rows, columns and lines count from 1. Like the\n"
        "           editor, it reads no file over 1 MiB.\n"
        "  export   Reads LEVEL as render does and writes it as a map for the Tiled map\n"
        "           editor: TMX (XML) or TMJ (JSON) by MAP's ending; 20 by 15 tiles of\n"
        "           32 pixels in one tile layer \"level\", and the nib tileset, whose\n"
        "           picture goes beside MAP (castle.tmx gives castle-nibs.png). Each tile\n"
        "           carries its nib's code in its property \"code\". Nothing is written\n"
        "           unless every check passes: an existing picture with other bytes is\n"
        "           refused, one with the same bytes left as it is, and a link at the\n"
        "           picture's name never written through.\n"
        "           --force      replaces an existing picture with other bytes.\n"
        "  import   Reads MAP as Tiled writes it (any tile layer format) and writes its\n"
        "           layer \"level\" (or its only tile layer) as the level file LEVEL,\n"
        "           each tile taken as the nib its \"code\" names.\n"
        "           Round trip: vorrin-level export castle.txt -o castle.tmx, edit\n"
        "           castle.tmx in Tiled, vorrin-level import castle.tmx -o castle.txt.\n"
        "           --format F   refuses a MAP that is not F, tmx (XML) or tmj (JSON);\n"
        "                        without it the map's first character tells.\n"
        "\n"
        "A LEVEL or MAP of - is standard input, and render -o - and import -o - write to\n"
        "standard output. Standard input and pipes are read like files, up to 1 MiB;\n"
        "devices are refused.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this text\n"
        "  --version      show the program's version\n"
        "\n"
        "Exit status:\n"
        "  0  every LEVEL fills all 15 rows with known codes (render: all pictures written;\n"
        "     export, import: the map or level written)\n"
        "  1  check: a LEVEL does not; export, import: the level or map cannot be\n"
        "     carried over (the reason is given, nothing is written)\n"
        "  2  a usage error, or a file that could not be read or written\n");
}

namespace {

// N from 1 to 16, written as a plain whole number.
int parseScale(const QString &text)
{
    bool ok = false;
    const int scale = text.toInt(&ok);
    // 0 is outside the range and so can stand for failure: 16 gives 16, while 0, 17, 2x and an
    // empty text all give 0. A number too large for an int clears ok and ends the same way.
    return ok && scale >= 1 && scale <= maximumScale ? scale : 0;
}

bool isOption(const QString &argument)
{
    // A lone - is one character long and so counts as a name, which lets it stand for standard
    // input. An empty argument is no option either, while -- is one and has to be handled by the
    // caller.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

} // namespace

// Returns at the first thing found wrong, so the order of the checks decides which message the
// user sees.
Result<Options> parseOptions(const QStringList &arguments)
{
    // Handed back untouched when help is asked for, so its default command has to stay Help.
    Options options;
    // Has to come before arguments.first() below, which needs a list that is not empty.
    if (arguments.isEmpty())
        return QStringLiteral("no command given");
    // A -h counts even where it would be another option's value: render a.txt -o -h shows the
    // help. After -- it is left alone, as a file may have that name.
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--"))
            break;
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
            return options; // help wins over anything else on the line
    }

    const QString &command = arguments.first();
    // Known only in first place; after a command, --version ends in the unknown option message.
    if (command == QStringLiteral("--version")) {
        if (arguments.size() > 1)
            return QStringLiteral("unexpected argument '%1' after --version").arg(arguments[1]);
        options.command = Options::Command::Version;
        return options;
    }
    if (command == renderName)
        options.command = Options::Command::Render;
    else if (command == checkName)
        options.command = Options::Command::Check;
    else if (command == exportName)
        options.command = Options::Command::Export;
    else if (command == importName)
        options.command = Options::Command::Import;
    else if (isOption(command))
        return QStringLiteral("unknown option '%1'").arg(command);
    else
        return QStringLiteral(
                   "unknown command '%1' (the commands are render, check, export and import)")
            .arg(command);
    // These two decide which options are taken and which closing checks apply. check is neither,
    // so the loop below refuses every option given to it except the bare --.
    const bool render = options.command == Options::Command::Render;
    const bool convert = options.command == Options::Command::Export
        || options.command == Options::Command::Import;

    bool outputGiven = false;
    bool scaleGiven = false;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // After -- everything is a level, a name such as -x.txt or a second -- included.
        if (optionsEnded || !isOption(argument)) {
            options.levels.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Takes no value and may be repeated without harm. With another command, or written
        // --force=x, it goes on to the unknown option message below.
        if (argument == forceName && options.command == Options::Command::Export) {
            options.force = true;
            continue;
        }
        // An option's value follows it, or is joined to it by '=' (long) or directly (-o).
        QString name = argument;
        QString value;
        bool joined = false;
        // Only the first = splits: --output=a=b.png gives the name --output and the value a=b.png.
        if (argument.startsWith(QStringLiteral("--")) && argument.contains(QLatin1Char('='))) {
            name = argument.section(QLatin1Char('='), 0, 0);
            value = argument.section(QLatin1Char('='), 1);
            joined = true;
        } else if (argument.startsWith(QStringLiteral("-o")) && argument.size() > 2) {
            // -oout.png gives out.png. An = is not dropped in this form, so -o=x gives the value
            // =x.
            name = QStringLiteral("-o");
            value = argument.mid(2);
            joined = true;
        }
        const bool isOutput = name == QStringLiteral("-o") || name == QStringLiteral("--output");
        const bool isScale = name == QStringLiteral("--scale");
        const bool isFormat = name == QStringLiteral("--format");
        const bool import = options.command == Options::Command::Import;
        // render takes the output and the scale, export the output, import the output and the
        // format. Tested before a value is fetched, so a misspelt option is reported as unknown
        // and not as lacking its value.
        if (!(render && (isOutput || isScale)) && !(convert && isOutput) && !(import && isFormat))
            return QStringLiteral("unknown option '%1' for %2").arg(argument, command);
        if (!joined) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(name);
            // The next argument is the value whatever it looks like, so -o - works and -o --scale
            // names a file called --scale. Moving i on keeps the loop from reading it again as a
            // level.
            value = arguments[++i];
        }
        if (isOutput) {
            if (outputGiven)
                return QStringLiteral("%1 '%2': the output is given twice").arg(name, value);
            // An empty value comes from --output= or from an empty argument, such as an unset
            // variable in quotes.
            if (value.isEmpty())
                return QStringLiteral("%1 needs a file or folder name").arg(name);
            outputGiven = true;
            options.output = value;
        } else if (isFormat) {
            // Only tmx or tmj is ever stored, so a format that is not empty shows the option was
            // seen; the output and the scale have flags of their own for this.
            if (!options.format.isEmpty())
                return QStringLiteral("--format '%1': the format is given twice").arg(value);
            if (value != QStringLiteral("tmx") && value != QStringLiteral("tmj"))
                return QStringLiteral("--format '%1': give tmx or tmj").arg(value);
            options.format = value;
        } else {
            if (scaleGiven)
                return QStringLiteral("--scale '%1': the scale is given twice").arg(value);
            // Stored before it is tested, which does no harm: on 0 the error is returned and this
            // Options is dropped.
            options.scale = parseScale(value);
            if (options.scale == 0)
                return QStringLiteral("--scale '%1': give a whole number from 1 to %2")
                    .arg(value)
                    .arg(maximumScale);
            scaleGiven = true;
        }
    }

    // Counted over the whole list, so a - after -- is included. The output is not, so import - -o
    // - passes.
    if (options.levels.count(QStringLiteral("-")) > 1)
        return QStringLiteral("'-' is given twice: standard input can be read only once");
    // Before the general message, because import reads a MAP and not a LEVEL.
    if (options.levels.isEmpty() && options.command == Options::Command::Import)
        return QStringLiteral("import needs MAP, the Tiled map to read");
    if (options.levels.isEmpty())
        return QStringLiteral("%1 needs at least one LEVEL file").arg(command);
    // Tests only that an output was named; whether it is a folder, as several levels need, is not
    // looked at here.
    if (render && !outputGiven)
        return QStringLiteral("render needs -o OUT, the picture's file name or a folder");
    // Past this check export and import have exactly one file, which runExport and runImport rely
    // on when they call levels.first(). render and check may have more.
    if (convert && options.levels.size() > 1)
        return QStringLiteral("%1 takes one file; '%2' is one too many")
            .arg(command, options.levels[1]);
    if (options.command == Options::Command::Export && !outputGiven)
        return QStringLiteral("export needs -o MAP, the map's file name (.tmx or .tmj)");
    if (options.command == Options::Command::Import && !outputGiven)
        return QStringLiteral("import needs -o LEVEL, the level file's name");
    return options;
}

} // namespace vorrin
