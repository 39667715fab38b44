#pragma once
// What the shared tests set up differently on each system they run on: where the last file
// chosen is kept (a settings file on Linux, the registry on Windows) and how a file is hidden
// from the chooser (a name that starts with a dot on Linux, the hidden attribute on Windows).

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <QByteArray>
#include <QDir>

#include <qt_windows.h>
#else
#include <QSettings>
#include <QStandardPaths>
#endif

namespace vorrin {

// For the few cases that cannot mean the same on both; they skip with the reason.
#ifdef Q_OS_WIN
inline constexpr bool onWindows = true;
#else
inline constexpr bool onWindows = false;
#endif

#ifdef Q_OS_WIN

// The one registry value of the user: the suite's programs that touch it take turns
// (RESOURCE_LOCK vorrin_registry), and each test begins by forgetting it.
inline const wchar_t settingsKey[] = L"Software\\TarvoVorrin\\Filenames";

// The registry has no folder of the tests' own: the user's value, as it was, is put back
// when the test program ends.
class KeptUserSetting
{
public:
    KeptUserSetting()
    {
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited", RRF_RT_ANY, &type, nullptr,
                         &size)
            != ERROR_SUCCESS)
            return;
        bytes.resize(size);
        held = RegGetValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited", RRF_RT_ANY, &type,
                            bytes.data(), &size)
            == ERROR_SUCCESS;
        bytes.resize(size);
    }
    ~KeptUserSetting()
    {
        if (held)
            RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited", type, bytes.constData(),
                            DWORD(bytes.size()));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited");
    }
    KeptUserSetting(const KeptUserSetting &) = delete;
    KeptUserSetting &operator=(const KeptUserSetting &) = delete;

private:
    QByteArray bytes;
    DWORD type = REG_NONE;
    bool held = false;
};

inline void useTemporarySettings(const QTemporaryDir &)
{
    static KeptUserSetting kept;
}

inline void forgetSettings()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited");
}

inline bool settingStored()
{
    return RegGetValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited", RRF_RT_ANY, nullptr, nullptr,
                        nullptr)
        == ERROR_SUCCESS;
}

// Wine hides names that start with a dot on its own; Windows goes by the attribute alone.
inline bool hideFile(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    return SetFileAttributesW(reinterpret_cast<const wchar_t *>(name.utf16()),
                              FILE_ATTRIBUTE_HIDDEN);
}

#else

inline QString settingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoVorrin.conf");
}

// Keeps the tests' settings away from the user's own.
inline void useTemporarySettings(const QTemporaryDir &folder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
}

inline void forgetSettings()
{
    QFile::remove(settingsFileName());
}

inline bool settingStored()
{
    return QSettings(settingsFileName(), QSettings::IniFormat)
        .contains(QStringLiteral("Filenames/LastEdited"));
}

// Its name, starting with a dot, hides it already.
inline bool hideFile(const QString &)
{
    return true;
}

#endif

} // namespace vorrin
