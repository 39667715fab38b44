// The file chooser: what OK, Cancel and closing return, the caption's LOAD test, the file
// click path, Default Path, unreadable folders, volumes that stop answering and the
// remembered path.

#include "chooser/choosablefile.h"
#include "chooser/filelist.h"
#include "chooser/folderlist.h"
#include "chooser/frmfilename.h"
#include "chooser/module1.h"
#include "chooser/volumes.h"
#include "files/volumequeue.h"
#include "platformfixture.h"
#include "scriptedboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include "deadvolume.h"
#include "inchild.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Drives the file chooser with simulated clicks and keys, and checks what it leaves in
// Module1::ChosenFile, in its lists and text box, and in the stored last path. init() gives each
// run a fresh settings folder and a fresh current folder, which the dialog opens on when it is
// constructed. A test that needs a caption sets it before that, because the constructor takes
// DialogCaption over and clears it. Message boxes go to a recorder, or to a real box closed by an
// Answerer. FakeVolumes and DeadVolume stand in for volumes that hold a question open while the
// dialog is watched.
const auto missingFileText = QStringLiteral("Can't find the file you selected/entered.");
const auto infoText = QStringLiteral("Select a file, or enter one in the box below:");

} // namespace

// Runs `answer` on the first window of class T that is shown, once the event loop that
// shows it turns: how a test answers a modal exec() without waiting.
template<typename T>
class Answerer : public QObject
{
public:
    // The filter sits on the application, so it sees the events of windows that do not exist yet.
    // Create the Answerer before the call that shows the window: a modal exec() does not return
    // until the window has been answered.
    explicit Answerer(std::function<void(T *)> answer) : answer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    // Counts the shows of matching windows. The first alone is answered, and a test can compare
    // this with 1 to prove that exactly one window came up.
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<T *>(watched);
        // The increment stands last in the condition, so events of other objects, and of a T that
        // is not a window of its own, leave the count alone.
        if (event->type() == QEvent::Show && window && window->isWindow() && seen++ == 0) {
            // Queued, because the window is still inside its show event here; the answer runs when
            // the event loop next turns, which for a modal window is the loop of its own exec().
            // With the window as context the call is dropped if the window is destroyed first. The
            // lambda uses this object, so the Answerer must live until then.
            QMetaObject::invokeMethod(
                window, [this, window] { answer(window); }, Qt::QueuedConnection);
        }
        // The event is only watched: returning false lets it go on to the window, which would
        // otherwise never finish showing.
        return false;
    }

private:
    std::function<void(T *)> answer;
};

namespace {

// Makes a small file for the chooser to list; the tests here look at its name, not its content. A
// failed QVERIFY2 ends this helper and marks the test as failed, but the caller runs on.
void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("W\r\n");
}

// Searches the whole tree, nested items included, for an exact match of the stored path, which has
// "/" separators on each platform. Returns null if the folder has no item, so callers that go on
// to use the item check it first.
QTreeWidgetItem *folderItem(QTreeWidget *list, const QString &path)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->data(0, vorrin::FolderList::pathRole).toString() == path)
            return *it;
    }
    return nullptr;
}

// Keeps the order of the rows, so that a comparison with an expected list checks the sorting as
// well as the names.
QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

void clickFile(frmFilename &dialog, const QString &name, bool twice = false)
{
    // Exactly one row may carry the name; none or two would make the click meaningless.
    const QList<QListWidgetItem *> found = dialog.filFiles->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself. Nothing here scrolls, so the row has to be in view.
    const QPoint at = dialog.filFiles->visualItemRect(found.first()).center();
    // A widget's double click event comes after the press and release of the first click.
    QTest::mouseClick(dialog.filFiles->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(dialog.filFiles->viewport(), Qt::LeftButton, {}, at);
}

// Opens a folder as a user would, by its item in the tree. The item must already be listed, but
// the folder behind it may be gone from the disk by now: several tests depend on that to reach a
// refused folder.
void doubleClickFolder(frmFilename &dialog, const QString &path)
{
    QTreeWidgetItem *item = folderItem(dialog.dirDirs, path);
    QVERIFY2(item, qPrintable(path));
    const QPoint at = dialog.dirDirs->visualItemRect(item).center();
    QTest::mouseClick(dialog.dirDirs->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dialog.dirDirs->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// The volumes of a mount table written for the test, asked through a fake that counts the
// questions and keeps every folder under `hung` waiting, as a stopped FUSE daemon does, until
// it is released.
class FakeVolumes
{
    // Shared with the threads that ask. The source's function holds its own reference to this, not
    // to the FakeVolumes, so a question that is still waiting when the fake is destroyed keeps
    // valid semaphores.
    struct Answers {
        // Atomic, because questions are counted on the asking thread and read on the test's.
        QAtomicInt asked;
        // Gets one permit for each question begun, so a test can wait until the question is really
        // under way before it looks at the dialog.
        QSemaphore started;
        // Empty until release(): a question about a held folder blocks on it, which is how the
        // volume stops answering.
        QSemaphore released;
    };
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();

public:
    vorrin::VolumeSource source;

    // `hung` is compared as a prefix, so folders beneath the held one wait too. The patience is
    // how long the dialog may wait for an answer; the tests use 300 milliseconds to keep a refusal
    // quick.
    FakeVolumes(const QString &mountTable, int patienceMilliseconds,
                const QString &hung = QStringLiteral("/hung"))
    {
        source.mountTable = mountTable;
        source.patienceMilliseconds = patienceMilliseconds;
        source.folderOpens = [answers = answers, hung](const QString &folder) {
            // Counted and announced before the wait, so asked() includes a question that never
            // gets its answer and startedAsking() returns while it is still open.
            answers->asked.ref();
            answers->started.release();
            if (folder.startsWith(hung)) {
                answers->released.acquire();
                // The late answer is "yes". That is the harder case for the dialog, which has
                // given up by then and must not open the folder after all.
                return true;
            }
            // Other folders get the real test, so one that is in the mount table but not on this
            // machine is answered "no" at once.
            return vorrin::canOpenFolder(folder);
        };
    }
    // Frees a question that is still waiting, so that no thread stays blocked after the test.
    ~FakeVolumes() { release(); }

    int asked() const { return answers->asked.loadRelaxed(); }
    // Waits up to five seconds for one question to begin, and uses up that question's permit: a
    // second call waits for a second question.
    bool startedAsking() { return answers->started.tryAcquire(1, 5000); }
    // Hands out far more permits than a test asks questions. Those left over stay in the
    // semaphore, so a held folder asked about later is answered without waiting, and calling this
    // again from the destructor does no harm.
    void release() { answers->released.release(100); }
};

class ChooserTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir;
    // A pointer rather than a plain member, so that init() can replace the folder for each run and
    // cleanup() can remove it.
    std::unique_ptr<QTemporaryDir> folderDir;
    QString startFolder;
    QString folder;                // the process's current folder during a test, "/" separators
    vorrin::ScriptedBoxes<> boxes; // the chooser's boxes, recorded afresh for every test

    // Fills in the placeholder of the data rows: with the folder /tmp/x, "%1/new.lvl" becomes
    // "/tmp/x/new.lvl". A text without %1, such as "level.lvl" or an empty one, comes back
    // unchanged. The argument is a copy, because replace() works in place.
    QString inFolder(QString text) const { return text.replace(QStringLiteral("%1"), folder); }
    QString native(const QString &path) const { return QDir::toNativeSeparators(path); }

private slots:
    // Taken once, before the first init() moves the process elsewhere, so that cleanup() can
    // always return to it.
    void initTestCase() { startFolder = QDir::currentPath(); }

    void init()
    {
        settingsDir = std::make_unique<QTemporaryDir>();
        folderDir = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsDir->isValid() && folderDir->isValid());
        // The settings are pointed at the temporary folder before any are cleared or written.
        vorrin::useTemporarySettings(*settingsDir);
        vorrin::forgetSettings();
        // The dialog takes its folder from the process's current one, which the system reports
        // with links resolved. If the temporary folder lies behind a link, the path as
        // QTemporaryDir gives it would not match in the comparisons.
        folder = QDir(folderDir->path()).canonicalPath();
        QVERIFY(QDir::setCurrent(folder));
        writeFile(folder + QStringLiteral("/level.lvl"));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        writeFile(folder + QStringLiteral("/sub/inner.lvl"));
        // These two are shared by the whole process. A caption left by an earlier test would
        // change the next dialog's title and its existence test.
        Module1::DialogCaption.clear();
        Module1::ChosenFile.clear();
        boxes = {};
    }

    void cleanup()
    {
        // Leave the folder before removing it: Windows does not remove a process's current folder.
        QDir::setCurrent(startFolder);
        folderDir.reset();
        settingsDir.reset();
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // Compared for buttons and labels alone; the rows for the lists and the text box leave it
        // empty.
        QTest::addColumn<QString>("text");
        QTest::newRow("drvDrives") << "drvDrives" << QRect(8, 32, 289, 21) << QString();
        QTest::newRow("filFiles") << "filFiles" << QRect(304, 32, 169, 214) << QString();
        QTest::newRow("dirDirs") << "dirDirs" << QRect(8, 56, 289, 186) << QString();
        QTest::newRow("cmdDefault") << "cmdDefault" << QRect(8, 296, 97, 25) << "Default Path";
        QTest::newRow("cmdCancel") << "cmdCancel" << QRect(376, 296, 97, 25) << "Cancel";
        QTest::newRow("cmdOk") << "cmdOk" << QRect(272, 296, 97, 25) << "OK";
        QTest::newRow("txtFilename") << "txtFilename" << QRect(56, 264, 417, 19) << QString();
        QTest::newRow("lblInfo") << "lblInfo" << QRect(8, 8, 465, 17) << infoText;
        QTest::newRow("Label1") << "Label1" << QRect(8, 264, 49, 17) << "Filename:";
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        frmFilename dialog(boxes);
        // Looked up by object name, so the names in the rows are part of what is tested, along
        // with place and font.
        const auto *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(control->font().pointSizeF(), 8.25);
        QCOMPARE(control->font().weight(), QFont::Normal);
        if (auto *button = qobject_cast<const QPushButton *>(control))
            QCOMPARE(button->text(), text);
        if (auto *label = qobject_cast<const QLabel *>(control)) {
            QCOMPARE(label->text(), text);
            // A label that filled its own background would show as a patch on the dialog.
            QVERIFY(!label->autoFillBackground());
        }
    }

    void window()
    {
        frmFilename dialog(boxes);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select File"));
        QCOMPARE(dialog.size(), QSize(482, 335));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Neither hint may be set: the bitwise "and" with both of them together has to come out as
        // zero.
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!dialog.windowIcon().isNull());
        QVERIFY(dialog.cmdOk->isDefault());
        QCOMPARE(dialog.focusWidget(), dialog.drvDrives);

        QStringList order;
        // The focus chain is a ring through all widgets of the window, including ones that Tab
        // never stops at. The walk starts at the drive list, notes the widgets that accept Tab,
        // and ends when it is back at the start, so the order found is the one a user tabs
        // through.
        QWidget *widget = dialog.drvDrives;
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                order.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != dialog.drvDrives);
        QCOMPARE(order,
                 QStringList({"drvDrives", "filFiles", "dirDirs", "cmdDefault", "cmdCancel",
                              "cmdOk", "txtFilename"}));
    }

    void listsShowTheCurrentFolder()
    {
        writeFile(folder + QStringLiteral("/B.lvl"));
        // With B.lvl and level.lvl this tells the two ways of sorting apart: by character code
        // "B.lvl" would come before "a.txt", while the list must ignore case.
        writeFile(folder + QStringLiteral("/a.txt"));
        writeFile(folder + QStringLiteral("/.hidden.lvl"));
        QVERIFY(vorrin::hideFile(folder + QStringLiteral("/.hidden.lvl")));
        QVERIFY(QDir(folder).mkdir(QStringLiteral(".cache")));
#ifdef Q_OS_UNIX
        // A pipe is a directory entry but no ordinary file, so the file list checked below must
        // leave it out.
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600),
                 0);
#endif
        frmFilename dialog(boxes);
        QCOMPARE(dialog.dirDirs->path(), folder);
        QCOMPARE(listed(dialog.filFiles), QStringList({"a.txt", "B.lvl", "level.lvl"}));

        QTreeWidgetItem *open = dialog.dirDirs->currentItem();
        QCOMPARE(open->data(0, vorrin::FolderList::pathRole).toString(), folder);
        // Only the file list leaves hidden entries out.
        QCOMPARE(open->childCount(), 2);
        QCOMPARE(open->child(0)->text(0), QStringLiteral(".cache"));
        QCOMPARE(open->child(1)->text(0), QStringLiteral("sub"));
        // The tree holds one level for each step of the path. For /tmp/x the current item has two
        // parents, tmp and the root, and the path has two separators.
        int depth = 0;
        for (QTreeWidgetItem *up = open; up->parent(); up = up->parent())
            ++depth;
        QCOMPARE(depth, folder.count(QLatin1Char('/')));
        QCOMPARE(dialog.dirDirs->topLevelItem(0)->text(0), native(QDir::rootPath()));
        // The drive list shows the root of the volume that holds the folder, not the folder.
        QCOMPARE(dialog.drvDrives->currentData().toString(), QStorageInfo(folder).rootPath());
    }

    // The acts that end a showing, with what they leave behind. "previous.lvl" is the
    // setting before each row; %1 is the current folder, which holds level.lvl and sub/.
    // clang-format off
    void okCancelClose_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        // "file" creates the typed path once the dialog is already open; empty creates nothing.
        QTest::addColumn<QString>("make");
        // What ChosenFile holds afterwards. Empty stands for nothing chosen, whether by cancelling
        // or because a load was refused.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("messageShown");
        QTest::addColumn<QString>("settingAfter");

        const QString prev = QStringLiteral("previous.lvl");
        const QString fresh = QStringLiteral("%1/new.lvl");
        QTest::newRow("save: a new path is returned and stored")
            << "Save File" << "OK" << fresh << "" << fresh << false << fresh;
        // "Load" appears in this caption, but not at its start, so the missing file is accepted as
        // for saving.
        QTest::newRow("test level: a new path, no existence test")
            << "Save File, then Load in Vorrin2" << "OK" << fresh << "" << fresh << false
            << fresh;
        // Neither the blanks at both ends nor the backslash may be trimmed or converted on the way
        // to the caller and the setting.
        QTest::newRow("save: typed text kept exactly")
            << "Save File" << "OK" << " odd\\name .lvl " << "" << " odd\\name .lvl " << false
            << " odd\\name .lvl ";
        // An empty name is returned without a message, yet it does not overwrite the stored path.
        QTest::newRow("save: empty box") << "Save File" << "OK" << "" << "" << "" << false << prev;
        QTest::newRow("no caption: a missing file passes")
            << "" << "OK" << fresh << "" << fresh << false << fresh;
        QTest::newRow("load: an existing file")
            << "Load File" << "OK" << "%1/level.lvl" << "" << "%1/level.lvl" << false
            << "%1/level.lvl";
        QTest::newRow("load: relative path stays relative")
            << "Load File" << "OK" << "level.lvl" << "" << "level.lvl" << false << "level.lvl";
        QTest::newRow("load: a file made just before OK")
            << "Load File" << "OK" << fresh << "file" << fresh << false << fresh;
        QTest::newRow("load: missing file")
            << "Load File" << "OK" << fresh << "" << "" << true << prev;
        QTest::newRow("load: empty box") << "Load File" << "OK" << "" << "" << "" << true << prev;
        QTest::newRow("load: a folder")
            << "Load File" << "OK" << "%1/sub" << "" << "" << true << prev;
        // The file does exist, but the load test treats a hidden one as missing.
        QTest::newRow("load: a hidden file")
            << "Load File" << "OK" << "%1/.secret.lvl" << "file" << "" << true << prev;
        // level.lvl is a file, so nothing can lie beneath it, and the path counts as missing.
        QTest::newRow("load: a path through a file")
            << "Load File" << "OK" << "%1/level.lvl/inner.lvl" << "" << "" << true << prev;
        // The visible part names an existing file; the NUL after it must still make the load fail.
        QTest::newRow("load: a name with a NUL character")
            << "Load File" << "OK" << QStringLiteral("%1/level.lvl") + QChar(0) << "" << ""
            << true << prev;
        QTest::newRow("load: Enter presses OK")
            << "Load File" << "Enter" << "%1/level.lvl" << "" << "%1/level.lvl" << false
            << "%1/level.lvl";
        QTest::newRow("load: Enter with a missing file")
            << "Load File" << "Enter" << fresh << "" << "" << true << prev;
        QTest::newRow("cancel after typing")
            << "Load File" << "Cancel" << "%1/level.lvl" << "" << "" << false << prev;
        QTest::newRow("escape") << "Save File" << "Escape" << fresh << "" << "" << false << prev;
        QTest::newRow("closed by the window system")
            << "Save File" << "close" << fresh << "" << "" << false << prev;
    }
    // clang-format on
    void okCancelClose()
    {
        QFETCH(QString, caption);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, make);
        QFETCH(QString, expected);
        QFETCH(bool, messageShown);
        QFETCH(QString, settingAfter);

        // Stored before the dialog is constructed, since the constructor reads it. The two checks
        // that follow show it both in the text box and already in ChosenFile, before any button is
        // pressed.
        QCOMPARE(vorrin::writeLastEdited(QStringLiteral("previous.lvl")), QSettings::NoError);
        Module1::DialogCaption = caption;
        frmFilename dialog(boxes);
        QCOMPARE(dialog.txtFilename->text(), QStringLiteral("previous.lvl"));
        QCOMPARE(Module1::ChosenFile, QStringLiteral("previous.lvl"));
        dialog.show();
        dialog.txtFilename->setText(inFolder(typed));
        // The dialog has read its folder by now, so this file is in no list. A load that succeeds
        // shows that OK looks at the disk and not at what was listed.
        if (make == QLatin1String("file")) {
            writeFile(inFolder(typed));
            if (QFileInfo(typed).fileName().startsWith(QLatin1Char('.')))
                QVERIFY(vorrin::hideFile(inFolder(typed)));
        }
        // Has to be announced before OK is pressed. It is limited to this row because QTest fails
        // a test whose announced message never arrives.
        if (typed.contains(QChar(0)))
            QTest::ignoreMessage(QtWarningMsg, "Broken filename passed to function");

        // Enter and Escape go to whichever control has the focus, as real keys would. Nothing has
        // moved it since the dialog opened, so that is the drive list, and the key must still end
        // the dialog from there.
        if (action == QLatin1String("OK"))
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        else if (action == QLatin1String("Cancel"))
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        else if (action == QLatin1String("Enter"))
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        else
            QVERIFY(dialog.close());

        QVERIFY(!dialog.isVisible());
        // ChosenFile held "previous.lvl" since the dialog was constructed, so an empty result
        // shows that the dialog cleared it and did not merely leave it alone.
        QCOMPARE(Module1::ChosenFile, inFolder(expected));
        const QList<vorrin::Message> missingFileBox{{.text = missingFileText}};
        // Just the text is given here, so title and icon are compared with the defaults of a
        // Message.
        QCOMPARE(boxes.boxes, messageShown ? missingFileBox : QList<vorrin::Message>{});
        // The rows that return nothing keep "previous.lvl": a cancelled or refused path must not
        // replace the stored one.
        QCOMPARE(vorrin::readLastEdited(), inFolder(settingAfter));
    }

    void loadPrefix_data()
    {
        QTest::addColumn<QString>("caption");
        // True where the caption begins with the four letters "load" in any case. What follows
        // them does not matter, so "Loading" counts, while a leading blank or an "Re" in front
        // does not.
        QTest::addColumn<bool>("tested");
        QTest::newRow("Load File") << "Load File" << true;
        QTest::newRow("upper case") << "LOAD" << true;
        QTest::newRow("mixed case") << "lOaD a level" << true;
        QTest::newRow("no space after") << "Loading" << true;
        QTest::newRow("too short") << "Loa" << false;
        QTest::newRow("leading space") << " Load File" << false;
        QTest::newRow("load later in the caption") << "Save File, then Load in Vorrin2" << false;
        QTest::newRow("reload") << "Reload" << false;
    }
    void loadPrefix()
    {
        QFETCH(QString, caption);
        QFETCH(bool, tested);
        Module1::DialogCaption = caption;
        frmFilename dialog(boxes);
        // No such file exists in the fresh folder, so the message comes up exactly when the
        // existence test is made.
        dialog.txtFilename->setText(QStringLiteral("missing.lvl"));
        dialog.cmdOk->click();
        QCOMPARE(boxes.boxes.size(), tested ? 1 : 0);
        QCOMPARE(Module1::ChosenFile, tested ? QString() : QStringLiteral("missing.lvl"));
    }

    void theMessageIsARealOkBox()
    {
        Module1::DialogCaption = QStringLiteral("Load File");
        vorrin::QtMessageBoxes realBoxes;
        frmFilename dialog(realBoxes);
        // Set afterwards because each needs the other: the dialog takes the boxes when it is
        // constructed, and the boxes take the dialog as the parent of their windows.
        realBoxes.setOwner(&dialog);
        dialog.txtFilename->setText(QStringLiteral("missing.lvl"));
        QString title, text;
        // Starts at a value other than the expected one, so that NoIcon below must have come from
        // the box.
        QMessageBox::Icon icon = QMessageBox::Warning;
        QMessageBox::StandardButtons buttons;
        QWidget *owner = nullptr;
        // Everything is copied out while the box is open, since it may be gone once the click on
        // OK returns.
        Answerer<QMessageBox> answerer([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            owner = box->parentWidget();
            // Until the box is closed the path is not yet given up.
            QCOMPARE(Module1::ChosenFile, QStringLiteral("missing.lvl"));
            // Ends the box's own event loop. Until then the dialog's OK click, further down, has
            // not returned.
            box->button(QMessageBox::Ok)->click();
        });
        dialog.show();
        dialog.cmdOk->click();
        QCOMPARE(answerer.seen, 1);
        QCOMPARE(title, QStringLiteral("vorrin"));
        QCOMPARE(text, missingFileText);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(owner, &dialog);
        QCOMPARE(Module1::ChosenFile, QString());
        QVERIFY(!dialog.isVisible());
    }

    void aModalShowingClosedByTheWindowSystemReturnsNothing()
    {
        QCOMPARE(vorrin::writeLastEdited(QStringLiteral("previous.lvl")), QSettings::NoError);
        // Made before exec(), which blocks until the chooser is closed; the close therefore
        // happens from inside its event loop.
        Answerer<frmFilename> closer([](frmFilename *chooser) { chooser->close(); });
        frmFilename chooser(boxes);
        QCOMPARE(chooser.exec(), int(QDialog::Rejected));
        // The constructor had put "previous.lvl" here; closing the window empties it, while the
        // stored setting checked next stays.
        QCOMPARE(Module1::ChosenFile, QString());
        QCOMPARE(vorrin::readLastEdited(), QStringLiteral("previous.lvl"));
    }

    void oneShowingConsumesTheCaption()
    {
        Module1::DialogCaption = QStringLiteral("Load File");
        {
            frmFilename first(boxes);
            QCOMPARE(first.windowTitle(), QStringLiteral("Load File"));
            // The constructor itself has used the caption up, before the dialog is shown or
            // answered.
            QCOMPARE(Module1::DialogCaption, QString());
        }
        frmFilename next(boxes);
        QCOMPARE(next.windowTitle(), QStringLiteral("Select File"));
        // No longer a loading caller: a missing file passes without a message.
        next.txtFilename->setText(QStringLiteral("missing.lvl"));
        next.cmdOk->click();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(Module1::ChosenFile, QStringLiteral("missing.lvl"));
    }

    void theSettingIsReadBackAtTheNextShowing()
    {
        {
            frmFilename first(boxes);
            QCOMPARE(first.txtFilename->text(), QString());
            first.cmdOk->click();
            QCOMPARE(Module1::ChosenFile, QString());
            // OK on an empty box leaves the setting absent, not stored as an empty text.
            QVERIFY(!vorrin::settingStored());
        }
        const QString path = folder + QStringLiteral("/sub/inner.lvl");
        {
            frmFilename second(boxes);
            second.txtFilename->setText(path);
            second.cmdOk->click();
        }
        // Cleared so that the path found by the third dialog must have come from the setting and
        // not from what the second one left here.
        Module1::ChosenFile.clear();
        frmFilename third(boxes);
        QCOMPARE(Module1::ChosenFile, path);
        QCOMPARE(third.txtFilename->text(), path);
    }

    // clang-format off
    void joinFolderAndName_data()
    {
        QTest::addColumn<QString>("folder");
        // Exactly one separator stands between folder and name. A root already ends in one, so "/"
        // gives "/report.txt" and not "//report.txt".
        QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
        QTest::newRow("a folder") << "C:\\Levels" << "C:\\Levels\\report.txt";
        QTest::newRow("a drive's root") << "C:\\" << "C:\\report.txt";
        QTest::newRow("a network folder") << "\\\\server\\share" << "\\\\server\\share\\report.txt";
#else
        QTest::newRow("a folder") << "/home/levels" << "/home/levels/report.txt";
        QTest::newRow("the root") << "/" << "/report.txt";
#endif
    }
    // clang-format on
    void joinFolderAndName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(vorrin::joinFolderAndName(folder, QStringLiteral("report.txt")), expected);
    }

    void fileClickPutsThePathInTheBox()
    {
        // The list then holds level.lvl and report.txt in that order, which is why one Up from
        // report.txt lands on level.lvl.
        writeFile(folder + QStringLiteral("/report.txt"));
        frmFilename dialog(boxes);
        dialog.show();
        clickFile(dialog, QStringLiteral("report.txt"));
        QCOMPARE(dialog.txtFilename->text(), native(folder + QStringLiteral("/report.txt")));

        // Moving the selection with the keyboard is a click too.
        QTest::keyClick(dialog.filFiles, Qt::Key_Up);
        QCOMPARE(dialog.txtFilename->text(), native(folder + QStringLiteral("/level.lvl")));

        // Enter opens a folder in the folder list and leaves the dialog open.
        dialog.dirDirs->setCurrentItem(folderItem(dialog.dirDirs, folder + QStringLiteral("/sub")));
        QTest::keyClick(dialog.dirDirs, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.dirDirs->path(), folder + QStringLiteral("/sub"));
        QCOMPARE(listed(dialog.filFiles), QStringList{QStringLiteral("inner.lvl")});
        // Opening a folder changes the lists alone: the text box keeps the file picked before.
        QCOMPARE(dialog.txtFilename->text(), native(folder + QStringLiteral("/level.lvl")));

        // A click on a file replaces whatever was typed, and takes the folder that is open now,
        // here sub.
        dialog.txtFilename->setText(QStringLiteral("typed over"));
        clickFile(dialog, QStringLiteral("inner.lvl"));
        QCOMPARE(dialog.txtFilename->text(), native(folder + QStringLiteral("/sub/inner.lvl")));
    }

    // Keys in the file list, reached with Tab as a user would; after each key the text box
    // holds the selected file, or still "typed" when nothing is selected.
    void fileListKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        // One entry for each key. The folder holds a.lvl, c.lvl and level.lvl, in that order.
        QTest::addColumn<QStringList>("boxAfterEach");
        QTest::newRow("the first Down selects the first file")
            << QList<int>{Qt::Key_Down} << QStringList{"a.lvl"};
        // With nothing selected, Up starts at the top just as Down does, not at the last file.
        QTest::newRow("the first Up selects the first file")
            << QList<int>{Qt::Key_Up} << QStringList{"a.lvl"};
        QTest::newRow("Down walks on")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
            << QStringList{"a.lvl", "c.lvl", "level.lvl", "typed"}; // the last changes nothing
        QTest::newRow("and Up walks back") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                                           << QStringList{"a.lvl", "c.lvl", "a.lvl"};
        QTest::newRow("End and Home")
            << QList<int>{Qt::Key_End, Qt::Key_Home} << QStringList{"level.lvl", "a.lvl"};
        // The letter jumps straight to c.lvl, past a.lvl, and Down goes on from there.
        QTest::newRow("a letter selects by name")
            << QList<int>{Qt::Key_C, Qt::Key_Down} << QStringList{"c.lvl", "level.lvl"};
        // Left must not quietly make a row current: if it did, the Down after it would skip a.lvl
        // and select c.lvl.
        QTest::newRow("keys that move nothing")
            << QList<int>{Qt::Key_Left, Qt::Key_Down} << QStringList{"typed", "a.lvl"};
    }
    void fileListKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, boxAfterEach);
        writeFile(folder + QStringLiteral("/a.lvl"));
        writeFile(folder + QStringLiteral("/c.lvl"));
        frmFilename dialog(boxes);
        dialog.show();
        // The application's focus widget is checked below, and that needs the dialog to be the
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.txtFilename->setText(QStringLiteral("typed"));
        QTest::keyClick(&dialog, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.filFiles);
        // Reaching the list with Tab selects nothing, so the first key starts from an empty
        // selection.
        QVERIFY(dialog.filFiles->selectedItems().isEmpty());
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(dialog.filFiles, Qt::Key(keys[i]));
            // "typed" means that the key caused no file click and the box was left alone; other
            // entries are names to be joined to the folder.
            const QString expected = boxAfterEach[i] == QLatin1String("typed")
                ? boxAfterEach[i]
                : native(folder + QLatin1Char('/') + boxAfterEach[i]);
            QCOMPARE(dialog.txtFilename->text(), expected);
            // File click runs for each change, whatever the box held before.
            dialog.txtFilename->setText(QStringLiteral("typed"));
        }
    }

    // A folder that cannot be opened leaves the highlight on the folder that stays open.
    void aRefusedFolderLeavesNoFalseHighlight_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("becomesAFile");
        QTest::newRow("double click, folder gone") << false << false;
        QTest::newRow("double click, now a file") << false << true;
        QTest::newRow("Enter, folder gone") << true << false;
        QTest::newRow("Enter, now a file") << true << true;
    }
    void aRefusedFolderLeavesNoFalseHighlight()
    {
        QFETCH(bool, byEnter);
        QFETCH(bool, becomesAFile);
        const QString gone = folder + QStringLiteral("/gone");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("gone")));
        frmFilename dialog(boxes);
        dialog.show();
        // Removed after the dialog has listed it, so the tree still offers an item for a folder
        // that can no longer be opened.
        QVERIFY(QDir(gone).removeRecursively());
        if (becomesAFile)
            writeFile(gone);
        if (byEnter) {
            QTreeWidgetItem *item = folderItem(dialog.dirDirs, gone);
            QVERIFY(item);
            // A single click highlights the folder without opening it. The comparison that follows
            // proves that the highlight did move, so finding it back on the open folder at the end
            // means something.
            QTest::mouseClick(dialog.dirDirs->viewport(), Qt::LeftButton, {},
                              dialog.dirDirs->visualItemRect(item).center());
            QCOMPARE(dialog.dirDirs->currentItem(), item);
            QTest::keyClick(dialog.dirDirs, Qt::Key_Return);
        } else {
            doubleClickFolder(dialog, gone);
        }
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.lblInfo->text().startsWith(QStringLiteral("Can't read the folder")));
        QCOMPARE(dialog.dirDirs->path(), folder);
        QTreeWidgetItem *open = folderItem(dialog.dirDirs, folder);
        QCOMPARE(dialog.dirDirs->currentItem(), open);
        // The current item and the selection are separate in Qt's item views, so both are checked:
        // the gone folder must be neither.
        QCOMPARE(dialog.dirDirs->selectedItems(), QList<QTreeWidgetItem *>{open});
    }

    // Enter presses OK from every control but a button, which takes it itself, and the folder
    // list, where it opens the highlighted folder.
    // clang-format off
    void enterInEachControl_data()
    {
        QTest::addColumn<QString>("control");
        // "OK" and "Cancel" close the dialog; "Default Path" and "opens sub" leave it open on
        // another folder.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("drive list") << "drvDrives" << "OK";
        QTest::newRow("file list") << "filFiles" << "OK";
        QTest::newRow("text box") << "txtFilename" << "OK";
        QTest::newRow("OK button") << "cmdOk" << "OK";
        QTest::newRow("Cancel button") << "cmdCancel" << "Cancel";
        QTest::newRow("Default Path button") << "cmdDefault" << "Default Path";
        QTest::newRow("folder list") << "dirDirs" << "opens sub";
    }
    // clang-format on
    void enterInEachControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, outcome);
        frmFilename dialog(boxes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.txtFilename->setText(QStringLiteral("typed.lvl"));
        // Highlighted for each row, so that Enter has a folder to open. From the other controls it
        // must stay unopened, which the last comparison checks.
        dialog.dirDirs->setCurrentItem(folderItem(dialog.dirDirs, folder + QStringLiteral("/sub")));
        auto *focused = dialog.findChild<QWidget *>(control);
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Return);

        const bool closes = outcome == QLatin1String("OK") || outcome == QLatin1String("Cancel");
        QCOMPARE(dialog.isVisible(), !closes);
        // Nothing is stored and init() cleared this, so it is empty for the outcomes other than
        // OK: the typed name reaches it through OK alone.
        QCOMPARE(Module1::ChosenFile,
                 outcome == QLatin1String("OK") ? QStringLiteral("typed.lvl") : QString());
        QCOMPARE(dialog.dirDirs->path(),
                 outcome == QLatin1String("opens sub") ? folder + QStringLiteral("/sub")
                     : outcome == QLatin1String("Default Path")
                     ? QDir(QCoreApplication::applicationDirPath()).absolutePath()
                     : folder);
    }

    void aDotFolderOpensAndItsFileLoads()
    {
        const QString hidden = folder + QStringLiteral("/.local");
        QVERIFY(QDir(folder).mkdir(QStringLiteral(".local")));
        writeFile(hidden + QStringLiteral("/deep.lvl"));
        // A loading caption, so the existence test runs too: a file counts as hidden by its own
        // entry, not because a folder above it starts with a dot.
        Module1::DialogCaption = QStringLiteral("Load File");
        frmFilename dialog(boxes);
        dialog.show();
        doubleClickFolder(dialog, hidden);
        QCOMPARE(dialog.dirDirs->path(), hidden);
        clickFile(dialog, QStringLiteral("deep.lvl"), true);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Module1::ChosenFile, native(hidden + QStringLiteral("/deep.lvl")));
    }

    void fileClickAtTheRoot()
    {
        frmFilename dialog(boxes);
        dialog.show();
        doubleClickFolder(dialog, QDir::rootPath());
        QCOMPARE(dialog.dirDirs->path(), QDir::rootPath());
        // Whether the root holds plain files depends on the machine, so their absence is no
        // failure.
        if (dialog.filFiles->count() == 0)
            QSKIP("the root folder holds no file to click");
        const QString name = dialog.filFiles->item(0)->text();
        clickFile(dialog, name);
        // The root path already ends in a separator, so the name follows it directly.
        QCOMPARE(dialog.txtFilename->text(), native(QDir::rootPath()) + name);
    }

    void doubleClick_data()
    {
        QTest::addColumn<QString>("caption");
        // Deletes the file while its row is still in the list, so that the double click names a
        // file that is gone.
        QTest::addColumn<bool>("removedFirst");
        QTest::addColumn<bool>("returned");
        QTest::newRow("load") << "Load File" << false << true;
        QTest::newRow("load a file gone since listing") << "Load File" << true << false;
        QTest::newRow("save over a file gone since listing") << "Save File" << true << true;
    }
    void doubleClick()
    {
        QFETCH(QString, caption);
        QFETCH(bool, removedFirst);
        QFETCH(bool, returned);
        const QString path = native(folder + QStringLiteral("/level.lvl"));
        Module1::DialogCaption = caption;
        frmFilename dialog(boxes);
        dialog.show();
        if (removedFirst)
            QVERIFY(QFile::remove(path));
        clickFile(dialog, QStringLiteral("level.lvl"), true);
        QVERIFY(!dialog.isVisible());
        // The dialog ends as accepted even when the load is refused. The result code therefore
        // does not tell a caller whether there is a file; ChosenFile does, by being empty.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Module1::ChosenFile, returned ? path : QString());
        QCOMPARE(boxes.boxes.size(), returned ? 0 : 1);
        // No setting was stored in this test, so a refusal leaves it empty.
        QCOMPARE(vorrin::readLastEdited(), returned ? path : QString());
    }

    // Written in the kernel's mountinfo form: the drive list comes from it without a
    // question to any volume, and leaves the system's own mounts out.
    QString writeMountTable(const QString &moreMounts = QString()) const
    {
        // Kept in the settings folder, so that the table does not turn up in the chooser's own
        // file list.
        const QString table = settingsDir->filePath(QStringLiteral("mountinfo"));
        QFile file(table);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // In each line the fifth field is the mount point and the type follows the dash. \040 is
        // the format's octal escape for a blank, so the disk must appear as "/media/my disk". Type
        // alone does not decide what is listed: the test's folder and /var/run/user are both
        // tmpfs, and the first is expected while the second is not. "/" stands in two lines but
        // must be listed once.
        const QString lines = QStringLiteral(
            "1 1 0:1 / / rw - rootfs rootfs rw\n"
            "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
            "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
            "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
            "29 28 0:26 / /media/my\\040disk rw,nosuid shared:5 master:1 - vfat /dev/sdb1 rw\n"
            "30 28 0:27 / /hung rw,nosuid - fuse.sshfs far:/ rw,user_id=0\n"
            "31 28 0:28 / %1 rw - tmpfs tmpfs rw\n"
            "32 23 0:29 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
            "33 28 0:30 / /var/run/user rw - tmpfs tmpfs rw\n"
            "34 28 0:31 / /net rw - autofs /etc/auto.net rw\n");
        // The folder is filled in before the extra mounts are added, so a %1 in those has to be
        // replaced by the caller.
        file.write(QFile::encodeName(lines.arg(folder) + moreMounts));
        return table;
    }

    void driveListComesFromTheMountTableAlone()
    {
        if (vorrin::onWindows)
            QSKIP("Windows lists drive letters, not a mount table: see tst_windowschooser");
        FakeVolumes volumes(writeMountTable(), 300);
        frmFilename dialog(boxes, nullptr, volumes.source);
        QStringList drives;
        for (int i = 0; i < dialog.drvDrives->count(); ++i)
            drives.append(dialog.drvDrives->itemText(i));
        QStringList expected{"/", "/hung", "/media/my disk", folder};
        // The test's folder has a different name in each run, so its place in the order has to be
        // worked out.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(drives, expected);
        // Neither filling the drive list nor opening the current folder may put a question to a
        // volume, not even to the one that would hang.
        QCOMPARE(volumes.asked(), 0);
        // The current folder is a mount point of its own in this table.
        QCOMPARE(dialog.drvDrives->currentData().toString(), folder);
        QCOMPARE(dialog.dirDirs->path(), folder);
    }

    void aVolumeThatDoesNotAnswerNeverFreezesTheDialog()
    {
        if (vorrin::onWindows)
            QSKIP("Windows lists drive letters, not a mount table: see tst_windowschooser");
        FakeVolumes volumes(writeMountTable(), 300);
        frmFilename dialog(boxes, nullptr, volumes.source);
        dialog.show();
        // Picks a drive by its root path, which is the data of its entry, so the tests do not
        // depend on the order of the list.
        const auto choose = [&dialog](const QString &root) {
            dialog.drvDrives->setCurrentIndex(dialog.drvDrives->findData(root));
        };

        choose(QStringLiteral("/hung"));
        // Waits until the question is open, so that the next check sees the dialog during the wait
        // and not before it.
        QVERIFY2(volumes.startedAsking(), "the chosen volume was never asked");
        // Still here, with the question open: the dialog goes on, on its old folder.
        QCOMPARE(dialog.dirDirs->path(), folder);
        // The dialog gives up after its 300 milliseconds. The check keeps the event loop turning,
        // so the dialog can take notice.
        QTRY_COMPARE(dialog.lblInfo->text(), QStringLiteral("Can't read the folder /hung."));
        // The drive list goes back to the folder that is still open, so it never names a volume
        // that the other lists do not show.
        QCOMPARE(dialog.drvDrives->currentData().toString(), folder);
        QCOMPARE(listed(dialog.filFiles), QStringList{QStringLiteral("level.lvl")});

        // The volume answers at last: too late to move the lists.
        volumes.release();
        // Gives the late "yes" time to arrive and be handled; without the pause the check could
        // pass before there was anything to ignore.
        QTest::qWait(100);
        QCOMPARE(dialog.dirDirs->path(), folder);

        // A volume that answers "no" is named at once; one that opens is opened.
        choose(QStringLiteral("/media/my disk"));
        QTRY_COMPARE(dialog.lblInfo->text(),
                     QStringLiteral("Can't read the folder /media/my disk."));
        QCOMPARE(dialog.drvDrives->currentData().toString(), folder);
        choose(QStringLiteral("/"));
        QTRY_COMPARE(dialog.dirDirs->path(), QStringLiteral("/"));
        // A folder that opens puts the usual text back in place of the refusal.
        QCOMPARE(dialog.lblInfo->text(), infoText);
        QCOMPARE(dialog.drvDrives->currentData().toString(), QStringLiteral("/"));
        // One question for each of the three drives chosen. Going back to the old folder after a
        // refusal asks nothing.
        QCOMPARE(volumes.asked(), 3);
    }

    // A folder in the folder list that is the mount point of another volume is asked first,
    // on a thread of its own, as a drive is; folders on the open folder's volume open at once.
    void aMountedFolderThatDoesNotAnswerNeverFreezesTheDialog()
    {
        if (vorrin::onWindows)
            QSKIP("Windows lists drive letters, not a mount table: see tst_windowschooser");
        const QString sub = folder + QStringLiteral("/sub");
        // The extra line makes sub a mount point of its own, beneath the mount at the test's
        // folder, and sub is also the folder that the fake holds. The .cache folder made next has
        // no line, so it belongs to the open folder's volume.
        FakeVolumes volumes(
            writeMountTable(QStringLiteral("35 31 0:32 / %1 rw - fuse.sshfs far:/ rw\n").arg(sub)),
            300, sub);
        const QString dot = folder + QStringLiteral("/.cache");
        QVERIFY(QDir().mkdir(dot));
        frmFilename dialog(boxes, nullptr, volumes.source);
        dialog.show();

        doubleClickFolder(dialog, sub);
        QVERIFY2(volumes.startedAsking(), "the mounted folder was never asked");
        QCOMPARE(dialog.dirDirs->path(), folder);
        // While the question is open the highlight is already back on the folder that is still
        // shown.
        QCOMPARE(dialog.dirDirs->currentItem()->data(0, vorrin::FolderList::pathRole).toString(),
                 folder);
        QTRY_COMPARE(dialog.lblInfo->text(),
                     QStringLiteral("Can't read the folder %1.").arg(native(sub)));
        QCOMPARE(dialog.dirDirs->path(), folder);
        volumes.release();

        doubleClickFolder(dialog, dot);
        QCOMPARE(dialog.dirDirs->path(), dot); // the same volume: opened at once
        // The count is still the one for sub: .cache was opened without a question.
        QCOMPARE(volumes.asked(), 1);
    }

    // A volume that stops answering, reached from the working folder by a link or as a mount
    // point in it: the chooser opens on the working folder, a folder on that volume opened in
    // the folder list is named as unreadable within the dialog's patience, and a typed path is
    // still returned. Nothing here looks at the volume from the test's own thread.
    void aVolumeThatStopsAnsweringLeavesTheChooserAnswering_data()
    {
        QTest::addColumn<bool>("silent");      // or it answers attributes but never lists
        QTest::addColumn<bool>("throughLink"); // "nas" -> VOLUME/share, or the mount point itself
        QTest::addColumn<bool>("opened");      // double-clicked in the folder list
        // The folders expected in the open folder's list. A link to a silent volume is left out,
        // because even its attributes cannot be had; a link to one that answers attributes is
        // shown as "nas".
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("a link to a silent volume in the working folder")
            << true << true << false << QStringList{"sub"};
        QTest::newRow("a link into a volume that never lists, opened")
            << false << true << true << QStringList{"nas", "sub"};
        QTest::newRow("a volume that never lists, opened")
            << false << false << true << QStringList{"volume"};
        QTest::newRow("a silent volume, opened") << true << false << true << QStringList{"volume"};
    }
    void aVolumeThatStopsAnsweringLeavesTheChooserAnswering()
    {
#ifndef Q_OS_UNIX
        QSKIP("Windows has no FUSE volumes: see tst_windowschooser");
#else
        QFETCH(bool, silent);
        QFETCH(bool, throughLink);
        QFETCH(bool, opened);
        QFETCH(QStringList, folders);
        // Lives to the end of the test: ending it sets free whatever still waits on it.
        vorrin::DeadVolume volume(silent ? vorrin::DeadVolume::Kind::Silent
                                         : vorrin::DeadVolume::Kind::NoList);
        // Where such a volume cannot be set up, the test is skipped with the reason given, not
        // failed.
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        QString working = folder;
        // Built from the path's text, so naming the mount point does not touch the volume. With a
        // link, the link's own path takes its place.
        QString dead = QFileInfo(volume.path()).absolutePath() + QStringLiteral("/volume");
        if (throughLink) {
            dead = folder + QStringLiteral("/nas");
            // Making a link does not look at its target, so this returns even though the volume is
            // silent.
            QCOMPARE(::symlink(QFile::encodeName(volume.path() + QStringLiteral("/share")),
                               QFile::encodeName(dead)),
                     0);
        } else {
            // The folder that holds the mount point becomes the working folder, so the volume is
            // one of the entries the chooser has to list.
            working = QFileInfo(volume.path()).absolutePath();
            QVERIFY(QDir::setCurrent(working));
        }
        // A saving caption: the path typed at the end does not exist, and it must be returned
        // without an existence test.
        Module1::DialogCaption = QStringLiteral("Save File");
        frmFilename dialog(boxes);
        dialog.show();
        QCOMPARE(dialog.dirDirs->path(), working);
        QTreeWidgetItem *open = dialog.dirDirs->currentItem();
        QStringList shown;
        for (int i = 0; i < open->childCount(); ++i)
            shown.append(open->child(i)->text(0));
        QCOMPARE(shown, folders);
        if (opened) {
            doubleClickFolder(dialog, dead);
            // The refusal has to come from the dialog's own patience, since this volume will not
            // answer while the test runs.
            QTRY_COMPARE(dialog.lblInfo->text(),
                         QStringLiteral("Can't read the folder %1.").arg(native(dead)));
            QCOMPARE(dialog.dirDirs->path(), working);
            QCOMPARE(dialog.dirDirs->currentItem(), open);
        }
        // The linked case works in the test's folder with its level.lvl; the mount point's parent
        // holds no files.
        QCOMPARE(listed(dialog.filFiles),
                 throughLink ? QStringList{QStringLiteral("level.lvl")} : QStringList());
        const QString typed = folder + QStringLiteral("/typed.lvl");
        dialog.txtFilename->setText(typed);
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Module1::ChosenFile, typed);
        QCOMPARE(vorrin::readLastEdited(), typed);
#endif
    }

    // A question given up on leaves its volume stuck: no second thread is sent after the one
    // that waits there until it comes back, while other volumes are still answered.
    void aStuckVolumeIsNotAskedAgainUntilItAnswers()
    {
        const QString stuck = folder + QStringLiteral("/stuck");
        const QString other = folder + QStringLiteral("/other");
        // Shared pointers, because the jobs run on other threads and may still be using these when
        // the test function has returned early.
        const auto released = std::make_shared<QSemaphore>();
        const auto asked = std::make_shared<QAtomicInt>();
        // The job blocks until the semaphore is released. The number that run() returns names it
        // for giveUp(); zero would mean that it was not taken.
        const quint64 first = vorrin::volumeQueue::run(stuck, [released] { released->acquire(); });
        QVERIFY(first != 0);
        vorrin::volumeQueue::giveUp(first);
        const auto count = [asked] { asked->ref(); };
        // Same volume, still stuck: the job is refused with zero and not kept for later, as the
        // count of zero below confirms.
        QCOMPARE(vorrin::volumeQueue::run(stuck, count), quint64(0));
        const std::function<int()> seven = [] { return 7; };
        // Another key has a thread to answer it although the first one is still blocked. Both
        // paths serve as keys here; neither folder is ever made.
        QCOMPARE(vorrin::ask(other, seven, 5000), std::optional<int>(7));
        QCOMPARE(asked->loadRelaxed(), 0);

        released->release();
        quint64 again = 0; // asked once only, however often the check runs
        // Tried repeatedly, because release() returns before the waiting thread has finished and
        // reported its volume free. Once a number is held the first half of the condition is true,
        // and no further job is started.
        QTRY_VERIFY(again != 0 || (again = vorrin::volumeQueue::run(stuck, count)) != 0);
        QTRY_COMPARE(asked->loadRelaxed(), 1);
    }

    // A forked child has none of its parent's threads, though it has their bookkeeping: the
    // queue starts afresh there, so the child's questions are still answered.
    void theQueueAnswersInAForkedChild()
    {
#ifdef Q_OS_WIN
        QSKIP("no fork on Windows");
#else
        const std::function<int()> seven = [] { return 7; };
        // The parent's queue has a thread waiting for the next question.
        QCOMPARE(vorrin::ask(folder, seven, 5000), std::optional<int>(7));
        // The child reports through its exit status. If it relied on the thread its parent had,
        // which fork does not copy, ask() would run out its five seconds, return no value and end
        // the child with 1.
        const vorrin::ChildResult child = vorrin::runInChild({.seconds = 20}, [&](QByteArray &) {
            return vorrin::ask(folder, seven, 5000) == std::optional<int>(7) ? 0 : 1;
        });
        QCOMPARE(child.status, 0);
#endif
    }

    void defaultPathOpensTheProgramFolder()
    {
        const QString programFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath();
        frmFilename dialog(boxes);
        dialog.show();
        dialog.txtFilename->setText(QStringLiteral("kept.lvl"));
        // A precondition: if the test's folder lay inside the program's, the move would prove
        // less.
        QVERIFY(!folder.startsWith(programFolder));
        QTest::mouseClick(dialog.cmdDefault, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.dirDirs->path(), programFolder);
        // The test program's own file has to be in the list, which shows that the files were read
        // again and not just the path changed.
        QVERIFY(listed(dialog.filFiles)
                    .contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        QCOMPARE(dialog.drvDrives->currentData().toString(),
                 QStorageInfo(programFolder).rootPath());
        // Default Path moves the lists alone and leaves a typed name as it is.
        QCOMPARE(dialog.txtFilename->text(), QStringLiteral("kept.lvl"));
    }

    void anUnreadableFolderLeavesTheListsWhereTheyWere()
    {
        const QString gone = folder + QStringLiteral("/gone");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("gone")));
        frmFilename dialog(boxes);
        dialog.show();
        QVERIFY(QDir(gone).removeRecursively());
        doubleClickFolder(dialog, gone);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.lblInfo->text(),
                 QStringLiteral("Can't read the folder %1.").arg(native(gone)));
        QCOMPARE(dialog.dirDirs->path(), folder);
        QCOMPARE(listed(dialog.filFiles), QStringList{QStringLiteral("level.lvl")});

        // A good folder afterwards brings back the usual text and fills the lists, so one refusal
        // has no lasting effect.
        doubleClickFolder(dialog, folder + QStringLiteral("/sub"));
        QCOMPARE(dialog.lblInfo->text(), infoText);
        QCOMPARE(listed(dialog.filFiles), QStringList{QStringLiteral("inner.lvl")});
    }

    void aCurrentFolderThatIsGoneOpensElsewhere()
    {
        if (vorrin::onWindows)
            QSKIP("Windows keeps a process's current folder from being removed");
        const QString gone = folder + QStringLiteral("/gone");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("gone")));
        // Enter first, then remove: the process is left with a current folder that no longer
        // exists.
        QVERIFY(QDir::setCurrent(gone));
        QVERIFY(QDir(gone).removeRecursively());
        frmFilename dialog(boxes);
        QCOMPARE(dialog.lblInfo->text(),
                 QStringLiteral("Can't read the folder %1.").arg(native(gone)));
        // The dialog settles on the parent, which still exists, while the message names the folder
        // that was asked for.
        QCOMPARE(dialog.dirDirs->path(), folder);
        dialog.txtFilename->setText(QStringLiteral("still.lvl"));
        dialog.cmdOk->click();
        QCOMPARE(Module1::ChosenFile, QStringLiteral("still.lvl"));
    }

    // A folder too large to list while the dialog waits: its lists fill behind the shown
    // dialog, whole and in the order a small folder's are, and a folder opened meanwhile
    // never receives the large one's entries.
    void aLargeFolderFillsBehindTheDialog_data()
    {
        QTest::addColumn<bool>("openAnotherMeanwhile");
        QTest::newRow("left to fill") << false;
        QTest::newRow("another folder opened meanwhile") << true;
    }
    void aLargeFolderFillsBehindTheDialog()
    {
        QFETCH(bool, openAnotherMeanwhile);
        const QString large = folder + QStringLiteral("/large");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("large")));
        // Under Wine each file takes milliseconds to make: on Windows a tenth as many, still
        // more than twice what is read while the dialog waits.
        const int fileCount = vorrin::onWindows ? 2500 : 25000;
        const int folderCount = vorrin::onWindows ? 150 : 1500;
        QStringList files, folders;
        for (int i = 0; i < fileCount; ++i) {
            // Mixed case, written out of order, so that the order shown is the sort's.
            const QString name = QStringLiteral("%1evel%2.lvl")
                                     .arg(i % 2 ? QLatin1Char('L') : QLatin1Char('l'))
                                     .arg((i * 7919) % fileCount, 5, 10, QLatin1Char('0'));
            writeFile(large + QLatin1Char('/') + name);
            files.append(name);
        }
        for (int i = 0; i < folderCount; ++i) {
            // Made from the highest number down, so Folder0000 comes last on the disk and must be
            // first in the list.
            folders.append(
                QStringLiteral("Folder%1").arg(folderCount - 1 - i, 4, 10, QLatin1Char('0')));
            QVERIFY(QDir(large).mkdir(folders.last()));
        }
        // Not added to the expected names, so it would be noticed if the part read later did not
        // leave hidden files out.
        writeFile(large + QStringLiteral("/.hidden.lvl"));
        QVERIFY(vorrin::hideFile(large + QStringLiteral("/.hidden.lvl")));
        files.sort(Qt::CaseInsensitive);
        folders.sort(Qt::CaseInsensitive);

        QVERIFY(QDir::setCurrent(large));
        frmFilename dialog(boxes);
        // The constructor returns with the folder open, whether or not its lists are complete.
        QCOMPARE(dialog.dirDirs->path(), large);
        if (openAnotherMeanwhile) {
            // Moves on without waiting for the large folder. Its entries may still be on their
            // way, and must be dropped when they come.
            QVERIFY(dialog.dirDirs->setPath(folder));
            QCOMPARE(listed(dialog.filFiles), QStringList({"level.lvl"}));
            QTest::qWait(3000); // time for the large folder's listing to come back
            QCOMPARE(listed(dialog.filFiles), QStringList({"level.lvl"}));
            QCOMPARE(dialog.dirDirs->currentItem()->childCount(), 2); // large, sub
            return;
        }
        // Waits for the count first, so that the comparison of names runs once, on a full list.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.filFiles->count(), files.size(), 20000);
        QCOMPARE(listed(dialog.filFiles), files);
        QTreeWidgetItem *open = dialog.dirDirs->currentItem();
        // The folder list is waited for separately; a full file list does not prove that this one
        // is full.
        QTRY_COMPARE(open->childCount(), folders.size());
        QStringList shown;
        for (int i = 0; i < open->childCount(); ++i)
            shown.append(open->child(i)->text(0));
        QCOMPARE(shown, folders);
        // Folders added later carry their whole path as well, so they can be opened like the
        // others.
        QCOMPARE(open->child(0)->data(0, vorrin::FolderList::pathRole).toString(),
                 large + QStringLiteral("/Folder0000"));
    }

    // The file list's rows are all one size, yet a name wider than the others still has its
    // whole width in the row, as it would if every row were sized on its own.
    void theWidestNameFitsItsRow()
    {
        // It sorts after the thirty names that start with a digit, so it is the last row. A width
        // taken from the first row, or from a few at the top, would be too small for it.
        const QString wide = QStringLiteral("a name much wider than every other name here.lvl");
        for (int i = 0; i < 30; ++i)
            writeFile(folder + QStringLiteral("/%1.lvl").arg(i, 2, 10, QLatin1Char('0')));
        writeFile(folder + QLatin1Char('/') + wide);
        frmFilename dialog(boxes);
        const QList<QListWidgetItem *> found = dialog.filFiles->findItems(wide, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const int needed = dialog.filFiles->fontMetrics().horizontalAdvance(wide);
        const QRect row = dialog.filFiles->visualItemRect(found.first());
        // Strictly wider than the text, since a row needs some margin around its name.
        QVERIFY2(row.width() > needed,
                 qPrintable(QStringLiteral("row %1 px wide for a name of %2 px")
                                .arg(row.width())
                                .arg(needed)));
        // The first row must be as high as the widest one, which shows that the rows still share
        // one size.
        QCOMPARE(dialog.filFiles->visualItemRect(dialog.filFiles->item(0)).height(), row.height());
    }
};

// Creates the QApplication that widgets, the event filter and simulated input need.
QTEST_MAIN(ChooserTest)
#include "tst_chooser.moc"
