// Runs a libFuzzer target's entry point over files without libFuzzer, so that a plain
// compiler's build replays the seeds and past findings on every test run: each file whole, then
// cut short at 64 places, the way a damaged download ends. replay FILE_OR_FOLDER...

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void run(const QByteArray &bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                           size_t(bytes.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    LLVMFuzzerInitialize(&argc, &argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString name = QFile::decodeName(argv[i]);
        QStringList paths{name};
        if (QFileInfo(name).isDir()) {
            paths.clear();
            QDirIterator entries(name, QDir::Files, QDirIterator::Subdirectories);
            while (entries.hasNext())
                paths.append(entries.next());
        }
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
                return 2;
            }
            const QByteArray bytes = file.readAll();
            run(bytes);
            const qsizetype step = qMax<qsizetype>(1, bytes.size() / 64);
            for (qsizetype cut = 0; cut < bytes.size(); cut += step)
                run(bytes.left(cut));
            ++files;
        }
    }
    std::printf("replay: %d files, no check violated\n", files);
    return files > 0 ? 0 : 2;
}
