// vorrin-level check and the tool's command line: exit statuses and the words of the report.

#include "filebytes.h"
#include "levelprogram.h"

#include <QTemporaryDir>

using namespace vorrin;

namespace {

// Runs vorrin-level with many arguments and inputs and compares its exit status and its words with
// tables. Status 0 stands for success, 1 for a level that was read but is incomplete or has
// unknown codes, and 2 for a command line, input or output that cannot be used. check() and
// commandLine() start the tool directly through runLevelProgram(), while inAShell() goes through
// runInShell() for cases that need redirections, pipes or links. Expected words are looked up as
// parts of the output, and a stream that should have nothing to say must be empty.
const QString levels = QStringLiteral(FIXTURES "/level/");

} // namespace

class LevelCheckTest : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        // The path after the fixture folder, which already ends in a slash and is simply joined to
        // it.
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("words"); // on stdout, or on stderr for exit status 2

        QTest::newRow("complete level")
            << QStringLiteral("complete.txt") << 0
            << QStringList{QStringLiteral("complete.txt: whole level: all 15 rows filled")};
        QTest::newRow("10 rows")
            << QStringLiteral("ten-rows.txt") << 1
            << QStringList{QStringLiteral("not a whole level: 10 of 15 rows filled"),
                           QStringLiteral("rows 11 to 15 keep what the editor held before")};
        // "Level 3" is too short for a row and is passed over without using one up. All rows are
        // still filled, so the status stays 0.
        QTest::newRow("title line")
            << QStringLiteral("title-line.txt") << 0
            << QStringList{QStringLiteral("whole level"),
                           QStringLiteral("line 1 passed over: 7 characters \"Level 3\"")};
        QTest::newRow("21-character row")
            << QStringLiteral("row-21.txt") << 1
            << QStringList{QStringLiteral("14 of 15 rows filled"),
                           QStringLiteral("row 15 keeps what the editor held before"),
                           QStringLiteral("line 5 passed over: 21 characters"),
                           QStringLiteral("ends in a blank")};
        // Read as the editor reads them, with a note on what Save would write instead.
        QTest::newRow("line-feed ends")
            << QStringLiteral("lf-ends.txt") << 0
            << QStringList{QStringLiteral("lf-ends.txt: whole level"),
                           QStringLiteral("note: 15 line ends are a line feed alone; the editor "
                                          "takes these as line ends too, and Save writes a "
                                          "carriage return and a line feed")};
        // The note has its own singular wording, "1 line end is" against "15 line ends are" in the
        // row above.
        QTest::newRow("one line ending in a line feed alone")
            << QStringLiteral("lone-line-feed.txt") << 0
            << QStringList{QStringLiteral("whole level"),
                           QStringLiteral("note: 1 line end is a line feed alone")};
        // Notes like this one do not affect the status; only unfilled rows and unknown codes do.
        QTest::newRow("byte-order mark")
            << QStringLiteral("byte-order-mark.txt") << 0
            << QStringList{QStringLiteral("whole level"),
                           QStringLiteral("note: the file begins with a byte-order mark, which "
                                          "the editor skips; Save writes none")};
        // Both the row of the level and the line of the file are reported. They agree here, but a
        // passed-over line ahead of them would set them apart. A wrong letter case gets the right
        // code as a suggestion.
        QTest::newRow("unknown codes")
            << QStringLiteral("unknown-codes.txt") << 1
            << QStringList{QStringLiteral("2 codes outside the nib table"),
                           QStringLiteral("row 3, column 3 (line 3): \"w\" is not a nib code"),
                           QStringLiteral("\"W\"?"),
                           QStringLiteral("row 7, column 19 (line 7): \"7\" is not a nib code")};
        // An empty file can be read, so it counts as an incomplete level with status 1 and not as
        // a read error with status 2.
        QTest::newRow("empty file") << QStringLiteral("empty.txt") << 1
                                    << QStringList{QStringLiteral("the file is empty"),
                                                   QStringLiteral("the editor changes nothing")};
        // The empty name leaves the path of the fixture folder itself. The number before the
        // message is the system's error number, 21 here and 2 for a missing file.
        QTest::newRow("a folder") << QString() << 2
                                  << QStringList{QStringLiteral(": 21: Is a directory")};
        QTest::newRow("a missing file")
            << QStringLiteral("missing.txt") << 2
            << QStringList{QStringLiteral("missing.txt: 2: No such file or directory")};
    }

    void check()
    {
        QFETCH(QString, level);
        QFETCH(int, exitCode);
        QFETCH(QStringList, words);
        const LevelRun run = runLevelProgram({QStringLiteral("check"), levels + level});
        QCOMPARE(run.exitCode, exitCode);
        // Status 2 puts its message on stderr, the others report on stdout. The stream not chosen
        // is checked to be empty at the end, so a message on the wrong one fails.
        const QString &report = exitCode == 2 ? run.err : run.out;
        for (const QString &word : words)
            QVERIFY2(report.contains(word), qPrintable(report));
        QCOMPARE((exitCode == 2 ? run.out : run.err), QString());
    }

    // The highest status among the files wins, whatever their order: 0 and 1 give 1, 2 and 0 give
    // 2.
    void worstFileDecidesTheStatus()
    {
        const QString whole = levels + QStringLiteral("complete.txt");
        QCOMPARE(runLevelProgram({QStringLiteral("check"), whole, whole}).exitCode, 0);
        const QString tenRows = levels + QStringLiteral("ten-rows.txt");
        QCOMPARE(runLevelProgram({QStringLiteral("check"), whole, tenRows}).exitCode, 1);
        // The unreadable file comes first on purpose: the level after it must still be checked and
        // reported.
        const LevelRun run = runLevelProgram(
            {QStringLiteral("check"), levels + QStringLiteral("missing.txt"), whole});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.contains(QStringLiteral("complete.txt: whole level")));
    }

    void passedOverLinesAreCappedAndCounted()
    {
        // Many short lines before the rows: the report stays short and says how many more.
        QTemporaryDir folder;
        const QString noisy = folder.filePath(QStringLiteral("noisy.txt"));
        // "note" is 4 characters long, so none of the 1000 lines is a row and the level stays
        // unfilled, hence status 1.
        QVERIFY(writeFileBytes(noisy, QByteArray("note\r\n").repeated(1000)));
        const LevelRun run = runLevelProgram({QStringLiteral("check"), noisy});
        QCOMPARE(run.exitCode, 1);
        // The exact count fixes the limit: 20 lines are listed and the remaining 1000 - 20 = 980
        // are only counted.
        QCOMPARE(run.out.count(QStringLiteral("passed over: 4 characters")), 20);
        QVERIFY2(run.out.contains(QStringLiteral("and 980 more lines passed over")),
                 qPrintable(run.out));
    }

    // Runs as a user types it in a shell, in a folder of its own: $0 is vorrin-level and $1
    // the folder of fixtures. Names that are not UTF-8, redirections and links need the shell.
    void inAShell_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");
        // Writing to /dev/full fails with error 28, as a full disk would. The rows that use this
        // text require the failed write to end in status 2 even though the work itself succeeded.
        const QString full = QStringLiteral("standard output: 28: No space left on device");

        // truncate sets the length without storing data, so the file takes hardly any space. The
        // refusal has to come from the size, as reading a terabyte would take far too long.
        QTest::newRow("a sparse terabyte is refused at once")
            << "truncate -s 1T huge.txt && \"$0\" check huge.txt" << 2 << QStringList()
            << QStringList{QStringLiteral("huge.txt: 27: File too large"),
                           QStringLiteral("no level file over 1 MiB")};
        // \377 is the byte 0xff, which cannot occur in UTF-8, and the report shows it as \xff. The
        // status is saved in s before rm runs, because rm would replace it with its own.
        QTest::newRow("a name that is not UTF-8 names that very file")
            << "n=$(printf 'lvl\\377.txt'); cp \"$1/complete.txt\" \"$n\"; \"$0\" check \"$n\"; "
               "s=$?; rm \"$n\"; exit $s"
            << 0 << QStringList{QStringLiteral("lvl\\xff.txt: whole level")} << QStringList();
        // Counting the folder's entries shows that the picture is the only file, so no second one
        // was made under a converted name.
        QTest::newRow("a picture's name that is not UTF-8 is that very name")
            << "n=$(printf 'pic\\377.png'); \"$0\" render \"$1/complete.txt\" -o \"$n\" && "
               "test -s \"$n\" && ls -A | wc -l && rm \"$n\""
            << 0 << QStringList{QStringLiteral("1\n")} << QStringList();
        // \033[2J would clear the terminal, and the line feed would let the name pass for a second
        // line of the report. Both must come out as visible text; the line count in inAShell()
        // confirms that there is just one line.
        QTest::newRow("a name with terminal escapes stays on its own line")
            << "n=$(printf 'evil\\033[2J\\nfake.txt'); cp \"$1/complete.txt\" \"$n\"; "
               "\"$0\" check \"$n\""
            << 0
            << QStringList{QStringLiteral("evil\\x1b[2J\\nfake.txt: whole level: all 15 rows "
                                          "filled with known codes\n")}
            << QStringList();
        QTest::newRow("check into a full disk") << "\"$0\" check \"$1/complete.txt\" > /dev/full"
                                                << 2 << QStringList() << QStringList{full};
        QTest::newRow("--help into a full disk")
            << "\"$0\" --help > /dev/full" << 2 << QStringList() << QStringList{full};
        QTest::newRow("--version into a full disk")
            << "\"$0\" --version > /dev/full" << 2 << QStringList() << QStringList{full};

        // A picture never goes over a level that is being drawn, by any name of it.
        const QString level = QStringLiteral("cp \"$1/complete.txt\" lvl.txt; ");
        // Follows the render command: saves its status first, then prints "kept" if the level
        // still equals the fixture byte for byte, and ends with the saved status. cmp -s itself
        // prints nothing.
        const QString kept
            = QStringLiteral("; s=$?; cmp -s lvl.txt \"$1/complete.txt\" && echo kept; exit $s");
        const QStringList refused{
            QStringLiteral("not written, it is the level file 'lvl.txt' itself")};
        QTest::newRow("render over its own level")
            << level + "\"$0\" render lvl.txt -o lvl.txt" + kept << 2
            << QStringList{QStringLiteral("kept")} << refused;
        // A hard link is an equal name for the same file, so comparing paths would not find the
        // clash.
        QTest::newRow("render over another name of its level")
            << level + "ln lvl.txt other.txt; \"$0\" render lvl.txt -o other.txt" + kept << 2
            << QStringList{QStringLiteral("kept")} << refused;
        // Opening the link for writing would reach the level behind it, although the names differ.
        QTest::newRow("render through a link to its level")
            << level + "ln -s lvl.txt link.png; \"$0\" render lvl.txt -o link.png" + kept << 2
            << QStringList{QStringLiteral("kept")} << refused;
        // >> is essential: > would have the shell empty the level before the tool starts. The
        // parentheses confine the redirection to the tool, so that "kept" is still printed to the
        // test and not into the level.
        QTest::newRow("render to standard output that is its level")
            << level + "(\"$0\" render lvl.txt -o /dev/stdout >> lvl.txt)" + kept << 2
            << QStringList{QStringLiteral("kept")} << refused;
        QTest::newRow("render to '-' that is its level")
            << level + "(\"$0\" render lvl.txt -o - >> lvl.txt)" + kept << 2
            << QStringList{QStringLiteral("kept")}
            << QStringList{QStringLiteral(
                   "standard output: not written, it is the level file 'lvl.txt' itself")};

        // "-" is standard input where a level is read and standard output where the picture
        // goes; pipes named as files read the same. All end once the writer has closed.
        const QStringList wholeFromStdin{QStringLiteral("standard input: whole level")};
        QTest::newRow("check - from a file")
            << "\"$0\" check - < \"$1/complete.txt\"" << 0 << wholeFromStdin << QStringList();
        QTest::newRow("check - from a pipe")
            << "cat \"$1/complete.txt\" | \"$0\" check -" << 0 << wholeFromStdin << QStringList();
        // The pipe is empty but still open when the tool starts, so it has to wait for data and
        // not take the level for an empty one.
        QTest::newRow("check - from a slow pipe")
            << "(sleep 0.3; cat \"$1/complete.txt\") | \"$0\" check -" << 0 << wholeFromStdin
            << QStringList();
        QTest::newRow("/dev/stdin of a pipe")
            << "cat \"$1/complete.txt\" | \"$0\" check /dev/stdin" << 0
            << QStringList{QStringLiteral("/dev/stdin: whole level")} << QStringList();
        // 3<&0 makes descriptor 3 a copy of the pipe on standard input, which gives it a /dev/fd
        // name without needing bash's <(command).
        QTest::newRow("/dev/fd/N of a pipe, as <(command) gives")
            << "cat \"$1/complete.txt\" | \"$0\" check /dev/fd/3 3<&0" << 0
            << QStringList{QStringLiteral("/dev/fd/3: whole level")} << QStringList();
        // true ends at once and the pause lets its end of the pipe close first. The tool then
        // meets the end of input immediately and reports an empty level.
        QTest::newRow("a pipe closed before it is read ends at once")
            << "true | (sleep 0.3; \"$0\" check /dev/stdin)" << 1
            << QStringList{QStringLiteral("/dev/stdin: not a whole level: the file is empty")}
            << QStringList();
        QTest::newRow("a named FIFO waits for its writer")
            << "mkfifo fifo && (sleep 0.3; cat \"$1/complete.txt\" > fifo) & "
               "\"$0\" check fifo; s=$?; wait; exit $s"
            << 0 << QStringList{QStringLiteral("fifo: whole level")} << QStringList();
        // 1048576 is 1024 * 1024, so exactly 1 MiB is still accepted. tr turns the zero bytes into
        // one long line of W, which is no row, hence status 1.
        QTest::newRow("1 MiB from a pipe is read")
            << "head -c 1048576 /dev/zero | tr '\\0' W | \"$0\" check -" << 1
            << QStringList{QStringLiteral("line 1 passed over: 1048576 characters")}
            << QStringList();
        // One byte past the limit gives status 2. A pipe has no size to ask for beforehand, so the
        // limit must be noticed while reading.
        QTest::newRow("a pipe past 1 MiB is refused")
            << "head -c 1048577 /dev/zero | tr '\\0' W | \"$0\" check -" << 2 << QStringList()
            << QStringList{QStringLiteral("standard input: 27: File too large"),
                           QStringLiteral("no level file over 1 MiB")};
        // /dev/null would read as an empty file with status 1; status 2 shows that the device is
        // turned away instead.
        QTest::newRow("a device on standard input is refused")
            << "\"$0\" check - < /dev/null" << 2 << QStringList()
            << QStringList{QStringLiteral("standard input: 22: Invalid argument"),
                           QStringLiteral("from files and pipes, not devices")};
        // The tool's status is passed on only if no picture was made. Were zero.png there, the
        // script would end with test's own 0 and the row would fail.
        QTest::newRow("a device by name is refused")
            << "\"$0\" render /dev/zero -o zero.png; s=$?; test -e zero.png || exit $s" << 2
            << QStringList() << QStringList{QStringLiteral("/dev/zero: 22: Invalid argument")};
        QTest::newRow("render - -o - draws what render draws to a file")
            << "\"$0\" render \"$1/complete.txt\" -o file.png && "
               "cat \"$1/complete.txt\" | \"$0\" render - -o - > piped.png && "
               "cmp file.png piped.png && echo same"
            << 0 << QStringList{QStringLiteral("same")} << QStringList();
        // script runs the command on a pseudo-terminal, and -e hands back its exit status. The
        // terminal carries stdout and stderr together, so the complaint is expected on out and err
        // stays empty.
        QTest::newRow("render -o - refuses a terminal")
            << "script -qec \"\\\"$0\\\" render \\\"$1/complete.txt\\\" -o -\" /dev/null" << 2
            << QStringList{QStringLiteral("-o -: standard output is a terminal")} << QStringList();
    }
    void inAShell()
    {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        // The fixture folder is handed over to serve as $1 in the scripts.
        const ShellRun run = runInShell(script, levels);
        // Standard output arrives as raw bytes and is decoded here; the error text is already a
        // QString.
        const QString said = QString::fromLocal8Bit(run.out);
        const QString &complained = run.err;
        QCOMPARE(run.exitCode, exitCode);
        for (const QString &words : out)
            QVERIFY2(said.contains(words), qPrintable(said));
        for (const QString &words : err)
            QVERIFY2(complained.contains(words), qPrintable(complained));
        // An empty list in the table is a demand for silence on that stream, not a check left out.
        if (out.isEmpty())
            QCOMPARE(said, QString());
        if (err.isEmpty())
            QCOMPARE(complained, QString());
        if (exitCode == 0)
            QCOMPARE(said.count(QLatin1Char('\n')), 1); // one line per file, or the one count
    }

    void commandLine_data()
    {
        // The test creates none of the files named in these rows, since the complaints expected
        // are about the arguments themselves.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("words"); // on stdout for 0, on stderr for 2

        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Usage: vorrin-level render LEVEL... -o OUT");
        // -h is obeyed after a command too, and check is then not held to its need for a LEVEL.
        QTest::newRow("help after a command")
            << QStringList{QStringLiteral("check"), QStringLiteral("-h")} << 0
            << QStringLiteral("Exit status:");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("vorrin-level " VORRIN_VERSION "\n");
        QTest::newRow("nothing") << QStringList{} << 2 << QStringLiteral("no command given");
        QTest::newRow("unknown command")
            << QStringList{QStringLiteral("draw")} << 2 << QStringLiteral("unknown command 'draw'");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("check"), QStringLiteral("--fast"), QStringLiteral("a")}
            << 2 << QStringLiteral("unknown option '--fast'");
        QTest::newRow("check without levels") << QStringList{QStringLiteral("check")} << 2
                                              << QStringLiteral("check needs at least one LEVEL");
        QTest::newRow("render without -o")
            << QStringList{QStringLiteral("render"), QStringLiteral("a.txt")} << 2
            << QStringLiteral("render needs -o OUT");
        // 17 is the first value past the upper end of the scale, 16.
        QTest::newRow("scale too large")
            << QStringList{QStringLiteral("render"),  QStringLiteral("a.txt"),
                           QStringLiteral("-o"),      QStringLiteral("a.png"),
                           QStringLiteral("--scale"), QStringLiteral("17")}
            << 2 << QStringLiteral("--scale '17'");
        // Also covers the form with an equals sign: the message quotes '1.5' alone, so option and
        // value were separated first.
        QTest::newRow("scale not a number")
            << QStringList{QStringLiteral("render"), QStringLiteral("a.txt"), QStringLiteral("-o"),
                           QStringLiteral("a.png"), QStringLiteral("--scale=1.5")}
            << 2 << QStringLiteral("--scale '1.5'");
        // The first '-' would use up the input and leave nothing for the second, so the pair is
        // refused.
        QTest::newRow("standard input twice")
            << QStringList{QStringLiteral("check"), QStringLiteral("-"), QStringLiteral("-")} << 2
            << QStringLiteral("'-' is given twice: standard input can be read only once");
        QTest::newRow("several levels to standard output")
            << QStringList{QStringLiteral("render"), QStringLiteral("a.txt"),
                           QStringLiteral("b.txt"), QStringLiteral("-o"), QStringLiteral("-")}
            << 2 << QStringLiteral("-o -: standard output takes the picture of one level only");
        // In a folder a picture is named after its level, and standard input offers no name to
        // build on.
        QTest::newRow("standard input into a folder")
            << QStringList{QStringLiteral("render"), QStringLiteral("-"), QStringLiteral("-o"),
                           QStringLiteral(".")}
            << 2 << QStringLiteral("standard input has no name to name its picture after");
        // With a single level out.png would be a fine target, but two pictures cannot share one
        // file.
        QTest::newRow("several levels, one file")
            << QStringList{QStringLiteral("render"), QStringLiteral("a.txt"),
                           QStringLiteral("b.txt"), QStringLiteral("-o"), QStringLiteral("out.png")}
            << 2 << QStringLiteral("-o 'out.png': several levels need an existing folder");
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, words);
        const LevelRun run = runLevelProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Success is read from stdout and refusal from stderr. The last check requires the other
        // stream to be empty, so help text never mixes with an error.
        const QString &said = exitCode == 0 ? run.out : run.err;
        QVERIFY2(said.contains(words), qPrintable(said));
        QCOMPARE((exitCode == 0 ? run.err : run.out), QString());
    }
};

QTEST_MAIN(LevelCheckTest)
#include "tst_levelcheck.moc"
