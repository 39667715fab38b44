/*
 * Runs the file chooser, the game start and the waiting box for the editor's commands.
 */
#include "editor/qtdesktop.h"

#include "chooser/frmfilename.h"
#include "editor/waitingbox.h"
#include "files/gamestart.h"

#include <QCoreApplication>

namespace vorrin {

void QtDesktop::showChooser()
{
    QtMessageBoxes chooserBoxes;
    frmFilename chooser(chooserBoxes);
    // The dialog's constructor needs the boxes, so their owner can be set only afterwards.
    chooserBoxes.setOwner(&chooser);
    chooser.exec();
}

std::optional<Failure> QtDesktop::startGame(const QString &levelPath)
{
    return StartGame(levelPath, QCoreApplication::applicationDirPath());
}

std::unique_ptr<QObject> QtDesktop::showWaiting(const QString &text, QWidget *window,
                                                std::function<void()> stopped)
{
    auto box = std::make_unique<WaitingBox>(text, window, std::move(stopped));
    box->show();
    // Shown without blocking; the caller owns the box, and destroying it closes it.
    return box;
}

} // namespace vorrin
