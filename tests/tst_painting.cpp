// Choosing a nib in the palette and painting cells with the mouse.

#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "model/nibart.h"
#include "model/nibtable.h"
#include "scripteddesktop.h"

#include <QPushButton>
#include <QTest>

using namespace vorrin;

// Drives a real Form1 with simulated mouse events and checks the result both in the level's text
// and in what the form shows. Each test makes its own ScriptedDesktop and Form1, so no selection
// or painted cell carries over to the next. The usual path is a click in the palette, which sets
// the selected nib, then a press on Image1 at a cell's centre, which writes that nib or a blank.
class PaintingTest : public QObject
{
    Q_OBJECT
private slots:
    void paletteShowsEveryNibWithItsName()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        for (int nib = 0; nib < 15; ++nib) {
            // Palette index and object name are two apart: index 0 is Image2 and index 14 is
            // Image16. Image1 is the grid itself.
            PictureBox *picture = form.palette[nib];
            QCOMPARE(picture->objectName(), QStringLiteral("Image%1").arg(nib + 2));
            QCOMPARE(picture->toolTip(), QLatin1String(nibTable[nib].name));
            QCOMPARE(picture->picture(), nibPicture(nib));
        }
        QCOMPARE(form.imgsel->toolTip(), QStringLiteral("Current Selection"));
    }

    void selectingANib()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // Taken before the clicks, so that the comparison after the loop shows that choosing nibs
        // neither edits the level nor marks it changed.
        const QByteArray before = LevelText(form.level());
        for (int nib = 0; nib < 15; ++nib) {
            QTest::mouseClick(form.palette[nib], Qt::LeftButton);
            QCOMPARE(form.state().selectedNib, nibTable[nib].code);
            QCOMPARE(form.imgsel->picture(), form.palette[nib]->picture());
        }
        QCOMPARE(LevelText(form.level()), before);
        QVERIFY(!form.state().levelChanged);
    }

    void pressPaintsOneCell_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<char>("selected");
        QTest::addColumn<int>("cell");
        QTest::addColumn<char>("expected");
        QTest::newRow("left puts the selected nib") << Qt::LeftButton << 'P' << 21 << 'P';
        QTest::newRow("right erases") << Qt::RightButton << 'P' << 0 << ' ';
        QTest::newRow("middle erases") << Qt::MiddleButton << 'G' << 299 << ' ';
        QTest::newRow("left with the blank selected erases") << Qt::LeftButton << ' ' << 19 << ' ';
        QTest::newRow("border cell like any other") << Qt::LeftButton << 'P' << 280 << 'P';
        // Here the press writes the code the cell already holds, so the text stays equal and only
        // levelChanged tells that the press counted.
        QTest::newRow("same code still counts as a change") << Qt::LeftButton << 'W' << 0 << 'W';
        QTest::newRow("switching wall") << Qt::LeftButton << 'M' << 150 << 'M';
    }
    void pressPaintsOneCell()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(char, selected);
        QFETCH(int, cell);
        QFETCH(char, expected);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QTest::mouseClick(form.palette[nibIndex(selected)], Qt::LeftButton);
        QByteArray expectedText = LevelText(form.level());
        // A row of the text is 22 bytes, 20 cells and 2 more that end the line, so cell 21 is at 1
        // * 22 + 1 = 23 and cell 299 at 14 * 22 + 19 = 327.
        expectedText[cell / 20 * 22 + cell % 20] = expected;

        QTest::mousePress(form.Image1, button, {}, cellCentre(cell));
        QCOMPARE(LevelText(form.level()), expectedText);
        QCOMPARE(form.level().cell(cell).picture, nibIndex(expected));
        QVERIFY(form.state().levelChanged);
        // Dragging over other cells and releasing write nothing more.
        QTest::mouseMove(form.Image1, cellCentre(cell == 21 ? 22 : 21));
        QTest::mouseRelease(form.Image1, button, {}, cellCentre(21));
        QCOMPARE(LevelText(form.level()), expectedText);
        QCOMPARE(form.state().selectedNib, selected);
    }

    void hiddenCellTakesNoPress()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        QTest::mouseClick(form.palette[nibIndex('P')], Qt::LeftButton);
        // Hiding the cell must not itself set levelChanged, or the last check here would fail
        // without any press.
        form.level().setVisible(45, false);
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(45));
        QCOMPARE(form.level().code(45), ' ');
        QVERIFY(!form.state().levelChanged);
    }

    void stripBelowASwitchingWallIsBackdrop()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.level().SetNib('M', 45);
        // A cell is 32 pixels high with its centre at row 16, but this nib's picture has only 31
        // rows. An offset of 15 lands on row 31, below the picture, and 14 on row 30, its last.
        // The miss has to come first, since the hit erases the wall.
        QTest::mouseClick(form.Image1, Qt::RightButton, {}, cellCentre(45) + QPoint(0, 15));
        QCOMPARE(form.level().code(45), 'M');
        QTest::mouseClick(form.Image1, Qt::RightButton, {}, cellCentre(45) + QPoint(0, 14));
        QCOMPARE(form.level().code(45), ' ');
    }

    void gridShowsPicturesOverTheBlackBackdrop()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.level().SetNib('M', 45);
        form.level().setVisible(46, false);
        const QImage shot = form.grab().toImage();
        const QPoint cell45 = gridOrigin + cellCentre(45) - QPoint(16, 16);
        // Both images are brought to one pixel format, since QImage's comparison should turn on
        // the colours and not on how a grab stores them.
        QCOMPARE(shot.copy(QRect(cell45, QSize(32, 31))).convertToFormat(QImage::Format_RGB32),
                 nibPicture(nibIndex('M')).convertToFormat(QImage::Format_RGB32));
        for (int x = 0; x < 32; ++x)
            QCOMPARE(shot.pixelColor(cell45 + QPoint(x, 31)), QColor(Qt::black));
        const QPoint cell46 = gridOrigin + cellCentre(46) - QPoint(16, 16);
        QCOMPARE(shot.pixelColor(cell46 + QPoint(16, 16)), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(cell46 + QPoint(0, 0)), QColor(Qt::black));
        // The selection sits on the orange square.
        QCOMPARE(shot.pixelColor(QPoint(698, 170)), QColor(255, 128, 0));
    }

    void clearSelectsTheBlankNibAgain()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // A nib other than the blank is chosen first, so that the checks below can only pass if
        // the clear button resets the selection.
        QTest::mouseClick(form.palette[nibIndex('Z')], Qt::LeftButton);
        form.cmdclear->click();
        QCOMPARE(form.state().selectedNib, ' ');
        QCOMPARE(form.imgsel->picture(), nibPicture(blankNib));
    }
};

// Widgets need a QApplication, which this macro makes before it runs the tests.
QTEST_MAIN(PaintingTest)
#include "tst_painting.moc"
