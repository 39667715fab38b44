#include "okmessage.h"

#include <QMessageBox>

namespace vorrin {

void showOkMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, chooserMessageTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace vorrin
