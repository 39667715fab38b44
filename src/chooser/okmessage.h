#pragma once
// The chooser's one message box: OK only, no icon, the application title.

#include <QString>

class QWidget;

namespace vorrin {

inline const QString chooserMessageTitle = QStringLiteral("vorrin");

void showOkMessage(QWidget *parent, const QString &text);

} // namespace vorrin
