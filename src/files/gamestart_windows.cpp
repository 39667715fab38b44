// Starting the game on Windows: the program found as on every platform (the editor's folder,
// then the PATH, never the current folder), then started with the command line
// `vorrin2.exe "full path"`, minimized and activated.

#include "files/gamestart.h"

#include "files/startgame_windows.h"
#include "files/win32.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace vorrin {

// The level's full path, resolved by the system as the game would resolve it.
static std::optional<Failure> fullPath(const QString &path, std::wstring &full)
{
    const std::wstring given = QDir::toNativeSeparators(path).toStdWString();
    const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return lastWindowsFailure();
    full.resize(length);
    const DWORD written = GetFullPathNameW(given.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return lastWindowsFailure();
    full.resize(written);
    return std::nullopt;
}

std::optional<Failure> StartGame(const QString &levelPath, const QString &editorFolder)
{
    const QString game = findProgram(gameProgram(), editorFolder);
    if (game.isEmpty())
        return windowsFailure(ERROR_FILE_NOT_FOUND);
    std::wstring level;
    if (auto failure = fullPath(levelPath, level))
        return failure;
    const QString program = QDir::toNativeSeparators(QFileInfo(game).absoluteFilePath());
    if (const DWORD error = startGameProgram(program.toStdWString(), level))
        return windowsFailure(error);
    return std::nullopt;
}

} // namespace vorrin
