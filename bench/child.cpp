// The processes vorrin-bench measures from outside, one mode each:
//   --editor              builds and shows Form1 as main() does, exits after the first paint
//   --bare                shows a bare QWidget of the editor's size, exits after the first paint
//   --read FILE           ReadLevel over the walled level
//   --plain-read FILE     the same bytes with a plain buffered read
//   --flat-pngs N DIR     writes N PNGs of one flat 640x480 picture

#include "fonts.h"
#include "form1.h"
#include "layout.h"
#include "levelgrid.h"
#include "leveltext.h"
#include "plainread.h"
#include "qtdesktop.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Quits once the first paint pass is over, so start-up is measured up to the first picture.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool seen = false;
};

int showWindow(int argc, char *argv[], bool editor)
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    if (editor) {
        vorrin::loadWindowFonts();
        vorrin::QtDesktop desktop;
        vorrin::Form1 window(desktop, QString());
        desktop.setOwner(&window);
        window.installEventFilter(&firstPaint);
        window.show();
        return app.exec();
    }
    QWidget window;
    window.resize(vorrin::layout::clientSize);
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}

int readLevel(const char *path)
{
    vorrin::LevelGrid grid;
    grid.ResetLevel();
    return vorrin::ReadLevel(QString::fromLocal8Bit(path), grid) ? 1 : 0;
}

int plainRead(const char *path)
{
    unsigned sum = 0;
    if (!bench::plainRead(path, sum))
        return 1;
    return sum == 0xffffffffu ? 2 : 0;
}

int flatPngs(int argc, char *argv[], int count, const QString &folder)
{
    QCoreApplication app(argc, argv); // as vorrin-level has one
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 128));
    for (int i = 0; i < count; ++i) {
        if (!picture.save(folder + QStringLiteral("/flat%1.png").arg(i), "PNG"))
            return 1;
    }
    return 0;
}

// The process's own peak resident memory, for vorrin-bench to read on stdout.
int reportPeak(int exitCode)
{
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                std::fputs(line, stdout);
        }
        std::fclose(status);
    }
    std::fflush(stdout);
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    const auto is = [&](const char *mode, int arguments) {
        return argc == 2 + arguments && std::strcmp(argv[1], mode) == 0;
    };
    if (is("--editor", 0) || is("--bare", 0))
        return reportPeak(showWindow(argc, argv, std::strcmp(argv[1], "--editor") == 0));
    if (is("--read", 1))
        return reportPeak(readLevel(argv[2]));
    if (is("--plain-read", 1))
        return reportPeak(plainRead(argv[2]));
    if (is("--flat-pngs", 2))
        return flatPngs(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::fputs("usage: vorrin-bench-child --editor | --bare | --read FILE | --plain-read FILE"
               " | --flat-pngs N DIR\n", stderr);
    return 2;
}
