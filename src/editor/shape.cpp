#include "editor/shape.h"

#include <QPainter>

namespace vorrin {

Shape::Shape(QWidget *parent, QColor fill, bool bordered)
    : QWidget(parent), fill(fill), bordered(bordered)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The border as four one-pixel strips: filled, they cover the very pixels a one-pixel pen
// would, for less than drawing the outline costs.
void paintShape(QPainter &painter, const QRect &area, const QColor &fill, bool bordered,
                const QColor &text)
{
    painter.fillRect(area, fill);
    if (!bordered)
        return;
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), text);
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), text);
    painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), text);
    painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), text);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    paintShape(painter, rect(), fill.isValid() ? fill : text, bordered, text);
}

} // namespace vorrin
