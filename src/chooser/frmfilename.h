#pragma once
// The file chooser: a small modal dialog that returns one file path in Module1::ChosenFile.
// Each showing is a new frmFilename; the constructor runs the window load.

#include "chooser/volumes.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorrin {
class FileList;
class FolderList;
class FolderProbe;
class MessageBoxes;
} // namespace vorrin

class frmFilename : public QDialog
{
    Q_OBJECT
public:
    // `boxes` shows the box of a missing file: the real QMessageBox, or a test's own;
    // `volumes` gives the drive list and asks a drive's folder whether it opens.
    explicit frmFilename(vorrin::MessageBoxes &boxes, QWidget *parent = nullptr,
                         const vorrin::VolumeSource &volumes = vorrin::systemVolumes());

    // The controls, named as the dialog names them (also their object names).
    QLabel *lblInfo;
    QComboBox *drvDrives;
    vorrin::FolderList *dirDirs;
    vorrin::FileList *filFiles;
    QLabel *Label1;
    QLineEdit *txtFilename;
    QPushButton *cmdDefault;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

    // Cancel, Escape and the title bar's close button all end here.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    vorrin::MessageBoxes &boxes;
    const vorrin::Volumes volumes;
    const int patience; // how long the dialog waits for a volume's answer, in milliseconds
    vorrin::FolderProbe *probe;

    void buildLayout();
    void windowLoad();
    void driveChange();
    void folderAnswered(const QString &folder, const QString &volume, bool opens);
    void folderChange();
    void fileClick();
    void fileDoubleClick();
    void defaultPath();
    void ok();

    bool fileExists(const QString &path);
    bool openFolder(const QString &folder, const QString &volume = QString());
    void sayUnreadable(const QString &folder);
    void showOpenDrive();
};
