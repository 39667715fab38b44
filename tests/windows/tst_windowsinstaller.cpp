// The installer, run as a user would run it without its pages (/S): both programs land in the
// chosen folder, the Start menu gets an entry that starts the editor, the list of installed
// programs names the uninstaller, and the uninstaller takes all of it away again. The programs
// carry their file properties and manifest; the list of installed programs shows the publisher,
// version, size and icon; "Open with" offers the editor for text files; a newer version goes
// where the installed one is; uninstalling leaves the user's levels and setting alone.

#include "windowstest.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

namespace {

// All the keys below are read through QSettings in native format, where a missing key simply reads
// as having no values. The tests use DisplayName under this one as the sign that the program is
// registered at all.
const QString uninstallKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorrin Tarvo");
const QString openWithKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Classes\\Applications\\vorrin-tarvo.exe");
const QString vendorKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vorrin Tarvo");
// Unlike the machine-wide keys above, this one belongs to the account running the tests, so a test
// that writes here has to put the old value back.
const QString settingKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\TarvoVorrin\\Filenames");

// Gives an empty string when the shell cannot name the folder; callers append to the result
// without checking for that.
QString knownFolder(REFKNOWNFOLDERID id)
{
    // Null from the start, because the free below runs whether or not the call succeeded, and
    // CoTaskMemFree accepts null.
    wchar_t *path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return folder;
}

// The programs folder shared by all users, so its entry exists once per machine, whichever folder
// the programs were installed to.
QString startMenuFolder()
{
    return knownFolder(FOLDERID_CommonPrograms) + QStringLiteral("\\Vorrin Tarvo");
}

// The program a shortcut starts, as the shell itself reads the shortcut.
QString shortcutTarget(const QString &link)
{
    // Failures come back as text in parentheses rather than as an empty string, so that a failing
    // QCOMPARE prints the reason as the actual value.
    IShellLinkW *shellLink = nullptr;
    // COM must already be initialised on this thread; initTestCase() does that once for the whole
    // run.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shellLink))))
        return QStringLiteral("(no shell link object)");
    QString target = QStringLiteral("(unreadable shortcut)");
    IPersistFile *file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        // Zeroed because GetPath can return S_FALSE, which passes SUCCEEDED, when the shortcut
        // holds no path. The result is then an empty string.
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide(link), STGM_READ))
            && SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = QString::fromWCharArray(path);
        file->Release();
    }
    // QueryInterface added a reference of its own, so both interfaces are released, each exactly
    // once.
    shellLink->Release();
    return target;
}

bool hasIcon(const QString &program)
{
    // Loaded as data only: none of the program's code runs, and its resources can still be
    // searched.
    HMODULE module = LoadLibraryExW(wide(program), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return false;
    bool found = false;
    // The lambda captures nothing, as it must to convert to the plain callback pointer Windows
    // expects. The address of the outer flag therefore travels through the LONG_PTR parameter.
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
        [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR found) -> BOOL {
            *reinterpret_cast<bool *>(found) = true;
            // One icon group is enough. Stopping early makes EnumResourceNamesW itself return
            // FALSE, which is why the flag, and not the return value, carries the answer.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    FreeLibrary(module);
    return found;
}

// A text of the program's version resource, as Explorer's Details page reads it.
QString versionText(const QString &program, const QString &name)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide(program), &ignored);
    if (size == 0)
        return QStringLiteral("(no version resource)");
    QByteArray info(int(size), '\0');
    if (!GetFileVersionInfoW(wide(program), 0, size, info.data()))
        return QStringLiteral("(unreadable version resource)");
    // One entry of the resource's translation table. VerQueryValueW hands out pointers into the
    // info buffer, so info has to stay alive and unchanged until the text has been copied out.
    struct Translation {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    UINT length = 0;
    // For this binary value the length is in bytes. Only the first language and code page pair is
    // used; a table too short to hold one pair counts as having none.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translation), &length)
        || length < sizeof(Translation))
        return QStringLiteral("(no translation)");
    // Strings are filed under language and code page as four hex digits each, zero-padded.
    // Language 0x0409 with code page 0x04b0 and the name ProductName gives
    // \StringFileInfo\040904b0\ProductName.
    const QString block = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                              .arg(translation->language, 4, 16, QLatin1Char('0'))
                              .arg(translation->codePage, 4, 16, QLatin1Char('0'))
                              .arg(name);
    wchar_t *text = nullptr;
    if (!VerQueryValueW(info.data(), wide(block), reinterpret_cast<void **>(&text), &length))
        return QStringLiteral("(no %1)").arg(name);
    // For a string the length is in characters and includes the terminating null. Left in, that
    // null would make the QString differ from the expected text although both print alike.
    return QString::fromWCharArray(text, int(length)).remove(QChar(0));
}

// The program's application manifest, the one Windows reads as it starts it.
QByteArray manifest(const QString &program)
{
    HMODULE module = LoadLibraryExW(wide(program), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    // Stays empty when the program has no such resource, which manifests() reports separately from
    // a wrong value.
    QByteArray text;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, resource))
            text = QByteArray(static_cast<const char *>(LockResource(loaded)),
                              int(SizeofResource(module, resource)));
    }
    // The bytes were copied into the QByteArray above; the locked resource pointer is no longer
    // valid after this call.
    FreeLibrary(module);
    return text;
}

// The attribute (or, with none named, the text) of the manifest's first element of that name.
QString manifestValue(const QByteArray &manifest, const QString &element, const QString &attribute)
{
    QXmlStreamReader reader(manifest);
    // Malformed XML also ends the loop, so a manifest that breaks off before the element gives the
    // same "(no ...)" text as one without it.
    while (!reader.atEnd()) {
        // The name is compared without its namespace prefix, so it does not matter which prefix
        // the manifest gives the element. An element that is there but lacks the attribute gives
        // an empty string.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            return attribute.isEmpty() ? reader.readElementText().trimmed()
                                       : reader.attributes().value(attribute).toString();
    }
    return QStringLiteral("(no %1)").arg(element);
}

// The sum of the file sizes, not the space they take on disk. Hidden and system files have to be
// asked for by name, or the iterator would pass over them.
qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

// The entries in the list of installed programs that show this name.
int entriesNamed(const QString &name)
{
    QSettings uninstall(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                       "CurrentVersion\\Uninstall"),
                        QSettings::NativeFormat);
    int count = 0;
    // Goes by the name shown and not by the key's own name, so a second entry registered under a
    // different key is counted too. Each comparison adds 0 or 1.
    for (const QString &key : uninstall.childGroups())
        count += uninstall.value(key + QStringLiteral("/DisplayName")).toString() == name;
    return count;
}

// An empty folder leaves the choice of place to the installer. True means that it finished within
// two minutes, did not crash and returned 0.
bool runInstaller(const QString &installer, const QString &folder)
{
    // NSIS takes the folder as the command line's last word, unquoted, blanks and all.
    QProcess setup;
    setup.setProgram(installer);
    // Native arguments are passed on as they stand. An ordinary argument list would put quotes
    // around a folder with a blank in it, such as one ending in "Vorrin Tarvo".
    setup.setNativeArguments(folder.isEmpty() ? QStringLiteral("/S")
                                              : QStringLiteral("/S /D=") + folder);
    setup.start();
    // A program that never started also ends up here as false, so start() needs no check of its
    // own.
    return setup.waitForFinished(120000) && setup.exitStatus() == QProcess::NormalExit
        && setup.exitCode() == 0;
}

// The uninstaller runs a copy of itself from the temporary folder and returns at once: its work
// is done when the copy it started has ended.
bool runUninstaller(const QString &folder)
{
    QProcess uninstaller;
    uninstaller.start(folder + QStringLiteral("\\Uninstall.exe"), {QStringLiteral("/S")});
    if (!uninstaller.waitForStarted())
        return false;
    // Has to be read while the process is known to QProcess as running; after it has finished,
    // processId() gives 0 and the copy could not be matched to it.
    const DWORD parent = DWORD(uninstaller.processId());
    if (!uninstaller.waitForFinished(60000) || uninstaller.exitCode() != 0)
        return false;
    // Taken after the first process has ended. Its copy still records that process's ID as its
    // parent, which is how the loop finds it.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof entry;
    // True if no child is found: a copy that finished before the snapshot was taken needs no
    // waiting for.
    bool ended = true;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID != parent)
            continue;
        // No handle, as when the copy ends between the snapshot and this call, leaves the result
        // as it was.
        if (HANDLE copy = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            // After one wait has run out, the remaining children are not waited for, since the
            // result is already false.
            ended = ended && WaitForSingleObject(copy, 60000) == WAIT_OBJECT_0;
            CloseHandle(copy);
        }
    }
    CloseHandle(snapshot);
    return ended;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and this class depends on it. The first
// test makes and removes an installation of its own; the later ones share a single one, made by
// whichever of them first calls install(); the last takes it away. The uninstall key and the Start
// menu folder have one fixed name each, so two installations cannot be tested side by side.
class WindowsInstallerTest : public QObject
{
    Q_OBJECT

    QString installer = QFileInfo(QStringLiteral(INSTALLER)).absoluteFilePath();
    // One install for the checks of what it made, in the order of the slots below.
    QTemporaryDir installed;
    // A subfolder that does not exist yet, so the installer has to create it. The blank in its
    // name puts the unquoted /D= to the test. It is built from the temporary folder above, which
    // must stay declared before it.
    QString folder = nativeName(installed.filePath(QStringLiteral("Vorrin Tarvo")));
    bool isInstalled = false;

    QString program(const QString &name) const { return folder + QLatin1Char('\\') + name; }
    // Takes its own copy because replace() changes the string in place. Text without the
    // placeholder comes back unchanged, so plain expected values can pass through here too.
    QString inFolder(QString text) const
    {
        return text.replace(QStringLiteral("{folder}"), folder);
    }

    bool install()
    {
        // A failed attempt leaves the flag false, so the next test to ask runs the installer
        // again. Asking from each test also lets one be run alone by name.
        if (!isInstalled)
            isInstalled = runInstaller(installer, folder);
        return isInstalled;
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(installer))
            QFAIL(qPrintable(QStringLiteral("no installer at %1: scripts/windows.sh --tests "
                                            "makes it with cpack")
                                 .arg(installer)));
        // S_FALSE, meaning COM was already initialised on this thread, counts as success. Without
        // this call shortcutTarget() could not create its shell object.
        QVERIFY(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        QVERIFY(installed.isValid());
    }

    void cleanupTestCase()
    {
        // Does its work when the last test was not run or failed before it cleared the flag.
        // Deleting the temporary folder alone would leave the registry entries and shortcuts
        // behind.
        if (isInstalled && QFileInfo::exists(program(QStringLiteral("Uninstall.exe"))))
            runUninstaller(folder);
    }

    // Has to come before the first install(): it ends by requiring that the machine-wide entries
    // are gone, and it would overwrite those of the shared installation.
    void installsAndUninstalls()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // Hides the member of the same name, as does the QSettings object called installed further
        // down. program() still refers to the shared folder, so the paths here are put together by
        // hand.
        const QString folder = nativeName(scratch.filePath(QStringLiteral("Vorrin Tarvo")));
        QVERIFY(runInstaller(installer, folder));

        for (const char *name :
             {"vorrin-tarvo.exe", "vorrin-level.exe", "copyright.txt", "Uninstall.exe"})
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('\\') + QLatin1String(name)), name);
        const QString editor = folder + QStringLiteral("\\vorrin-tarvo.exe");
        QVERIFY2(hasIcon(editor), "the installed editor carries no icon");

        const QString entry = startMenuFolder() + QStringLiteral("\\Vorrin Tarvo.lnk");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        // Windows ignores case in paths, and the shell may spell the target differently from the
        // path the installer was given.
        QCOMPARE(shortcutTarget(entry).toLower(), editor.toLower());
        QVERIFY(QFileInfo::exists(startMenuFolder() + QStringLiteral("\\Uninstall.lnk")));

        QSettings installed(uninstallKey, QSettings::NativeFormat);
        QCOMPARE(installed.value(QStringLiteral("DisplayName")).toString(),
                 QStringLiteral("Vorrin Tarvo"));
        QCOMPARE(installed.value(QStringLiteral("DisplayIcon")).toString(), editor);
        const QString uninstaller = folder + QStringLiteral("\\Uninstall.exe");
        // The quotes are part of the stored value: the path contains a blank, and whatever runs
        // the string as a command line needs them to find the program's end.
        QCOMPARE(installed.value(QStringLiteral("UninstallString")).toString(),
                 QLatin1Char('"') + uninstaller + QLatin1Char('"'));

        QVERIFY(runUninstaller(folder));
        QDeadlineTimer deadline(60000);
        // The folder may outlast the uninstaller's processes for a moment, so it is looked for
        // every 100 ms for up to a minute before the check below decides.
        while (QFileInfo::exists(folder) && !deadline.hasExpired())
            QThread::msleep(100);
        QVERIFY2(!QFileInfo::exists(folder), "the install folder outlived the uninstaller");
        QVERIFY(!QFileInfo::exists(startMenuFolder()));
        QVERIFY(!QSettings(uninstallKey, QSettings::NativeFormat)
                     .contains(QStringLiteral("DisplayName")));
    }

    // Eight fields for each of two programs make sixteen rows, named like "vorrin-level
    // FileVersion".
    void fileProperties_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Comes from the build of this test, so the test and the installer it runs must be of the
        // same version.
        const QString version = QStringLiteral(VERSION);
        const struct {
            const char *program;
            const char *description;
        } programs[] = {{"vorrin-tarvo", "Vorrin Tarvo level editor"},
                        {"vorrin-level", "Vorrin Tarvo level files tool"}};
        for (const auto &each : programs) {
            const QString program = QLatin1String(each.program);
            const auto row = [&](const char *field, const QString &expected) {
                QTest::addRow("%s %s", each.program, field)
                    << program << QString::fromLatin1(field) << expected;
            };
            row("ProductName", QStringLiteral("Vorrin Tarvo"));
            row("FileDescription", QLatin1String(each.description));
            row("ProductVersion", version);
            row("FileVersion", version);
            row("LegalCopyright", QStringLiteral("Copyright (c) 2026 the Vorrin Tarvo developers"));
            // For vorrin-level this expects "vorrin-level.exe", while InternalName below goes
            // without the extension.
            row("OriginalFilename", program + QStringLiteral(".exe"));
            row("InternalName", program);
            row("CompanyName", QStringLiteral("Vorrin Tarvo"));
        }
    }

    void fileProperties()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(install());
        // Inside this function the fetched column hides the method of the same name, hence this->.
        QCOMPARE(versionText(this->program(program + QStringLiteral(".exe")), name), expected);
    }

    // An empty attribute column asks manifestValue() for the element's text instead. As that
    // function stops at the first match, the supportedOS rows pass only where the expected Id is
    // the first one listed.
    void manifests_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        for (const char *name : {"vorrin-tarvo", "vorrin-level"}) {
            const QString program = QLatin1String(name);
            QTest::addRow("%s asInvoker", name)
                << program << QStringLiteral("requestedExecutionLevel") << QStringLiteral("level")
                << QStringLiteral("asInvoker");
            // Windows 10 and 11 share this one.
            QTest::addRow("%s Windows 10 and 11", name)
                << program << QStringLiteral("supportedOS") << QStringLiteral("Id")
                << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
            QTest::addRow("%s long paths", name) << program << QStringLiteral("longPathAware")
                                                 << QString() << QStringLiteral("true");
            QTest::addRow("%s DPI awareness", name) << program << QStringLiteral("dpiAwareness")
                                                    << QString() << QStringLiteral("PerMonitorV2");
        }
    }

    void manifests()
    {
        QFETCH(QString, program);
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QVERIFY(install());
        const QByteArray text = manifest(this->program(program + QStringLiteral(".exe")));
        // Told apart here because manifestValue() would answer for an empty manifest as if only
        // the element were absent.
        QVERIFY2(!text.isEmpty(), "the program carries no manifest");
        QCOMPARE(manifestValue(text, element, attribute), expected);
    }

    void installedProgramsEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Publisher") << QStringLiteral("Publisher") << QStringLiteral("Vorrin Tarvo");
        QTest::newRow("DisplayVersion")
            << QStringLiteral("DisplayVersion") << QStringLiteral(VERSION);
        QTest::newRow("DisplayIcon")
            << QStringLiteral("DisplayIcon") << QStringLiteral("{folder}\\vorrin-tarvo.exe");
        // In KiB, as the list shows it: the folder's size, give or take the rounding.
        QTest::newRow("EstimatedSize") << QStringLiteral("EstimatedSize") << QString();
    }

    void installedProgramsEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(install());
        // Kept as a QVariant so that a missing value can be told from one that is empty or zero.
        const QVariant value = QSettings(uninstallKey, QSettings::NativeFormat).value(name);
        if (name == QLatin1String("EstimatedSize")) {
            QVERIFY2(value.isValid(), "no EstimatedSize");
            // Rounded down, with 4 KiB allowed either way. A folder of 10,000,000 bytes counts as
            // 9765 KiB, so entries from 9761 to 9769 pass. The folder is measured now, so a test
            // that adds files to it belongs after this one.
            const qint64 kib = folderBytes(folder) / 1024;
            QVERIFY2(qAbs(value.toLongLong() - kib) <= 4,
                     qPrintable(QStringLiteral("%1 KiB, the folder holds %2 KiB")
                                    .arg(value.toString())
                                    .arg(kib)));
        } else {
            QCOMPARE(value.toString(), inFolder(expected));
        }
    }

    void openWith_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The value's presence is what matters here; its data is expected to be empty.
        QTest::newRow("for text files") << QStringLiteral("SupportedTypes/.txt") << QString();
        // QSettings uses "Default" for a key's unnamed value. The %1 stays in the expected text
        // because inFolder() uses replace() and not arg(); its quotes keep a path with blanks
        // together as one argument.
        QTest::newRow("starting the editor")
            << QStringLiteral("shell/open/command/Default")
            << QStringLiteral("\"{folder}\\vorrin-tarvo.exe\" \"%1\"");
        QTest::newRow("by its name")
            << QStringLiteral("FriendlyAppName") << QStringLiteral("Vorrin Tarvo");
    }

    void openWith()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(install());
        const QSettings application(openWithKey, QSettings::NativeFormat);
        // Needed besides the comparison: a missing value also reads as an empty string, so the
        // .txt row would pass without it.
        QVERIFY2(application.contains(name), qPrintable(name));
        QCOMPARE(application.value(name).toString(), inFolder(expected));
    }

    // What an older version left, replaced where it is by running the installer as it comes:
    // no second folder, entry or shortcut.
    void newerVersionReplacesInPlace()
    {
        QVERIFY(install());
        // Only the recorded version is made older; the files stay those of the current build. The
        // temporary object writes its change out when it is destroyed at the end of this
        // statement, before the installer runs.
        QSettings(uninstallKey, QSettings::NativeFormat)
            .setValue(QStringLiteral("DisplayVersion"), QStringLiteral("0.9.0"));
        const QString defaultFolder
            = knownFolder(FOLDERID_ProgramFilesX64) + QStringLiteral("\\Vorrin Tarvo");
        // Where it went elsewhere, it goes away again.
        const auto strayInstall = qScopeGuard([&] {
            // Runs on every way out, including a failed check. Uninstalling the stray copy also
            // takes away the machine-wide entries, so the shared installation is made again for
            // the test that follows.
            if (QFileInfo::exists(defaultFolder + QStringLiteral("\\Uninstall.exe"))) {
                runUninstaller(defaultFolder);
                runInstaller(installer, folder);
            }
        });
        // No folder is given, so the installer has to find the existing one by itself.
        QVERIFY(runInstaller(installer, QString()));

        QVERIFY2(!QFileInfo::exists(defaultFolder + QStringLiteral("\\vorrin-tarvo.exe")),
                 qPrintable(defaultFolder));
        QVERIFY(QFileInfo::exists(program(QStringLiteral("vorrin-tarvo.exe"))));
        const QSettings entry(uninstallKey, QSettings::NativeFormat);
        QCOMPARE(entry.value(QStringLiteral("DisplayVersion")).toString(), QStringLiteral(VERSION));
        // Shows that the one entry still leads to the first folder, which the version alone would
        // not.
        QCOMPARE(entry.value(QStringLiteral("UninstallString")).toString(),
                 QLatin1Char('"') + program(QStringLiteral("Uninstall.exe")) + QLatin1Char('"'));
        QCOMPARE(entriesNamed(QStringLiteral("Vorrin Tarvo")), 1);
        // The whole list is compared, so an extra shortcut fails the test just as a missing one
        // does.
        QCOMPARE(QDir(startMenuFolder()).entryList(QDir::Files, QDir::Name),
                 QStringList(
                     {QStringLiteral("Uninstall.lnk"), QStringLiteral("Vorrin Tarvo.lnk")}));
    }

    // Last: it uninstalls.
    void uninstallLeavesTheUsersOwn()
    {
        QVERIFY(install());
        // Placed among the program's own files, where an uninstaller that cleared the whole folder
        // would take it along.
        const QString level = program(QStringLiteral("my level.txt"));
        const QByteArray levelBytes = QByteArray(330, 'P');
        QVERIFY(writeFileBytes(level, levelBytes));
        QSettings setting(settingKey, QSettings::NativeFormat);
        // An invalid QVariant means there was no such value. The guard then removes the value
        // instead of leaving an empty one behind.
        const QVariant before = setting.value(QStringLiteral("LastEdited"));
        const auto restore = qScopeGuard([&] {
            if (before.isValid())
                setting.setValue(QStringLiteral("LastEdited"), before);
            else
                setting.remove(QStringLiteral("LastEdited"));
        });
        setting.setValue(QStringLiteral("LastEdited"), level);
        // Writes the value out now, since the uninstaller is another process and must find it
        // already in place.
        setting.sync();

        QVERIFY(runUninstaller(folder));
        // Cleared only once the uninstaller has succeeded. If the check above fails, the flag
        // stays set and cleanupTestCase() tries again.
        isInstalled = false;
        QCOMPARE(fileBytes(level), levelBytes);
        QCOMPARE(QSettings(settingKey, QSettings::NativeFormat)
                     .value(QStringLiteral("LastEdited"))
                     .toString(),
                 level);
        // The level must be the only file left, so the uninstaller has removed its own program
        // file as well.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(QStringLiteral("my level.txt")));
        QVERIFY(!QFileInfo::exists(startMenuFolder()));
        QVERIFY(!QSettings(uninstallKey, QSettings::NativeFormat)
                     .contains(QStringLiteral("DisplayName")));
        // allKeys() also looks through the subkeys, so a leftover command or file type would show.
        // A key that is gone altogether gives an empty list too.
        QVERIFY2(QSettings(openWithKey, QSettings::NativeFormat).allKeys().isEmpty(),
                 "\"Open with\" still offers the editor");
        QVERIFY2(QSettings(vendorKey, QSettings::NativeFormat).allKeys().isEmpty(),
                 "the installer's own key outlived it");
    }
};

QTEST_GUILESS_MAIN(WindowsInstallerTest)
#include "tst_windowsinstaller.moc"
