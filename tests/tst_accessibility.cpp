// What a screen reader is given: the palette as named buttons, the grid as a table of named
// cells, the chooser's lists and box by name, and nothing of the decorations.

#include "chooser/filelist.h"
#include "chooser/folderlist.h"
#include "chooser/frmfilename.h"
#include "chooser/module1.h"
#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "model/nibtable.h"
#include "scripteddesktop.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorrin;

namespace {

// Qt makes the interface on the first request and keeps it in its own cache, so callers must not
// delete it. It is null for an object that Qt has no interface for.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A null interface gives a text of its own, so a comparison with an expected name fails and prints
// it instead of crashing. The text isn't empty, so a check for an empty name doesn't catch a null:
// test the pointer first for that.
QString nameOf(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// Null both when the grid has no interface and when its interface isn't a table.
QAccessibleTableInterface *gridTable(Form1 &form)
{
    QAccessibleInterface *grid = accessible(form.Image1);
    return grid ? grid->tableInterface() : nullptr;
}

// Row and column count from 0 here, while the names the tests expect count from 1: (2, 4) reads
// "Row 3, column 5: ...".
QString cellName(Form1 &form, int row, int column)
{
    return nameOf(gridTable(form)->cellAt(row, column));
}

} // namespace

// Each test builds its own desktop and form or dialog, so no level, selection or script carries
// over. The desktop or boxes object is declared first because locals are destroyed in reverse
// order: it must outlive the window that was given a reference to it.
class AccessibilityTest : public QObject
{
    Q_OBJECT
    QTemporaryDir settings;

private slots:
    // Qt Test runs this once before the other slots, so the settings are redirected before the
    // first form is built.
    void initTestCase() { useTemporarySettings(settings); }

    void paletteItemsAreNamedButtons_data()
    {
        QTest::addColumn<int>("nib");
        // One row for each table entry, tagged with its name, so a failure says which palette item
        // is wrong.
        for (int nib = 0; nib < int(nibTable.size()); ++nib)
            QTest::newRow(nibTable[nib].name) << nib;
    }
    void paletteItemsAreNamedButtons()
    {
        QFETCH(int, nib);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // Kept to show afterwards that choosing a nib leaves the level's text as it was.
        const QByteArray before = LevelText(form.level());
        QAccessibleInterface *item = accessible(form.palette[nib]);
        QVERIFY(item);
        QCOMPARE(nameOf(item), QLatin1String(nibTable[nib].name));
        QCOMPARE(item->role(), QAccessible::Button);
        QAccessibleActionInterface *actions = item->actionInterface();
        QVERIFY(actions);
        QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(actions->actionNames().join(QLatin1Char(','))));

        // Pressing by the action is a click: the nib is selected and said so, nothing else.
        actions->doAction(QAccessibleActionInterface::pressAction());
        // nib is a position in the table and the palette, whereas the form's state holds the
        // table's code for it, so the two are matched through nibTable.
        QCOMPARE(form.state().selectedNib, nibTable[nib].code);
        QCOMPARE(form.imgsel->picture(), form.palette[nib]->picture());
        QCOMPARE(nameOf(accessible(form.imgsel)),
                 QStringLiteral("Current Selection: ") + QLatin1String(nibTable[nib].name));
        QCOMPARE(LevelText(form.level()), before);
        QVERIFY(!form.state().levelChanged);
    }

    void selectionPictureIsAGraphicOnly()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // Both are PictureBox objects like the palette's items, so role and actions must tell them
        // apart: a screen reader should not offer a press on a picture that only shows something.
        for (PictureBox *picture : {form.imgsel, form.Image17}) {
            QAccessibleInterface *iface = accessible(picture);
            QCOMPARE(iface->role(), QAccessible::Graphic);
            QVERIFY2(!iface->actionInterface()->actionNames().contains(
                         QAccessibleActionInterface::pressAction()),
                     qPrintable(picture->objectName()));
        }
        QCOMPARE(nameOf(accessible(form.imgsel)), QStringLiteral("Current Selection: Blank"));
        QCOMPARE(nameOf(accessible(form.Image17)), QStringLiteral("Vorrin Tarvo logo"));
    }

    void windowHoldsNamedControlsAndNoDecorations()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QAccessibleInterface *window = accessible(&form);
        QStringList objects;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            QVERIFY2(child, qPrintable(QStringLiteral("child %1").arg(i)));
            // The way down to a child and the way back to its index must agree, since assistive
            // programs walk the tree in both directions.
            QCOMPARE(window->indexOfChild(child), i);
            const QString object = child->object()->objectName();
            QVERIFY2(!nameOf(child).isEmpty(), qPrintable(object + QStringLiteral(" has no name")));
            objects.append(object);
        }
        // 15 palette pictures, imgsel, the logo, the grid, six buttons and the credit line.
        QCOMPARE(objects.size(), 25);
        // The count alone would still hold if a decoration took a control's place, so the names
        // are checked too.
        for (const QString &decoration : {QStringLiteral("Shape1"), QStringLiteral("Shape2"),
                                          QStringLiteral("Line1"), QStringLiteral("Line4")})
            QVERIFY2(!objects.contains(decoration), qPrintable(objects.join(QLatin1Char(' '))));
        QVERIFY2(objects.contains(QStringLiteral("Image1")), qPrintable(objects.join(' ')));
    }

    void gridIsATableOfNamedCells()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QAccessibleInterface *grid = accessible(form.Image1);
        QCOMPARE(grid->role(), QAccessible::Table);
        QCOMPARE(nameOf(grid), QStringLiteral("Level grid"));
        QCOMPARE(grid->childCount(), 300);
        QAccessibleTableInterface *table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 15);
        QCOMPARE(table->columnCount(), 20);
        // A set drops duplicates, so 300 names at the end mean that no two cells share one.
        QSet<QString> names;
        for (int index = 0; index < grid->childCount(); ++index) {
            QAccessibleInterface *cell = grid->child(index);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->parent(), grid);
            QCOMPARE(grid->indexOfChild(cell), index);
            // Children run row by row: index 47 is row 47 / 20 = 2, column 47 % 20 = 7.
            QCOMPARE(cell->tableCellInterface()->rowIndex(), index / 20);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), index % 20);
            // This compares pointers: both routes must give the same interface for a cell, not two
            // equal ones.
            QCOMPARE(table->cellAt(index / 20, index % 20), cell);
            QVERIFY2(cell->rect().isValid(), qPrintable(nameOf(cell)));
            names.insert(nameOf(cell));
        }
        QCOMPARE(names.size(), 300);
        // Rows end at 14 and columns at 19, so these are the first positions outside and must give
        // null rather than a neighbouring cell.
        QCOMPARE(table->cellAt(15, 0), nullptr);
        QCOMPARE(table->cellAt(0, 20), nullptr);
        // A screen point inside a cell finds that cell.
        const QPoint inCell = form.Image1->mapToGlobal(cellCentre(LevelGrid::cellIndex(3, 5)));
        QCOMPARE(nameOf(grid->childAt(inCell.x(), inCell.y())),
                 QStringLiteral("Row 4, column 6: Blank"));
    }

    void cellNamesFollowTheLevel_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        LevelGrid empty;
        empty.ResetLevel();
        const QByteArray walled = LevelText(empty);
        QByteArray level = walled;
        // A row takes 22 bytes, 20 cells and a two-byte line end, so a cell lies at row * 22 +
        // column: here 2 * 22 + 4 = 48.
        level[2 * 22 + 4] = 'W';
        level[5 * 22 + 7] = 'M';
        level[6 * 22 + 1] = 'q'; // outside the table: the cell keeps its old picture
        QTest::newRow("top left corner") << walled << 0 << 0 << "Row 1, column 1: Wall";
        QTest::newRow("bottom right corner") << walled << 14 << 19 << "Row 15, column 20: Wall";
        QTest::newRow("inside the walls") << walled << 1 << 1 << "Row 2, column 2: Blank";
        QTest::newRow("counted from one") << level << 2 << 4 << "Row 3, column 5: Wall";
        QTest::newRow("switching wall") << level << 5 << 7 << "Row 6, column 8: Switching Wall";
        QTest::newRow("unknown code keeps the picture's name")
            << level << 6 << 1 << "Row 7, column 2: Blank";
    }
    void cellNamesFollowTheLevel()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("level.txt"));
        QVERIFY(writeFileBytes(path, rows));
        ScriptedDesktop desktop;
        // The Load button's chooser takes this path. The level thus arrives through a real file
        // and the form's own loading, not by setting cells directly.
        desktop.chooserResults = {path};
        Form1 form(desktop, QString());
        form.findChild<QPushButton *>(QStringLiteral("cmdLoad"))->click();
        QCOMPARE(cellName(form, row, column), name);
    }

    void cellNamesFollowPaintFillAndUndo()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        const int cell = LevelGrid::cellIndex(2, 4);
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        // A press without a release: the name must already have changed when the button goes down.
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, cellCentre(cell));
        QCOMPARE(cellName(form, 2, 4), QStringLiteral("Row 3, column 5: Point"));
        QTest::mousePress(form.Image1, Qt::RightButton, {}, cellCentre(cell));
        QCOMPARE(cellName(form, 2, 4), QStringLiteral("Row 3, column 5: Blank"));

        QTest::mouseClick(form.palette[nibIndex('E')], Qt::LeftButton);
        // Fills with the nib just selected. The cell checked next, (7, 9), was not painted before,
        // so its name can only come from the fill, and then from its undoing.
        form.cmdFillBlanks->click();
        QCOMPARE(cellName(form, 7, 9), QStringLiteral("Row 8, column 10: Pill"));
        form.cmdUndo->click();
        QCOMPARE(cellName(form, 7, 9), QStringLiteral("Row 8, column 10: Blank"));
    }

    void creditsHideTheCellsFromTheTree()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QAccessibleInterface *grid = accessible(form.Image1);
        for (int index = 0; index < cellCount; ++index)
            QVERIFY2(!grid->child(index)->state().invisible,
                     qPrintable(nameOf(grid->child(index))));
        // Called directly so that the test needn't wait for a timer.
        form.creditsTick();
        int hidden = 0;
        for (int index = 0; index < cellCount; ++index) {
            const bool shown = form.level().cell(index).visible;
            // Compared with the level's own flag for each cell, so the test doesn't depend on
            // which cells the credits hide.
            QCOMPARE(grid->child(index)->state().invisible, !shown);
            hidden += !shown;
        }
        // Without this, a tick that hid nothing would pass the loop above.
        QVERIFY2(hidden > 0, "the credits hid no cell");
        // Clearing must bring back each cell the credits hid.
        form.cmdclear->click();
        for (int index = 0; index < cellCount; ++index)
            QVERIFY2(!grid->child(index)->state().invisible,
                     qPrintable(nameOf(grid->child(index))));
    }

    void chooserListsAndBoxAreNamed()
    {
        ScriptedBoxes<> boxes;
        frmFilename dialog(boxes);
        // A drop-down is named by the drive it shows where Qt follows the desktop's way, so
        // what it is for goes in the description too.
        QAccessibleInterface *drives = accessible(dialog.drvDrives);
        QCOMPARE(drives->text(QAccessible::Description), QStringLiteral("Drives"));
        QVERIFY(!nameOf(drives).isEmpty());
        QCOMPARE(nameOf(accessible(dialog.filFiles)), QStringLiteral("Files"));
        QAccessibleInterface *folders = accessible(dialog.dirDirs);
        QCOMPARE(nameOf(folders), QStringLiteral("Folders"));
        QAccessibleInterface *box = accessible(dialog.txtFilename);
        QCOMPARE(nameOf(box), QStringLiteral("Filename:"));
        // Each relation pairs an interface with its kind. The one expected here leads to the label
        // widget, which ties the box to the visible caption as well as to a matching name.
        const auto labels = box->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), dialog.Label1);
        // The folder list's hidden header still names its one column.
        QStringList headers;
        // The header is looked for by role among all the children, so its position among the
        // folders doesn't matter.
        for (int i = 0; i < folders->childCount(); ++i) {
            if (folders->child(i)->role() == QAccessible::ColumnHeader)
                headers.append(nameOf(folders->child(i)));
        }
        QCOMPARE(headers, QStringList{QStringLiteral("Folders")});
    }
};

// Supplies a main() with the application object that widgets need. The moc include follows because
// the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
