/*
 * Numbers each question and emits its outcome only while that number is the latest, so a slow
 * volume's late reply cannot override a newer choice.
 */
#include "chooser/folderprobe.h"

#include "files/volumequeue.h"

namespace vorrin {

FolderProbe::FolderProbe(Question question, int patienceMilliseconds, QObject *parent)
    : QObject(parent), question(std::move(question)), patience(patienceMilliseconds)
{
}

void FolderProbe::ask(const QString &folder, const QString &volume)
{
    const quint64 number = ++asked;
    // The job carries its own copies of the question and folder, so it never needs this object
    // while it runs.
    const quint64 queued = askLater<bool>(
        volume, [question = question, folder] { return question(folder); }, this,
        [this, number, folder, volume](bool opens) {
            if (number == asked)
                emit answered(folder, volume, opens);
        },
        {.patience = patience, .gaveUp = [this, number, folder] {
             if (number == asked)
                 emit gaveUp(folder);
         }});
    // A volume still stuck on an earlier question is not asked again.
    if (queued == 0)
        emit gaveUp(folder);
}

} // namespace vorrin
