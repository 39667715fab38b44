// The code word that starts the hidden credits display, and the display's ticks.

#include "form1.h"

#include <QLabel>
#include <QTimer>

namespace vorrin {

static const auto codeWord = QStringLiteral("KRAXL");

void Form1::keyTyped(const QString &text)
{
    if (text.isEmpty())
        return; // keys that type nothing, such as Shift alone
    editor.typedKeys += text;
    if (!editor.typedKeys.toUpper().contains(codeWord))
        return;
    if (!tmrEE->isActive())
        tmrEE->start();
    editor.typedKeys.clear();
}

void Form1::creditsTick()
{
    credits.DrawCredits(grid, [this] { lblUvo->show(); });
}

} // namespace vorrin
