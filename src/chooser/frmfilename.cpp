#include "frmfilename.h"

#include "module1.h"

frmFilename::frmFilename(QWidget *parent) : QDialog(parent)
{
    Module1::ChosenFile.clear();
    Module1::DialogCaption.clear();
}
