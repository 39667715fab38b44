// Bad input through the whole editor: Load and Save driven on Form1, as a designer would.
// Every kind of file a user can reach gives its failure box or the grid it should, without
// a hang or a crash, whatever was read is saved back byte for byte, and a failed save
// leaves the level on disk as it was.
// Loading a folder or a missing file, and saving into a missing folder, onto a folder or
// onto a read-only file, are proven through the editor in tst_commands.

#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "files/levelfile.h"
#include "inchild.h"
#include "model/nibtable.h"
#include "nativefile.h"
#include "scripteddesktop.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorrin;

namespace {

const auto loadAdvice = QStringLiteral(
    "File not loaded.  Check that the file exists and is of the correct size and length.  "
    "A full path must be specified, for example C:\\LVL.TXT");
const auto saveAdvice = QStringLiteral(
    "File not saved.  Check that the file you specified doesn't already exist, or that if it "
    "does, it isn't already open or is read-only.  A full path must be specified, for "
    "example C:\\LVL.TXT");

QString failureText(const QString &failure, const QString &advice)
{
    return failure + QStringLiteral("\r\n\r\n") + advice;
}

// The level in the editor before each bad input arrives: every row tells where it came from.
QList<QByteArray> mazeRows()
{
    QList<QByteArray> rows = walledRows();
    for (int r = 1; r < 14; ++r)
        rows[r].replace(1, 18, QByteArray(18, nibTable[r].code));
    return rows;
}

// A level that differs from the maze in every row.
QList<QByteArray> incomingRows()
{
    QList<QByteArray> rows;
    for (int r = 0; r < 15; ++r)
        rows.append(QByteArray(20, nibTable[14 - r].code));
    return rows;
}

} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir settings;
    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }

    QStringList entries() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A window holding the maze, read from a file as a designer would have it.
    void loadMaze(ScriptedDesktop &desktop, Form1 &form)
    {
        const QString source = path(QStringLiteral("maze.txt"));
        QVERIFY(writeFileBytes(source, levelFileText(mazeRows())));
        desktop.chooserResults = {source};
        form.cmdLoad->click();
        QCOMPARE(rowsOf(form.level()), mazeRows());
        QVERIFY(desktop.boxes.isEmpty());
        QVERIFY(QFile::remove(source));
    }

private slots:
    void initTestCase()
    {
        useTemporarySettings(settings);
        // The programs' own set-up: a save past the file size limit fails with a box.
        ignoreFileSizeSignal();
    }
    void init()
    {
        Module1::ChosenFile.clear();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }

    // clang-format off
    void load_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<QByteArray>>("rows");
        const QList<QByteArray> maze = mazeRows();
        const QList<QByteArray> incoming = incomingRows();

        QTest::newRow("a FIFO") << "fifo" << QByteArray() << "22: Invalid argument" << maze;
        QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray() << "22: Invalid argument" << maze;
        QTest::newRow("no read permission")
            << "unreadable" << levelFileText(incoming) << "13: Permission denied" << maze;
        // Refused before a byte is read: a level is small, and this would take an hour.
        QTest::newRow("a sparse terabyte") << "sparse" << QByteArray() << "27: File too large"
                                           << maze;
        // The chooser's lossy decoding of "bad input\xff.txt": not the file named, so not read.
        QTest::newRow("a name that is not UTF-8")
            << "lossy" << levelFileText(incoming)
            << "84: Invalid or incomplete multibyte or wide character" << maze;

        // Binary junk without a CR is one unusable line; the 20 bytes between CRs are a row.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i) {
            const char byte = char((i * 37 + 11) & 0xff);
            binary.append(byte == '\r' ? '\0' : byte);
        }
        QByteArray binaryRow;
        for (int i = 0; i < 20; ++i)
            binaryRow.append(char(0x80 + i * 6));
        QTest::newRow("a binary file")
            << "file" << binary + "\r" + binaryRow + "\r\n" + binary << QString()
            << QList<QByteArray>{binaryRow} + maze.mid(1);

        QList<QByteArray> withNuls = incoming;
        withNuls[0] = QByteArray(20, '\0');
        withNuls[7][3] = '\0';
        withNuls[14][19] = '\0';
        QTest::newRow("NUL bytes") << "file" << levelFileText(withNuls) << QString() << withNuls;

        QTest::newRow("a byte-order mark")
            << "file" << "\xEF\xBB\xBF" + levelFileText(incoming) << QString() << incoming;
        QTest::newRow("line feeds alone")
            << "file" << joined(incoming, "\n") << QString() << incoming;
        QTest::newRow("carriage returns alone")
            << "file" << joined(incoming, "\r") << QString() << incoming;
    }
    // clang-format on
    void load()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        QFETCH(QList<QByteArray>, rows);

        QString source = path(QStringLiteral("bad input.txt"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else if (kind == QLatin1String("sparse")) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!file.resize(qint64(1) << 40)) // a hole: costs no disk
                QSKIP("this file system holds no sparse terabyte");
        } else if (kind == QLatin1String("lossy")) {
            QVERIFY(writeNativeFileBytes(nativeName(folder.path(), "bad input\xff.txt"), bytes));
            source = path(QStringLiteral("bad input\uFFFD.txt"));
        } else if (kind.startsWith(QLatin1Char('/')))
            source = kind;
        else {
            QVERIFY(writeFileBytes(source, bytes));
            if (kind == QLatin1String("unreadable"))
                QVERIFY(QFile::setPermissions(source, QFileDevice::WriteOwner));
        }

        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        loadMaze(desktop, form);
        desktop.chooserResults = {source};
        const QString expectedBox
            = failure.isEmpty() ? QString() : failureText(failure, loadAdvice);
        const auto loaded = [&] {
            form.cmdLoad->click();
            QStringList texts;
            for (const Message &box : desktop.boxes)
                texts << box.text;
            return texts.join(QLatin1Char('\n')) == expectedBox && rowsOf(form.level()) == rows
                && !form.state().levelChanged;
        };
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0) {
            // Root reads any file: nobody, who may reach the file but not read it, loads it.
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ExeOther));
            const ChildResult result
                = runInChild({.user = nobody}, [&](QByteArray &) { return loaded() ? 0 : 1; });
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(result.status, 0);
            return;
        }
        QVERIFY(loaded());

        if (kind == QLatin1String("lossy")) // Qt's own removal cannot name it
            QCOMPARE(::unlink(nativeName(folder.path(), "bad input\xff.txt").constData()), 0);

        // Nothing read is lost: Save writes every byte back as it came.
        const QString saved = path(QStringLiteral("saved.txt"));
        desktop.chooserResults = {saved};
        form.Savemap->click();
        QCOMPARE(fileBytes(saved), levelFileText(rows));
    }

    // A name the chooser decoded lossily is refused: Save never makes a sibling of the file.
    void saveRefusesANameThatIsNotUtf8()
    {
        const QByteArray named = nativeName(folder.path(), "lvl\xff.txt");
        const QByteArray old = levelFileText(incomingRows());
        QVERIFY(writeNativeFileBytes(named, old));
        const QStringList before = entries();
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QTest::mouseClick(form.Image1, Qt::RightButton, {}, QPoint(16, 16));
        desktop.chooserResults = {path(QStringLiteral("lvl\uFFFD.txt"))};
        form.Savemap->click();
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes[0].text,
                 failureText(QStringLiteral(
                                 "84: Invalid or incomplete multibyte or wide character"),
                             saveAdvice));
        QVERIFY(form.state().levelChanged);
        QCOMPARE(entries(), before);
        QCOMPARE(nativeFileBytes(named), old);
        QCOMPARE(::unlink(named.constData()), 0); // Qt's own removal cannot name it
    }

    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("diskFull");
        const QString odd = QStringLiteral("my level 'one' \"two\" äöü Ωμ ñ.txt");
        QTest::newRow("full disk, over a level") << "level.txt" << true << true;
        QTest::newRow("full disk, new file") << "level.txt" << false << true;
        QTest::newRow("blanks, quotes and non-ASCII letters, new file") << odd << false << false;
        QTest::newRow("blanks, quotes and non-ASCII letters, over a level") << odd << true << false;
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(bool, diskFull);
        const QString target = path(name);
        const QByteArray old = levelFileText(incomingRows());
        if (existing)
            QVERIFY(writeFileBytes(target, old));
        const QStringList before = entries();

        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        loadMaze(desktop, form);
        QTest::mouseClick(form.palette[nibIndex('X')], Qt::LeftButton);
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(21));
        QList<QByteArray> painted = mazeRows();
        painted[1][1] = 'X';
        desktop.chooserResults = {target};

        if (diskFull) {
            // The limit stays in a child of its own: the test's own output must not meet it.
            const ChildResult saved = runInChild({.fileSize = 100}, [&](QByteArray &report) {
                form.Savemap->click();
                for (const Message &box : desktop.boxes)
                    report += box.text.toUtf8() + '\n';
                return form.state().levelChanged ? 0 : 1;
            });
            QCOMPARE(saved.status, 0); // the level is still unsaved
            QCOMPARE(QString::fromUtf8(saved.report),
                     failureText(QStringLiteral("27: File too large"), saveAdvice) + '\n');
            QCOMPARE(entries(), before);
            if (existing)
                QCOMPARE(fileBytes(target), old);
            return;
        }

        form.Savemap->click();
        const Message saved{.title = QStringLiteral("Vorrin Tarvo"),
                            .text = QStringLiteral("File saved as ") + target + QStringLiteral("."),
                            .icon = Message::Icon::Information};
        QCOMPARE(desktop.boxes, QList<Message>{saved});
        QVERIFY(!form.state().levelChanged);
        QCOMPARE(fileBytes(target), levelFileText(painted));
        QCOMPARE(entries(), existing ? before : before + QStringList{name});

        // And the editor reads it back by the same name.
        ScriptedDesktop again;
        Form1 reader(again, QString());
        again.chooserResults = {target};
        reader.cmdLoad->click();
        QVERIFY(again.boxes.isEmpty());
        QCOMPARE(rowsOf(reader.level()), painted);
    }
};

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
