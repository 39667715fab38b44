// The credits display on its own: the figure, the random walls and one tick's picture.

#include "credits/creditcells.h"
#include "credits/credits.h"
#include "model/levelgrid.h"
#include "model/nibtable.h"

#include <QSet>
#include <QTest>

using namespace vorrin;

namespace {

// Cells are numbered row by row, 20 to a row over 15 rows: cell 39 is row 1, column 19, so it
// counts as border.
bool isBorder(int cell)
{
    const int row = cell / 20, column = cell % 20;
    return row == 0 || row == 14 || column == 0 || column == 19;
}

} // namespace

class CreditsTest : public QObject
{
    Q_OBJECT
private slots:
    void figureIsEightyThreeInteriorCells()
    {
        // A set drops repeats, so a cell listed twice leaves it smaller than the list and fails
        // the second count.
        QSet<int> distinct;
        for (short cell : CreditCells) {
            QVERIFY(cell / 20 >= 2 && cell / 20 <= 13);
            QVERIFY(cell % 20 >= 2 && cell % 20 <= 17);
            distinct.insert(cell);
        }
        QCOMPARE(int(CreditCells.size()), 83);
        QCOMPARE(distinct.size(), 83);
    }

    void randomWallsAreEvenAndRepeatable()
    {
        // Calls to the two objects alternate below, so codes match only if each object steps
        // through the same sequence independently.
        Credits first, second;
        int walls = 0;
        QByteArray series;
        for (int i = 0; i < 30000; ++i) {
            const char code = first.RandomWallNib();
            QVERIFY(code == 'M' || code == 'W');
            QCOMPARE(second.RandomWallNib(), code);
            walls += code == 'W';
            if (i < 64)
                series += code;
        }
        // An even split gives 15000, with a standard deviation of about 87, so the margin of 1000
        // tolerates ordinary randomness but catches a real bias.
        QVERIFY2(walls > 14000 && walls < 16000, qPrintable(QString::number(walls)));
        // Both kinds appear early on, so every tick shows a mix.
        QVERIFY(series.contains('M') && series.contains('W'));
    }

    void aTickDrawsTheFigureAndTheBorder()
    {
        LevelGrid grid;
        grid.ResetLevel();
        Credits credits;
        int labelShown = 0;
        // A failing QVERIFY in here returns from the lambda only; DrawCredits and the later checks
        // still run.
        credits.DrawCredits(grid, [&] {
            // Every cell is hidden and rewritten before the label comes up.
            ++labelShown;
            for (int cell = 0; cell < cellCount; ++cell) {
                QVERIFY(!grid.cell(cell).visible);
                QVERIFY(grid.code(cell) == 'M' || grid.code(cell) == 'W');
            }
        });
        // Without this, a callback that never ran would skip its checks unnoticed.
        QCOMPARE(labelShown, 1);

        const QSet<int> figure(CreditCells.begin(), CreditCells.end());
        int shown = 0;
        for (int cell = 0; cell < cellCount; ++cell) {
            const char code = grid.code(cell);
            QVERIFY(code == 'M' || code == 'W');
            QCOMPARE(grid.cell(cell).picture, nibIndex(code));
            QCOMPARE(grid.cell(cell).visible, isBorder(cell) || figure.contains(cell));
            shown += grid.cell(cell).visible;
        }
        // The border has 2 * 20 + 2 * 13 = 66 cells; the 83 figure cells lie inside it, giving 149
        // without overlap.
        QCOMPARE(shown, 149);
    }
};

QTEST_APPLESS_MAIN(CreditsTest)
#include "tst_credits.moc"
