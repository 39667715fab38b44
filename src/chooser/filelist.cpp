#include "chooser/filelist.h"

#include <QKeyEvent>

namespace vorrin {

void FileList::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && selectedItems().isEmpty() && count() > 0) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace vorrin
