#pragma once
// The chooser's file list. With no file selected, the first Up or Down selects the first file:
// Qt would make it current unselected on focus and let the arrow skip past it.

#include <QListWidget>

namespace vorrin {

class FileList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorrin
