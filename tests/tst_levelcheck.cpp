// vorrin-level check and the tool's command line: exit statuses and the words of the report.

#include "levelprogram.h"

#include <QTemporaryDir>

using namespace vorrin;

static const QString levels = QStringLiteral(FIXTURES "/level/");

class LevelCheckTest : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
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
        QTest::newRow("line-feed ends")
            << QStringLiteral("lf-ends.txt") << 1
            << QStringList{QStringLiteral("0 of 15 rows filled"),
                           QStringLiteral("line 1 passed over: 315 characters"),
                           QStringLiteral("line feed alone"),
                           QStringLiteral("whole file as one line")};
        QTest::newRow("one line ending in a line feed alone")
            << QStringLiteral("lone-line-feed.txt") << 1
            << QStringList{QStringLiteral("13 of 15 rows filled"),
                           QStringLiteral("line 8 passed over: 41 characters"),
                           QStringLiteral("1 lone line feed in the file")};
        QTest::newRow("byte-order mark")
            << QStringLiteral("byte-order-mark.txt") << 1
            << QStringList{QStringLiteral("14 of 15 rows filled"),
                           QStringLiteral("line 1 passed over: 23 characters"),
                           QStringLiteral("byte-order mark")};
        QTest::newRow("unknown codes")
            << QStringLiteral("unknown-codes.txt") << 1
            << QStringList{QStringLiteral("2 codes outside the nib table"),
                           QStringLiteral("row 3, column 3 (line 3): \"w\" is not a nib code"),
                           QStringLiteral("\"W\"?"),
                           QStringLiteral("row 7, column 19 (line 7): \"7\" is not a nib code")};
        QTest::newRow("empty file") << QStringLiteral("empty.txt") << 1
                                    << QStringList{QStringLiteral("the file is empty"),
                                                   QStringLiteral("the editor changes nothing")};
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
        const QString &report = exitCode == 2 ? run.err : run.out;
        for (const QString &word : words)
            QVERIFY2(report.contains(word), qPrintable(report));
        QCOMPARE((exitCode == 2 ? run.out : run.err), QString());
    }

    void worstFileDecidesTheStatus()
    {
        const QString whole = levels + QStringLiteral("complete.txt");
        QCOMPARE(runLevelProgram({QStringLiteral("check"), whole, whole}).exitCode, 0);
        const QString tenRows = levels + QStringLiteral("ten-rows.txt");
        QCOMPARE(runLevelProgram({QStringLiteral("check"), whole, tenRows}).exitCode, 1);
        const LevelRun run = runLevelProgram(
            {QStringLiteral("check"), levels + QStringLiteral("missing.txt"), whole});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.contains(QStringLiteral("complete.txt: whole level")));
    }

    void passedOverLinesAreCappedAndCounted()
    {
        // Many short lines before the rows: the report stays short and says how many more.
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("noisy.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i)
            file.write("note\r\n");
        file.close();
        const LevelRun run = runLevelProgram({QStringLiteral("check"), file.fileName()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.count(QStringLiteral("passed over: 4 characters")), 20);
        QVERIFY2(run.out.contains(QStringLiteral("and 980 more lines passed over")),
                 qPrintable(run.out));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("words"); // on stdout for 0, on stderr for 2

        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Usage: vorrin-level render LEVEL... -o OUT");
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
        QTest::newRow("scale too large")
            << QStringList{QStringLiteral("render"),  QStringLiteral("a.txt"),
                           QStringLiteral("-o"),      QStringLiteral("a.png"),
                           QStringLiteral("--scale"), QStringLiteral("17")}
            << 2 << QStringLiteral("--scale '17'");
        QTest::newRow("scale not a number")
            << QStringList{QStringLiteral("render"), QStringLiteral("a.txt"), QStringLiteral("-o"),
                           QStringLiteral("a.png"), QStringLiteral("--scale=1.5")}
            << 2 << QStringLiteral("--scale '1.5'");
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
        const QString &said = exitCode == 0 ? run.out : run.err;
        QVERIFY2(said.contains(words), qPrintable(said));
        QCOMPARE((exitCode == 0 ? run.err : run.out), QString());
    }
};

QTEST_MAIN(LevelCheckTest)
#include "tst_levelcheck.moc"
