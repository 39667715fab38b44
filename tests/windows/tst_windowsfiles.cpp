// Level files on Windows: a save refused by the read-only attribute, by the file's ACL or by
// another program leaves the file as it was; a folder that takes no new file is written in
// place; a hard link keeps both names on the new level; a new level is
// 330 bytes with nothing left behind; reading refuses what is no small disk file; every
// failure carries the system's own number and FormatMessageW's text for it (or a sentence of
// the program's own where the system has none), and says whether it is a missing file or
// folder. A level is saved where its path passes 260 characters.

#include "files/levelfile.h"
#include "files/leveltext.h"
#include "files/plainfile.h"
#include "files/win32.h"
#include "model/levelgrid.h"
#include "windowstest.h"
#include "winelock.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vorrin;

namespace {

const QByteArray newLevel = QByteArray(20, 'W') + "\r\n" + QByteArray(308, 'P').append("\r\n");
const QByteArray oldLevel = QByteArray(330, 'O');

// What a failure says after its number: FormatMessageW's text, or where the system has none
// the program's own sentence.
QString describedAs(DWORD error)
{
    if (!systemText(error).isEmpty())
        return systemText(error);
    return error == ERROR_FILE_TOO_LARGE
        ? QStringLiteral("The file is too large.")
        : QStringLiteral("The system has no description of this failure.");
}

} // namespace

class WindowsFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;

    QString path(const QString &name) const { return nativeName(scratch.filePath(name)); }

    // Everything in the folder but the given names: a save leaves nothing of its own.
    QStringList leftovers(const QStringList &expected) const
    {
        QStringList found
            = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : expected)
            found.removeAll(name);
        return found;
    }

    void cleanupFolder()
    {
        for (const QString &name :
             QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            setAttributes(scratch.filePath(name), FILE_ATTRIBUTE_NORMAL);
            QFile::remove(scratch.filePath(name));
        }
    }

private slots:
    void init() { QVERIFY(scratch.isValid()); }
    void cleanup() { cleanupFolder(); }

    void newLevelIsWholeWithNothingLeft()
    {
        const QString level = path(QStringLiteral("new level.txt"));
        const auto failure = WriteLevelFile(level, newLevel);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(fileBytes(level), newLevel);
        QCOMPARE(leftovers({QStringLiteral("new level.txt")}), QStringList());
    }

    // Both ways of saving: a new file moved into place, and one that replaces the old file.
    void savesPastMaxPath_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new level") << false;
        QTest::newRow("over an old level") << true;
    }

    void savesPastMaxPath()
    {
        QFETCH(bool, existing);
        const QString folder = longFolder(scratch.path());
        QVERIFY(!folder.isEmpty());
        const QString level = folder + QStringLiteral("\\level.txt");
        if (existing)
            QVERIFY(writeFileBytes(level, oldLevel));
        const auto failure = WriteLevelFile(level, newLevel);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(fileBytes(level), newLevel);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList(QStringLiteral("level.txt")));
    }

    void savesRefused_data()
    {
        QTest::addColumn<DWORD>("attributes");
        QTest::addColumn<bool>("heldOpen");
        QTest::addColumn<DWORD>("error");
        QTest::newRow("read-only")
            << DWORD(FILE_ATTRIBUTE_READONLY) << false << DWORD(ERROR_ACCESS_DENIED);
        QTest::newRow("read-only and hidden")
            << DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN) << false
            << DWORD(ERROR_ACCESS_DENIED);
        QTest::newRow("read-only and archive")
            << DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE) << false
            << DWORD(ERROR_ACCESS_DENIED);
        QTest::newRow("held open, no sharing")
            << DWORD(FILE_ATTRIBUTE_NORMAL) << true << DWORD(ERROR_SHARING_VIOLATION);
    }

    void savesRefused()
    {
        QFETCH(DWORD, attributes);
        QFETCH(bool, heldOpen);
        QFETCH(DWORD, error);
        const QString level = path(QStringLiteral("level.txt"));
        QVERIFY(writeFileBytes(level, oldLevel));
        QVERIFY(setAttributes(level, attributes));
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (heldOpen) {
            holder = CreateFileW(wide(level), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(holder != INVALID_HANDLE_VALUE);
        }

        const auto failure = WriteLevelFile(level, newLevel);
        if (heldOpen)
            CloseHandle(holder);
        QVERIFY2(failure, "the save went through");
        QCOMPARE(failure->number, int(error));
        QCOMPARE(failure->description, systemText(error));
        QCOMPARE(fileBytes(level), oldLevel);
        const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        QCOMPARE(GetFileAttributesW(wide(level)) & marks, attributes & marks);
        QCOMPARE(leftovers({QStringLiteral("level.txt")}), QStringList());
    }

    // What an ACL refuses. A file that may not be written fails as the read-only one does. A
    // folder that takes no new file cannot hold the replacement: an existing level is written
    // in place instead, and a new one fails, with nothing made.
    void refusedByTheSystem_data()
    {
        QTest::addColumn<bool>("lockedFile");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a file that may not be written") << true << true << false;
        QTest::newRow("a folder without new files, existing level") << false << true << true;
        QTest::newRow("a folder without new files, new level") << false << false << false;
    }

    void refusedByTheSystem()
    {
        QFETCH(bool, lockedFile);
        QFETCH(bool, existing);
        QFETCH(bool, saved);
        const QString folder = scratch.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString level = nativeName(folder + QStringLiteral("/level.txt"));
        if (existing)
            QVERIFY(writeFileBytes(level, oldLevel));
        // The scratch folder's cleanup reaches no subfolder; the lock goes first.
        auto removeFolder = qScopeGuard([&] {
            QFile::remove(level);
            QDir().rmdir(folder);
        });
        const Immutable lock(lockedFile ? level : folder);
        if (!lock.refusal().isEmpty())
            QSKIP(qPrintable(lock.refusal()));

        const auto failure = WriteLevelFile(level, newLevel);
        if (saved) {
            QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
            QCOMPARE(fileBytes(level), newLevel);
        } else {
            QVERIFY2(failure, "the save went through");
            QCOMPARE(failure->text(), QStringLiteral("5: ") + systemText(ERROR_ACCESS_DENIED));
            QCOMPARE(fileBytes(level),
                     existing ? std::optional<QByteArray>(oldLevel) : std::nullopt);
        }
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(names, existing ? QStringList{QStringLiteral("level.txt")} : QStringList());
    }

    void hardLinkKept_data()
    {
        QTest::addColumn<QString>("savedName");
        QTest::newRow("saved by its first name") << QStringLiteral("level.txt");
        QTest::newRow("saved by its second name") << QStringLiteral("other name.txt");
    }

    void hardLinkKept()
    {
        QFETCH(QString, savedName);
        const QString first = path(QStringLiteral("level.txt"));
        const QString second = path(QStringLiteral("other name.txt"));
        QVERIFY(writeFileBytes(first, oldLevel));
        QVERIFY(CreateHardLinkW(wide(second), wide(first), nullptr));

        const auto failure = WriteLevelFile(path(savedName), newLevel);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(fileBytes(first), newLevel);
        QCOMPARE(fileBytes(second), newLevel);
        HANDLE file = CreateFileW(wide(first), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(file != INVALID_HANDLE_VALUE);
        BY_HANDLE_FILE_INFORMATION information;
        const bool got = GetFileInformationByHandle(file, &information);
        CloseHandle(file);
        QVERIFY(got);
        QCOMPARE(information.nNumberOfLinks, DWORD(2));
        QCOMPARE(leftovers({QStringLiteral("level.txt"), QStringLiteral("other name.txt")}),
                 QStringList());
    }

    // Saved through a symbolic link, the file it names takes the level and the link stays.
    void symbolicLinkKept_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to an existing level") << true;
        QTest::newRow("to a missing file") << false;
    }

    void symbolicLinkKept()
    {
        QFETCH(bool, targetExists);
        const QString target = path(QStringLiteral("level.txt"));
        const QString link = path(QStringLiteral("link.txt"));
        if (targetExists)
            QVERIFY(writeFileBytes(target, oldLevel));
        if (!CreateSymbolicLinkW(wide(link), wide(target), 0))
            QSKIP("symbolic links need a privilege this account does not hold");
        const DWORD made = GetFileAttributesW(wide(link));
        if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT))
            QSKIP("no symbolic link was made (Wine's CreateSymbolicLinkW reports success "
                  "and makes none)");

        const auto failure = WriteLevelFile(link, newLevel);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(fileBytes(target), newLevel);
        const DWORD attributes = GetFileAttributesW(wide(link));
        QVERIFY2(attributes != INVALID_FILE_ATTRIBUTES
                     && (attributes & FILE_ATTRIBUTE_REPARSE_POINT),
                 "the link was replaced by a file");
        QCOMPARE(leftovers({QStringLiteral("level.txt"), QStringLiteral("link.txt")}),
                 QStringList());
    }

    void replacingKeepsAttributes()
    {
        const QString level = path(QStringLiteral("level.txt"));
        QVERIFY(writeFileBytes(level, oldLevel));
        QVERIFY(setAttributes(level, FILE_ATTRIBUTE_HIDDEN));
        const auto failure = WriteLevelFile(level, newLevel);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(fileBytes(level), newLevel);
        QVERIFY2(GetFileAttributesW(wide(level)) & FILE_ATTRIBUTE_HIDDEN,
                 "the hidden attribute was lost");
    }

    // Each failure: the system's number, and FormatMessageW's own text for it; a missing file
    // and a missing folder both count as missing.
    void failureTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<DWORD>("error");
        QTest::addColumn<bool>("missing");
        QTest::newRow("save into a missing folder")
            << QStringLiteral("missing\\level.txt") << true << DWORD(ERROR_PATH_NOT_FOUND) << true;
        QTest::newRow("save onto a folder")
            << QStringLiteral("folder") << true << DWORD(ERROR_ACCESS_DENIED) << false;
        QTest::newRow("load a missing file")
            << QStringLiteral("missing.txt") << false << DWORD(ERROR_FILE_NOT_FOUND) << true;
        QTest::newRow("load from a missing folder")
            << QStringLiteral("missing\\level.txt") << false << DWORD(ERROR_PATH_NOT_FOUND) << true;
        QTest::newRow("load a folder")
            << QStringLiteral("folder") << false << DWORD(ERROR_ACCESS_DENIED) << false;
        QTest::newRow("load a file over 1 MiB")
            << QStringLiteral("huge.txt") << false << DWORD(ERROR_FILE_TOO_LARGE) << false;
    }

    void failureTexts()
    {
        QFETCH(QString, name);
        QFETCH(bool, saving);
        QFETCH(DWORD, error);
        QFETCH(bool, missing);
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(writeFileBytes(scratch.filePath(QStringLiteral("huge.txt")),
                               QByteArray(plainFileLimit + 1, 'W')));
        LevelGrid grid;
        const auto failure
            = saving ? WriteLevelFile(path(name), newLevel) : ReadLevel(path(name), grid);
        QDir(scratch.path()).rmdir(QStringLiteral("folder"));
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->number, int(error));
        const QString expected = describedAs(error);
        QCOMPARE(failure->description, expected);
        QCOMPARE(failure->text(), QString::number(error) + QStringLiteral(": ") + expected);
        QCOMPARE(failure->isMissing(), missing);
    }

    // A number the system has no text for (Wine lacks a few, 223 among them) gets a sentence
    // of the program's own; one it has a text for keeps the system's.
    void failureTextWhereTheSystemHasNone_data()
    {
        QTest::addColumn<DWORD>("error");
        QTest::newRow("file too large") << DWORD(ERROR_FILE_TOO_LARGE);
        QTest::newRow("missing file") << DWORD(ERROR_FILE_NOT_FOUND);
        QTest::newRow("access denied") << DWORD(ERROR_ACCESS_DENIED);
        QTest::newRow("a number nobody assigned") << DWORD(0x20001234);
    }

    void failureTextWhereTheSystemHasNone()
    {
        QFETCH(DWORD, error);
        const Failure failure = windowsFailure(error);
        QCOMPARE(failure.description, describedAs(error));
        QCOMPARE(failure.text(),
                 QString::number(error) + QStringLiteral(": ") + describedAs(error));
    }

    void readsWhatItSaved()
    {
        const QString level = path(QStringLiteral("level.txt"));
        LevelGrid saved;
        saved.SetNib('W', 21);
        QVERIFY(!WriteLevelFile(level, LevelText(saved)));
        const std::optional<QByteArray> written = fileBytes(level);
        QVERIFY(written);
        QCOMPARE(written->size(), 330);
        LevelGrid loaded;
        const auto failure = ReadLevel(level, loaded);
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        QCOMPARE(LevelText(loaded), LevelText(saved));
    }
};

QTEST_GUILESS_MAIN(WindowsFilesTest)
#include "tst_windowsfiles.moc"
