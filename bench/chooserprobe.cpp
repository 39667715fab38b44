// The chooser as vorrin-bench measures it, one mode each:
//   --open FOLDER FILES FOLDERS         opens the chooser on FOLDER and prints the seconds to
//                                       its first paint, the seconds until its lists hold FILES
//                                       files and FOLDERS subfolders, and the longest the event
//                                       loop stood still meanwhile (the constructor's own time
//                                       counts as a stand-still)
//   --count-paint FOLDER FILES FOLDERS  the same for callgrind, ending at the first paint
//   --count-full FOLDER FILES FOLDERS   the same for callgrind, ending once the lists are full
//   --count-slices FOLDER FILES FOLDERS as --count-full, with callgrind's counts dumped after
//                                       each slice of the window's thread: the constructor and
//                                       show, then each event the application delivers
//   --entrylist FOLDER                  the floor: QDir::entryList of FOLDER, every entry,
//                                       sorted by name as the chooser sorts; prints its seconds
// The chooser opens in an application that has painted already, as it does over the editor:
// a label in the dialog's font is drawn first, so the font database and that font are ready.
// Each mode zeroes callgrind's counts where the measured part begins and a count ends with no
// clean-up, so that under callgrind the count is the measured part alone.

#include "chooser/filelist.h"
#include "chooser/folderlist.h"
#include "chooser/frmfilename.h"
#include "chooser/messageboxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QTreeWidgetItem>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// The longest time between two events delivered anywhere in the application.
class GapWatch : public QObject
{
public:
    explicit GapWatch(const QElapsedTimer &clock) : clock(clock) { qApp->installEventFilter(this); }

    qint64 longest = 0;
    qint64 firstPaint = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (event->type() == QEvent::Paint && firstPaint < 0)
            firstPaint = now;
        return false;
    }

private:
    const QElapsedTimer &clock;
    qint64 last = 0;
};

enum class Mode { Time, CountToPaint, CountToFull, CountSlices };

// Under callgrind, one count dump per event delivered from the event loop: each dump holds the
// instructions of one slice in which the window could not answer. Events sent while another is
// delivered belong to the outer one.
class SliceApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool counting = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool outer = counting && depth == 0;
        if (outer)
            CALLGRIND_ZERO_STATS;
        ++depth;
        const bool done = QApplication::notify(receiver, event);
        --depth;
        if (outer)
            CALLGRIND_DUMP_STATS;
        return done;
    }

private:
    int depth = 0;
};

void warmUp()
{
    QLabel label(QStringLiteral("Select a file"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    label.setFont(font);
    label.grab();
}

int open(const char *folder, int files, int folders, Mode mode)
{
    if (!QDir::setCurrent(QString::fromLocal8Bit(folder)))
        return 1;
    warmUp();
    vorrin::QtMessageBoxes boxes;
    QElapsedTimer clock;
    CALLGRIND_ZERO_STATS;
    clock.start();
    GapWatch watch(clock);
    frmFilename dialog(boxes);
    dialog.show();
    if (mode == Mode::CountSlices) {
        CALLGRIND_DUMP_STATS; // the first slice: building and showing the dialog
        static_cast<SliceApplication *>(qApp)->counting = true;
    }
    // Ticks every millisecond, so that an idle loop never looks like a frozen one; a count
    // ticks seldom, so that the ticks add little to it.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (watch.firstPaint >= 0 && mode == Mode::CountToPaint)
            ::_exit(0); // the first paint pass is done
        const QTreeWidgetItem *open = dialog.dirDirs->currentItem();
        if (watch.firstPaint < 0 || dialog.filFiles->count() != files || !open
            || open->childCount() != folders)
            return;
        if (mode == Mode::CountToFull || mode == Mode::CountSlices)
            ::_exit(0);
        QCoreApplication::exit(0);
    });
    tick.start(mode == Mode::Time ? 1 : 20);
    // A count runs some fifty times slower, more on a busy machine.
    QTimer::singleShot(mode == Mode::Time ? 120000 : 1200000, [] { QCoreApplication::exit(3); });
    const int result = QApplication::exec();
    const qint64 filled = clock.nsecsElapsed();
    std::printf("first-paint: %.6f\nfilled: %.6f\nlongest-gap: %.6f\n", watch.firstPaint / 1e9,
                filled / 1e9, watch.longest / 1e9);
    return result;
}

[[noreturn]] void entryList(const char *folder)
{
    QElapsedTimer clock;
    CALLGRIND_ZERO_STATS;
    clock.start();
    const QStringList entries
        = QDir(QString::fromLocal8Bit(folder))
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
    const qint64 elapsed = clock.nsecsElapsed();
    std::printf("entries: %lld\nseconds: %.6f\n", static_cast<long long>(entries.size()),
                elapsed / 1e9);
    std::fflush(stdout);
    ::_exit(entries.isEmpty() ? 1 : 0); // the count ends here, with no clean-up counted
}

} // namespace

int main(int argc, char *argv[])
{
    SliceApplication app(argc, argv);
    const auto openIn
        = [&](Mode mode) { return open(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), mode); };
    if (argc == 5 && std::strcmp(argv[1], "--open") == 0)
        return openIn(Mode::Time);
    if (argc == 5 && std::strcmp(argv[1], "--count-paint") == 0)
        return openIn(Mode::CountToPaint);
    if (argc == 5 && std::strcmp(argv[1], "--count-full") == 0)
        return openIn(Mode::CountToFull);
    if (argc == 5 && std::strcmp(argv[1], "--count-slices") == 0)
        return openIn(Mode::CountSlices);
    if (argc == 3 && std::strcmp(argv[1], "--entrylist") == 0)
        entryList(argv[2]);
    std::fputs(
        "usage: vorrin-bench-chooser --open|--count-paint|--count-full|--count-slices FOLDER FILES "
        "FOLDERS | --entrylist FOLDER\n",
        stderr);
    return 2;
}
