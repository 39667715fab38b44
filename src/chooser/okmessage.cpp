/*
 * Blocks in a modal box until it is closed.
 */
#include "okmessage.h"

#include <QMessageBox>

namespace vorrin {

void showOkMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, chooserMessageTitle, text, QMessageBox::Ok, parent);
    // Keeps text resembling HTML literal.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace vorrin
