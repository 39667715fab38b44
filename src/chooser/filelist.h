#pragma once
// The chooser's file list. With no file selected, the first Up or Down selects the first file:
// Qt would make it current unselected on focus and let the arrow skip past it.
// Its rows are all one size, which spares the view sizing each of a large folder's rows: the
// height of a line and the width of the widest name, so that a long name still scrolls into
// view as it would with every row sized on its own.

#include <QListWidget>

namespace vorrin {

class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    // Adds `names` at the end of the list.
    void addNames(const QStringList &names);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class RowSize;
    RowSize *rowSize;
};

} // namespace vorrin
