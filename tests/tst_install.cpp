// cmake --install: both programs, the desktop entry, the icons and the metainfo in their
// standard places, and the two validators content with them.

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
    }

    void filesAreInPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(QDir(prefix.path()).filePath(path));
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
