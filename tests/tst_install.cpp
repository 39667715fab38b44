// cmake --install: both programs, the desktop entry, the icons, the metainfo, the man pages,
// the copyright file and the changelog in their standard places, the two validators
// content with them, and vorrin-level's man page telling the story its --help tells.

#include "filebytes.h"
#include "runprogram.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Installs the build once into a temporary prefix and then examines what arrived there.
// initTestCase() performs the installation before the other slots run, and they share the result
// through prefix without writing to it. A slot with a _data() partner runs once per row of that
// table. Paths are kept relative to the prefix and joined to it where they are used. Some slots
// read the installed files directly, others start the installed tool, gzip, bash or a validator; a
// machine without bash or a validator skips those slots instead of failing them.
const QString metainfo
    = QStringLiteral("share/metainfo/io.github.vorrintarvo.vorrin_tarvo.metainfo.xml");
const QString completion = QStringLiteral("share/bash-completion/completions/vorrin-level");
const QString scalableIcon = QStringLiteral("share/icons/hicolor/scalable/apps/vorrin-tarvo.svg");

// Paints an SVG made of pixel-sized rectangles into an image of its size, as any SVG renderer
// would at 1:1, so that its pixels can be compared with a PNG's. Null for a broken file.
QImage paintedRectangles(const QByteArray &svg)
{
    // Elements are painted in document order, so a later rectangle covers an earlier one, which is
    // also SVG's own painting order.
    QXmlStreamReader reader(svg);
    QImage image;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // toInt() gives 0 for an absent attribute, so a rectangle without x or y starts at 0, as
        // SVG defines. It also gives 0 for text that is not a whole number, such as "1.5" or
        // "32px".
        const auto number = [&attributes](const char *name) {
            return attributes.value(QLatin1String(name)).toInt();
        };
        if (reader.name() == QLatin1String("svg")) {
            // A width or height of 0 makes a null image. The rectangles are then skipped and the
            // caller sees null, just as for broken XML.
            image = QImage(number("width"), number("height"), QImage::Format_ARGB32);
            // A new QImage holds uninitialised pixels, so without this fill the places no
            // rectangle covers would compare at random.
            image.fill(Qt::transparent);
        } else if (reader.name() == QLatin1String("rect") && !image.isNull()) {
            // rgba() keeps the alpha, and setPixel() below replaces a pixel instead of blending it
            // with what is already there.
            const QRgb fill = QColor(attributes.value(QLatin1String("fill"))).rgba();
            const QRect area(number("x"), number("y"), number("width"), number("height"));
            // QRect's bottom() and right() are the last row and column inside, hence <=. With y 3
            // and height 2, bottom() is 4 and rows 3 and 4 are painted; with height 0 it is 2 and
            // the loop does not run.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    image.setPixel(x, y, fill);
        }
    }
    // A syntax error can come after rectangles were painted, so the half-finished image is dropped
    // here.
    return reader.hasError() ? QImage() : image;
}

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and deletes the installed tree when it is destroyed.
    QTemporaryDir prefix;

private slots:
    // Qt Test calls this slot first. If a check in it fails, the other test slots are not run, so
    // they may rely on a finished installation.
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        // CMAKE_COMMAND and BUILD_DIR have to be defined as string literals when this is compiled.
        // --prefix overrides the prefix the build was configured with, so nothing goes to the
        // system's own folders.
        QVERIFY(runProgram(QStringLiteral(CMAKE_COMMAND),
                           {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                            QStringLiteral("--prefix"), prefix.path()}));
    }

    void filesAreInPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("editor") << QStringLiteral("bin/vorrin-tarvo") << true;
        QTest::newRow("level tool") << QStringLiteral("bin/vorrin-level") << true;
        QTest::newRow("desktop entry")
            << QStringLiteral("share/applications/vorrin-tarvo.desktop") << false;
        QTest::newRow("metainfo") << metainfo << false;
        // arg() replaces both %1 marks at once: 48 gives
        // share/icons/hicolor/48x48/apps/vorrin-tarvo.png.
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("icon %d", size)
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/vorrin-tarvo.png").arg(size)
                << false;
        QTest::newRow("scalable icon") << scalableIcon << false;
        for (const char *page : {"vorrin-tarvo", "vorrin-level"})
            QTest::addRow("man page %s", page)
                << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page)) << false;
        QTest::newRow("bash completion") << completion << false;
        QTest::newRow("copyright") << QStringLiteral("share/doc/vorrin-tarvo/copyright") << false;
        QTest::newRow("changelog")
            << QStringLiteral("share/doc/vorrin-tarvo/changelog.gz") << false;
    }

    void filesAreInPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(QDir(prefix.path()).filePath(path));
        // Can fail only for a man page that is absent, to give the likely reason. Another absent
        // file passes this line and fails at the next check, which names its path.
        QVERIFY2(file.isFile() || !path.startsWith(QStringLiteral("share/man/")),
                 "the man pages are built only where scdoc is installed (./test.sh installs it)");
        QVERIFY2(file.isFile(), qPrintable(path));
        // Compared in both directions: a program without the executable bit fails, and so does a
        // data file that has it.
        QCOMPARE(file.isExecutable(), executable);
        // The \1 demands the same number twice: "/48x48/" matches and captures 48, "/48x32/" would
        // not. Paths without such a folder, the scalable icon's among them, skip the size check.
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("/(\\d+)x\\1/")).match(path);
        if (size.hasMatch()) {
            const int side = size.captured(1).toInt();
            // A PNG that cannot be decoded loads as a null image of size 0x0, so it fails here
            // too.
            QCOMPARE(QImage(file.filePath()).size(), QSize(side, side));
        }
    }

    void installedToolRuns()
    {
        QString output;
        QVERIFY(runProgram(QDir(prefix.path()).filePath(QStringLiteral("bin/vorrin-level")),
                           {QStringLiteral("--version")}, &output));
        // The version is joined to the text by literal concatenation, so VORRIN_VERSION must be a
        // string literal. The whole output is compared, with its one line end.
        QCOMPARE(output, QStringLiteral("vorrin-level " VORRIN_VERSION "\n"));
    }

    // The same commands and options in --help and in the man page.
    void helpAndManPageAgree()
    {
        const QDir installed(prefix.path());
        QString help;
        QVERIFY(runProgram(installed.filePath(QStringLiteral("bin/vorrin-level")),
                           {QStringLiteral("--help")}, &help));
        QString page;
        // -dc unpacks to standard output and leaves the installed file as it is.
        QVERIFY(runProgram(QStringLiteral("gzip"),
                           {QStringLiteral("-dc"),
                            installed.filePath(QStringLiteral("share/man/man1/vorrin-level.1.gz"))},
                           &page));
        // Must come before the option search: in "\fB--scale\fR" the B stands right before the
        // hyphens, and the lookbehind below would reject the option.
        page.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]|\\\\&"))); // roff's font changes

        // The lookbehind refuses a hyphen that follows a word character or another hyphen, so the
        // "-level" in "vorrin-level" is no option and "--help" is found once, from its first
        // hyphen. "--scale=2" would yield "--scale".
        const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][\\w-]*"));
        // A command in the help is a lower-case word indented by exactly two spaces and followed
        // by at least two. The multiline option lets ^ match at each line and not just at the
        // start of the text.
        const QRegularExpression helpCommand(QStringLiteral("^  ([a-z]+)  "),
                                             QRegularExpression::MultilineOption);
        QStringList helpCommands;
        for (const auto &match : helpCommand.globalMatch(help))
            helpCommands.append(match.captured(1));
        QStringList helpOptions;
        for (const auto &match : option.globalMatch(help))
            helpOptions.append(match.captured());

        // In the page, each command and option heads an indented paragraph (.RS).
        const auto headings = [&page](const QString &section) {
            // The first section() keeps what follows the wanted heading, the second cuts it off at
            // the next .SH. A heading that is not there yields empty text and so an empty list,
            // which the comparisons below turn into a failure.
            const QStringList lines = page.section(QStringLiteral(".SH ") + section, 1, 1)
                                          .section(QStringLiteral(".SH "), 0, 0)
                                          .split(QLatin1Char('\n'));
            QStringList found;
            // The heading is the line before .RS, so each line is judged by its successor and the
            // last one, having none, is left out.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                if (lines[i + 1].startsWith(QStringLiteral(".RS")))
                    found.append(lines[i]);
            }
            return found;
        };
        // Only the first word names the command; the arguments after it are dropped.
        QStringList pageCommands;
        for (const QString &heading : headings(QStringLiteral("COMMANDS")))
            pageCommands.append(heading.section(QLatin1Char(' '), 0, 0));
        // One heading may give several spellings, as "-o, --output" would, and each counts as an
        // option.
        QStringList pageOptions;
        for (const QString &heading : headings(QStringLiteral("OPTIONS")))
            for (const auto &match : option.globalMatch(heading))
                pageOptions.append(match.captured());

        // Pointers let the loop change the four lists themselves. Order and repetition may differ
        // between the two texts, so only the sets of words are compared.
        for (QStringList *words : {&helpCommands, &helpOptions, &pageCommands, &pageOptions}) {
            words->sort();
            words->removeDuplicates();
        }
        // Two empty lists would compare equal, so these two known words prove that the patterns
        // still find something in the help.
        QVERIFY(helpCommands.contains(QStringLiteral("render")));
        QVERIFY(helpOptions.contains(QStringLiteral("--scale")));
        QCOMPARE(pageCommands, helpCommands);
        QCOMPARE(pageOptions, helpOptions);
    }

    // What bash offers after the words typed, in a folder with one file of each kind.
    void bashCompletes_data()
    {
        QTest::addColumn<QString>("typed"); // a trailing space starts a new, empty word
        QTest::addColumn<QStringList>("offered");
        // The expected words must be written in sorted order, because bashCompletes() sorts what
        // bash offers but not this list. That is why "--help" precedes "-h" and "1" is followed by
        // "10".
        const auto words
            = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
        QTest::newRow("commands") << "vorrin-level "
                                  << words("--help --version -h check export import render");
        QTest::newRow("a command begun") << "vorrin-level im" << words("import");
        QTest::newRow("render's options")
            << "vorrin-level render castle.txt --" << words("--help --output --scale");
        QTest::newRow("check's options") << "vorrin-level check --" << words("--help");
        QTest::newRow("export's options")
            << "vorrin-level export castle.txt --" << words("--force --help --output");
        QTest::newRow("import's options")
            << "vorrin-level import castle.tmx --" << words("--format --help --output");
        QTest::newRow("map formats") << "vorrin-level import - --format " << words("tmj tmx");
        QTest::newRow("levels to check") << "vorrin-level check " << words("castle.txt maps");
        QTest::newRow("maps to import")
            << "vorrin-level import " << words("castle.tmj castle.tmx maps");
        QTest::newRow("the map to export to")
            << "vorrin-level export castle.txt -o " << words("castle.tmj castle.tmx maps");
        QTest::newRow("the picture to render to")
            << "vorrin-level render castle.txt -o " << words("castle.png maps");
        QTest::newRow("standard input") << "vorrin-level check -" << words("- --help -h");
        QTest::newRow("standard output") << "vorrin-level render castle.txt -o -" << words("-");
        QTest::newRow("scales") << "vorrin-level render castle.txt --scale 1"
                                << words("1 10 11 12 13 14 15 16");
    }
    void bashCompletes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("bash is not installed");
        // A fresh folder, passed below as the place to run in, so that file names offered can be
        // matched exactly. The files are empty since only their names matter.
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("maps")));
        for (const char *name : {"castle.txt", "castle.tmx", "castle.tmj", "castle.png"})
            QVERIFY(
                writeFileBytes(QDir(folder.path()).filePath(QLatin1String(name)), QByteArray()));
        // Plays the part of bash's completion: the typed line is split into COMP_WORDS and
        // COMP_CWORD is set to the last index. read drops a trailing space, so an empty word is
        // added for it: "vorrin-level " becomes two words with index 1, and "vorrin-level im" has
        // index 1 as well.
        const QString script = QStringLiteral(
            "source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; "
            "[[ $2 == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
            "_vorrin_level; printf '%s\\n' \"${COMPREPLY[@]}\"");
        QString output;
        // After -c and the script, the next argument becomes $0, so the completion file is $1 and
        // the typed line $2.
        QVERIFY(runProgram(bash,
                           {QStringLiteral("-c"), script, QStringLiteral("bash"),
                            QDir(prefix.path()).filePath(completion), typed},
                           &output, folder.path()));
        // With no offers printf still prints one empty line, which SkipEmptyParts removes.
        QStringList said = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        said.sort();
        QCOMPARE(said, offered);
    }

    // A file manager offers the editor for text files, which levels are, and hands it one.
    void desktopEntryOpensALevel()
    {
        const std::optional<QByteArray> text
            = fileBytes(QDir(prefix.path())
                            .filePath(QStringLiteral("share/applications/vorrin-tarvo.desktop")));
        QVERIFY(text);
        // The line feeds on both sides make it a whole-line match, so a longer key or extra
        // arguments would not pass. %f stands for a single file.
        for (const char *line :
             {"\nExec=vorrin-tarvo %f\n", "\nIcon=vorrin-tarvo\n", "\nMimeType=text/plain;\n"})
            QVERIFY2(text->contains(line), qPrintable(QString::fromUtf8(*text)));
    }

    // The scalable icon draws the very pixels of the 32-pixel one.
    void scalableIconIsTheSamePixels()
    {
        const QDir installed(prefix.path());
        const std::optional<QByteArray> svg = fileBytes(installed.filePath(scalableIcon));
        QVERIFY(svg);
        const QImage drawn = paintedRectangles(*svg);
        QVERIFY2(!drawn.isNull(), "the SVG icon does not read");
        // Both images need the same size before the loops, which take their bounds from the PNG
        // and read the drawn image at the same places. A PNG that does not load has size 0x0 and
        // fails there.
        const QImage png = QImage(installed.filePath(QStringLiteral(
                                      "share/icons/hicolor/32x32/apps/vorrin-tarvo.png")))
                               .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), png.size());
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                QVERIFY2(drawn.pixel(x, y) == png.pixel(x, y),
                         qPrintable(QStringLiteral("pixel %1,%2: SVG %3, PNG %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0'))
                                        .arg(png.pixel(x, y), 8, 16, QLatin1Char('0'))));
    }

    // What software centres show: who makes it, for whom, which version, what it installs.
    void metainfoDescribesTheRelease()
    {
        const std::optional<QByteArray> xml = fileBytes(QDir(prefix.path()).filePath(metainfo));
        QVERIFY(xml);
        QXmlStreamReader reader(*xml);
        QString id, developer, rating;
        QStringList releases, binaries;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto name = reader.name();
            // readElementText() also moves the reader past the element's end tag, so the loop
            // carries on with what follows.
            if (name == QLatin1String("id"))
                id = reader.readElementText();
            else if (name == QLatin1String("developer_name"))
                developer = reader.readElementText();
            else if (name == QLatin1String("content_rating"))
                rating = reader.attributes().value(QLatin1String("type")).toString();
            else if (name == QLatin1String("release"))
                releases.append(reader.attributes().value(QLatin1String("version")).toString());
            else if (name == QLatin1String("binary"))
                binaries.append(reader.readElementText());
        }
        // The loop also ends at a syntax error, so this comes before the collected values are
        // believed.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // Ties the file's name to the id inside it: one cannot be changed without the other.
        QCOMPARE(QFileInfo(metainfo).fileName(), id + QStringLiteral(".metainfo.xml"));
        QVERIFY(!developer.isEmpty());
        QCOMPARE(rating, QStringLiteral("oars-1.1"));
        // The current version must be the first release listed; older ones may follow. The
        // isEmpty() test guards first(), which needs a non-empty list.
        QVERIFY2(!releases.isEmpty() && releases.first() == QStringLiteral(VORRIN_VERSION),
                 qPrintable(releases.join(QLatin1Char(' '))));
        // Sorted so that the order in the file is free, while an additional or absent program
        // still fails.
        binaries.sort();
        QCOMPARE(binaries,
                 (QStringList{QStringLiteral("vorrin-level"), QStringLiteral("vorrin-tarvo")}));
    }

    void desktopEntryValidates()
    {
        const QString validator
            = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
        QString output;
        QVERIFY(
            runProgram(validator,
                       {QDir(prefix.path())
                            .filePath(QStringLiteral("share/applications/vorrin-tarvo.desktop"))},
                       &output));
        QCOMPARE(output, QString()); // not even a hint
    }

    void metainfoValidates()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (validator.isEmpty())
            QSKIP("appstreamcli is not installed (Debian package appstream)");
        // --no-net: the test must pass offline. --pedantic: not even a hint.
        QString output;
        QVERIFY(runProgram(validator,
                           {QStringLiteral("validate"), QStringLiteral("--no-net"),
                            QStringLiteral("--pedantic"), QDir(prefix.path()).filePath(metainfo)},
                           &output));
        // A message line starts with one of these severity letters, a colon and a space. Other
        // output, such as a closing summary, is allowed, so the text is not compared with an empty
        // string.
        QVERIFY2(!output.contains(QRegularExpression(QStringLiteral("^[EWIP]: "),
                                                     QRegularExpression::MultilineOption)),
                 qPrintable(output));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(InstallTest)
#include "tst_install.moc"
