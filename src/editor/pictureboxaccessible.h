#pragma once
// A picture to assistive technology: a button with a press action when a click on it does
// something (the palette), otherwise a graphic. Its name is the widget's accessible name.

#include <QAccessibleWidget>

namespace vorrin {

class PictureBox;

class PictureBoxAccessible : public QAccessibleWidget
{
public:
    explicit PictureBoxAccessible(PictureBox *picture);

    QAccessible::Role role() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    PictureBox *picture() const;
};

} // namespace vorrin
