#include "editor/fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace vorrin {

namespace {

// Installed, the program has a font folder of its own that links to Wine's Tahoma files and
// that its package has fontconfig cache: added to this program's fontconfig before Qt lists
// the fonts, it costs a read of that cache, where adding the files themselves has fontconfig
// parse them at every start. No other program sees the folder.
bool addInstalledFontFolder()
{
    const QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath()
                                                + QStringLiteral("/" VORRIN_FONT_FOLDER));
    if (!QFile::exists(QFile::decodeName(folder)) || !FcInit())
        return false;
    FcPattern *tahoma = FcNameParse(reinterpret_cast<const FcChar8 *>("Tahoma"));
    FcObjectSet *family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *system = FcFontList(nullptr, tahoma, family);
    const bool systemHasIt = system && system->nfont > 0;
    if (system)
        FcFontSetDestroy(system);
    FcObjectSetDestroy(family);
    FcPatternDestroy(tahoma);
    if (systemHasIt)
        return true;
    // The links reach nothing where Wine's fonts are missing or lie elsewhere.
    const auto *path = reinterpret_cast<const FcChar8 *>(folder.constData());
    const FcFontSet *added = FcConfigAppFontAddDir(nullptr, path)
        ? FcConfigGetFonts(nullptr, FcSetApplication)
        : nullptr;
    return added && added->nfont > 0;
}

} // namespace

void loadWindowFonts()
{
    if (addInstalledFontFolder())
        return;
    // A build run from its own folder adds Wine's files themselves.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/")
                                          + QLatin1String(file));
}

} // namespace vorrin
