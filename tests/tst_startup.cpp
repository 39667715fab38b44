// The editor window: its layout, the window-load sequence with the command line, Clear and
// the exit question.

#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "model/nibtable.h"
#include "platformfailure.h"
#include "scripteddesktop.h"
#include "showntext.h"

#ifndef Q_OS_WIN
#include "deadvolume.h"
#include "inchild.h"
#endif

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorrin;

// Each test builds a Form1 from a desktop double and a command-line string, then reads the
// window's state, widgets and level rows directly. The constructor does the window-load work, so
// most checks follow it without showing the window. The temporary folder holds the level files and
// is handed to the settings setup. The stored last-edited path and Module1::ChosenFile outlive a
// window, so both are reset before each test. Most tests with several inputs take their rows from
// the matching _data function.
class StartupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    static QString native(const QString &path) { return QDir::toNativeSeparators(path); }

    // Writes the bytes under the given name in the shared folder, replacing an earlier file of
    // that name, and returns its path. A failed write ends the whole run, since a test without its
    // input would report a misleading difference.
    QString levelFile(const QByteArray &bytes, const QString &name = QStringLiteral("start.txt"))
    {
        const QString path = folder.filePath(name);
        if (!writeFileBytes(path, bytes))
            qFatal("cannot write a fixture");
        return path;
    }

    // Starts from the walled level and changes rows 1 and 7 only. Both lie in the first ten rows,
    // so the partial-file test still sees them after cutting the level there. Each replacement
    // must stay 20 characters wide, as the rows of a level are.
    static QList<QByteArray> sampleRows()
    {
        QList<QByteArray> rows = walledRows();
        rows[1] = "WLO               PW";
        rows[7] = "W  GGGG        ZZ  W";
        return rows;
    }

private slots:
    void initTestCase() { useTemporarySettings(folder); }
    // Qt Test calls this before each test function and again before each data row. Without it a
    // path stored by one window would break startWithoutArguments, which expects both values to be
    // empty.
    void init()
    {
        forgetSettings();
        Module1::ChosenFile.clear();
    }

    void windowSizeTitleAndButtons()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // size() leaves out the window frame, so the numbers do not depend on the platform's
        // decorations.
        QCOMPARE(form.size(), QSize(791, 505));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vorrin Tarvo"));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // The row tag only labels a result; the first column is the object name looked up. Places are
    // in the parent's coordinates. Image1 and Shape2 share one rectangle: 20 by 15 cells of 32
    // pixels make 640 by 480.
    void layoutMatchesTheWindowTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("cmdtestlevel") << "cmdtestlevel" << QRect(656, 392, 129, 25);
        QTest::newRow("cmdUndo") << "cmdUndo" << QRect(720, 232, 65, 25);
        QTest::newRow("cmdFillBlanks") << "cmdFillBlanks" << QRect(656, 232, 65, 25);
        QTest::newRow("cmdclear") << "cmdclear" << QRect(656, 272, 129, 25);
        QTest::newRow("cmdLoad") << "cmdLoad" << QRect(656, 312, 129, 25);
        QTest::newRow("Savemap") << "Savemap" << QRect(656, 352, 129, 25);
        QTest::newRow("Line1") << "Line1" << QRect(656, 264, 129, 1);
        QTest::newRow("Line4") << "Line4" << QRect(656, 384, 129, 1);
        QTest::newRow("Image1") << "Image1" << QRect(8, 16, 640, 480);
        QTest::newRow("lblUvo") << "lblUvo" << QRect(8, 48, 641, 25);
        QTest::newRow("imgsel") << "imgsel" << QRect(703, 175, 32, 32);
        QTest::newRow("Image17") << "Image17" << QRect(696, 432, 60, 63);
        QTest::newRow("Shape1") << "Shape1" << QRect(695, 166, 49, 49);
        QTest::newRow("Shape2") << "Shape2" << QRect(8, 16, 640, 480);
        QTest::newRow("Image2 L") << "Image2" << QRect(656, 16, 32, 32);
        QTest::newRow("Image5 D") << "Image5" << QRect(656, 112, 32, 32);
        QTest::newRow("Image9 E") << "Image9" << QRect(720, 112, 32, 32);
        QTest::newRow("Image10 S") << "Image10" << QRect(688, 16, 32, 32);
        // This one is 31 pixels high where its neighbours have 32, and the comparison is exact.
        QTest::newRow("Image15 M") << "Image15" << QRect(752, 48, 32, 31);
        QTest::newRow("Image16 blank") << "Image16" << QRect(752, 80, 32, 32);
    }
    void layoutMatchesTheWindowTable()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // The lookup goes by object name, so renaming a widget breaks its row. A missing one gives
        // null, and the check below returns before it is used.
        auto *control = form.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), place);
    }

    void focusOrderAndButtons()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        // Until the window is active there may be no focus widget, and the next line would go
        // through a null pointer.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 5; ++i) {
            // The key goes to whichever widget has the focus now, since each Tab moves it. Five
            // Tabs add five names to the first, and the last must be the starting button again.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // Undo Fill is disabled at first, so Tab passes it by.
        QCOMPARE(order,
                 QStringList({"Savemap", "cmdLoad", "cmdclear", "cmdFillBlanks", "cmdtestlevel",
                              "Savemap"}));
        for (auto *button : form.findChildren<QPushButton *>()) {
            QVERIFY(!button->isDefault());
            QCOMPARE(button->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(button->font().pointSizeF(), 8.25);
        }
    }

    // An empty command line means no file: the level is the walled one, start-up counts as done,
    // and nothing is stored as last edited.
    void startWithoutArguments()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QCOMPARE(rowsOf(form.level()), walledRows());
        QCOMPARE(form.state().selectedNib, ' ');
        QVERIFY(!form.state().levelChanged);
        QVERIFY(form.state().startupDone);
        QVERIFY(!form.cmdUndo->isEnabled());
        QVERIFY(form.lblUvo->isHidden());
        QVERIFY(!form.tmrEE->isActive());
        QCOMPARE(form.tmrEE->interval(), 400);
        QCOMPARE(readLastEdited(), QString());
        QVERIFY(Module1::ChosenFile.isEmpty());
    }

    // clang-format off
    void commandLineQuotes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("plain") << "" << "";
        QTest::newRow("both quotes") << "\"" << "\"";
        QTest::newRow("leading quote only") << "\"" << "";
        QTest::newRow("trailing quote only") << "" << "\"";
    }
    // clang-format on
    void commandLineQuotes()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // The name has a space, as a path that needs quoting would. Each row must lead to this
        // same path, even when only one of the two quotes is there.
        const QString path = levelFile(levelFileText(sampleRows()), QStringLiteral("my level.txt"));
        ScriptedDesktop desktop;
        Form1 form(desktop, before + path + after);
        QCOMPARE(rowsOf(form.level()), sampleRows());
        // The window does not wait for the setting: it lands as soon as the store answers.
        QTRY_COMPARE(readLastEdited(), path);
        QVERIFY(form.state().startupDone);
        QVERIFY(!form.state().levelChanged);
        QVERIFY(form.lblUvo->isHidden());
        QVERIFY(Module1::ChosenFile.isEmpty()); // the start-up read does not choose a file
    }

    // The file holds rows 0 to 9 only. Rows 10 to 14 must come from the walled level, so that
    // level has to be in place before the file is read over it.
    void partialFileIsReadOverTheWalledLevel()
    {
        QList<QByteArray> expected = sampleRows();
        ScriptedDesktop desktop;
        Form1 form(desktop, levelFile(levelFileText(expected.mid(0, 10))));
        QCOMPARE(rowsOf(form.level()), expected.mid(0, 10) + walledRows().mid(10));
    }

    void failedStartReadWaitsInTheHiddenLabel_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("expectedLabel");
        // Builds the label's whole text, the failure followed by the path, in the form the window
        // is expected to use.
        const auto failed = [](const QString &failure, const QString &path) {
            return failure + QStringLiteral(": ") + path;
        };
        const QString missing = native(folder.filePath(QStringLiteral("gone.txt")));
        QTest::newRow("missing file")
            << missing << failed(failureText(Fault::MissingFile), missing);
        // Two quotes with nothing between them are not reduced to an empty path, which would mean
        // a start without a file. They are looked up as a name, and that fails.
        const QString quotes = QStringLiteral("\"\"");
        QTest::newRow("two quotes alone are the path")
            << quotes << failed(missingFileText(quotes), quotes);
        QTest::newRow("a folder") << native(folder.path())
                                  << failed(failureText(Fault::Folder), native(folder.path()));
        // Paths that read as markup are shown as the characters they hold.
        for (const char *name : {"<b>x.txt", "<font color=red size=7>elsewhere<!--real.txt",
                                 "a &amp; b &lt;c&gt;.txt", "x > y & z.txt"}) {
            const QString path = native(folder.filePath(QLatin1String(name)));
            QTest::newRow(name) << path << failed(missingFileText(QLatin1String(name)), path);
        }
    }
    void failedStartReadWaitsInTheHiddenLabel()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, expectedLabel);
        // Stores a value beforehand, so that a failed start which overwrote or cleared the setting
        // would show in the comparison below.
        writeLastEdited(QStringLiteral("kept.txt"));
        ScriptedDesktop desktop;
        Form1 form(desktop, commandLine);
        QCOMPARE(rowsOf(form.level()), walledRows());
        // text() returns the string as it was set, whatever it contains, so the next line also
        // compares what the label shows.
        QCOMPARE(form.lblUvo->text(), expectedLabel);
        QCOMPARE(shownText(form.lblUvo), expectedLabel);
        QCOMPARE(form.lblUvo->font().pointSizeF(), 7.0);
        QVERIFY(form.lblUvo->isHidden());
        // This flag stays false after a failed read, and clearRetriesAFailedStartRead relies on
        // that: the next Clear tries the file again.
        QVERIFY(!form.state().startupDone);
        QCOMPARE(readLastEdited(), QStringLiteral("kept.txt"));
        QVERIFY(desktop.boxes.isEmpty());
    }

    // The settings file linked into a volume that stopped answering: the window still opens
    // on the command line's level, within a second or so, and the setting is not kept.
    void settingsOnADeadVolumeDoNotHoldTheWindow()
    {
#ifdef Q_OS_WIN
        QSKIP("no FUSE volume to lose on Windows");
#else
        ChildBesideADeadVolume child; // ends after the volume, which sets it free
        DeadVolume volume(DeadVolume::Kind::Silent);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString path = levelFile(levelFileText(sampleRows()));
        const QByteArray settings = QFile::encodeName(settingsFileName());
        // symlink fails if the name already exists, so no settings file may be left when this line
        // runs.
        QCOMPARE(::symlink(QFile::encodeName(volume.path() + QStringLiteral("/TarvoVorrin.conf"))
                               .constData(),
                           settings.constData()),
                 0);
        // The window opens in a child with a limit of 10 seconds, so a blocked settings call
        // cannot hang the test itself. The level comes back as joined rows, since the report is
        // plain bytes.
        const ChildResult opened = child.run(10, [&path](QByteArray &report) {
            ScriptedDesktop desktop;
            Form1 form(desktop, path);
            report = rowsOf(form.level()).join('\n');
            return 0;
        });
        ::unlink(settings.constData());
        // Checked only after the link is removed: a failing check returns at once, and the link
        // would then stay for the tests that follow.
        QVERIFY2(opened.status == 0, "the window was still not there after 10 s");
        QCOMPARE(opened.report, sampleRows().join('\n'));
#endif
    }

    void clearRetriesAFailedStartRead()
    {
        const QString path = folder.filePath(QStringLiteral("later.txt"));
        // Makes sure that the first read fails; the result is ignored because the file may not
        // exist.
        QFile::remove(path);
        ScriptedDesktop desktop;
        Form1 form(desktop, path);
        QVERIFY(!form.state().startupDone);
        QVERIFY(writeFileBytes(path, levelFileText(sampleRows())));
        // Start-up is not done yet, so this click reads the command line's file, which now exists,
        // instead of emptying the level.
        form.cmdclear->click();
        QCOMPARE(rowsOf(form.level()), sampleRows());
        QVERIFY(form.state().startupDone);
        QTRY_COMPARE(readLastEdited(), path);
        // Once started, Clear gives the empty walled level.
        form.cmdclear->click();
        QCOMPARE(rowsOf(form.level()), walledRows());
    }
};

// Widgets need a QApplication, which this macro creates. The moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
