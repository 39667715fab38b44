// Save, Load and Test Level, driven through a scripted desktop against real files.

#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "files/gamestart.h"
#include "model/nibtable.h"
#include "platformfailure.h"
#include "platformfixture.h"
#include "scripteddesktop.h"
#ifndef Q_OS_WIN
#include "inchild.h"

#include <sys/stat.h>
#endif

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace vorrin;

namespace {

const auto title = QStringLiteral("Vorrin Tarvo");
// The message boxes are compared as whole texts, so a change of wording in the editor, down to the
// double spaces between sentences, has to be made here as well.
const auto saveAdvice = QStringLiteral(
    "File not saved.  Check that the file you specified doesn't already exist, or that if it "
    "does, it isn't already open or is read-only.  A full path must be specified, for "
    "example C:\\LVL.TXT");
// Windows runs the game itself; elsewhere Wine runs it.
const auto gameAdvice = onWindows
    ? QStringLiteral("Level saved, but the game could not be started.  Check that vorrin2.exe "
                     "is in this program's folder or on the PATH.")
    : QStringLiteral("Level saved, but the game could not be started.  Check that vorrin2.exe "
                     "is in this program's folder or on the PATH, and that Wine is installed to "
                     "run it.");
const auto loadAdvice = QStringLiteral(
    "File not loaded.  Check that the file exists and is of the correct size and length.  "
    "A full path must be specified, for example C:\\LVL.TXT");
const auto loadQuestionText
    = QStringLiteral("Are you sure you want to load a file without saving this level?");

// The box for a failed command: the failure's own text, an empty line, then the advice. Title and
// icon keep the defaults of `Message`, unlike in `informationBox`.
Message failureBox(const QString &failure, const QString &advice)
{
    return {.text = failure + QStringLiteral("\r\n\r\n") + advice};
}

Message informationBox(const QString &text)
{
    return {.title = title, .text = text, .icon = Message::Icon::Information};
}

// On Linux, the failure of a game start that found no game, looked for beside the editor in
// `editorFolder` and on the PATH; and of one that found the Windows game `game` and no Wine.
QString missingGame(const QString &editorFolder)
{
    // Goes into `failureBox` as its first part. The folder is passed in because each test makes
    // its own, or passes "@" to be replaced later.
    return QStringLiteral("2: vorrin2.exe is neither in ") + editorFolder
        + QStringLiteral(" (this program's folder) nor on the PATH: put it there, or set "
                         "VORRIN_GAME to another program");
}

QString missingWine(const QString &game)
{
    return QStringLiteral("2: Wine, which runs the Windows program ") + game
        + QStringLiteral(", is not on the PATH: install it (apt install wine)");
}

} // namespace

// Starts the game for real, as the window does, from an editor folder of the test's own.
class RealStartDesktop : public ScriptedDesktop
{
public:
    // Has to be set before Test Level is clicked: `StartGame` gets it as the folder to look in for
    // the game.
    QString editorFolder;

    std::optional<Failure> startGame(const QString &levelPath) override
    {
        // Called for its record of the start; the answer it returns is dropped, and the real start
        // below decides whether the command failed.
        ScriptedDesktop::startGame(levelPath);
        return StartGame(levelPath, editorFolder);
    }
};

// Clicks the form's buttons while a scripted desktop answers the choosers and questions and
// records the boxes and game starts. Each test queues its answers first, clicks, then compares
// that record, the files on disk, the grid and `levelChanged`. The chosen file name lives in
// `Module1`, shared by all forms, and the files in one temporary folder, so `init` empties both
// before each test. `testLevelFrom` swaps the recorded game start for a real one.
class CommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
#ifdef Q_OS_WIN
    // The build's name for it, made full while the current folder is still the build's.
    QString standin = QFileInfo(QStringLiteral(STANDIN)).absoluteFilePath();
#endif

    // As the chooser gives it: in the system's own separators.
    QString path(const QString &name) const
    {
        // The same string serves as the chooser's answer and as the path expected in boxes and
        // game starts, so its separators must be the system's from the outset.
        return QDir::toNativeSeparators(folder.filePath(name));
    }

    // Paints a point into cell 21 with the left button, as a designer would.
    static void paintPoint(Form1 &form, int cell = 21)
    {
        // Selecting in the palette comes first, as the click on the grid paints whatever is
        // selected. Cell 21 is row 1, column 1, with 20 cells to a row (21 = 1 * 20 + 1): the
        // first cell inside the wall.
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(cell));
    }

    static QList<QByteArray> paintedRows()
    {
        // The grid as `paintPoint` leaves it with its default cell; a call with another cell needs
        // other expected rows.
        QList<QByteArray> rows = walledRows();
        rows[1][1] = 'P';
        return rows;
    }

    // Copies of what the callers check, as the desktop and the form end with `testLevelFrom`.
    struct TestLevelRun {
        QList<Message> boxes;
        bool levelChanged;
    };
    // Test Level of a painted level into `level`, the game started for real from the editor
    // folder `editorFolder`, with only its folder path/ on the PATH.
    static TestLevelRun testLevelFrom(const QString &editorFolder, const QString &level)
    {
        // PATH belongs to the whole process, so it is put back as soon as the click returns.
        // Replacing it keeps a Wine or a game installed on this machine from being found.
        const QByteArray originalPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(QDir(editorFolder).filePath(QStringLiteral("path"))));
        RealStartDesktop desktop;
        desktop.editorFolder = editorFolder;
        Form1 form(desktop, QString());
        // A changed level makes Test Level open the chooser, which then answers with `level`.
        paintPoint(form);
        desktop.chooserResults = {level};
        form.cmdtestlevel->click();
        qputenv("PATH", originalPath);
        return {desktop.boxes, form.state().levelChanged};
    }

private slots:
    void initTestCase()
    {
        // Runs once, before any test builds a form, so that the tests work on settings of their
        // own and not on the user's.
        useTemporarySettings(folder);
    }
    void init()
    {
        // Runs before each test and each data row. A name left over from an earlier Save would
        // make Test Level rewrite that file where the test expects it to find none.
        Module1::ChosenFile.clear();
        Module1::DialogCaption.clear();
        forgetSettings();
        // Only files are removed. Several tests compare the folder's contents or rely on a file
        // being absent.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(path(name));
    }

    // Save -----------------------------------------------------------------------------

    void saveWritesTheLevel_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("existing");
        QTest::newRow("changed level, new file") << true << false;
        QTest::newRow("unchanged level still writes") << false << false;
        QTest::newRow("replaces an existing file without asking") << true << true;
    }
    void saveWritesTheLevel()
    {
        QFETCH(bool, changed);
        QFETCH(bool, existing);
        const QString target = path(QStringLiteral("saved level.txt"));
        // The old contents are unlike any level, so the comparison below shows that they were
        // replaced and not added to.
        if (existing)
            QVERIFY(writeFile(target, "old"));
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        if (changed)
            paintPoint(form);
        desktop.chooserResults = {target};
        form.Savemap->click();

        QCOMPARE(desktop.chooserCaptions, QStringList{QStringLiteral("Save File")});
        // An unchanged level is written too: Save does not look at `levelChanged` to decide
        // whether there is work to do.
        QCOMPARE(readFile(target), levelFileText(changed ? paintedRows() : walledRows()));
        QCOMPARE(desktop.boxes,
                 QList<Message>{informationBox(QStringLiteral("File saved as ") + target + ".")});
        // The form asks nothing before it replaces a file.
        QVERIFY(desktop.questions.isEmpty());
        QVERIFY(!form.state().levelChanged);
        QCOMPARE(Module1::ChosenFile, target); // left by the chooser, reused by Test Level
    }

    void saveCancelled()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        paintPoint(form);
        // An empty name is how the chooser reports Cancel.
        desktop.chooserResults = {QString()};
        form.Savemap->click();
        QVERIFY(desktop.boxes.isEmpty());
        QVERIFY(form.state().levelChanged);
        // A cancelled Save must not leave even an empty file behind.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder that does not exist")
            << "missing" << failureText(Fault::MissingFolder);
        QTest::newRow("a folder") << "folder" << failureText(Fault::Folder);
        QTest::newRow("read-only file") << "read-only" << failureText(Fault::ReadOnly);
    }
    void saveFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QString target;
        // Three targets that cannot be written: a file in a folder that is not there, the test
        // folder itself, and an existing file that its owner may only read.
        if (kind == QLatin1String("missing"))
            target = path(QStringLiteral("nowhere/level.txt"));
        else if (kind == QLatin1String("folder"))
            target = QDir::toNativeSeparators(folder.path());
        else {
            target = path(QStringLiteral("locked.txt"));
            QVERIFY(writeFile(target, "kept"));
            QFile::setPermissions(target, QFileDevice::ReadOwner);
        }
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        paintPoint(form);
        desktop.chooserResults = {target};
        form.Savemap->click();
        QCOMPARE(desktop.boxes, QList<Message>{failureBox(failure, saveAdvice)});
        // The edits are still unsaved, so the form must go on asking about them.
        QVERIFY(form.state().levelChanged);
        // The name stays chosen although nothing was written to it.
        QCOMPARE(Module1::ChosenFile, target);
        // A refused save must leave the old contents whole, not cut short.
        if (kind == QLatin1String("read-only"))
            QCOMPARE(readFile(target), QByteArray("kept"));
    }

    // Load -----------------------------------------------------------------------------

    // Unsaved edits: Clear, Load and closing the window ask first --------------------

    void unsavedEditsAreAskedAbout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("answer");
        // Three commands with three rows each. The `false` answer in an unchanged row is never
        // used, as no question is put; if one were, the command would stop and the row would fail.
        for (const char *command : {"Clear", "Load", "close"}) {
            QTest::addRow("%s, unchanged: no question", command) << command << false << false;
            QTest::addRow("%s, changed, Yes", command) << command << true << true;
            QTest::addRow("%s, changed, No: nothing changes", command) << command << true << false;
        }
    }
    void unsavedEditsAreAskedAbout()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(bool, answer);
        // The command runs when there is nothing to lose or the answer is Yes. Changed and No is
        // the one combination that stops it.
        const bool goesOn = !changed || answer;
        QList<QByteArray> fileRows = walledRows();
        // This row differs from both the walled and the painted grid, so the rows alone tell
        // whether the file was loaded.
        fileRows[5] = "WGGGGGGGGGGGGGGGGGGW";
        const QString source = path(QStringLiteral("load me.txt"));
        QVERIFY(writeFile(source, levelFileText(fileRows)));

        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        // Set by hand so that the Clear branch can show that the name survives.
        Module1::ChosenFile = QStringLiteral("kept.txt");
        // Selected in the unchanged rows too, so that Clear has a selection to reset in every row.
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        if (changed)
            paintPoint(form);
        desktop.answers = {answer};
        desktop.chooserResults = {source};

        // `defaultYes` is left as it is for Clear, whose loss cannot be undone, and set for Load
        // and closing the window.
        Message question{.title = title, .icon = Message::Icon::Question};
        QList<QByteArray> rows = changed ? paintedRows() : walledRows();
        bool levelChanged = changed;
        if (command == QLatin1String("Clear")) {
            question.text = QStringLiteral("Are you sure you want to clear this level?  This "
                                           "operation cannot be undone.");
            form.cmdclear->click();
            if (goesOn) {
                rows = walledRows();
                levelChanged = false;
            }
            // Clear also drops the selected piece back to a blank; after No it stays P.
            QCOMPARE(form.state().selectedNib, goesOn ? ' ' : 'P');
            QCOMPARE(Module1::ChosenFile, QStringLiteral("kept.txt"));
        } else if (command == QLatin1String("Load")) {
            question.text = loadQuestionText;
            question.defaultYes = true;
            form.cmdLoad->click();
            if (goesOn)
                rows = fileRows; // and levelChanged stays as it was
            // The question comes before the chooser: after No, no file is asked for.
            QCOMPARE(desktop.chooserCaptions,
                     goesOn ? QStringList{QStringLiteral("Load File")} : QStringList());
        } else {
            question.text
                = QStringLiteral("Are you sure you want to exit without saving this level?");
            question.defaultYes = true;
            // `close` returns false when the form refuses, and the window then stays on the
            // screen.
            QCOMPARE(form.close(), goesOn);
            QCOMPARE(form.isVisible(), !goesOn);
        }

        // One question at most, and none for an unchanged level.
        QCOMPARE(desktop.questions, changed ? QList<Message>{question} : QList<Message>{});
        QCOMPARE(rowsOf(form.level()), rows);
        QCOMPARE(form.state().levelChanged, levelChanged);
        QVERIFY(desktop.boxes.isEmpty());
    }

    void loadOverTheGridAndDisableUndo()
    {
        QList<QByteArray> fileRows = walledRows();
        // Every cell is D, the wall included, so that each loaded row differs from what the grid
        // held before.
        for (QByteArray &row : fileRows)
            row.fill('D');
        const QString source = path(QStringLiteral("ten rows.txt"));
        // A file shorter than the grid: 10 of its 15 rows.
        QVERIFY(writeFile(source, levelFileText(fileRows.mid(0, 10))));

        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        form.cmdFillBlanks->click();
        QVERIFY(form.cmdUndo->isEnabled());
        const QList<QByteArray> filled = rowsOf(form.level());
        // Taken before the load, to show below that the load only disables the button and keeps
        // the record of the fill.
        const auto record = form.state().fillList;
        desktop.chooserResults = {source};
        form.cmdLoad->click();

        // Rows 0 to 9 come from the file; rows 10 to 14 keep what Fill Blanks put there.
        QCOMPARE(rowsOf(form.level()), fileRows.mid(0, 10) + filled.mid(10));
        QVERIFY(!form.cmdUndo->isEnabled());
        QCOMPARE(form.state().fillList, record);
        QCOMPARE(form.state().selectedNib, 'P');
    }

    void loadCancelledOrFailing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QList<Message>>("boxes");
        QTest::newRow("cancelled") << QString() << QList<Message>{};
        // The file is never created, which looks to the form like one deleted after it was picked.
        QTest::newRow("file gone after the chooser")
            << path(QStringLiteral("removed meanwhile.txt"))
            << QList<Message>{failureBox(failureText(Fault::MissingFile), loadAdvice)};
        const QString aFolder = QDir::toNativeSeparators(folder.path());
        QTest::newRow("a folder") << aFolder
                                  << QList<Message>{
                                         failureBox(failureText(Fault::Folder), loadAdvice)};
    }
    void loadCancelledOrFailing()
    {
        QFETCH(QString, chosen);
        QFETCH(QList<Message>, boxes);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        // Gives the form a changed grid, an enabled Undo and unsaved edits, all of which must come
        // through a load that did not happen.
        form.cmdFillBlanks->click();
        const QByteArray before = LevelText(form.level());
        desktop.chooserResults = {chosen};
        form.cmdLoad->click();
        QCOMPARE(desktop.boxes, boxes);
        QCOMPARE(LevelText(form.level()), before);
        // Only a load that succeeds disables Undo; here the grid still matches the fill.
        QVERIFY(form.cmdUndo->isEnabled());
        QVERIFY(form.state().levelChanged);
    }

    // Test Level -------------------------------------------------------------------------

    // Unchanged level and no file chosen (never, or the chooser was last cancelled).
    void testLevelWithoutAFileDoesNothing()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // `init` has emptied the chosen name and nothing was painted, so there is neither a level
        // to save nor a file to run.
        form.cmdtestlevel->click();
        QVERIFY(desktop.chooserCaptions.isEmpty());
        QVERIFY(desktop.boxes.isEmpty());
        QVERIFY(desktop.gameStarts.isEmpty());
    }

    void testLevelOfAChangedLevel_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("started");
        QTest::newRow("file chosen") << "chosen level.txt" << true;
        QTest::newRow("chooser cancelled") << "" << false;
    }
    void testLevelOfAChangedLevel()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, started);
        // An empty entry must stay an empty name, as `path` would turn it into the folder itself.
        const QString target = chosen.isEmpty() ? QString() : path(chosen);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        paintPoint(form);
        desktop.chooserResults = {target};
        form.cmdtestlevel->click();

        QCOMPARE(desktop.chooserCaptions,
                 QStringList{QStringLiteral("Save File, then Load in Vorrin2")});
        if (started) {
            QCOMPARE(readFile(target), levelFileText(paintedRows()));
            QCOMPARE(desktop.boxes,
                     QList<Message>{informationBox(QStringLiteral("File saved as ") + target
                                                   + QStringLiteral(".  Click OK to run level."))});
            // The game is given the very path that was chosen and written.
            QCOMPARE(desktop.gameStarts, QStringList{target});
        } else {
            QVERIFY(desktop.boxes.isEmpty());
            QVERIFY(desktop.gameStarts.isEmpty());
        }
        // The edits count as saved only when the command ran through; Cancel leaves them pending.
        QCOMPARE(form.state().levelChanged, !started);
    }

    void testLevelRewritesTheLastSavedFile()
    {
        const QString target = path(QStringLiteral("level.txt"));
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        paintPoint(form);
        desktop.chooserResults = {target};
        form.Savemap->click();
        // Drops Save's own box, so that the check below sees only what Test Level shows.
        desktop.boxes.clear();

        form.cmdtestlevel->click();
        // The level is unchanged since Save and the file holds just this level, so it is written
        // again without a chooser and without a box.
        QVERIFY(desktop.chooserCaptions.size() == 1); // only Save's
        QVERIFY(desktop.boxes.isEmpty());
        QCOMPARE(desktop.gameStarts, QStringList{target});
        QCOMPARE(readFile(target), levelFileText(paintedRows()));
    }

    // The last chosen file is rewritten without asking only where nothing else is lost.
    void testLevelOfAnUnchangedLevelProtectsOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("asks");
        // The exact form the editor writes: 15 rows of 20 characters, each ended by carriage
        // return and line feed.
        const QByteArray level = levelFileText(walledRows());
        QTest::newRow("file holds this level") << level << false << false;
        QTest::newRow("file is missing") << QByteArray() << true << false;
        // This very level as another editor saves it: written back in the editor's own form.
        QTest::newRow("this level in line feeds alone")
            << joined(walledRows(), "\n") << false << false;
        QTest::newRow("this level in carriage returns alone")
            << joined(walledRows(), "\r") << false << false;
        QTest::newRow("this level after a byte-order mark")
            << "\xEF\xBB\xBF" + level << false << false;
        QTest::newRow("this level with empty lines at the end") << level + "\r\n\n\r\n"
                                                                << false << false;
        // Two bytes less: the last row loses its carriage return and line feed.
        QTest::newRow("this level without the last line end") << level.chopped(2) << false << false;
        QTest::newRow("this level: mark, line feeds, empty lines at the end") << "\xEF\xBB\xBF"
                + joined(walledRows(), "\n") + "\n\n" << false << false;
        // Anything more would be lost.
        QTest::newRow("this level and a sixteenth line with text") << level + "by Ann\r\n"
                                                                   << false << true;
        // Blanks are not an empty line: rewriting the file would drop them, so the form asks.
        QTest::newRow("this level and a sixteenth line of blanks") << level + "    \r\n"
                                                                   << false << true;
        QTest::newRow("this level and a sixteenth row")
            << level + QByteArray(20, 'W') << false << true;
        // Split after the seventh row. All 15 rows are in the file, but a line that is no row
        // stands between them.
        QTest::newRow("this level with a short line among its rows")
            << levelFileText(walledRows().mid(0, 7)) + "W\r\n" + levelFileText(walledRows().mid(7))
            << false << true;
        QTest::newRow("this level with an empty line among its rows")
            << levelFileText(walledRows().mid(0, 7)) + "\r\n" + levelFileText(walledRows().mid(7))
            << false << true;
        // The length is given because the text begins with a zero byte, at which a plain C string
        // would end.
        QTest::newRow("this level and junk after it")
            << level + QByteArray("\0\x1A", 2) << false << true;
        // The empty line puts the mark at byte 2, where it counts as content.
        QTest::newRow("a byte-order mark that is not at the start")
            << "\r\n\xEF\xBB\xBF" + level << false << true;
        QTest::newRow("fourteen rows of this level")
            << levelFileText(walledRows().mid(0, 14)) << false << true;
        QTest::newRow("file holds notes") << QByteArray("my notes\r\n") << false << true;
        QTest::newRow("file holds another level") << levelFileText(paintedRows()) << false << true;
        // The 15 rows are all there, one line too low, so the title would be lost.
        QTest::newRow("file holds this level after a title line")
            << "Title\r\n" + levelFileText(walledRows()) << false << true;
        // What cannot be read cannot be known to hold nothing else.
        QTest::newRow("file too large to read") << QByteArray(2 << 20, 'W') << false << true;
        QTest::newRow("file holds this level but the user may not read it")
            << level << false << true;
    }
    void testLevelOfAnUnchangedLevelProtectsOtherFiles()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, missing);
        QFETCH(bool, asks);
        // Recognised by the wording of the row's name: renaming that row would send it through the
        // ordinary path, where the file can be read.
        const bool unreadable = QByteArray(QTest::currentDataTag()).contains("may not read");
        const QString target = path(QStringLiteral("picked for load.txt"));
        if (!missing)
            QVERIFY(writeFile(target, onDisk));
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        Module1::ChosenFile = target; // as a Load through the chooser leaves it
        // Cancels the chooser if it opens, so a row that asks must end with the file untouched and
        // no game started.
        desktop.chooserResults = {QString()};
        if (unreadable) {
#ifdef Q_OS_WIN
            QSKIP("no other user to click as: Windows has no fork, and Wine no file ACLs");
#else
            // Root reads any file: the click runs as nobody, who may reach but not read it.
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ExeOther));
            // Others may write the file but not read it, so a refusal can only come from not
            // knowing what it holds, not from a write that failed.
            QVERIFY(QFile::setPermissions(target, QFile::WriteOther));
            // The click happens in a child process, whose changes to the form and the desktop
            // never reach this one. Only the bytes put into `report` and the status come back.
            const ChildResult clicked = runInChild({.user = nobody}, [&](QByteArray &report) {
                form.cmdtestlevel->click();
                report = QByteArray::number(desktop.chooserCaptions.size()) + ' '
                    + QByteArray::number(desktop.gameStarts.size());
                return 0;
            });
            // Put back before the comparisons, since a failing one leaves the function at once and
            // the folder would stay open to others.
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(clicked.status, 0);
            QCOMPARE(clicked.report, QByteArray("1 0")); // asked for a file, started nothing
            QCOMPARE(readFile(target), onDisk);
            // This process's form was never clicked, so the checks below would not apply.
            return;
#endif
        }
        form.cmdtestlevel->click();

        if (asks) {
            QCOMPARE(desktop.chooserCaptions.size(), 1);
            QCOMPARE(readFile(target), onDisk);
            QVERIFY(desktop.gameStarts.isEmpty());
        } else {
            QCOMPARE(desktop.chooserCaptions, QStringList());
            // Holds for all the rows that do not ask: a missing file is created, and one with
            // other line ends or a byte-order mark is brought into the editor's form.
            QCOMPARE(readFile(target), levelFileText(walledRows()));
            QCOMPARE(desktop.gameStarts, QStringList{target});
            QVERIFY(desktop.boxes.isEmpty());
        }
    }

    // Loaded from a file another editor saved (line feeds alone, a byte-order mark, empty
    // lines at the end) and left unchanged: Test Level writes it back in the editor's own
    // form and starts the game, with no chooser and no box.
    void testLevelAfterLoadingALevelSavedElsewhere()
    {
        const QString target = path(QStringLiteral("from elsewhere.txt"));
        QVERIFY(writeFile(target, "\xEF\xBB\xBF" + joined(paintedRows(), "\n") + "\n\n"));
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        desktop.chooserResults = {target};
        form.cmdLoad->click();
        // The mark and the line feeds must not reach the grid: a mark taken as content would shift
        // the first row.
        QCOMPARE(rowsOf(form.level()), paintedRows());

        form.cmdtestlevel->click();
        QCOMPARE(desktop.chooserCaptions, QStringList{QStringLiteral("Load File")});
        QVERIFY(desktop.boxes.isEmpty());
        QCOMPARE(desktop.gameStarts, QStringList{target});
        // The file now has the editor's line ends, and the mark and the two empty lines are gone.
        QCOMPARE(readFile(target), levelFileText(paintedRows()));
    }

    void testLevelFailures_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("gameMissing");
        QTest::addColumn<QList<Message>>("boxes");
        QTest::addColumn<bool>("written");
        const QString good = path(QStringLiteral("good.txt"));
        // The order of the boxes matters: the level is reported as saved before the start is
        // tried.
        QTest::newRow("game missing: file written, then the failure")
            << good << true
            << QList<Message>{informationBox(QStringLiteral("File saved as ") + good
                                             + QStringLiteral(".  Click OK to run level.")),
                              failureBox(failureText(Fault::MissingFile), gameAdvice)}
            << true;
        QTest::newRow("write fails: no game")
            << path(QStringLiteral("nowhere/level.txt")) << false
            << QList<Message>{failureBox(failureText(Fault::MissingFolder), saveAdvice)} << false;
    }
    void testLevelFailures()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, gameMissing);
        QFETCH(QList<Message>, boxes);
        QFETCH(bool, written);
        ScriptedDesktop desktop;
        // The desktop then answers the start with this error, whose text the data row expects as
        // that of a missing file.
        if (gameMissing)
            desktop.gameFailure = Failure::fromErrno(ENOENT);
        Form1 form(desktop, QString());
        paintPoint(form);
        desktop.chooserResults = {chosen};
        form.cmdtestlevel->click();
        QCOMPARE(desktop.boxes, boxes);
        QCOMPARE(QFile::exists(chosen), written);
        // A start that failed is recorded as well; after a failed write none may be tried.
        QCOMPARE(desktop.gameStarts.size(), gameMissing ? 1 : 0);
        // True in both rows: even a level that was written stays marked as changed if the game did
        // not start.
        QVERIFY(form.state().levelChanged);
        QCOMPARE(Module1::ChosenFile, chosen);
    }

    // A FIFO named as the game is looked at without waiting for a writer: it is no program,
    // and Test Level says at once that the game did not start.
    void testLevelWithAFifoForTheGame()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFOs to name as the game");
#else
        const QString fifo = path(QStringLiteral("game fifo"));
        // Mode 0700 gives the owner the execute bit, so the FIFO is turned down for what it is and
        // not for its permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0700), 0);
        qputenv("VORRIN_GAME", QFile::encodeName(fifo));
        QTemporaryDir editorFolder;
        RealStartDesktop desktop;
        desktop.editorFolder = editorFolder.path();
        Form1 form(desktop, QString());
        paintPoint(form);
        const QString level = path(QStringLiteral("fifo game level.txt"));
        desktop.chooserResults = {level};
        // Opening a FIFO to read waits until somebody writes. In a child with a limit of 10
        // seconds such a wait fails the test instead of hanging the whole run.
        const ChildResult clicked = runInChild({.seconds = 10}, [&](QByteArray &report) {
            form.cmdtestlevel->click();
            // The boxes are recorded in the child's copy of the desktop, so their texts are sent
            // back as lines of the report.
            for (const Message &box : std::as_const(desktop.boxes))
                report += box.text.toUtf8() + '\n';
            return 0;
        });
        // Cleared before the checks, which may return early; a leftover value would choose the
        // game for later tests.
        qunsetenv("VORRIN_GAME");
        QFile::remove(fifo);
        QVERIFY2(clicked.status == 0, "Test Level still waited on the FIFO after 10 s");
        QCOMPARE(QString::fromUtf8(clicked.report),
                 informationBox(QStringLiteral("File saved as ") + level
                                + QStringLiteral(".  Click OK to run level."))
                         .text
                     + '\n' + failureBox(Failure::fromErrno(EACCES).text(), gameAdvice).text
                     + '\n');
#endif
    }

    // The real start: a Windows game beside the editor runs through wine from the PATH; on
    // Windows the game itself starts, here a stand-in that reports its command line.
    void testLevelStartsTheRealGame_data()
    {
        QTest::addColumn<bool>("game");
        QTest::addColumn<bool>("wine");
        QTest::newRow("no game anywhere") << false << false;
        QTest::newRow("Windows game, no wine") << true << false;
        QTest::newRow(onWindows ? "the game beside the editor" : "Windows game through wine")
            << true << true;
    }
    void testLevelStartsTheRealGame()
    {
        QFETCH(bool, game);
        QFETCH(bool, wine);
        if (onWindows && game && !wine)
            QSKIP("Windows starts the game itself: there is no Wine to be missing");
        QTemporaryDir scratch;
        // `testLevelFrom` makes this folder the whole PATH; the script that plays Wine goes into
        // it.
        QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("path")));
        const QString record = scratch.filePath(QStringLiteral("wine arguments"));
        // The blank in the name shows whether the path reaches the game as a single argument.
        const QString level = path(QStringLiteral("my level.txt"));
#ifdef Q_OS_WIN
        if (game) {
            QVERIFY(QFile::copy(standin, scratch.filePath(QStringLiteral("vorrin2.exe"))));
            qputenv("VORRIN_STANDIN_REPORT", QDir::toNativeSeparators(record).toUtf8());
        }
        // Its command line, the show state it was asked for (minimized), the level's first row.
        const QString started = QStringLiteral("vorrin2.exe \"%1\"\n%2\n1\n%3\n")
                                    .arg(level)
                                    .arg(SW_SHOWMINIMIZED)
                                    .arg(QString::fromLatin1(paintedRows().first()));
#else
        // Windows programs begin with the letters MZ. That is all this file holds, as only the
        // scripted Wine is ever run.
        if (game)
            QVERIFY(writeFile(scratch.filePath(QStringLiteral("vorrin2.exe")), "MZ"));
        if (wine) {
            const QString script = scratch.filePath(QStringLiteral("path/wine"));
            // The script writes its arguments, one to a line, into a ".part" file and then renames
            // it, so the record appears complete or not at all. `mv` needs its full path, because
            // the PATH handed down holds only the test's folder.
            QVERIFY(writeFile(script,
                              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8()
                                  + ".part\" && /bin/mv \"" + record.toUtf8() + ".part\" \""
                                  + record.toUtf8() + "\"\n"));
            // A program on the PATH is found only with its execute bit set, which a newly written
            // file lacks.
            QVERIFY(
                QFile(script).setPermissions(QFile(script).permissions() | QFileDevice::ExeOwner));
        }
        // Two arguments are expected: the game's path as it is, and the level as a Windows path.
        // /tmp/a/my level.txt becomes Z:\tmp\a\my level.txt, Z: being Wine's drive for the root
        // folder.
        const QString started = scratch.filePath(QStringLiteral("vorrin2.exe")) + '\n'
            + QStringLiteral("Z:") + QString(level).replace('/', '\\') + '\n';
#endif
        const TestLevelRun run = testLevelFrom(scratch.path(), level);

        // The level is on disk in every row, whether or not the game could start.
        QCOMPARE(readFile(level), levelFileText(paintedRows()));
        QList<Message> boxes{informationBox(QStringLiteral("File saved as ") + level
                                            + QStringLiteral(".  Click OK to run level."))};
        // In the rows that run, no Wine also means no start; on Windows only the row without a
        // game gets here.
        if (!wine) {
            QString failure = failureText(Fault::MissingFile); // all that Windows says
            if (!onWindows)
                failure = game ? missingWine(scratch.filePath(QStringLiteral("vorrin2.exe")))
                               : missingGame(scratch.path());
            boxes << failureBox(failure, gameAdvice);
        }
        QCOMPARE(run.boxes, boxes);
        QCOMPARE(run.levelChanged, !wine);
        if (wine) {
            // The game runs on its own after the click has returned, so the record is awaited for
            // up to 10 seconds. If it never comes, the comparison below fails.
            QDeadlineTimer deadline(10000);
            while (!QFile::exists(record) && !deadline.hasExpired())
                QThread::msleep(10);
            QCOMPARE(QString::fromUtf8(readFile(record)), started);
        }
    }

    // What is missing, the game or the Wine that runs it, is named in the box with where to put
    // it or what to install; "@" stands for the editor's folder. Windows names neither: its box
    // is the system's text.
    void testLevelSaysWhatIsMissing_data()
    {
        QTest::addColumn<bool>("windowsGame"); // beside the editor
        QTest::addColumn<QString>("chosen");   // VORRIN_GAME
        QTest::addColumn<QString>("failure");
        // The folder does not exist yet when the rows are made, so "@" keeps its place until the
        // test puts the real path in.
        QTest::newRow("no game") << false << "" << missingGame(QStringLiteral("@"));
        QTest::newRow("no game by the name in VORRIN_GAME")
            << false << "vorrin2-wrapper"
            << "2: vorrin2-wrapper (named by VORRIN_GAME) is neither in @ (this program's "
               "folder) nor on the PATH: put it there";
        QTest::newRow("a Windows game, no Wine")
            << true << "" << missingWine(QStringLiteral("@/vorrin2.exe"));
    }
    void testLevelSaysWhatIsMissing()
    {
        QFETCH(bool, windowsGame);
        QFETCH(QString, chosen);
        QFETCH(QString, failure);
        if (onWindows)
            QSKIP("Windows' box names the system's failure alone");
        QTemporaryDir editorFolder;
        QVERIFY(QDir(editorFolder.path()).mkdir(QStringLiteral("path")));
        if (windowsGame)
            QVERIFY(writeFile(editorFolder.filePath(QStringLiteral("vorrin2.exe")), "MZ"));
        // An empty entry leaves the variable alone, so that the editor looks for the game under
        // its usual name.
        if (!chosen.isEmpty())
            qputenv("VORRIN_GAME", chosen.toUtf8());
        const TestLevelRun run
            = testLevelFrom(editorFolder.path(), path(QStringLiteral("missing.txt")));
        qunsetenv("VORRIN_GAME");

        // The first box says that the level was saved; the second is the failure under test.
        QCOMPARE(run.boxes.size(), 2);
        QCOMPARE(run.boxes.last(),
                 failureBox(QString(failure).replace('@', editorFolder.path()), gameAdvice));
        QVERIFY(run.levelChanged);
    }
};

// The forms are widgets, so the tests need the QApplication made here, even where no window is
// shown.
QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
