/*
 * Filters the whole application's events for as long as the object lives, swallowing input and
 * close requests meant for one window, which must outlive it.
 */
#include "chooser/inputheld.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vorrin {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHeld::InputHeld(QWidget &window) : window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputHeld::~InputHeld()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHeld::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()) && event->type() != QEvent::Close)
        return false;
    if (!isInWindow(watched))
        return false;
    // A close event starts out accepted: swallowed without ignore(), it would still let Qt close
    // the window.
    event->ignore();
    return true;
}

bool InputHeld::isInWindow(QObject *watched) const
{
    // A child widget counts through window(), while a dialog owned by this window is its own
    // window() and keeps its input.
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget->window() == &window;
    // Input reaches the native QWindow before any widget, so it is stopped there too.
    return watched == window.windowHandle();
}

} // namespace vorrin
