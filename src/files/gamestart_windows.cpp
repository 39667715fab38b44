// Starting the game on Windows: the program found as on every platform (the editor's folder,
// then the PATH, never the current folder), then started with the command line
// `vorrin2.exe "path"` (the path as the user chose it, or its short form where the ANSI code
// page cannot spell it), minimized and activated.

#include "files/gamestart.h"

#include "files/startgame_windows.h"
#include "files/win32.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace vorrin {

std::optional<Failure> StartGame(const QString &levelPath, const QString &editorFolder)
{
    const QString game = findProgram(gameProgram(), editorFolder);
    if (game.isEmpty())
        return windowsFailure(ERROR_FILE_NOT_FOUND);
    // The path as the user chose it, in Windows' own separators: a relative one names the
    // same file for the game, which starts in the editor's current folder.
    const std::wstring level = QDir::toNativeSeparators(levelPath).toStdWString();
    const QString program = QDir::toNativeSeparators(QFileInfo(game).absoluteFilePath());
    if (const auto failure = startGameProgram(program.toStdWString(), level))
        return Failure{int(failure->number), QString::fromStdWString(failure->description)};
    return std::nullopt;
}

} // namespace vorrin
