#include "editor/shape.h"

#include <QPainter>

namespace vorrin {

Shape::Shape(QWidget *parent, QColor fill, bool bordered)
    : QWidget(parent), fill(fill), bordered(bordered)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    painter.fillRect(rect(), fill.isValid() ? fill : text);
    if (bordered) {
        painter.setPen(text);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace vorrin
