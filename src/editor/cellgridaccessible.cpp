/*
 * Presents the cell grid to a screen reader as a table whose cells hold no data of their own. Each
 * cell object keeps its index and a pointer to the table, and asks the table for its name, place
 * and visibility, which are read from the live level. Changes come in through cellChanged, which
 * finds the table's interface and lets tell compare the cell with the copy last announced. Cell
 * objects are made on first request, live in Qt's accessibility cache under the ids in cellIds,
 * and are deleted with the table.
 */
#include "editor/cellgridaccessible.h"

#include "editor/cellgrid.h"
#include "model/levelpainter.h"
#include "model/nibtable.h"

namespace vorrin {

namespace {

// One cell of the table. Its grid pointer stays good because the table's destructor deletes the
// cells it made. Row and column come from the index: with 20 columns, cell 44 is row 2, column 4,
// counted from 0.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(CellGridAccessible *grid, int cell) : grid(grid), cell(cell) { }

    bool isValid() const override { return grid->isValid(); }
    // A cell has no QObject behind it, so it is registered, and its events are raised, by
    // interface instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid->window(); }
    QAccessibleInterface *parent() const override { return grid; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? grid->cellName(cell) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return grid->cellScreenRect(cell); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !grid->cellShown(cell);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is a void pointer, so the cast must pick the table cell base first: the two
        // bases lie at different addresses.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return cell % gridColumns; }
    int rowIndex() const override { return cell / gridColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return grid; }

private:
    CellGridAccessible *grid;
    int cell;
};

} // namespace

CellGridAccessible::CellGridAccessible(CellGrid *grid) : QAccessibleWidget(grid, QAccessible::Table)
{
    // Start from the present look, so that the first tell reports only what changed after this
    // object was made.
    for (int cell = 0; cell < cellCount; ++cell)
        told[cell] = level().cell(cell);
}

CellGridAccessible::~CellGridAccessible()
{
    // An id of 0 marks a cell that was never asked for; deleting by id also takes the object out
    // of Qt's cache.
    for (QAccessible::Id id : cellIds) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

const LevelGrid &CellGridAccessible::level() const
{
    return static_cast<const CellGrid *>(widget())->level();
}

void CellGridAccessible::cellChanged(CellGrid *grid, int cell)
{
    if (!QAccessible::isActive())
        return;
    // The query may make the table at this moment; its copy then already holds the cell's present
    // look, and tell finds nothing to announce.
    if (auto *table
        = dynamic_cast<CellGridAccessible *>(QAccessible::queryAccessibleInterface(grid)))
        table->tell(cell);
}

void CellGridAccessible::tell(int cell)
{
    const Cell now = level().cell(cell);
    Cell &before = told[cell];
    // The name is built from the picture, so a new picture means a new name.
    if (now.picture != before.picture) {
        QAccessibleEvent event(cellInterface(cell), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (now.visible != before.visible) {
        QAccessible::State changed;
        // The event's state marks which flags changed, not their new values: it is set for showing
        // and hiding alike, and the reader gets the value from state().
        changed.invisible = true;
        QAccessibleStateChangeEvent event(cellInterface(cell), changed);
        QAccessible::updateAccessibility(&event);
    }
    // Only now may the copy be replaced, since both comparisons need the old look.
    before = now;
}

QString CellGridAccessible::cellName(int cell) const
{
    // A cell is named by the picture it shows: a code outside the table keeps the old one.
    return QStringLiteral("Row %1, column %2: %3")
        .arg(cell / gridColumns + 1)
        .arg(cell % gridColumns + 1)
        .arg(QLatin1String(nibTable[level().cell(cell).picture].name));
}

bool CellGridAccessible::cellShown(int cell) const
{
    return level().cell(cell).visible;
}

QRect CellGridAccessible::cellScreenRect(int cell) const
{
    const QRect place = cellRect(cell);
    return QRect(widget()->mapToGlobal(place.topLeft()), place.size());
}

// Makes the cell's interface on the first call and finds it by id afterwards, so a cell keeps one
// identity for the reader. The index must be in range; callers check it.
QAccessibleInterface *CellGridAccessible::cellInterface(int cell) const
{
    QAccessible::Id &id = cellIds[cell];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new CellAccessible(const_cast<CellGridAccessible *>(this), cell));
    return QAccessible::accessibleInterface(id);
}

int CellGridAccessible::childCount() const
{
    return cellCount;
}

QAccessibleInterface *CellGridAccessible::child(int index) const
{
    return index >= 0 && index < cellCount ? cellInterface(index) : nullptr;
}

int CellGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The parent check comes first: it leaves only this table's own cells, which do provide the
    // table cell interface used below.
    if (!child || child->parent() != this || child->role() != QAccessible::Cell)
        return -1;
    auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    return LevelGrid::cellIndex(cell->rowIndex(), cell->columnIndex());
}

// Takes screen coordinates. A hidden cell is still returned, with its state telling that it is
// invisible.
QAccessibleInterface *CellGridAccessible::childAt(int x, int y) const
{
    const int cell = CellGrid::cellAt(widget()->mapFromGlobal(QPoint(x, y)));
    return cell < 0 ? nullptr : cellInterface(cell);
}

QAccessibleInterface *CellGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= gridRows || column < 0 || column >= gridColumns)
        return nullptr;
    return cellInterface(LevelGrid::cellIndex(row, column));
}

void *CellGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

} // namespace vorrin
