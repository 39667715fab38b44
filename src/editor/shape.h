#pragma once
// A filled rectangle with an optional one-pixel border in the window text colour; a
// one-pixel-high shape without a border serves as a line.

#include <QColor>
#include <QWidget>

class QPainter;

namespace vorrin {

// A shape's look over `area`: `fill`, and a one-pixel border in `text` where bordered.
void paintShape(QPainter &painter, const QRect &area, const QColor &fill, bool bordered,
                const QColor &text);

class Shape : public QWidget
{
    Q_OBJECT
public:
    // An invalid fill colour paints in the window text colour.
    Shape(QWidget *parent, QColor fill, bool bordered);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill;
    bool bordered;
};

} // namespace vorrin
