// The processes vorrin-bench measures from outside, one mode each:
//   --read FILE           ReadLevel over the walled level
//   --plain-read FILE     the same bytes with a plain buffered read
//   --reencode FROM TO    every PNG in FROM decoded, then written to TO by Qt's PNG writer with
//                         its default settings; prints the seconds spent writing, decoding left out

#include "files/leveltext.h"
#include "model/levelgrid.h"
#include "plainread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstring>

namespace {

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

int reencode(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // as vorrin-level has one
    const QDir from(QString::fromLocal8Bit(argv[2]));
    const QDir to(QString::fromLocal8Bit(argv[3]));
    qint64 writing = 0;
    QElapsedTimer clock;
    for (const QString &name : from.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QImage picture(from.filePath(name));
        clock.start();
        if (picture.isNull() || !QImageWriter(to.filePath(name)).write(picture))
            return 1;
        writing += clock.nsecsElapsed();
    }
    std::printf("writing-seconds: %.6f\n", writing / 1e9);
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
    if (is("--read", 1))
        return reportPeak(readLevel(argv[2]));
    if (is("--plain-read", 1))
        return reportPeak(plainRead(argv[2]));
    if (is("--reencode", 2))
        return reencode(argc, argv);
    std::fputs("usage: vorrin-bench-child --read FILE | --plain-read FILE | --reencode FROM TO\n",
               stderr);
    return 2;
}
