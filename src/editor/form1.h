#pragma once
// The editor window: its controls, the editor state, and the handlers of every command.

#include "credits/credits.h"
#include "editor/filesteps.h"
#include "files/failure.h"
#include "model/levelgrid.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace vorrin {

// The window's title, which its own questions and messages bear too.
inline const QString editorTitle = QStringLiteral("Vorrin Tarvo");

class CellGrid;
class Desktop;
class PictureBox;
class Shape;

struct EditorState {
    char selectedNib = ' ';    // what a left press and Fill Blanks put down
    bool levelChanged = false; // the grid holds edits not yet written to a file
    bool startupDone = false;  // a window load has read the command line without failure
    QList<qint16> fillList;    // the cells the last Fill Blanks wrote, ascending; its
                               // size is the fill count
    QString typedKeys;         // the typed end that could still become the code word
};

class Form1 : public QWidget
{
    Q_OBJECT
public:
    // commandLine is the argument text the program was started with ("" for none).
    Form1(Desktop &desktop, QString commandLine, QWidget *parent = nullptr);
    ~Form1() override;

    const EditorState &state() const { return editor; }
    const LevelGrid &level() const { return grid; }
    // Writable so that tests can lay out a level (or hide cells) without the mouse; the
    // commands themselves only ever change it through SetNib.
    LevelGrid &level() { return grid; }

    // The controls, named as the window names them (also their object names).
    QPushButton *cmdtestlevel;  // "Test Level"
    QPushButton *cmdUndo;       // "Undo Fill"
    QPushButton *cmdFillBlanks; // "Fill Blanks"
    QPushButton *cmdclear;      // "Clear"
    QPushButton *cmdLoad;       // "Load"
    QPushButton *Savemap;       // "Save"
    CellGrid *Image1;           // the level grid: 300 cells painted in one widget
    QLabel *lblUvo;             // the credit line over grid row 1; hidden but for the credits
    PictureBox *imgsel;         // the selected nib, on the orange frame
    PictureBox *Image17;        // the logo under the buttons
    std::array<PictureBox *, 15> palette; // Image2 to Image16, in nib table order
    Shape *Shape1;                        // the orange square that frames imgsel
    Shape *Shape2;                        // the black backdrop behind the grid
    QTimer *tmrEE;                        // the credits display's 400 ms tick

    // One tick of the credits display, as tmrEE's timeout runs it.
    void creditsTick();
    // Places the window where the system puts new windows and shows it, once.
    void appear();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void windowLoad();
    void clearLevel();
    void selectNib(int nib);
    void paintCell(int cell, Qt::MouseButton button);
    void saveLevel();
    void loadLevel();
    void testLevel();
    void fillBlanks();
    void undoFill();
    void keyTyped(const QKeyEvent &key);
    void showFailure(const Failure &failure, const QString &advice);
    void showStartupFailure(const Failure &failure, const QString &path);
    // The file steps of the commands, each on the volume queue.
    std::optional<Failure> readLevel(const QString &path);
    std::optional<Failure> writeLevel(const QString &path, const QByteArray &text);
    std::optional<Failure> startGame(const QString &path);

    Desktop &desktop;
    FileSteps steps;
    const QString commandLine;
    LevelGrid grid;
    EditorState editor;
    Credits credits;
};

} // namespace vorrin
