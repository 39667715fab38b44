#include "editor/qtdesktop.h"

#include "chooser/frmfilename.h"
#include "files/gamestart.h"

#include <QCoreApplication>

namespace vorrin {

void QtDesktop::showChooser()
{
    QtMessageBoxes chooserBoxes;
    frmFilename chooser(chooserBoxes);
    chooserBoxes.setOwner(&chooser);
    chooser.exec();
}

std::optional<Failure> QtDesktop::startGame(const QString &levelPath)
{
    return StartGame(levelPath, QCoreApplication::applicationDirPath());
}

} // namespace vorrin
