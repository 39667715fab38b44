// cpack -G DEB: a Debian package with both programs and their files, depending on the Qt
// libraries it links, that apt-get would install, that lintian finds no fault in, whose
// programs are hardened as Debian's own, and whose removal takes the font cache its
// installation made. A build without the man pages or the Windows game launcher makes none.

#include "filebytes.h"
#include "runprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// cpack builds the build tree's preinstall target from the folder it runs in.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    return runProgram(program, arguments, output, QStringLiteral(BUILD_DIR));
}

} // namespace

class PackageTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir folder;
    QString package;
    QString contents; // dpkg-deb's listing of the package, read once
    QString control;  // the folder its control files are unpacked into
    QString lintianReport;

    QString field(const QString &name)
    {
        QString value;
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, name}, &value);
        return value.trimmed();
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is not installed: not a Debian system");
        QVERIFY(folder.isValid());
        QVERIFY(run(QStringLiteral(CPACK_COMMAND),
                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                     QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                     folder.path()}));
        const QStringList built
            = QDir(folder.path())
                  .entryList({QStringLiteral("vorrin-tarvo_" VORRIN_VERSION "_*.deb")},
                             QDir::Files);
        QCOMPARE(built.size(), 1);
        package = QDir(folder.path()).filePath(built.first());
        QVERIFY(
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package}, &contents));
        control = folder.filePath(QStringLiteral("control"));
        QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), package, control}));
    }

    void namesItselfAndItsVersion()
    {
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("vorrin-tarvo"));
        QCOMPARE(field(QStringLiteral("Version")), QStringLiteral(VORRIN_VERSION));
    }

    void dependsOnTheQtLibraries()
    {
        const QString depends = field(QStringLiteral("Depends"));
        for (const char *library : {"libqt6core6", "libqt6gui6", "libqt6widgets6"})
            QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    }

    void holdsTheInstalledFiles_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"./usr/bin/vorrin-tarvo", "./usr/bin/vorrin-level",
              "./usr/share/applications/vorrin-tarvo.desktop",
              "./usr/share/metainfo/io.github.vorrintarvo.vorrin_tarvo.metainfo.xml",
              "./usr/share/icons/hicolor/16x16/apps/vorrin-tarvo.png",
              "./usr/share/icons/hicolor/48x48/apps/vorrin-tarvo.png",
              "./usr/share/icons/hicolor/256x256/apps/vorrin-tarvo.png",
              "./usr/share/icons/hicolor/scalable/apps/vorrin-tarvo.svg",
              "./usr/share/bash-completion/completions/vorrin-level",
              "./usr/share/man/man1/vorrin-tarvo.1.gz", "./usr/share/man/man1/vorrin-level.1.gz",
              "./usr/libexec/vorrin-tarvo/vorrin-gamelauncher.exe",
              "./usr/share/doc/vorrin-tarvo/copyright",
              "./usr/share/doc/vorrin-tarvo/changelog.gz"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void holdsTheInstalledFiles()
    {
        QFETCH(QString, path);
        QVERIFY2(contents.contains(QLatin1Char(' ') + path + QLatin1Char('\n')),
                 qPrintable(contents));
    }

    // Where the configure step found no scdoc or no cross compiler, cpack refuses at once,
    // before it builds anything, and names the Debian packages that bring what is missing.
    void refusesAPackageWithoutItsManPagesOrLauncher()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString config = scratch.filePath(QStringLiteral("CPackConfig.cmake"));
        QVERIFY(writeFileBytes(config,
                               "include(\"" BUILD_DIR "/CPackConfig.cmake\")\n"
                               "set(CPACK_VORRIN_LACKS \"no man pages;no Windows game launcher\")\n"
                               "set(CPACK_VORRIN_INSTALL \"scdoc;g++-mingw-w64-x86-64-posix\")\n"));
        QProcess cpack;
        cpack.setWorkingDirectory(QStringLiteral(BUILD_DIR));
        cpack.setProcessChannelMode(QProcess::MergedChannels);
        cpack.start(QStringLiteral(CPACK_COMMAND),
                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                     config, QStringLiteral("-B"), scratch.path()});
        QVERIFY(cpack.waitForFinished());
        const QString said = QString::fromLocal8Bit(cpack.readAll()).simplified();
        QVERIFY2(cpack.exitStatus() == QProcess::NormalExit && cpack.exitCode() != 0,
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("no man pages and no Windows game launcher")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("apt-get install scdoc g++-mingw-w64-x86-64-posix")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("preinstall")), qPrintable(said));
        QCOMPARE(QDir(scratch.path()).entryList({QStringLiteral("*.deb")}, QDir::Files),
                 QStringList());
    }

    // Removing or purging the package has fontconfig forget the cache its postinst made of the
    // fonts' folder, which is gone by then, and keep every other folder's. Shown with a
    // fontconfig of the test's own (FONTCONFIG_FILE), whose cache folder holds the cache of a
    // font folder that is still there and of one since removed.
    void removalForgetsTheFontCache_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("remove") << QStringLiteral("remove");
        QTest::newRow("purge") << QStringLiteral("purge");
    }

    void removalForgetsTheFontCache()
    {
        QFETCH(QString, action);
        if (QStandardPaths::findExecutable(QStringLiteral("fc-cache")).isEmpty())
            QSKIP("fc-cache is not installed (Debian package fontconfig)");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir here(scratch.path());
        for (const char *name : {"cache", "kept", "gone"})
            QVERIFY(here.mkdir(QLatin1String(name)));
        const QString configuration = here.filePath(QStringLiteral("fonts.conf"));
        QVERIFY(writeFileBytes(configuration,
                               "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                   + QFile::encodeName(here.filePath(QStringLiteral("cache")))
                                   + "</cachedir></fontconfig>\n"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
        const auto runWithFonts = [&](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            process.start(program, arguments);
            return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
                && process.exitCode() == 0;
        };
        const auto caches = [&] {
            return QDir(here.filePath(QStringLiteral("cache")))
                .entryList({QStringLiteral("*.cache-*")}, QDir::Files);
        };
        QVERIFY(runWithFonts(QStringLiteral("fc-cache"), {here.filePath(QStringLiteral("kept"))}));
        const QStringList kept = caches();
        QCOMPARE(kept.size(), 1);
        QVERIFY(runWithFonts(QStringLiteral("fc-cache"), {here.filePath(QStringLiteral("gone"))}));
        QCOMPARE(caches().size(), 2);
        QVERIFY(here.rmdir(QStringLiteral("gone")));

        QVERIFY(runWithFonts(QDir(control).filePath(QStringLiteral("postrm")), {action}));
        QCOMPARE(caches(), kept);
    }

    void isAnEditorNotAGame()
    {
        QCOMPARE(field(QStringLiteral("Section")), QStringLiteral("editors"));
    }

    // One lintian run, with the informational tags, for the checks below.
    void lintianRuns()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed (./test.sh installs it)");
        QVERIFY(run(QStringLiteral("lintian"),
                    {QStringLiteral("--display-info"), QStringLiteral("--fail-on"),
                     QStringLiteral("none"), package},
                    &lintianReport));
    }

    void lintianFindsNoErrorOrWarning()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed (./test.sh installs it)");
        // The maintainer's placeholder address, which a packager replaces, is the one
        // complaint allowed (in the control file and in the changelog).
        const QRegularExpression fault(QStringLiteral("^[EW]: vorrin-tarvo: ([\\w-]+)"),
                                       QRegularExpression::MultilineOption);
        QStringList faults;
        for (const auto &match : fault.globalMatch(lintianReport)) {
            const QString tag = match.captured(1);
            if (tag != QStringLiteral("bogus-mail-host")
                && tag != QStringLiteral("bogus-mail-host-in-debian-changelog"))
                faults.append(tag);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(lintianReport));
    }

    void lintianFindsNoHardeningGap()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed (./test.sh installs it)");
        // A Debug or sanitizer build is not fortified, so only there may a fortify tag show.
        QStringList gaps;
        const QRegularExpression gap(QStringLiteral("^\\w: [^:]+: (hardening-no-[\\w-]+)"),
                                     QRegularExpression::MultilineOption);
        for (const auto &match : gap.globalMatch(lintianReport))
            if (VORRIN_FORTIFIED
                || match.captured(1) != QStringLiteral("hardening-no-fortify-functions"))
                gaps.append(match.captured(1));
        QVERIFY2(gaps.isEmpty(), qPrintable(lintianReport));
    }

    void programsAreHardened_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("readelfOption");
        QTest::addColumn<QString>("pattern");
        for (const char *name : {"vorrin-tarvo", "vorrin-level"}) {
            const QString program = QString::fromLatin1(name);
            QTest::addRow("%s: position-independent executable", name)
                << program << QStringLiteral("--dynamic")
                << QStringLiteral("\\(FLAGS_1\\).*\\bPIE\\b");
            QTest::addRow("%s: relocations read-only after start", name)
                << program << QStringLiteral("--program-headers") << QStringLiteral("GNU_RELRO");
            QTest::addRow("%s: bound at start", name)
                << program << QStringLiteral("--dynamic")
                << QStringLiteral("\\(FLAGS\\)\\s+BIND_NOW|\\(FLAGS_1\\).*\\bNOW\\b");
            QTest::addRow("%s: stack protector", name) << program << QStringLiteral("--dyn-syms")
                                                       << QStringLiteral("\\b__stack_chk_fail\\b");
        }
    }

    void programsAreHardened()
    {
        QFETCH(QString, program);
        QFETCH(QString, readelfOption);
        QFETCH(QString, pattern);
        if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
            QSKIP("readelf is not installed (Debian package binutils)");
        const QString unpacked = folder.filePath(QStringLiteral("unpacked"));
        if (!QDir(unpacked).exists())
            QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, unpacked}));
        QString said;
        QVERIFY(run(QStringLiteral("readelf"),
                    {QStringLiteral("--wide"), readelfOption,
                     QDir(unpacked).filePath(QStringLiteral("usr/bin/") + program)},
                    &said));
        QVERIFY2(said.contains(QRegularExpression(pattern)), qPrintable(said));
    }

    // The programs call nothing that glibc can fortify (see the lintian overrides), so the
    // flags are checked on this test program, which the same build compiles with them: the
    // copy of its own path, of a length known only at run time, must be the checked memcpy.
    void buildFortifiesCheckableCalls()
    {
        if (!VORRIN_FORTIFIED)
            QSKIP("a Debug or sanitizer build is not fortified");
        if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
            QSKIP("readelf is not installed (Debian package binutils)");
        const QByteArray path = QFile::encodeName(QCoreApplication::applicationFilePath());
        char self[4096] = {};
        QVERIFY(path.size() < qsizetype(sizeof self));
        std::memcpy(self, path.constData(), size_t(path.size()));
        QString said;
        QVERIFY(
            run(QStringLiteral("readelf"),
                {QStringLiteral("--wide"), QStringLiteral("--dyn-syms"), QFile::decodeName(self)},
                &said));
        QVERIFY2(said.contains(QStringLiteral("__memcpy_chk")), qPrintable(said));
    }

    void aptWouldInstallIt()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty())
            QSKIP("apt-get is not installed");
        // A simulation resolves the dependencies from what is known locally and changes nothing.
        QString output;
        QVERIFY(run(QStringLiteral("apt-get"),
                    {QStringLiteral("--simulate"), QStringLiteral("--reinstall"),
                     QStringLiteral("install"), package},
                    &output));
        QVERIFY2(output.contains(QStringLiteral("Inst vorrin-tarvo")), qPrintable(output));
    }
};

QTEST_MAIN(PackageTest)
#include "tst_package.moc"
