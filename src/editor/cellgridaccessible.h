#pragma once
// The grid to assistive technology: a table of 15 rows and 20 columns whose cells are named by
// place and nib ("Row 3, column 5: Wall", counted from 1 as a reader speaks them). A cell's
// interface is made the first time it is asked for; a change of a cell's look is told as a
// change of its name or of whether it is shown.

#include "model/levelgrid.h"

#include <QAccessibleWidget>

#include <array>

namespace vorrin {

class CellGrid;

class CellGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CellGridAccessible(CellGrid *grid);
    ~CellGridAccessible() override;

    // Tells assistive technology, when one is listening, what a change of the cell changed.
    static void cellChanged(CellGrid *grid, int cell);

    QString cellName(int cell) const;
    bool cellShown(int cell) const;
    QRect cellScreenRect(int cell) const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return gridColumns; }
    int rowCount() const override { return gridRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    const LevelGrid &level() const;
    QAccessibleInterface *cellInterface(int cell) const;
    void tell(int cell);

    mutable std::array<QAccessible::Id, cellCount> cellIds{}; // 0: not made yet
    std::array<Cell, cellCount> told;                         // each cell as last told
};

} // namespace vorrin
