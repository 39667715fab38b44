#pragma once
// The file chooser: a small modal dialog that returns one file path in Module1::ChosenFile.

#include <QDialog>

class frmFilename : public QDialog
{
    Q_OBJECT
public:
    explicit frmFilename(QWidget *parent = nullptr);
};
