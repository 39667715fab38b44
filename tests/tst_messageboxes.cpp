// The real message boxes behind the editor's questions and messages: titles, icons,
// default buttons, what Enter and Escape answer, and paths shown as the characters they hold.

#include "chooser/filelist.h"
#include "chooser/folderlist.h"
#include "chooser/frmfilename.h"
#include "editor/qtdesktop.h"
#include "editorfixture.h"
#include "platformfailure.h"
#include "showntext.h"
#ifndef Q_OS_WIN
#include "nativefile.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace vorrin;

// What a box showed, copied while it was open, because the test makes its checks after ask() or
// tell() has returned and the box has closed.
struct SeenBox {
    QString title;
    QString text;
    QString shown; // what its label puts on the screen
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
};

namespace {

// Once the box is up, notes what it shows and presses `key` in it.
void answerNextBox(SeenBox &seen, Qt::Key key)
{
    // Must be called before the box is opened: the timer fires from the event loop that the modal
    // box runs. `seen` is held by reference and has to live until then.
    QTimer::singleShot(0, [&seen, key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        // text() gives back the string that was set, while the label tells how it was drawn.
        // Comparing the two shows whether markup was interpreted.
        seen.shown = shownText(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // defaultButton() is null when none is set. Otherwise the button is turned back into its
        // enum value for comparison.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                  : QMessageBox::NoButton;
        // Comes last because the key closes the box.
        QTest::keyClick(box, key);
    });
}

} // namespace

// Plays the user's part in the modal windows as they come up, one step for each, in order.
class ModalSteps : public QObject
{
public:
    // The constructor starts a timer that looks for the active modal window every 10 ms. It has to
    // exist before the click that opens a window, since that click does not return until the
    // window is closed. In the lambda, this->steps picks the member and not the constructor's
    // parameter of the same name.
    explicit ModalSteps(QList<std::function<void(QWidget *)>> steps) : steps(std::move(steps))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && QTest::currentTestFailed()) {
                modal->close(); // a failed step must not leave the test waiting for the user
                return;
            }
            // A window stays active for some ticks after its step, so the one already answered is
            // passed over. Without this the chooser could use up the step meant for the message
            // box.
            if (!modal || modal == answered || this->steps.isEmpty())
                return;
            answered = modal;
            // The window is marked and the step taken off the list before it runs, so a tick that
            // comes during the step cannot start it twice.
            this->steps.takeFirst()(modal);
        });
        timer.start(10);
    }
    // True once the last step has been started, so a test that ends with steps left over shows
    // that an expected window never came up.
    bool done() const { return steps.isEmpty(); }

private:
    QList<std::function<void(QWidget *)>> steps;
    // A QPointer turns null when the window is destroyed, so a later window that gets the same
    // address is not taken for the answered one.
    QPointer<QWidget> answered;
    QTimer timer;
};

namespace {

// Returns what the box's label shows and closes the box with OK. For another kind of window it
// returns a text with the class name, which makes the caller's comparison fail with a useful
// message.
QString boxText(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return QStringLiteral("not a message box: ") + modal->metaObject()->className();
    const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QString shown = label ? shownText(label) : QStringLiteral("no label");
    // The text is read first, because the click ends the box.
    box->button(QMessageBox::Ok)->click();
    return shown;
}

// In the chooser: puts `path` into the text box, or, with `folder` and `file`, opens the
// folder and clicks the file as a user would; then OK.
void choose(QWidget *modal, const QString &path, const QString &folder = QString(),
            const QString &file = QString())
{
    auto *chooser = qobject_cast<frmFilename *>(modal);
    QVERIFY(chooser);
    if (!folder.isEmpty()) {
        QTreeWidgetItem *entry = nullptr;
        // The iterator also visits nested entries. They are matched by the full path stored in the
        // item, since the visible name could occur in more than one place.
        for (QTreeWidgetItemIterator it(chooser->dirDirs); *it; ++it) {
            if ((*it)->data(0, FolderList::pathRole).toString() == folder)
                entry = *it;
        }
        QVERIFY2(entry, qPrintable(folder));
        // visualItemRect is in viewport coordinates, and the viewport is the widget that receives
        // the mouse, so the clicks go there.
        const QPoint at = chooser->dirDirs->visualItemRect(entry).center();
        QTest::mouseClick(chooser->dirDirs->viewport(), Qt::LeftButton, {}, at);
        // The double click opens the folder. The file list is searched straight after it, so it
        // must be filled by the time the click returns.
        QTest::mouseDClick(chooser->dirDirs->viewport(), Qt::LeftButton, {}, at);
        const QList<QListWidgetItem *> found = chooser->filFiles->findItems(file, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(file));
        QTest::mouseClick(chooser->filFiles->viewport(), Qt::LeftButton, {},
                          chooser->filFiles->visualItemRect(found.first()).center());
        // Clicking the file must put its full path into the text box, the same state the other
        // branch sets directly, so that OK starts from the same point.
        QCOMPARE(chooser->txtFilename->text(), path);
    } else {
        chooser->txtFilename->setText(path);
    }
    QTest::mouseClick(chooser->cmdOk, Qt::LeftButton);
}

} // namespace

// Drives QtDesktop's real modal boxes, either by calling ask() and tell() directly or by clicking
// Save and Load in the editor window. A modal call blocks the test function, so the answers are
// set up beforehand: answerNextBox() handles a single box, and ModalSteps handles a row of windows
// such as the chooser and the box after it. Window text is compared as drawn on the label, so that
// a path or question holding markup must appear character by character.
class MessageBoxesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Some tests change the current folder, which belongs to the whole process.
    QString startFolder;

private slots:
    void initTestCase()
    {
        useTemporarySettings(folder);
        startFolder = QDir::currentPath();
    }
    // Runs before each test function and each of its data rows, so no case sees settings that
    // another one left.
    void init() { forgetSettings(); }
    // Qt Test calls this after a failed test too, so the folder is put back even when a check
    // returned early.
    void cleanup() { QDir::setCurrent(startFolder); }

    // Save from the window, through the real chooser and the real box.
    void savedPathIsShownAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // These names would lose characters, change colour or break the line if the box took them
        // for rich text.
        QTest::newRow("bold") << "<b>x.txt";
        QTest::newRow("hides the real name")
            << "<font color=red size=7>saved elsewhere<!--real.txt";
        QTest::newRow("entities") << "a &amp; b &lt;c&gt;.txt";
        QTest::newRow("bare angle and ampersand") << "x > y & z.txt";
        QTest::newRow("a line break tag") << "one<br>two.txt";
    }
    void savedPathIsShownAsTyped()
    {
        QFETCH(QString, name);
        // On Windows this leaves the "entities" row, the one name without angle brackets.
        if (onWindows && name.contains(QRegularExpression(QStringLiteral("[<>]"))))
            QSKIP("Windows forbids < and > in file names: the file cannot be saved");
        const QString path = QDir::toNativeSeparators(folder.filePath(name));
        // Makes sure that the bytes compared at the end were written by this save.
        QFile::remove(path);
        QtDesktop desktop;
        Form1 window(desktop, QString());
        // The window needs the desktop in its constructor, so the desktop learns of its owner only
        // afterwards.
        desktop.setOwner(&window);
        window.show();
        QString shown;
        // Two windows are expected in this order: the chooser, which gets the path, and then the
        // box that reports the save.
        ModalSteps steps({[&](QWidget *modal) { choose(modal, path); },
                          [&](QWidget *modal) { shown = boxText(modal); }});
        QTest::mouseClick(window.Savemap, Qt::LeftButton);
        QVERIFY(steps.done());
        QCOMPARE(shown, QStringLiteral("File saved as ") + path + QStringLiteral("."));
        // Nothing was edited, so the file holds the walled level the window starts with.
        QCOMPARE(fileBytes(path), levelFileText(walledRows()));
    }

    // A level under a folder whose name starts with a dot, reached by browsing.
    void loadFromADotFolder()
    {
        // The chooser's entries are matched by exact path, so links in the temporary folder's path
        // are resolved first.
        const QString hidden = QDir(folder.path()).canonicalPath() + QStringLiteral("/.levels");
        QVERIFY(QDir().mkpath(hidden));
        QList<QByteArray> rows = walledRows();
        // Exactly 20 characters, the length a line needs to be taken as a row.
        rows[3] = "W   LL          PP W";
        QVERIFY(writeFileBytes(hidden + QStringLiteral("/maze.txt"), levelFileText(rows)));
        QVERIFY(QDir::setCurrent(folder.path()));
        QtDesktop desktop;
        Form1 window(desktop, QString());
        desktop.setOwner(&window);
        window.show();
        const QString path = QDir::toNativeSeparators(hidden + QStringLiteral("/maze.txt"));
        // One step only, as a load that works is expected to bring up no box after the chooser.
        ModalSteps steps(
            {[&](QWidget *modal) { choose(modal, path, hidden, QStringLiteral("maze.txt")); }});
        QTest::mouseClick(window.cmdLoad, Qt::LeftButton);
        QVERIFY(steps.done());
        // The chosen path is kept in Module1, outside the window, so it is checked apart from the
        // grid.
        QCOMPARE(Module1::ChosenFile, path);
        QCOMPARE(rowsOf(window.level()), rows);
    }

    // A level whose name is not UTF-8 is listed as Qt decodes it; choosing it for Load gives
    // the box that names the reason, as typing it does, and not "Can't find the file".
    void loadANameThatIsNotUtf8()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows names are UTF-16, as a QString is: every name decodes");
#else
        const QString levels = QDir(folder.path()).canonicalPath() + QStringLiteral("/latin1");
        QVERIFY(QDir().mkpath(levels));
        // The byte 0xFF cannot occur in UTF-8, so Qt decodes it to U+FFFD. The list shows that
        // decoded name, and choosing it gives a path whose bytes are not those of the file.
        const QByteArray named = nativeName(levels, "lvl\xff.txt");
        QVERIFY(writeNativeFileBytes(named, levelFileText(walledRows())));
        QVERIFY(QDir::setCurrent(folder.path()));
        QtDesktop desktop;
        Form1 window(desktop, QString());
        desktop.setOwner(&window);
        window.show();
        const QString shownName = QStringLiteral("lvl\uFFFD.txt");
        const QString path = QDir::toNativeSeparators(levels + QLatin1Char('/') + shownName);
        QString shown;
        ModalSteps steps({[&](QWidget *modal) { choose(modal, path, levels, shownName); },
                          [&](QWidget *modal) { shown = boxText(modal); }});
        QTest::mouseClick(window.cmdLoad, Qt::LeftButton);
        QVERIFY(steps.done());
        // 84 is EILSEQ on Linux, the number that ReadLevel reports for such a path. Only the start
        // is compared, as the box may say more after it.
        QVERIFY2(shown.startsWith(
                     QStringLiteral("84: Invalid or incomplete multibyte or wide character")),
                 qPrintable(shown));
        QCOMPARE(::unlink(named.constData()), 0); // Qt's own removal cannot name it
#endif
    }

    // Every label of both windows shows its text as written; no tool tip reads as markup.
    void labelsAndToolTipsArePlain()
    {
        QtDesktop desktop;
        Form1 window(desktop, QString());
        frmFilename chooser(desktop);
        for (const QWidget *top : std::initializer_list<const QWidget *>{&window, &chooser}) {
            const QList<QLabel *> labels = top->findChildren<QLabel *>();
            // With no labels found, the loop below would check nothing and the test would pass.
            QVERIFY(!labels.isEmpty());
            // A QLabel guesses by default whether its text is markup, so plain text has to be set
            // on each one.
            for (const QLabel *label : labels)
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
            // A tool tip has no text format to set. Qt decides with this same guess whether to
            // draw it as rich text, so the texts are put to it directly.
            for (const QWidget *widget : top->findChildren<QWidget *>())
                QVERIFY2(!Qt::mightBeRichText(widget->toolTip()), qPrintable(widget->objectName()));
        }
    }

    void questions_data()
    {
        QTest::addColumn<bool>("defaultYes");
        // Icons and keys are stored as int and cast back to their enums in the test.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter answers the default Yes")
            << true << int(Message::Icon::Question) << int(Qt::Key_Return) << true;
        // Key_Enter is the key on the number pad, while the row above uses the main Return key, so
        // both are covered.
        QTest::newRow("Enter answers the default No")
            << false << int(Message::Icon::Warning) << int(Qt::Key_Enter) << false;
        // Yes is the default here, so an Escape that merely pressed the default button would be
        // caught.
        QTest::newRow("Escape is never Yes")
            << true << int(Message::Icon::Question) << int(Qt::Key_Escape) << false;
    }
    void questions()
    {
        QFETCH(bool, defaultYes);
        QFETCH(int, icon);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QtDesktop desktop;
        SeenBox seen;
        answerNextBox(seen, Qt::Key(key));
        // Holds both a tag and an entity, so drawing it as rich text would change what the label
        // shows.
        const auto question = QStringLiteral("Load <b>a.txt</b> &amp; lose edits?");
        // ask() returns when the box is closed, so by the next line `seen` has been filled by the
        // queued answer.
        const bool yes = desktop.ask({.title = QStringLiteral("Vorrin Tarvo"),
                                      .text = question,
                                      .icon = Message::Icon(icon),
                                      .defaultYes = defaultYes});
        QCOMPARE(yes, answer);
        QCOMPARE(seen.title, QStringLiteral("Vorrin Tarvo"));
        QCOMPARE(seen.text, question);
        QCOMPARE(seen.shown, question);
        QCOMPARE(seen.icon,
                 icon == int(Message::Icon::Question) ? QMessageBox::Question
                                                      : QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.defaultButton, defaultYes ? QMessageBox::Yes : QMessageBox::No);
    }

    void okBoxes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("shownIcon");
        // An empty title is replaced by the application's name, "vorrin".
        QTest::newRow("a failure: the application title, no icon, Enter closes")
            << QString() << int(Message::Icon::None) << int(Qt::Key_Return)
            << QStringLiteral("vorrin") << int(QMessageBox::NoIcon);
        QTest::newRow("saved: its own title, information, Escape closes")
            << QStringLiteral("Vorrin Tarvo") << int(Message::Icon::Information)
            << int(Qt::Key_Escape) << QStringLiteral("Vorrin Tarvo")
            << int(QMessageBox::Information);
    }
    void okBoxes()
    {
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, key);
        QFETCH(QString, shownTitle);
        QFETCH(int, shownIcon);
        QtDesktop desktop;
        SeenBox seen;
        answerNextBox(seen, Qt::Key(key));
        desktop.tell(
            {.title = title,
             .text = failureText(Fault::MissingFile) + QStringLiteral("\r\n\r\nFile not saved."),
             .icon = Message::Icon(icon)});
        QCOMPARE(seen.title, shownTitle);
        QCOMPARE(seen.icon, QMessageBox::Icon(shownIcon));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The message is passed with CR LF line ends, and the box must hold LF alone: "\r\n\r\n"
        // becomes "\n\n".
        QCOMPARE(seen.text,
                 failureText(Fault::MissingFile) + QStringLiteral("\n\nFile not saved."));
        // The blank line must also survive on the label, which it would not if the text were drawn
        // as HTML.
        QCOMPARE(seen.shown, seen.text);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
