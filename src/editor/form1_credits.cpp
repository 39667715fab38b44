// The code word that starts the hidden credits display, and the display's ticks.

#include "editor/form1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace vorrin {

namespace {

const auto codeWord = QStringLiteral("KRAXL");

// The longest end of `typed` that could still grow into the code word: what comes before it
// can take no part in a later match.
QString unfinishedCodeWord(const QString &typed)
{
    for (qsizetype keep = std::min(typed.size(), codeWord.size() - 1); keep > 0; --keep) {
        const QString end = typed.right(keep);
        if (codeWord.startsWith(end.toUpper()))
            return end;
    }
    return QString();
}

} // namespace

void Form1::keyTyped(const QKeyEvent &key)
{
    // Keys that move the focus and Delete type no character; neither do Shift and the like.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Delete
        || key.text().isEmpty())
        return;
    editor.typedKeys += key.text();
    if (!editor.typedKeys.toUpper().contains(codeWord)) {
        editor.typedKeys = unfinishedCodeWord(editor.typedKeys);
        return;
    }
    if (!tmrEE->isActive())
        tmrEE->start();
    editor.typedKeys.clear();
}

void Form1::creditsTick()
{
    credits.DrawCredits(grid, [this] { lblUvo->show(); });
}

} // namespace vorrin
