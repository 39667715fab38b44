// The processes vorrin-bench measures from outside, one mode each:
//   --read FILE           ReadLevel over the walled level
//   --plain-read FILE     the same bytes with a plain buffered read
//   --reencode FROM TO    every PNG in FROM decoded, then written to TO by Qt's PNG writer with
//                         its default settings; prints the seconds spent writing, decoding left out
//   --png-floor FROM      the floor of render's writing, for callgrind: every PNG in FROM
//                         decoded to 8-bit RGB rows, then, counted alone, written to memory with
//                         libpng, no filter, zlib level 1; prints how many
//   --qfile-each FILE...  the floor of check, for callgrind: each file opened and read to its
//                         end by QFile, counted alone
//   --plain-each FILE...  the same with a plain read loop (open, read and close)
//   --qsavefile FROM TO   the floor of a save's round trips: FROM's bytes saved as TO by
//                         QSaveFile
//   --posix-save FROM TO  the same saved the plain POSIX way: a temporary file beside TO
//                         written and flushed, renamed over TO, and the folder flushed

#include "files/leveltext.h"
#include "model/levelgrid.h"
#include "plainread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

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

namespace {

void discard(png_structp, png_bytep, png_size_t) { }

} // namespace

// Decoding and the rows are made first; only libpng's writing is counted.
int pngFloor(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QDir from(QString::fromLocal8Bit(argv[2]));
    std::vector<QImage> pictures;
    std::vector<std::vector<png_byte>> pixels;
    for (const QString &name : from.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QImage picture = QImage(from.filePath(name)).convertToFormat(QImage::Format_RGB888);
        if (picture.isNull())
            return 1;
        pictures.push_back(picture);
    }
    std::vector<std::vector<png_bytep>> rows;
    for (QImage &picture : pictures) {
        rows.emplace_back();
        for (int y = 0; y < picture.height(); ++y)
            rows.back().push_back(picture.scanLine(y));
    }
    CALLGRIND_ZERO_STATS;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, nullptr, discard, nullptr);
        png_set_IHDR(png, info, png_uint_32(pictures[i].width()), png_uint_32(pictures[i].height()),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        png_write_rows(png, rows[i].data(), png_uint_32(rows[i].size()));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    std::printf("pictures: %zu\n", pictures.size());
    std::fflush(stdout);
    ::_exit(pictures.empty() ? 1 : 0); // the count ends here
}

// Each file read whole, counted from the first; the names are made QStrings beforehand, as
// a program's arguments would be.
int qfileEach(int argc, char *argv[])
{
    QStringList names;
    for (int i = 2; i < argc; ++i)
        names.append(QString::fromLocal8Bit(argv[i]));
    qint64 bytes = 0;
    CALLGRIND_ZERO_STATS;
    for (const QString &name : std::as_const(names)) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    ::_exit(bytes > 0 ? 0 : 1);
}

int plainEach(int argc, char *argv[])
{
    static char buffer[64 * 1024]; // the size the tool reads in
    ssize_t bytes = 0;
    CALLGRIND_ZERO_STATS;
    for (int i = 2; i < argc; ++i) {
        const int file = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        ssize_t got;
        while ((got = ::read(file, buffer, sizeof buffer)) > 0)
            bytes += got;
        ::close(file);
    }
    ::_exit(bytes > 0 ? 0 : 1);
}

// FROM is read before TO is looked at, so that only the save reaches TO's volume.
QByteArray bytesOf(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int qsaveFile(const char *from, const char *to)
{
    const QByteArray bytes = bytesOf(from);
    QSaveFile file(QString::fromLocal8Bit(to));
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && file.commit()
        ? 0
        : 1;
}

int posixSave(const char *from, const char *to)
{
    const QByteArray bytes = bytesOf(from);
    const QByteArray target(to);
    const QByteArray temporary = target + ".new";
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(".");
    const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (bytes.isEmpty() || file < 0)
        return 1;
    const bool written = ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size()
        && ::fsync(file) == 0;
    if (::close(file) != 0 || !written || ::rename(temporary.constData(), to) != 0)
        return 1;
    const int where = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = where >= 0 && ::fsync(where) == 0;
    return where >= 0 && ::close(where) == 0 && flushed ? 0 : 1;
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
    if (is("--png-floor", 1))
        return pngFloor(argc, argv);
    if (is("--qsavefile", 2))
        return qsaveFile(argv[2], argv[3]);
    if (is("--posix-save", 2))
        return posixSave(argv[2], argv[3]);
    if (argc > 2 && std::strcmp(argv[1], "--qfile-each") == 0)
        return qfileEach(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--plain-each") == 0)
        return plainEach(argc, argv);
    std::fputs("usage: vorrin-bench-child --read FILE | --plain-read FILE | --reencode FROM TO | "
               "--png-floor FROM | --qfile-each FILE... | "
               "--plain-each FILE... | --qsavefile FROM TO | --posix-save FROM TO\n",
               stderr);
    return 2;
}
