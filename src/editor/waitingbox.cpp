/*
 * Builds the box and sends its three ways of stopping, the button, Escape and the window's close
 * button, through stop(), which calls the callback at most once. None of them closes the box: that
 * is left to the code that created it.
 */
#include "editor/waitingbox.h"

#include "editor/form1.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorrin {

WaitingBox::WaitingBox(const QString &text, QWidget *over, std::function<void()> stopped)
    : QDialog(over), stopped(std::move(stopped))
{
    setObjectName(QStringLiteral("WaitingBox"));
    setWindowTitle(editorTitle);
    setWindowModality(Qt::ApplicationModal);
    lblWaiting = new QLabel(text, this);
    lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    lblWaiting->setTextFormat(Qt::PlainText);
    lblWaiting->setWordWrap(true);
    cmdStop = new QPushButton(QStringLiteral("Stop Waiting"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Never the focus nor a default: no key but Escape reaches it.
    cmdStop->setAutoDefault(false);
    cmdStop->setFocusPolicy(Qt::NoFocus);
    connect(cmdStop, &QPushButton::clicked, this, &WaitingBox::stop);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStop);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWaiting);
    layout->addLayout(buttons);
    // The box takes its size from its contents, so the label's minimum width keeps the wrapped
    // text from becoming a narrow column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblWaiting->setMinimumWidth(320);
}

void WaitingBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        stop();
    // QDialog's own handler is bypassed, since it would hide the box on Escape.
    event->accept();
}

void WaitingBox::closeEvent(QCloseEvent *event)
{
    // The window manager's close button stops the wait as the box's own button does.
    stop();
    event->ignore();
}

void WaitingBox::stop()
{
    // The member is emptied before the callback runs, so a repeated or nested stop finds nothing
    // to call.
    if (stopped)
        std::exchange(stopped, nullptr)();
}

} // namespace vorrin
