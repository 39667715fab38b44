#include "chooser/frmfilename.h"

#include "chooser/choosablefile.h"
#include "chooser/chooserlayout.h"
#include "chooser/filelist.h"
#include "chooser/folderlist.h"
#include "chooser/folderprobe.h"
#include "chooser/messageboxes.h"
#include "chooser/module1.h"
#include "chooser/newwindowplace.h"
#include "chooser/volumes.h"
#include "chooser/windowwait.h"
#include "chooser/workingfolder.h"
#include "files/volumequeue.h"
#include "model/nibart.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWindow>

namespace layout = vorrin::chooserLayout;

namespace {

const auto defaultCaption = QStringLiteral("Select File");
const auto infoText = QStringLiteral("Select a file, or enter one in the box below:");
const auto missingFileText = QStringLiteral("Can't find the file you selected/entered.");
const auto unreadableText = QStringLiteral("Can't read the folder %1.");

template<typename Control>
Control *place(Control *control, const char *name, const QRect &where)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(where);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    control->setFont(font);
    return control;
}

} // namespace

frmFilename::frmFilename(vorrin::MessageBoxes &boxes, QWidget *parent,
                         const vorrin::VolumeSource &volumeSource)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      boxes(boxes), volumes(volumeSource), patience(volumeSource.patienceMilliseconds),
      probe(new vorrin::FolderProbe(volumeSource.folderOpens, volumeSource.patienceMilliseconds,
                                    this))
{
    setObjectName(QStringLiteral("frmFilename"));
    setWindowTitle(defaultCaption);
    setWindowIcon(vorrin::chooserIcon());
    setFixedSize(layout::clientSize);
    buildLayout();

    connect(drvDrives, &QComboBox::currentIndexChanged, this, &frmFilename::driveChange);
    // A folder on another volume, chosen by drive or in the folder list, is asked first.
    dirDirs->setVolumes(volumes, patience);
    connect(dirDirs, &vorrin::FolderList::volumeAsked, probe, &vorrin::FolderProbe::ask);
    connect(probe, &vorrin::FolderProbe::answered, this, &frmFilename::folderAnswered);
    connect(probe, &vorrin::FolderProbe::gaveUp, this,
            [this](const QString &folder) { folderAnswered(folder, QString(), false); });
    connect(dirDirs, &vorrin::FolderList::folderChanged, this, &frmFilename::folderChange);
    connect(dirDirs, &vorrin::FolderList::filesListed, filFiles, &vorrin::FileList::addNames);
    connect(dirDirs, &vorrin::FolderList::folderRefused, this, &frmFilename::sayUnreadable);
    // A click on the entry already selected counts as a click too.
    connect(filFiles, &QListWidget::itemSelectionChanged, this, &frmFilename::fileClick);
    connect(filFiles, &QListWidget::itemClicked, this, &frmFilename::fileClick);
    connect(filFiles, &QListWidget::itemDoubleClicked, this, &frmFilename::fileDoubleClick);
    connect(cmdDefault, &QPushButton::clicked, this, &frmFilename::defaultPath);
    connect(cmdOk, &QPushButton::clicked, this, &frmFilename::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFilename::reject);

    windowLoad();
}

void frmFilename::buildLayout()
{
    lblInfo = place(new QLabel(infoText, this), "lblInfo", layout::lblInfo);
    lblInfo->setTextFormat(Qt::PlainText); // it names folders that cannot be read
    Label1 = place(new QLabel(QStringLiteral("Filename:"), this), "Label1", layout::Label1);
    Label1->setTextFormat(Qt::PlainText);

    drvDrives = place(new QComboBox(this), "drvDrives", layout::drvDrives);
    {
        const QSignalBlocker quiet(drvDrives);
        for (const vorrin::Volume &volume : volumes.drives())
            drvDrives->addItem(volume.label, volume.root);
    }
    filFiles = place(new vorrin::FileList(this), "filFiles", layout::filFiles);
    dirDirs = place(new vorrin::FolderList(this), "dirDirs", layout::dirDirs);
    cmdDefault = place(new QPushButton(QStringLiteral("Default Path"), this), "cmdDefault",
                       layout::cmdDefault);
    cmdCancel
        = place(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", layout::cmdCancel);
    cmdOk = place(new QPushButton(QStringLiteral("OK"), this), "cmdOk", layout::cmdOk);
    cmdOk->setDefault(true);
    txtFilename = place(new QLineEdit(this), "txtFilename", layout::txtFilename);
    // What a screen reader calls the lists and the box; the label has no mnemonic, so being
    // the box's buddy changes no key. Qt on Linux names a drop-down by the item it shows, so
    // the drive list says what it is in its description as well.
    drvDrives->setAccessibleName(QStringLiteral("Drives"));
    drvDrives->setAccessibleDescription(drvDrives->accessibleName());
    dirDirs->setAccessibleName(QStringLiteral("Folders"));
    filFiles->setAccessibleName(QStringLiteral("Files"));
    Label1->setBuddy(txtFilename);

    setTabOrder(drvDrives, filFiles);
    setTabOrder(filFiles, dirDirs);
    setTabOrder(dirDirs, cmdDefault);
    setTabOrder(cmdDefault, cmdCancel);
    setTabOrder(cmdCancel, cmdOk);
    setTabOrder(cmdOk, txtFilename);
    drvDrives->setFocus();
}

void frmFilename::windowLoad()
{
    // The lists open on the process's current folder; if that cannot be read, on the
    // nearest ancestor that can, and at worst on the root.
    const QString current = vorrin::workingFolder();
    QString folder = current.isEmpty() ? QDir::rootPath() : current;
    while (!dirDirs->setPath(folder)) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    if (folder != current)
        sayUnreadable(current.isEmpty() ? QStringLiteral(".") : current);

    if (!Module1::DialogCaption.isEmpty()) {
        setWindowTitle(Module1::DialogCaption);
        Module1::DialogCaption.clear();
    }
    // The dialog does not wait for the setting: a path that comes late goes into the text box
    // unless the user has typed there meanwhile.
    Module1::ChosenFile.clear();
    txtFilename->clear();
    vorrin::readLastEditedLater(this, [this](const QString &remembered) {
        if (txtFilename->isModified())
            return;
        Module1::ChosenFile = remembered;
        txtFilename->setText(remembered);
    });
}

void frmFilename::driveChange()
{
    // The chosen volume is asked on the volume queue; the dialog goes on meanwhile.
    const QString root = drvDrives->currentData().toString();
    probe->ask(volumes.currentFolderOn(root), root);
}

void frmFilename::folderAnswered(const QString &folder, const QString &volume, bool opens)
{
    if (opens && openFolder(folder, volume))
        return;
    if (!opens)
        sayUnreadable(folder);
    // The drive list goes back to the drive of the folder still listed.
    showOpenDrive();
}

void frmFilename::folderChange()
{
    filFiles->clear(); // the folder list hands on the new folder's files
    showOpenDrive();
    lblInfo->setText(infoText);
}

void frmFilename::fileClick()
{
    const QList<QListWidgetItem *> selected = filFiles->selectedItems();
    if (selected.isEmpty())
        return;
    txtFilename->setText(vorrin::joinFolderAndName(QDir::toNativeSeparators(dirDirs->path()),
                                                   selected.first()->text()));
}

void frmFilename::fileDoubleClick()
{
    fileClick();
    ok();
}

void frmFilename::defaultPath()
{
    // The drive list follows the folder list, so it lands on the program's drive, and a
    // program on a network path leaves it where it was.
    openFolder(QCoreApplication::applicationDirPath());
}

void frmFilename::ok()
{
    Module1::ChosenFile = txtFilename->text();
    const bool loading = windowTitle().left(4).toUpper() == QLatin1String("LOAD");
    if (loading && !fileExists(Module1::ChosenFile)) {
        boxes.tell({.text = missingFileText});
        Module1::ChosenFile.clear();
    }
    // Nor for the write: it lands once the store answers, whether or not the dialog is there.
    if (!Module1::ChosenFile.isEmpty())
        vorrin::writeLastEditedLater(Module1::ChosenFile, QCoreApplication::instance(),
                                     [](QSettings::Status) {});
    accept();
}

void frmFilename::reject()
{
    // The path Window load put into ChosenFile was never confirmed: closing without OK
    // must not hand it to Save, Load or Test Level.
    Module1::ChosenFile.clear();
    QDialog::reject();
}

void frmFilename::showEvent(QShowEvent *event)
{
    // Placed where the window system puts new windows: QDialog's own showEvent would
    // centre it, and so would Qt as it made the window. Owned by the active window, it stays
    // out of the task bar.
    QWidget::showEvent(event);
    vorrin::placeAsNewWindow(this);
    QWindow *window = windowHandle();
    const QWidget *active = QApplication::activeWindow();
    if (!parentWidget() && window && !window->transientParent() && active && active != this)
        window->setTransientParent(active->windowHandle());
}

bool frmFilename::fileExists(const QString &path)
{
    // A file on a volume that does not answer in time counts as missing.
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    return !path.isEmpty()
        && vorrin::askWhileWindowWaits<bool>(
               *this, volumes.rootAbove(QDir::cleanPath(absolute)),
               [path] { return vorrin::choosableFileExists(path); }, patience)
               .value_or(false);
}

bool frmFilename::openFolder(const QString &folder, const QString &volume)
{
    if (dirDirs->setPath(folder, volume))
        return true;
    sayUnreadable(folder);
    return false;
}

void frmFilename::sayUnreadable(const QString &folder)
{
    const QString shown
        = lblInfo->fontMetrics().elidedText(QDir::toNativeSeparators(folder), Qt::ElideMiddle,
                                            lblInfo->width()
                                                - lblInfo->fontMetrics().horizontalAdvance(
                                                    unreadableText.arg(QString())));
    lblInfo->setText(unreadableText.arg(shown));
}

void frmFilename::showOpenDrive()
{
    const int index = drvDrives->findData(dirDirs->root());
    if (index < 0)
        return;
    const QSignalBlocker quiet(drvDrives);
    drvDrives->setCurrentIndex(index);
}
