// The grid's one writing operation and the empty walled level.

#include "model/levelgrid.h"
#include "model/nibtable.h"

#include <QTest>

using namespace vorrin;

// Checks the nib table and the 20 by 15 grid of cells in memory, with no file or window involved.
// The index and border checks call static functions; the others build their own LevelGrid, so no
// state passes from one test to the next and their order is free. A function ending in _data fills
// the rows that Qt Test feeds, one run per row, to the function of the same name.
class LevelGridTest : public QObject
{
    Q_OBJECT
private slots:
    void nibTableIsConsistent()
    {
        // Sets drop duplicates, so two nibs sharing a code or a palette place would leave fewer
        // entries than expected.
        QSet<char> codes;
        QSet<int> places;
        for (const Nib &nib : nibTable) {
            codes.insert(nib.code);
            // Column and row packed into one number: column 4, row 4 gives 44. Places stay
            // distinct while rows are below 10.
            places.insert(nib.paletteColumn * 10 + nib.paletteRow);
        }
        QCOMPARE(codes.size(), 15);
        QCOMPARE(places.size(), 15);
        QVERIFY(!places.contains(44)); // the fourth row of column 4 stays empty
    }

    void cellIndex_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("border");
        QTest::newRow("top left") << 0 << 0 << 0 << true;
        QTest::newRow("top right") << 0 << 19 << 19 << true;
        QTest::newRow("second row, left edge") << 1 << 0 << 20 << true;
        QTest::newRow("second row, first inner") << 1 << 1 << 21 << false;
        QTest::newRow("second row, last inner") << 1 << 18 << 38 << false;
        QTest::newRow("second row, right edge") << 1 << 19 << 39 << true;
        // 13 * 20 + 18 = 278.
        QTest::newRow("last inner row, last inner") << 13 << 18 << 278 << false;
        QTest::newRow("bottom left") << 14 << 0 << 280 << true;
        QTest::newRow("bottom, inner column") << 14 << 7 << 287 << true;
        QTest::newRow("bottom right") << 14 << 19 << 299 << true;
    }
    void cellIndex()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, index);
        QFETCH(bool, border);
        QCOMPARE(LevelGrid::cellIndex(row, column), index);
        QCOMPARE(LevelGrid::isBorderCell(index), border);
    }

    void theBorderIsSixtySixCells()
    {
        // Two full rows of 20 and two columns of 13 between them: 40 + 26 = 66, corners counted
        // once.
        int border = 0;
        for (int i = 0; i < cellCount; ++i)
            border += LevelGrid::isBorderCell(i);
        QCOMPARE(border, 66);
    }

    void resetLevelMakesTheWalledArena()
    {
        LevelGrid grid;
        // Spoil the code and picture of each cell and hide two in three, so that a reset which
        // skipped any of these would show.
        for (int i = 0; i < cellCount; ++i) {
            grid.setVisible(i, i % 3 == 0);
            grid.SetNib('M', i);
        }
        grid.ResetLevel();
        for (int i = 0; i < cellCount; ++i) {
            const int row = i / 20, column = i % 20;
            // Worked out without isBorderCell, so a mistake in that function cannot cancel itself
            // out here.
            const bool border = row == 0 || row == 14 || column == 0 || column == 19;
            QCOMPARE(grid.code(i), border ? 'W' : ' ');
            QCOMPARE(grid.cell(i).picture, nibIndex(border ? 'W' : ' '));
            QVERIFY(grid.cell(i).visible);
        }
    }

    void setNib_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<int>("expectedPicture");
        QTest::newRow("a nib") << 'P' << nibIndex('P');
        QTest::newRow("the code already stored") << 'W' << nibIndex('W');
        // Cell 0 is a wall after the reset, so a code outside the table should leave the picture
        // of W.
        QTest::newRow("lower case keeps the picture") << 'w' << nibIndex('W');
        QTest::newRow("digit keeps the picture") << '7' << nibIndex('W');
        QTest::newRow("NUL keeps the picture") << '\0' << nibIndex('W');
        QTest::newRow("byte 255 keeps the picture") << char(255) << nibIndex('W');
    }
    void setNib()
    {
        QFETCH(char, code);
        QFETCH(int, expectedPicture);
        LevelGrid grid;
        grid.ResetLevel();
        QList<int> changed;
        // Set after ResetLevel, so the list holds what SetNib alone reports: cell 0 once, even
        // when the code was already W.
        grid.setCellChangedListener([&](int cell) { changed.append(cell); });
        grid.SetNib(code, 0);
        QCOMPARE(grid.code(0), code);
        QCOMPARE(grid.cell(0).picture, expectedPicture);
        QVERIFY(grid.cell(0).visible);
        QCOMPARE(changed, QList<int>{0});
    }

    void setNibOnAHiddenCellLeavesItHidden()
    {
        LevelGrid grid;
        grid.ResetLevel();
        // Row 2, column 5, inside the walls.
        grid.setVisible(45, false);
        grid.SetNib('G', 45);
        QCOMPARE(grid.code(45), 'G');
        QCOMPARE(grid.cell(45).picture, nibIndex('G'));
        QVERIFY(!grid.cell(45).visible);
    }
};

// No application object is made; the grid needs no event loop.
QTEST_APPLESS_MAIN(LevelGridTest)
#include "tst_levelgrid.moc"
