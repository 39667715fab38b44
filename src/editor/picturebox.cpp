/*
 * Draws one image and turns a left-button press and release into the clicked signal. The press
 * handler records which button went down, and the release handler reads and resets that flag.
 */
#include "editor/picturebox.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace vorrin {

PictureBox::PictureBox(QWidget *parent, Fit fit) : QWidget(parent), fit(fit) { }

void PictureBox::setPicture(const QImage &picture)
{
    image = picture;
    update();
}

bool PictureBox::pressable() const
{
    // Asks the signal's live connections, so the answer changes as listeners connect or
    // disconnect.
    return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
}

void PictureBox::press()
{
    emit clicked();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // No smooth transform: on a high-density screen every image pixel becomes a block.
    if (fit == Fit::Stretched)
        painter.drawImage(rect(), image);
    else
        painter.drawImage(0, 0, image);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the flag: left down, right down, left up emits nothing.
    pressed = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        emit clicked();
}

} // namespace vorrin
