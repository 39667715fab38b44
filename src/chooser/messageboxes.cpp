#include "chooser/messageboxes.h"

#include <QMessageBox>

namespace vorrin {

namespace {

QMessageBox::Icon boxIcon(Message::Icon icon)
{
    switch (icon) {
    case Message::Icon::Question:
        return QMessageBox::Question;
    case Message::Icon::Warning:
        return QMessageBox::Warning;
    case Message::Icon::Information:
        return QMessageBox::Information;
    case Message::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Paths and failure texts, never markup. The texts keep the CR LF pairs they are defined
// with; a label breaks lines on LF alone.
void setUp(QMessageBox &box, const Message &message)
{
    box.setIcon(boxIcon(message.icon));
    box.setWindowTitle(message.title.isEmpty() ? applicationTitle : message.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(message.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace

bool QtMessageBoxes::ask(const Message &question)
{
    QMessageBox box(owner);
    setUp(box, question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(question.defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::tell(const Message &message)
{
    QMessageBox box(owner);
    setUp(box, message);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace vorrin
