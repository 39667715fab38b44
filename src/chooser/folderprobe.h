#pragma once
// Asks whether a folder opens, on a thread of its own, so that a volume that does not answer
// (a stopped network or FUSE file system) never freezes the dialog. The dialog waits a
// bounded time for the answer; a thread still waiting on the volume after that is left to it
// and its late answer is dropped.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vorrin {

class FolderProbe : public QObject
{
    Q_OBJECT
public:
    using Question = std::function<bool(const QString &folder)>;

    FolderProbe(Question question, int patienceMilliseconds, QObject *parent = nullptr);

    // Asks about `folder`; an earlier question still open is dropped.
    void ask(const QString &folder);

signals:
    // On the dialog's thread, within the patience.
    void answered(const QString &folder, bool opens);
    // No answer within the patience.
    void gaveUp(const QString &folder);

private:
    void deliver(quint64 question, const QString &folder, bool opens);

    Question question;
    QTimer patience;
    quint64 asked = 0; // the number of the open question
    QString askedFolder;
    bool open = false; // a question is waiting for its answer
};

} // namespace vorrin
