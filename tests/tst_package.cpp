// cpack -G DEB: a Debian package with both programs and their files, depending on the Qt
// libraries it links, that apt-get would install.

#include "runprogram.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// cpack builds the build tree's preinstall target from the folder it runs in.
static bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    return runProgram(program, arguments, output, QStringLiteral(BUILD_DIR));
}

class PackageTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir folder;
    QString package;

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
              "./usr/share/metainfo/io.github.vorrintarvo.VorrinTarvo.metainfo.xml",
              "./usr/share/icons/hicolor/16x16/apps/vorrin-tarvo.png",
              "./usr/share/icons/hicolor/256x256/apps/vorrin-tarvo.png"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void holdsTheInstalledFiles()
    {
        QFETCH(QString, path);
        QString contents;
        QVERIFY(
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package}, &contents));
        QVERIFY2(contents.contains(QLatin1Char(' ') + path + QLatin1Char('\n')),
                 qPrintable(contents));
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
