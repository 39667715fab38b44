/*
 * Builds the editor's window, connects its controls to the commands and handles start-up, Clear,
 * closing and key preview. The constructor creates the controls, connects them, makes the native
 * window so that its keys can be filtered, and ends with windowLoad. Clear runs windowLoad again,
 * so both begin from the same reset state. Two flags steer this: levelChanged decides whether
 * Clear and closing ask first, and startupDone whether windowLoad still has to read the level
 * named on the command line.
 */
#include "editor/form1.h"

#include "chooser/module1.h"
#include "chooser/newwindowplace.h"
#include "editor/accessibility.h"
#include "editor/cellgrid.h"
#include "editor/desktop.h"
#include "editor/layout.h"
#include "editor/picturebox.h"
#include "editor/shape.h"
#include "files/leveltext.h"
#include "model/nibart.h"
#include "model/nibtable.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace vorrin {

namespace {

const auto creditLine
    = QStringLiteral("Uvo Approved by the uvo himself, Tibbet, and his attendant, Rosk.");
const auto clearQuestion = QStringLiteral(
    "Are you sure you want to clear this level?  This operation cannot be undone.");
const auto exitQuestion
    = QStringLiteral("Are you sure you want to exit without saving this level?");
const QColor orange(255, 128, 0);

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    button->setFont(font);
    return button;
}

// The focused button takes Enter as well as Space, as on Windows: the window has no default
// button, and a QPushButton outside a dialog ignores Enter. A held key presses it once, as a
// held Space does, so that its repeats cannot answer the box the button may open.
bool pressFocusedButton(const QWidget &window, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || key.isAutoRepeat())
        return false;
    // focusWidget() also names the child that would get the focus back in an inactive window, so
    // hasFocus() checks that the button holds it now.
    auto *button = qobject_cast<QPushButton *>(window.focusWidget());
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace

// The order matters: buildLayout makes the controls that the connections and windowLoad use. The
// appear function handed to steps lets a file step that waits show the window by itself.
Form1::Form1(Desktop &desktop, QString commandLine, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      desktop(desktop), steps(desktop, *this, [this] { appear(); }),
      commandLine(std::move(commandLine))
{
    installEditorAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(editorTitle);
    setWindowIcon(editorIcon());
    setFixedSize(layout::clientSize);
    buildLayout();

    connect(Image1, &CellGrid::cellPressed, this, &Form1::paintCell);
    // The nib is captured by value, because the loop variable is gone by the time of a click.
    for (int nib = 0; nib < int(palette.size()); ++nib)
        connect(palette[nib], &PictureBox::clicked, this, [this, nib] { selectNib(nib); });
    connect(Savemap, &QPushButton::clicked, this, &Form1::saveLevel);
    connect(cmdLoad, &QPushButton::clicked, this, &Form1::loadLevel);
    connect(cmdclear, &QPushButton::clicked, this, &Form1::clearLevel);
    connect(cmdFillBlanks, &QPushButton::clicked, this, &Form1::fillBlanks);
    connect(cmdUndo, &QPushButton::clicked, this, &Form1::undoFill);
    connect(cmdtestlevel, &QPushButton::clicked, this, &Form1::testLevel);
    connect(tmrEE, &QTimer::timeout, this, &Form1::creditsTick);

    // Key preview: the window sees every key before the control with the focus does.
    create();
    // The native window exists only after create(); before that windowHandle() would be null.
    // Filtering there, not on this widget, is what catches keys meant for a child.
    windowHandle()->installEventFilter(this);

    windowLoad();
}

// The listener that CellGrid installed captures that widget, which is deleted with the other
// children after this body. Clearing it first keeps a later cell change from calling into a
// deleted widget.
Form1::~Form1()
{
    grid.setCellChangedListener(nullptr);
}

void Form1::buildLayout()
{
    // Created back to front: the backdrop first, the label over the grid last.
    Shape2 = new Shape(this, Qt::black, true);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(layout::Shape2);

    Image1 = new CellGrid(grid, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(layout::Image1);
    Image1->setAccessibleName(QStringLiteral("Level grid"));

    Shape1 = new Shape(this, orange, true);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(layout::Shape1);

    imgsel = new PictureBox(this);
    imgsel->setObjectName(QStringLiteral("imgsel"));
    imgsel->setGeometry(layout::imgsel);
    imgsel->setToolTip(QStringLiteral("Current Selection"));
    imgsel->setPicture(nibPicture(blankNib));

    Image17 = new PictureBox(this, PictureBox::Fit::Stretched);
    Image17->setObjectName(QStringLiteral("Image17"));
    Image17->setGeometry(layout::Image17);
    Image17->setPicture(logoPicture());
    Image17->setAccessibleName(QStringLiteral("Vorrin Tarvo logo"));

    for (int nib = 0; nib < int(palette.size()); ++nib) {
        const Nib &entry = nibTable[nib];
        auto *picture = new PictureBox(this);
        // Palette names start at 2: nib 0 is Image2, nib 1 is Image3.
        picture->setObjectName(QStringLiteral("Image%1").arg(nib + 2));
        picture->setPicture(nibPicture(nib));
        // Only the top left comes from the layout; the size is the picture's own, so the box does
        // not reach past a smaller picture.
        picture->setGeometry(
            QRect(layout::palettePicture(entry.paletteColumn, entry.paletteRow).topLeft(),
                  nibPicture(nib).size()));
        picture->setToolTip(QLatin1String(entry.name));
        picture->setAccessibleName(QLatin1String(entry.name));
        palette[nib] = picture;
    }

    for (int i = 0; i < int(std::size(layout::lineTops)); ++i) {
        auto *line = new Shape(this, QColor(), false);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        // Both end pixels belong to the line, hence the added one: ends 100 pixels apart give a
        // width of 101.
        line->setGeometry(layout::px(layout::lineLeft), layout::px(layout::lineTops[i]),
                          layout::px(layout::lineRight - layout::lineLeft) + 1, 1);
    }

    cmdtestlevel
        = makeButton(this, "cmdtestlevel", QStringLiteral("Test Level"), layout::cmdtestlevel);
    cmdUndo = makeButton(this, "cmdUndo", QStringLiteral("Undo Fill"), layout::cmdUndo);
    cmdUndo->setEnabled(false);
    cmdFillBlanks
        = makeButton(this, "cmdFillBlanks", QStringLiteral("Fill Blanks"), layout::cmdFillBlanks);
    cmdclear = makeButton(this, "cmdclear", QStringLiteral("Clear"), layout::cmdclear);
    cmdLoad = makeButton(this, "cmdLoad", QStringLiteral("Load"), layout::cmdLoad);
    Savemap = makeButton(this, "Savemap", QStringLiteral("Save"), layout::Savemap);
    // Tab would otherwise follow the order of creation, which runs the other way, from Test Level
    // to Save.
    setTabOrder(Savemap, cmdLoad);
    setTabOrder(cmdLoad, cmdclear);
    setTabOrder(cmdclear, cmdFillBlanks);
    setTabOrder(cmdFillBlanks, cmdUndo);
    setTabOrder(cmdUndo, cmdtestlevel);
    Savemap->setFocus();

    lblUvo = new QLabel(creditLine, this);
    lblUvo->setObjectName(QStringLiteral("lblUvo"));
    lblUvo->setGeometry(layout::lblUvo);
    lblUvo->setTextFormat(Qt::PlainText); // it may come to hold a failure with a path
    lblUvo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSizeF(11.25);
    labelFont.setBold(true);
    lblUvo->setFont(labelFont);
    QPalette labelColours = lblUvo->palette();
    labelColours.setColor(QPalette::WindowText, orange);
    lblUvo->setPalette(labelColours);
    // Hidden explicitly, so that showing the window does not show the label with the other
    // children.
    lblUvo->hide();

    tmrEE = new QTimer(this);
    tmrEE->setObjectName(QStringLiteral("tmrEE"));
    tmrEE->setInterval(layout::creditsTickMilliseconds);
}

namespace {

// The start-up argument text without one enclosing double quote at either end.
QString unquotedPath(QString text)
{
    // The length is tested once, before anything is removed, and each end is then treated alone: a
    // quoted C:\a.txt loses both quotes, a text with only an opening quote loses that one, and a
    // text of one or two characters comes back unchanged.
    if (text.size() > 2) {
        if (text.startsWith(QLatin1Char('"')))
            text.remove(0, 1);
        if (text.endsWith(QLatin1Char('"')))
            text.chop(1);
    }
    return text;
}

// Any status but AccessError becomes EINVAL, NoError too, so the caller must rule out success
// first.
Failure settingsFailure(QSettings::Status status)
{
    return Failure::fromErrno(status == QSettings::AccessError ? EACCES : EINVAL);
}

} // namespace

// Resets the window to an empty level, then reads the start-up level if that has not yet
// succeeded. A failed read leaves startupDone false, so the next Clear tries the file again; after
// a success, or with no argument, Clear gives just the empty level.
void Form1::windowLoad()
{
    tmrEE->stop();
    lblUvo->hide();
    selectNib(blankNib);
    grid.ResetLevel();
    editor.levelChanged = false;
    cmdUndo->setEnabled(false);

    if (commandLine.isEmpty() || editor.startupDone) {
        editor.startupDone = true;
        return;
    }
    const QString path = unquotedPath(commandLine);
    if (auto failure = readLevel(path)) {
        showStartupFailure(*failure, path);
        return;
    }
    // The window does not wait for the setting: a write that truly fails, whenever it answers,
    // makes this a failed window load after all, and the next Clear tries again.
    editor.startupDone = true;
    // The answer may come after this method has returned, so the function keeps its own copy of
    // the path.
    writeLastEditedLater(path, this, [this, path](QSettings::Status status) {
        if (status == QSettings::NoError)
            return;
        editor.startupDone = false;
        showStartupFailure(settingsFailure(status), path);
    });
}

void Form1::showStartupFailure(const Failure &failure, const QString &path)
{
    // No box at start-up: the failure waits in the hidden label, small enough to fit.
    lblUvo->setText(failure.text() + QStringLiteral(": ") + path);
    // Changing a copy of the label's font keeps Tahoma and bold; only the size drops, from 11.25
    // to 7 points.
    QFont small = lblUvo->font();
    small.setPointSizeF(7);
    lblUvo->setFont(small);
}

// A waiting start-up step may already have shown the window; a further call then leaves it where
// it is. Placing comes before showing, so that the window does not jump.
void Form1::appear()
{
    if (isVisible())
        return;
    placeAsNewWindow(this);
    show();
}

void Form1::clearLevel()
{
    // An unchanged level is cleared without a question. Unlike the question on closing, this one
    // does not ask for Yes as the default, since the level is lost.
    if (editor.levelChanged
        && !desktop.ask(
            {.title = editorTitle, .text = clearQuestion, .icon = Message::Icon::Question}))
        return;
    windowLoad();
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (editor.levelChanged
        && !desktop.ask({.title = editorTitle,
                         .text = exitQuestion,
                         .icon = Message::Icon::Question,
                         .defaultYes = true})) {
        // Ignoring the event is what keeps the window open when the user does not confirm.
        event->ignore();
        return;
    }
    event->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // keyTyped sees the key first, even an Enter that then presses a button. Returning true
        // after such a press ends the key there, so the focused control does not receive it as
        // well.
        keyTyped(key);
        if (pressFocusedButton(*this, key))
            return true;
    }
    return QWidget::eventFilter(watched, event); // the key goes on to the focused control
}

} // namespace vorrin
