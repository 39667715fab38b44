#include "editor/pictureboxaccessible.h"

#include "editor/picturebox.h"

namespace vorrin {

PictureBoxAccessible::PictureBoxAccessible(PictureBox *picture) : QAccessibleWidget(picture) { }

PictureBox *PictureBoxAccessible::picture() const
{
    return static_cast<PictureBox *>(widget());
}

// Asked each time: whether a click does anything is settled after the picture is made.
QAccessible::Role PictureBoxAccessible::role() const
{
    return picture()->pressable() ? QAccessible::Button : QAccessible::Graphic;
}

QStringList PictureBoxAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (picture()->pressable())
        names.prepend(pressAction());
    return names;
}

void PictureBoxAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && picture()->pressable())
        picture()->press();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace vorrin
