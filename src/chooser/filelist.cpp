#include "chooser/filelist.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <vector>

namespace vorrin {

// Gives every row the size of the largest row it has been told of.
class FileList::RowSize : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize largest;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return largest.isValid() ? largest : QStyledItemDelegate::sizeHint(option, index);
    }
    QSize ownSize(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

FileList::FileList(QWidget *parent) : QListWidget(parent), rowSize(new RowSize(this))
{
    setItemDelegate(rowSize);
    setUniformItemSizes(true);
    // Each batch of names the folder list hands on lays the rows out anew: in pieces, so that a
    // large folder never holds the window still for all its rows at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(2000);
    // Tied to the delegate, not to the list: the model resets once more as the list's children
    // go, when the list's own members are gone.
    connect(model(), &QAbstractItemModel::modelReset, rowSize,
            [size = rowSize] { size->largest = QSize(); });
}

// The widths of a name's characters added up: kerning aside, the width it is drawn in.
class WidthGuess
{
public:
    explicit WidthGuess(const QFontMetrics &metrics) : metrics(metrics) { latin1.fill(-1); }

    int of(const QString &name)
    {
        int width = 0;
        for (const QChar c : name) {
            if (c.unicode() >= latin1.size())
                return metrics.horizontalAdvance(name); // rare: measured whole
            int &advance = latin1[c.unicode()];
            if (advance < 0)
                advance = metrics.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }

private:
    const QFontMetrics &metrics;
    std::array<int, 256> latin1;
};

void FileList::addNames(const QStringList &names)
{
    if (names.isEmpty())
        return;
    const int first = count();
    addItems(names);
    // Only the rows that guess widest are sized as the view would size them.
    const QFontMetrics metrics = fontMetrics();
    WidthGuess guess(metrics);
    std::vector<std::pair<int, int>> rows; // guessed width, row
    rows.reserve(std::size_t(names.size()));
    for (int i = 0; i < names.size(); ++i)
        rows.emplace_back(guess.of(names[i]), first + i);
    const std::size_t measured = std::min<std::size_t>(rows.size(), 16);
    std::partial_sort(rows.begin(), rows.begin() + std::ptrdiff_t(measured), rows.end(),
                      std::greater<>());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QSize largest = rowSize->largest;
    for (std::size_t i = 0; i < measured; ++i)
        largest = largest.expandedTo(rowSize->ownSize(option, model()->index(rows[i].second, 0)));
    rowSize->largest = largest;
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && selectedItems().isEmpty() && count() > 0) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace vorrin
