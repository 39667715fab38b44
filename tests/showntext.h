#pragma once
// The characters a label puts on the screen: its text as written, or what is left of it once
// Qt has read it as markup.

#include <QLabel>
#include <QTextDocument>

inline QString shownText(const QLabel *label)
{
    const bool markup = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!markup)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}
