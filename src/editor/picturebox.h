#pragma once
// A picture control: shows an image unscaled from its top left corner, or stretched to
// fill the control, always by whole pixels so pixel art stays sharp.

#include <QImage>
#include <QWidget>

namespace vorrin {

class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Unscaled, Stretched };

    explicit PictureBox(QWidget *parent = nullptr, Fit fit = Fit::Unscaled);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return image; }

    // A picture that something listens to for clicks is a button to assistive technology.
    bool pressable() const;
    // What a click does, for assistive technology's press action.
    void press();

signals:
    // A press and a release of the left button on the picture.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage image;
    Fit fit;
    bool pressed = false;
};

} // namespace vorrin
