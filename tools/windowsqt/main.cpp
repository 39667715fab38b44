// vorrin-windowsqt-check LIST FILE...: fails, naming each place, where the files (C++, or CMake
// for CMakeLists.txt and *.cmake) use what the Windows build's Qt lacks, as LIST says
// (cmake/windows-qt-features.txt). Exit status 0 when none does, 1 when one does, 2 when a
// file cannot be read.

#include "missingqt.h"
#include "sourceuses.h"

#include <QFile>

#include <cstdio>

using namespace vorrin::windowsqt;

namespace {

enum : int { NoneLacking = 0, Lacking = 1, Trouble = 2 };

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

std::optional<QByteArray> contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(path + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// What the code says, and the list's name where it is another ("<qfiledialog.h> (QFileDialog)").
QString named(const SourceUse &use, const Missing &missing)
{
    const QString said = use.kind == SourceUse::Kind::Include
        ? QLatin1Char('<') + use.text + QLatin1Char('>')
        : use.text;
    return use.text == missing.name ? said : said + QStringLiteral(" (") + missing.name + ')';
}

bool isCMake(const QString &path)
{
    return path.endsWith(QLatin1String("CMakeLists.txt")) || path.endsWith(QLatin1String(".cmake"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        say(QStringLiteral("usage: vorrin-windowsqt-check LIST FILE..."));
        return Trouble;
    }
    const QString listPath = QString::fromLocal8Bit(argv[1]);
    const auto listText = contentsOf(listPath);
    if (!listText)
        return Trouble;
    const auto list = MissingQt::read(QString::fromUtf8(*listText));
    if (!list) {
        say(listPath + QStringLiteral(": ") + list.error());
        return Trouble;
    }
    int status = NoneLacking;
    for (int index = 2; index < argc; ++index) {
        const QString path = QString::fromLocal8Bit(argv[index]);
        const auto text = contentsOf(path);
        if (!text)
            return Trouble;
        for (const SourceUse &use : isCMake(path) ? cmakeUses(*text) : cppUses(*text)) {
            if (const auto missing = list->lacking(use)) {
                say(QStringLiteral("%1:%2: error: %3 is missing from the Windows build's Qt, "
                                   "which is built without %4 (%5)")
                        .arg(path, QString::number(use.line), named(use, *missing),
                             missing->feature, listPath));
                status = Lacking;
            }
        }
    }
    return status;
}
