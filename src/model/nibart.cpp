#include "model/nibart.h"

#include "model/nibtable.h"

#include <QImageReader>
#include <QString>

#include <array>

// Resources compiled into a static library must be registered by hand.
static void initArtResources() { Q_INIT_RESOURCE(art); }

namespace vorrin {

static QImage loadPicture(const char *name)
{
    static const bool registered = (initArtResources(), true);
    Q_UNUSED(registered);
    // Named as PNG with no guessing: a reader left to guess asks every image plugin first,
    // which loads the jpeg, gif and ico plugins at start for nothing.
    QImageReader reader(QStringLiteral(":/art/%1.png").arg(QLatin1String(name)), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

const QImage &nibPicture(int nib)
{
    static const std::array<QImage, nibTable.size()> pictures = [] {
        std::array<QImage, nibTable.size()> loaded;
        for (std::size_t i = 0; i < nibTable.size(); ++i)
            loaded[i] = loadPicture(nibTable[i].picture);
        return loaded;
    }();
    return pictures[nib];
}

QImage logoPicture()
{
    return loadPicture("logo");
}

static QIcon iconOf(const char *small, const char *large)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(loadPicture(small)));
    icon.addPixmap(QPixmap::fromImage(loadPicture(large)));
    return icon;
}

QIcon editorIcon()
{
    return iconOf("editor_icon_16", "editor_icon_32");
}

QIcon chooserIcon()
{
    return iconOf("chooser_icon_16", "chooser_icon_32");
}

} // namespace vorrin
