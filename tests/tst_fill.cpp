// Fill Blanks and Undo Fill: their questions, the record, and the Undo Fill button.

#include "editor/cellgrid.h"
#include "editor/picturebox.h"
#include "editorfixture.h"
#include "model/nibtable.h"
#include "scripteddesktop.h"

#include <QPushButton>
#include <QTest>

using namespace vorrin;

namespace {

// Compared as a whole with what the desktop was asked, so the title, the icon and even the two
// blanks after "nib?" must match exactly.
const Message fillQuestion{
    .title = QStringLiteral("Fill Blanks"),
    .text
    = QStringLiteral("Are you sure you want to fill the blank squares with the currently selected "
                     "nib?  It is recommended you save the level before doing this."),
    .icon = Message::Icon::Warning};
const Message undoQuestion{
    .title = QStringLiteral("Vorrin Tarvo"),
    .text
    = QStringLiteral("This function will undo blank filling to how it was before you clicked the "
                     "'Fill Blanks' button, regardless of any editing you've done.  Do you want "
                     "to continue?"),
    .icon = Message::Icon::Question};

// A level from rows given as text: '.' stands for a blank.
QByteArray level(QList<QByteArray> rows)
{
    // The rows came by value, so writing blanks into them leaves the caller's list as it was. A
    // '.' can therefore not stand for itself in a level made here.
    for (QByteArray &row : rows)
        row.replace('.', ' ');
    return levelFileText(rows);
}

// Puts a level file's text straight into the cells, past the palette and the mouse, so that a test
// can start from characters no click would give.
void setLevel(Form1 &form, const QByteArray &text)
{
    // A row takes 22 characters in the text, its 20 cells and a two-character line end. Cell 21 is
    // row 1, column 1, so it is read from 1 * 22 + 1 = 23.
    for (int cell = 0; cell < cellCount; ++cell)
        form.level().SetNib(text[cell / 20 * 22 + cell % 20], cell);
}

// The record expected after filling the walled, empty level: 13 rows of 18 cells, from cell 21 to
// cell 278. The order matters, as the lists are compared element by element and a fill records its
// cells in ascending order.
QList<qint16> interiorCells()
{
    QList<qint16> cells;
    for (int row = 1; row <= 13; ++row)
        for (int column = 1; column <= 18; ++column)
            cells.append(qint16(row * 20 + column));
    return cells;
}

} // namespace

// Each test makes its own desktop and form, so no fill, record or answer passes from one to the
// next. The desktop is declared first because the form uses it and must be destroyed before it. A
// test clicks as a user would, then checks the cells, the record in fillList, the Undo Fill button
// and levelChanged separately, since these do not change together.
class FillTest : public QObject
{
    Q_OBJECT

    static void select(Form1 &form, char code)
    {
        QTest::mouseClick(form.palette[nibIndex(code)], Qt::LeftButton);
    }

private slots:
    void fillOnTheEmptyLevel()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, 'P');
        // No answer is queued, and the desktop then agrees to the question.
        form.cmdFillBlanks->click();
        QCOMPARE(desktop.questions, QList<Message>{fillQuestion});
        QCOMPARE(form.state().fillList, interiorCells());
        QList<QByteArray> filled = walledRows();
        // Rows 0 and 14 and the end columns are walls already, so the fill must leave them alone.
        for (int row = 1; row <= 13; ++row)
            filled[row] = "W" + QByteArray(18, 'P') + "W";
        QCOMPARE(rowsOf(form.level()), filled);
        QVERIFY(form.cmdUndo->isEnabled());
        QVERIFY(form.state().levelChanged);

        form.cmdUndo->click();
        QCOMPARE(desktop.questions.last(), undoQuestion);
        QCOMPARE(rowsOf(form.level()), walledRows());
        QVERIFY(!form.cmdUndo->isEnabled());
        QVERIFY(form.state().levelChanged);               // Undo Fill leaves it as it was
        QCOMPARE(form.state().fillList, interiorCells()); // the record stays
    }

    void fillCases_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<char>("selected");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QList<qint16>>("record");

        QList<QByteArray> rows(15, QByteArray(20, 'W'));
        QList<QByteArray> mixed = rows;
        mixed[0] = "....WWWWWWWWWWWWWWW.";  // blank border cells fill like any other
        mixed[1] = "Ww\tWWWWWWWWWWWWWWWW7"; // lower case, tab, digit are not blank
        QList<QByteArray> mixedAfter = mixed;
        mixedAfter[0] = "GGGGWWWWWWWWWWWWWWWG";
        QTest::newRow("border blanks filled, other characters kept")
            << level(mixed) << 'G' << level(mixedAfter) << QList<qint16>{0, 1, 2, 3, 19};

        // The cells look the same afterwards, yet they are recorded, Undo Fill is enabled and the
        // level counts as changed: a fill goes by which cells were blank, not by whether their
        // content differs.
        QTest::newRow("blank nib selected rewrites blanks as blanks")
            << level(mixed) << ' ' << level(mixed) << QList<qint16>{0, 1, 2, 3, 19};
    }
    void fillCases()
    {
        QFETCH(QByteArray, before);
        QFETCH(char, selected);
        QFETCH(QByteArray, after);
        QFETCH(QList<qint16>, record);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        setLevel(form, before);
        select(form, selected);
        form.cmdFillBlanks->click();
        QCOMPARE(LevelText(form.level()), after);
        QCOMPARE(form.state().fillList, record);
        QVERIFY(form.cmdUndo->isEnabled());
        QVERIFY(form.state().levelChanged);
        form.cmdUndo->click();
        QCOMPARE(LevelText(form.level()), before);
    }

    void noBlankCellOnlyEmptiesTheRecord_data()
    {
        QTest::addColumn<bool>("undoAvailable");
        QTest::newRow("from no undo") << false;
        QTest::newRow("second fill in a row: undo stays, reverts nothing") << true;
    }
    void noBlankCellOnlyEmptiesTheRecord()
    {
        QFETCH(bool, undoAvailable);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, 'W');
        if (undoAvailable) {
            // This leaves no blank for the fill below, while its own undo is still on offer.
            form.cmdFillBlanks->click(); // fills every blank with walls
            QVERIFY(form.cmdUndo->isEnabled());
        } else {
            setLevel(form, level(QList<QByteArray>(15, QByteArray(20, 'D'))));
        }
        // Kept for comparison because the two rows may arrive here with different values; the fill
        // must not alter either.
        const bool changedBefore = form.state().levelChanged;
        const QByteArray before = LevelText(form.level());

        form.cmdFillBlanks->click();
        // The earlier record is lost here, which is why the undo below has no cells to turn back
        // and only disables its button.
        QVERIFY(form.state().fillList.isEmpty());
        QCOMPARE(LevelText(form.level()), before);
        QCOMPARE(form.cmdUndo->isEnabled(), undoAvailable);
        QCOMPARE(form.state().levelChanged, changedBefore);

        if (undoAvailable) {
            form.cmdUndo->click();
            QCOMPARE(LevelText(form.level()), before);
            QVERIFY(!form.cmdUndo->isEnabled());
        }
    }

    void undoBlanksRecordedCellsWhateverTheyHoldNow()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, 'P');
        form.cmdFillBlanks->click();
        select(form, 'W');
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(21));
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, cellCentre(20));
        // The right button erases. Cell 40 is row 2, column 0, a border wall that the fill did not
        // record. An undo that restored a copy of the level would bring this wall back; one that
        // blanks the recorded cells does not.
        QTest::mouseClick(form.Image1, Qt::RightButton, {}, cellCentre(40));
        form.cmdUndo->click();
        QCOMPARE(form.level().code(21), ' '); // recorded, painted over: blank again
        QCOMPARE(form.level().code(20), 'W'); // not recorded: keeps what it holds
        QCOMPARE(form.level().code(40), ' '); // erased border cell stays erased
    }

    void noAnswersChangeNothing()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, 'P');
        // One refusal, used up by the next question, so the second fill below is agreed to again.
        desktop.answers = {false};
        form.cmdFillBlanks->click();
        QCOMPARE(rowsOf(form.level()), walledRows());
        QVERIFY(!form.cmdUndo->isEnabled());
        QVERIFY(!form.state().levelChanged);

        form.cmdFillBlanks->click();
        const QByteArray filled = LevelText(form.level());
        desktop.answers = {false};
        form.cmdUndo->click();
        QCOMPARE(LevelText(form.level()), filled);
        QVERIFY(form.cmdUndo->isEnabled());
    }

    // Fill, Save, Undo Fill: the undone level is an edit not yet saved, unless no cell changed.
    void undoAfterSave_data()
    {
        QTest::addColumn<char>("selected");
        QTest::addColumn<bool>("changed");
        QTest::newRow("cells turn back to blank: unsaved") << 'P' << true;
        QTest::newRow("blank filled with blank: nothing to save") << ' ' << false;
    }
    void undoAfterSave()
    {
        QFETCH(char, selected);
        QFETCH(bool, changed);
        QTemporaryDir folder;
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, selected);
        form.cmdFillBlanks->click();
        // The path the file chooser will give when Savemap asks for one.
        desktop.chooserResults = {folder.filePath(QStringLiteral("l.txt"))};
        form.Savemap->click();
        QVERIFY(!form.state().levelChanged);
        form.cmdUndo->click();
        QCOMPARE(rowsOf(form.level()), walledRows());
        QCOMPARE(form.state().levelChanged, changed);
        // The fill and the undo have asked their questions already, so only what closing adds is
        // counted.
        const qsizetype asked = desktop.questions.size();
        desktop.answers = {false}; // do not leave, if asked
        // With 'P' the undone level is unsaved: closing asks once, the answer is no and the form
        // stays open. With the blank nib nothing is unsaved, so it closes without asking and the
        // queued answer is not used.
        QCOMPARE(form.close(), !changed);
        QCOMPARE(desktop.questions.size(), asked + (changed ? 1 : 0));
    }

    void clearEndsTheUndoButKeepsTheRecord()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        select(form, 'P');
        form.cmdFillBlanks->click();
        form.cmdclear->click();
        QVERIFY(!form.cmdUndo->isEnabled());
        QCOMPARE(form.state().fillList, interiorCells());
        // The next confirmed fill starts a new record.
        select(form, 'G');
        form.cmdFillBlanks->click();
        // The same cells are blank again after the clear, so the lists are equal only if the old
        // record was replaced; adding to it would hold each cell twice. The 'G' below shows that
        // this fill did run.
        QCOMPARE(form.state().fillList, interiorCells());
        QCOMPARE(form.level().code(21), 'G');
    }
};

// The form and its buttons are widgets, which need the application object this macro makes before
// the tests run.
QTEST_MAIN(FillTest)
#include "tst_fill.moc"
