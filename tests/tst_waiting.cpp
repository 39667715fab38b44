// The window never waits on a volume: Save, Load, Test Level and the start-up read on volumes
// that never answer, the box that offers to stop waiting, and what stopping leaves behind.

#include "editor/cellgrid.h"
#include "editor/waitingbox.h"
#include "editorfixture.h"
#include "files/gamestart.h"
#include "scripteddesktop.h"

#include "deadvolume.h"
#include "inchild.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorrin;

namespace {

const QString saveAdvice = QStringLiteral(
    "File not saved.  Check that the file you specified doesn't already exist, or that if it "
    "does, it isn't already open or is read-only.  A full path must be specified, for "
    "example C:\\LVL.TXT");
const QString loadAdvice = QStringLiteral(
    "File not loaded.  Check that the file exists and is of the correct size and length.  "
    "A full path must be specified, for example C:\\LVL.TXT");

// The head of the box once the user stopped waiting: the system's number for a wait that ran
// out, and our own words.
QString notAnswered(const QString &what)
{
    return QStringLiteral("110: ") + what + QStringLiteral("\r\n\r\n");
}
const QString writeNotAnswered = notAnswered(
    QStringLiteral("The file's volume did not answer, so the file may or may not hold the level."));
const QString checkNotAnswered = notAnswered(
    QStringLiteral("The file's volume did not answer, so the level was not written to it."));
const QString readNotAnswered = notAnswered(
    QStringLiteral("The file's volume did not answer, so the level was not read from it."));
const QString gameNotAnswered = notAnswered(QStringLiteral(
    "A folder the game is looked for in did not answer, so the game may or may not have "
    "started."));

enum class Command { Save, Load, TestChanged, TestUnchanged, Startup };

// The game as the editor itself starts it: looked for in the editor's folder and on the PATH.
class DesktopWithTheRealGame : public ScriptedDesktop
{
public:
    std::optional<Failure> startGame(const QString &levelPath) override
    {
        ScriptedDesktop::startGame(levelPath);
        return StartGame(levelPath, QCoreApplication::applicationDirPath());
    }
};

// A box's text on one line of a child's report.
QByteArray flat(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).toUtf8();
}

// What a command left, in three lines: the files the boxes waited for, the boxes' texts, then
// levelChanged and whether the grid is still the painted level.
QByteArray outcome(const ScriptedDesktop &desktop, const Form1 &form, const QList<QByteArray> &rows)
{
    QStringList boxes;
    for (const Message &box : desktop.boxes)
        boxes.append(QString::fromUtf8(flat(box.text)));
    return (desktop.waitedFor.join(QLatin1Char('|')) + QLatin1Char('\n')
            + boxes.join(QLatin1Char('|')) + QLatin1Char('\n')
            + QString::number(form.state().levelChanged)
            + QString::number(rowsOf(form.level()) == rows))
        .toUtf8();
}

// A level with something painted on it: the designer's unsaved work.
QList<QByteArray> paintedRows()
{
    QList<QByteArray> rows = walledRows();
    rows[3] = "W   OOOO      LL   W";
    return rows;
}

// Lays the rows out; a changed level then gets one blank cell painted blank with the mouse,
// as a designer's last stroke.
void paint(Form1 &form, const QList<QByteArray> &rows, bool changed = true)
{
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column)
            form.level().SetNib(rows[row][column], LevelGrid::cellIndex(row, column));
    }
    if (changed)
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(LevelGrid::cellIndex(5, 5)));
}

} // namespace

class WaitingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase() { useTemporarySettings(folder); }
    void init()
    {
        forgetSettings();
        Module1::ChosenFile.clear();
    }

    // Every command's file step on a volume that never answers: the box names the file, the
    // user stops waiting, and the command ends as its failure does, with our words and the
    // command's advice; the designer's level is still in the editor, still unsaved.
    void stoppingAWaitEndsTheCommandAsAFailure_data()
    {
        QTest::addColumn<int>("commandNumber");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");

        for (const auto &[kind, name] : {std::pair{DeadVolume::Kind::Silent, "silent"},
                                         {DeadVolume::Kind::NoList, "no list"}}) {
            // On the volume that answers attributes, a new file goes into its folder that
            // answers; it holds no file to read.
            const bool attributes = kind == DeadVolume::Kind::NoList;
            const QString newFile
                = attributes ? QStringLiteral("/share/level.txt") : QStringLiteral("/level.txt");
            const QString oldFile = QStringLiteral("/level.txt");
            const auto row
                = [&](const char *command, Command number, const QString &file) -> QTestData & {
                return QTest::addRow("%s, %s volume", command, name)
                    << int(number) << int(kind) << file;
            };
            row("Save", Command::Save, newFile) << writeNotAnswered + saveAdvice;
            row("Test Level, changed", Command::TestChanged, newFile)
                << writeNotAnswered + saveAdvice;
            if (attributes)
                continue;
            row("Load", Command::Load, oldFile) << readNotAnswered + loadAdvice;
            row("Test Level, unchanged", Command::TestUnchanged, oldFile)
                << checkNotAnswered + saveAdvice;
            row("start-up", Command::Startup, oldFile) << QString();
        }
    }
    void stoppingAWaitEndsTheCommandAsAFailure()
    {
        QFETCH(int, commandNumber);
        const auto command = Command(commandNumber);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, box);
        ChildBesideADeadVolume child; // ends after the volume, which sets it free
        DeadVolume volume{DeadVolume::Kind(kind)};
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString file = volume.path() + name;
        const QString local = folder.filePath(QStringLiteral("kept.txt"));
        QFile::remove(local);

        const ChildResult result = child.run(20, [&](QByteArray &report) {
            ScriptedDesktop desktop;
            if (command == Command::Startup) {
                Form1 form(desktop, file);
                report = outcome(desktop, form, walledRows()) + '\n' + form.lblUvo->text().toUtf8()
                    + '\n' + QByteArray::number(form.state().startupDone);
                return 0;
            }
            Form1 form(desktop, QString());
            paint(form, paintedRows(), command != Command::TestUnchanged);
            desktop.chooserResults = {file};
            switch (command) {
            case Command::Save:
                form.Savemap->click();
                break;
            case Command::Load:
                form.cmdLoad->click();
                break;
            case Command::TestChanged:
                form.cmdtestlevel->click();
                break;
            case Command::TestUnchanged:
                Module1::ChosenFile = file;
                form.cmdtestlevel->click();
                break;
            case Command::Startup:
                break;
            }
            report = outcome(desktop, form, paintedRows());
            // The level can go elsewhere at once.
            desktop.chooserResults = {local};
            form.Savemap->click();
            report += '\n' + readFile(local);
            return 0;
        });
        QVERIFY2(result.status == 0, "the command still waited after 20 s");
        const QList<QByteArray> lines = result.report.split('\n');
        QCOMPARE(lines.value(0),
                 ("Waiting for the volume that holds " + file + QStringLiteral(" to answer."))
                     .toUtf8());
        if (command == Command::Startup) {
            QCOMPARE(lines.value(1), QByteArray()); // no box at start-up: the hidden label
            QCOMPARE(lines.value(2), QByteArray("01"));
            QCOMPARE(lines.value(3),
                     (QStringLiteral("110: The file's volume did not answer, so "
                                     "the level was not read from it.: ")
                      + file)
                         .toUtf8());
            QCOMPARE(lines.value(4), QByteArray("0"));
            return;
        }
        QCOMPARE(lines.value(1), flat(box));
        // As unsaved as before, and the painted level unchanged; it then goes to a local
        // folder whole.
        QCOMPARE(lines.value(2),
                 command == Command::TestUnchanged ? QByteArray("01") : QByteArray("11"));
        QCOMPARE(lines.mid(3).join('\n'), levelFileText(paintedRows()));
    }

    // A volume that answers every request after a while, as a network home does: the
    // commands wait it out (the user does not stop them) and end as on a local folder.
    void aSlowVolumeIsWaitedOut_data()
    {
        QTest::addColumn<int>("commandNumber");
        QTest::newRow("Save") << int(Command::Save);
        QTest::newRow("Load") << int(Command::Load);
        QTest::newRow("Test Level, changed") << int(Command::TestChanged);
        QTest::newRow("Test Level, unchanged") << int(Command::TestUnchanged);
        QTest::newRow("start-up") << int(Command::Startup);
    }
    void aSlowVolumeIsWaitedOut()
    {
        QFETCH(int, commandNumber);
        const auto command = Command(commandNumber);
        ChildBesideADeadVolume child;
        DeadVolume volume(DeadVolume::Kind::Slow, std::chrono::milliseconds(200));
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString file = volume.path() + QStringLiteral("/level.txt");
        // What Load, start-up and an unchanged Test Level find there.
        if (command == Command::Load || command == Command::Startup
            || command == Command::TestUnchanged)
            QVERIFY(writeFile(file, levelFileText(paintedRows())));

        const ChildResult result = child.run(60, [&](QByteArray &report) {
            // The window's own events go on meanwhile: this timer stands for its paints and
            // its answers to the window manager.
            int ticks = 0;
            QTimer ticker;
            QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
            ticker.start(50);
            ScriptedDesktop desktop;
            desktop.stopWaiting = false;
            const auto said = [&](const Form1 &form, const QByteArray &more) {
                return outcome(desktop, form, paintedRows()) + '\n' + more + '\n'
                    + QByteArray::number(ticks);
            };
            if (command == Command::Startup) {
                Form1 form(desktop, file);
                report = said(form, QByteArray::number(form.state().startupDone));
                return 0;
            }
            Form1 form(desktop, QString());
            paint(form, command == Command::Load ? walledRows() : paintedRows(),
                  command != Command::TestUnchanged);
            desktop.chooserResults = {file};
            ticks = 0;
            if (command == Command::Save)
                form.Savemap->click();
            if (command == Command::Load)
                form.cmdLoad->click();
            if (command == Command::TestUnchanged)
                Module1::ChosenFile = file;
            if (command == Command::TestChanged || command == Command::TestUnchanged)
                form.cmdtestlevel->click();
            report = said(form, desktop.gameStarts.join(QLatin1Char('|')).toUtf8());
            return 0;
        });
        QVERIFY2(result.status == 0, "the command did not end within 60 s");
        const QList<QByteArray> lines = result.report.split('\n');
        // A second's worth of the window's timers ran while the volume was waited for.
        QVERIFY2(lines.value(4).toInt() >= 10, lines.value(4));
        // Every command read or wrote the painted level, and ended as it does on a local disk.
        QCOMPARE(readFile(file), levelFileText(paintedRows()));
        switch (command) {
        case Command::Save:
            QCOMPARE(lines.value(1),
                     flat(QStringLiteral("File saved as ") + file + QStringLiteral(".")));
            QCOMPARE(lines.value(2), QByteArray("01"));
            break;
        case Command::Load:
            QCOMPARE(lines.value(1), QByteArray());
            QCOMPARE(lines.value(2), QByteArray("11")); // still unsaved, as after any Load
            break;
        case Command::TestChanged:
            QCOMPARE(lines.value(1),
                     flat(QStringLiteral("File saved as ") + file
                          + QStringLiteral(".  Click OK to run level.")));
            QCOMPARE(lines.value(2), QByteArray("01"));
            QCOMPARE(lines.value(3), file.toUtf8());
            break;
        case Command::TestUnchanged:
            QCOMPARE(lines.value(1), QByteArray());
            QCOMPARE(lines.value(2), QByteArray("01"));
            QCOMPARE(lines.value(3), file.toUtf8());
            break;
        case Command::Startup:
            QCOMPARE(lines.value(2), QByteArray("01"));
            QCOMPARE(lines.value(3), QByteArray("1"));
            break;
        }
    }

    // A volume that worked and then stopped answering, its names still in the kernel's cache
    // (a file whose attributes answer, but that never opens): stopping the wait ends the
    // command as a failure, and the painted level can go elsewhere at once.
    void aVolumeThatStopsMidway_data()
    {
        QTest::addColumn<int>("commandNumber");
        QTest::addColumn<QString>("box");
        QTest::newRow("Save") << int(Command::Save) << writeNotAnswered + saveAdvice;
        QTest::newRow("Load") << int(Command::Load) << readNotAnswered + loadAdvice;
        QTest::newRow("Test Level, unchanged")
            << int(Command::TestUnchanged) << checkNotAnswered + saveAdvice;
    }
    void aVolumeThatStopsMidway()
    {
        QFETCH(int, commandNumber);
        QFETCH(QString, box);
        const auto command = Command(commandNumber);
        ChildBesideADeadVolume child;
        DeadVolume volume(DeadVolume::Kind::Stoppable);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString file = volume.path() + QStringLiteral("/level.txt");
        QVERIFY(writeFile(file, levelFileText(walledRows())));
        QVERIFY(QFileInfo::exists(file)); // its name and attributes are in the kernel's cache
        QVERIFY(volume.stop());
        const QString local = folder.filePath(QStringLiteral("rescued.txt"));
        QFile::remove(local);

        const ChildResult result = child.run(20, [&](QByteArray &report) {
            ScriptedDesktop desktop;
            Form1 form(desktop, QString());
            paint(form, paintedRows(), command != Command::TestUnchanged);
            desktop.chooserResults = {file};
            if (command == Command::Save)
                form.Savemap->click();
            if (command == Command::Load)
                form.cmdLoad->click();
            if (command == Command::TestUnchanged) {
                Module1::ChosenFile = file;
                form.cmdtestlevel->click();
            }
            report = outcome(desktop, form, paintedRows());
            desktop.chooserResults = {local};
            form.Savemap->click();
            return 0;
        });
        QVERIFY2(result.status == 0, "the command still waited after 20 s");
        const QList<QByteArray> lines = result.report.split('\n');
        QCOMPARE(lines.value(1), flat(box));
        QCOMPARE(lines.value(2),
                 command == Command::TestUnchanged ? QByteArray("01") : QByteArray("11"));
        QCOMPARE(readFile(local), levelFileText(paintedRows()));
    }

    // A volume left waiting is not asked again until it answers: a second Save to it fails at
    // once, with no second box, and nothing waits behind it.
    void aStuckVolumeFailsTheNextStepAtOnce()
    {
        ChildBesideADeadVolume child;
        DeadVolume volume(DeadVolume::Kind::Silent);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString file = volume.path() + QStringLiteral("/level.txt");
        const ChildResult result = child.run(20, [&](QByteArray &report) {
            ScriptedDesktop desktop;
            Form1 form(desktop, QString());
            desktop.chooserResults = {file, file};
            form.Savemap->click();
            form.Savemap->click();
            report = QByteArray::number(desktop.waitedFor.size()) + ' '
                + QByteArray::number(desktop.boxes.size()) + '\n'
                + flat(desktop.boxes.value(1).text);
            return 0;
        });
        QVERIFY2(result.status == 0, "the second Save waited");
        QCOMPARE(result.report, "1 2\n" + flat(writeNotAnswered + saveAdvice));
    }

    // The game is looked for on the PATH: a folder there on a volume that never answers is
    // waited for like a file, and stopping tells the designer the game may not have started.
    void aPathFolderThatNeverAnswers()
    {
        ChildBesideADeadVolume child;
        DeadVolume volume(DeadVolume::Kind::Silent);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString level = folder.filePath(QStringLiteral("tested.txt"));
        const ChildResult result = child.run(20, [&](QByteArray &report) {
            qputenv("PATH", QFile::encodeName(volume.path() + QStringLiteral("/bin")));
            qunsetenv("VORRIN_GAME");
            DesktopWithTheRealGame desktop;
            Form1 form(desktop, QString());
            paint(form, paintedRows());
            desktop.chooserResults = {level};
            form.cmdtestlevel->click();
            report = outcome(desktop, form, paintedRows());
            return 0;
        });
        QVERIFY2(result.status == 0, "Test Level still waited after 20 s");
        const QList<QByteArray> lines = result.report.split('\n');
        QCOMPARE(lines.value(0), QByteArray("Waiting for vorrin2.exe to start."));
        const QList<QByteArray> boxes = lines.value(1).split('|');
        QCOMPARE(boxes.size(), 2); // "File saved as", then the failure
        QVERIFY2(boxes.value(1).startsWith(flat(gameNotAnswered)), boxes.value(1));
        QCOMPARE(lines.value(2), QByteArray("11"));
        QCOMPARE(readFile(level), levelFileText(paintedRows()));
    }

    // A step that answers at once shows nothing and asks nothing: no box, no wait.
    void aStepThatAnswersAtOnceShowsNothing()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        const QString file = folder.filePath(QStringLiteral("quick.txt"));
        desktop.chooserResults = {file, file};
        form.Savemap->click();
        form.cmdLoad->click();
        QCOMPARE(desktop.waitedFor, QStringList());
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes.first().text,
                 QStringLiteral("File saved as ") + file + QStringLiteral("."));
    }

    // The box: only its button, Escape or its close button stop the wait; Enter, meant for the
    // box that would have come next, does not.
    void onlyTheButtonOrEscapeStopsTheWait_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("stops");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("the button") << 0 << true;
    }
    void onlyTheButtonOrEscapeStopsTheWait()
    {
        QFETCH(int, key);
        QFETCH(bool, stops);
        int stopped = 0;
        WaitingBox box(waitingForFile(QStringLiteral("/levels/far.txt")), nullptr,
                       [&stopped] { ++stopped; });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("Vorrin Tarvo"));
        QVERIFY(box.lblWaiting->text().contains(QStringLiteral("/levels/far.txt")));
        if (key == 0)
            QTest::mouseClick(box.cmdStop, Qt::LeftButton);
        else
            QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(stopped, int(stops));
        // Stopped once, however often asked.
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(stopped, 1);
    }
};

QTEST_MAIN(WaitingTest)
#include "tst_waiting.moc"
