// cmake --install: both programs, the desktop entry, the icons, the metainfo, the man pages,
// the copyright file and the changelog in their standard places, the two validators
// content with them, and vorrin-level's man page telling the story its --help tells.

#include "runprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

static const QString metainfo
    = QStringLiteral("share/metainfo/io.github.vorrintarvo.VorrinTarvo.metainfo.xml");

class InstallTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir prefix;

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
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
        for (int size : {16, 32, 64, 128, 256})
            QTest::addRow("icon %d", size)
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/vorrin-tarvo.png").arg(size)
                << false;
        for (const char *page : {"vorrin-tarvo", "vorrin-level"})
            QTest::addRow("man page %s", page)
                << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page)) << false;
        QTest::newRow("copyright")
            << QStringLiteral("share/doc/vorrin-tarvo/copyright") << false;
        QTest::newRow("changelog")
            << QStringLiteral("share/doc/vorrin-tarvo/changelog.gz") << false;
    }

    void filesAreInPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(QDir(prefix.path()).filePath(path));
        QVERIFY2(file.isFile() || !path.startsWith(QStringLiteral("share/man/")),
                 "the man pages are built only where scdoc is installed (./test.sh installs it)");
        QVERIFY2(file.isFile(), qPrintable(path));
        QCOMPARE(file.isExecutable(), executable);
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("/(\\d+)x\\1/")).match(path);
        if (size.hasMatch()) {
            const int side = size.captured(1).toInt();
            QCOMPARE(QImage(file.filePath()).size(), QSize(side, side));
        }
    }

    void installedToolRuns()
    {
        QString output;
        QVERIFY(runProgram(QDir(prefix.path()).filePath(QStringLiteral("bin/vorrin-level")),
                    {QStringLiteral("--version")}, &output));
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
        QVERIFY(runProgram(QStringLiteral("gzip"),
                           {QStringLiteral("-dc"),
                            installed.filePath(QStringLiteral("share/man/man1/vorrin-level.1.gz"))},
                           &page));
        page.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]|\\\\&"))); // roff's font changes

        const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][\\w-]*"));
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
            const QStringList lines = page.section(QStringLiteral(".SH ") + section, 1, 1)
                                          .section(QStringLiteral(".SH "), 0, 0)
                                          .split(QLatin1Char('\n'));
            QStringList found;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                if (lines[i + 1].startsWith(QStringLiteral(".RS")))
                    found.append(lines[i]);
            }
            return found;
        };
        QStringList pageCommands;
        for (const QString &heading : headings(QStringLiteral("COMMANDS")))
            pageCommands.append(heading.section(QLatin1Char(' '), 0, 0));
        QStringList pageOptions;
        for (const QString &heading : headings(QStringLiteral("OPTIONS")))
            for (const auto &match : option.globalMatch(heading))
                pageOptions.append(match.captured());

        for (QStringList *words : {&helpCommands, &helpOptions, &pageCommands, &pageOptions}) {
            words->sort();
            words->removeDuplicates();
        }
        QVERIFY(helpCommands.contains(QStringLiteral("render")));
        QVERIFY(helpOptions.contains(QStringLiteral("--scale")));
        QCOMPARE(pageCommands, helpCommands);
        QCOMPARE(pageOptions, helpOptions);
    }

    void desktopEntryOpensALevel()
    {
        QFile entry(QDir(prefix.path())
                        .filePath(QStringLiteral("share/applications/vorrin-tarvo.desktop")));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.contains("\nExec=vorrin-tarvo %f\n"));
        QVERIFY(text.contains("\nIcon=vorrin-tarvo\n"));
    }

    void desktopEntryValidates()
    {
        const QString validator
            = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
        QString output;
        QVERIFY(runProgram(validator,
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
        // --no-net: the test must pass offline.
        QVERIFY(runProgram(validator,
                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                     QDir(prefix.path()).filePath(metainfo)}));
    }
};

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
