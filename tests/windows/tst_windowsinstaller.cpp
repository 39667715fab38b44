// The installer, run as a user would run it without its pages (/S): both programs land in the
// chosen folder, the Start menu gets an entry that starts the editor, the list of installed
// programs names the uninstaller, and the uninstaller takes all of it away again.

#include "windowstest.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <shlobj.h>
#include <shobjidl.h>

namespace {

const QString uninstallKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorrin Tarvo");

QString knownFolder(REFKNOWNFOLDERID id)
{
    wchar_t *path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return folder;
}

QString startMenuFolder()
{
    return knownFolder(FOLDERID_CommonPrograms) + QStringLiteral("\\Vorrin Tarvo");
}

// The program a shortcut starts, as the shell itself reads the shortcut.
QString shortcutTarget(const QString &link)
{
    IShellLinkW *shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shellLink))))
        return QStringLiteral("(no shell link object)");
    QString target = QStringLiteral("(unreadable shortcut)");
    IPersistFile *file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide(link), STGM_READ))
            && SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = QString::fromWCharArray(path);
        file->Release();
    }
    shellLink->Release();
    return target;
}

bool hasIcon(const QString &program)
{
    HMODULE module = LoadLibraryExW(wide(program), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return false;
    bool found = false;
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
        [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR found) -> BOOL {
            *reinterpret_cast<bool *>(found) = true;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    FreeLibrary(module);
    return found;
}

} // namespace

class WindowsInstallerTest : public QObject
{
    Q_OBJECT

    QString installer = QFileInfo(QStringLiteral(INSTALLER)).absoluteFilePath();

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(installer))
            QFAIL(qPrintable(QStringLiteral("no installer at %1: scripts/windows.sh --tests "
                                            "makes it with cpack")
                                 .arg(installer)));
        QVERIFY(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }

    void installsAndUninstalls()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString folder = nativeName(scratch.filePath(QStringLiteral("Vorrin Tarvo")));

        // NSIS takes the folder as the command line's last word, unquoted, blanks and all.
        QProcess setup;
        setup.setProgram(installer);
        setup.setNativeArguments(QStringLiteral("/S /D=") + folder);
        setup.start();
        QVERIFY2(setup.waitForFinished(120000), qPrintable(setup.errorString()));
        QCOMPARE(setup.exitCode(), 0);

        for (const char *name :
             {"vorrin-tarvo.exe", "vorrin-level.exe", "copyright.txt", "Uninstall.exe"})
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('\\') + QLatin1String(name)), name);
        const QString editor = folder + QStringLiteral("\\vorrin-tarvo.exe");
        QVERIFY2(hasIcon(editor), "the installed editor carries no icon");

        const QString entry = startMenuFolder() + QStringLiteral("\\Vorrin Tarvo.lnk");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        QCOMPARE(shortcutTarget(entry).toLower(), editor.toLower());
        QVERIFY(QFileInfo::exists(startMenuFolder() + QStringLiteral("\\Uninstall.lnk")));

        QSettings installed(uninstallKey, QSettings::NativeFormat);
        QCOMPARE(installed.value(QStringLiteral("DisplayName")).toString(),
                 QStringLiteral("Vorrin Tarvo"));
        QCOMPARE(installed.value(QStringLiteral("DisplayIcon")).toString(), editor);
        const QString uninstaller = folder + QStringLiteral("\\Uninstall.exe");
        QCOMPARE(installed.value(QStringLiteral("UninstallString")).toString(),
                 QLatin1Char('"') + uninstaller + QLatin1Char('"'));

        // The uninstaller runs a copy of itself from the temporary folder and returns at once;
        // its work shows as the folder going away.
        QCOMPARE(QProcess::execute(uninstaller, {QStringLiteral("/S")}), 0);
        QDeadlineTimer deadline(60000);
        while (QFileInfo::exists(folder) && !deadline.hasExpired())
            QThread::msleep(100);
        QVERIFY2(!QFileInfo::exists(folder), "the install folder outlived the uninstaller");
        QVERIFY(!QFileInfo::exists(startMenuFolder()));
        QVERIFY(!QSettings(uninstallKey, QSettings::NativeFormat)
                     .contains(QStringLiteral("DisplayName")));
    }
};

QTEST_GUILESS_MAIN(WindowsInstallerTest)
#include "tst_windowsinstaller.moc"
