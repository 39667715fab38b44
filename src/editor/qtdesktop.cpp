#include "qtdesktop.h"

#include "frmfilename.h"
#include "gamestart.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace vorrin {

static QMessageBox::Icon boxIcon(Message::Icon icon)
{
    switch (icon) {
    case Message::Icon::Question: return QMessageBox::Question;
    case Message::Icon::Warning: return QMessageBox::Warning;
    case Message::Icon::Information: return QMessageBox::Information;
    case Message::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

static QString shownText(QString text)
{
    // The texts keep the CR LF pairs they are defined with; a label breaks lines on LF alone.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

static QString shownTitle(const Message &message)
{
    return message.title.isEmpty() ? applicationTitle : message.title;
}

bool QtDesktop::ask(const Message &question)
{
    QMessageBox box(boxIcon(question.icon), shownTitle(question), shownText(question.text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText); // paths and failure texts, never markup
    box.setDefaultButton(question.defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDesktop::tell(const Message &message)
{
    QMessageBox box(boxIcon(message.icon), shownTitle(message), shownText(message.text),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDesktop::showChooser()
{
    frmFilename chooser;
    chooser.exec();
}

std::optional<Failure> QtDesktop::startGame(const QString &levelPath)
{
    return StartGame(levelPath, QCoreApplication::applicationDirPath());
}

} // namespace vorrin
