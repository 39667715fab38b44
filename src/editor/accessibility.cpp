#include "editor/accessibility.h"

#include "editor/cellgrid.h"
#include "editor/cellgridaccessible.h"
#include "editor/form1.h"
#include "editor/picturebox.h"
#include "editor/pictureboxaccessible.h"
#include "editor/shape.h"

#include <QAccessibleWidget>

namespace vorrin {

namespace {

// The editor window without its decorations: the orange frame, the black backdrop and the
// lines between the button rows say nothing, so assistive technology never meets them.
class EditorWindowAccessible : public QAccessibleWidget
{
public:
    explicit EditorWindowAccessible(QWidget *window) : QAccessibleWidget(window) { }

    int childCount() const override { return int(spoken().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = spoken();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(spoken().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    // The child controls in creation order, as Qt lists them, less the shapes and windows.
    QList<QWidget *> spoken() const
    {
        QList<QWidget *> controls;
        for (QObject *child : widget()->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (control && !control->isWindow() && !qobject_cast<Shape *>(control))
                controls.append(control);
        }
        return controls;
    }
};

bool isClass(const QString &className, const QMetaObject &type)
{
    return className == QLatin1String(type.className());
}

QAccessibleInterface *editorInterface(const QString &className, QObject *object)
{
    if (isClass(className, Form1::staticMetaObject))
        return new EditorWindowAccessible(static_cast<QWidget *>(object));
    if (isClass(className, CellGrid::staticMetaObject))
        return new CellGridAccessible(static_cast<CellGrid *>(object));
    if (isClass(className, PictureBox::staticMetaObject))
        return new PictureBoxAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

void installEditorAccessibility()
{
    static const bool installed = (QAccessible::installFactory(editorInterface), true);
    Q_UNUSED(installed);
}

} // namespace vorrin
