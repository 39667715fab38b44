#include "model/nibart.h"

#include "model/art/decodedpictures.h"
#include "model/nibtable.h"

#include <QtGlobal>

#include <array>
#include <cstring>

namespace vorrin {

namespace {

// The pixels are compiled in already decoded: the picture wraps them, with no copy and no
// decoding; a change to it works on a copy of its own.
QImage loadPicture(const char *name)
{
    for (const art::DecodedPicture &picture : art::decodedPictures) {
        if (std::strcmp(picture.name, name) == 0)
            return QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.width,
                          picture.height, picture.width * 4, picture.format);
    }
    qFatal("no picture named %s", name); // the table and the art are written together
}

} // namespace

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

namespace {

QIcon iconOf(const char *small, const char *large)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(loadPicture(small)));
    icon.addPixmap(QPixmap::fromImage(loadPicture(large)));
    return icon;
}

} // namespace

QIcon editorIcon()
{
    return iconOf("editor_icon_16", "editor_icon_32");
}

QIcon chooserIcon()
{
    return iconOf("chooser_icon_16", "chooser_icon_32");
}

} // namespace vorrin
