// vorrin-artgen: draws every picture of the editor into one folder.
// Usage: vorrin-artgen <output folder>

#include "decoded.h"
#include "pictures.h"
#include "svg.h"
#include "vga.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <vector>

namespace vorrin::artgen {
namespace {

// Draws the pictures, saves them as PNG files and builds from them a header of decoded pixels, two
// icon files and an SVG. drawEverything sets outDir before anything is written, since write and
// savePng build their paths from it. An error is printed and remembered in failed while the run
// goes on, and main turns it into the exit code at the end. The PNG files must be on disk before
// decodedPictures is called, because it reads them back.
QString outDir;
// Goes from false to true and is not reset, so one run can report several errors; drawEverything
// reads it last.
bool failed = false;

void write(const QString &name, const QByteArray &bytes)
{
    QFile f(outDir + '/' + name);
    // A short write counts as a failure too, not just a file that will not open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        failed = true;
    }
}

void savePng(const QString &name, const QImage &img)
{
    if (!img.save(outDir + '/' + name, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        failed = true;
    }
}

// Nearest neighbour, whole pixels only: the art must stay sharp.
QImage enlarge(const QImage &img, int factor)
{
    QImage big(img.width() * factor, img.height() * factor, img.format());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, img.pixel(x / factor, y / factor));
    return big;
}

void le16(QByteArray &b, int v)
{
    // Low byte first, and anything above 16 bits is dropped: 0x1234 becomes 34 12.
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void le32(QByteArray &b, quint32 v)
{
    le16(b, int(v & 0xffff));
    le16(b, int(v >> 16));
}

int paletteIndex(QRgb c)
{
    // The alpha of c is forced to 255 before comparing, so the match goes by colour alone; a
    // colour not in the palette gives -1.
    for (std::size_t i = 0; i < vga::palette.size(); ++i)
        if (vga::palette[i] == (c | 0xff000000u))
            return int(i);
    return -1;
}

// Classic 16-colour icon image: BITMAPINFOHEADER, palette, 4-bit colour
// rows and a 1-bit mask, both bottom-up and padded to four bytes.
QByteArray iconDib(const QImage &img)
{
    const int w = img.width(), h = img.height();
    // Rounds the bits of a row up to whole 32-bit words: 16 pixels need 8 bytes of colour and 4 of
    // mask, 32 pixels need 16 and 4.
    const int colourStride = ((w * 4 + 31) / 32) * 4;
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray b;
    le32(b, 40);
    le32(b, quint32(w));
    le32(b, quint32(h * 2)); // colour rows and mask rows together
    le16(b, 1);
    le16(b, 4);
    le32(b, 0);
    // For 32 pixels this is (16 + 4) * 32 = 640 bytes.
    le32(b, quint32((colourStride + maskStride) * h));
    le32(b, 0);
    le32(b, 0);
    le32(b, 16);
    le32(b, 0);
    // Four bytes an entry, in the order blue, green, red, zero. The header above promises 16
    // entries, so the palette must hold exactly that many or the rows after it are misread.
    for (QRgb c : vga::palette)
        b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const int i = qAlpha(c) ? paletteIndex(c) : 0;
            // The loop goes on after an unknown colour, so that each such pixel is reported; the
            // index -1 is stored as 15, and failed makes the run end with an error.
            if (i < 0) {
                std::fprintf(stderr, "icon colour outside the VGA palette at %d,%d\n", x, y);
                failed = true;
            }
            // Two pixels share a byte, the left one in the high half: indices 14 and 3 give 0xE3.
            row[x / 2] = char(row[x / 2] | ((i & 0xf) << (x % 2 ? 0 : 4)));
        }
        b.append(row);
    }
    // A set bit means transparent, with the leftmost pixel in the top bit: x = 10 sets 0x20 in
    // byte 1.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

QByteArray icoFile(const std::vector<QImage> &images)
{
    QByteArray head, body;
    le16(head, 0);
    le16(head, 1); // icon, not cursor
    le16(head, int(images.size()));
    // The image data starts after the 6-byte header and one 16-byte entry for each image: with two
    // images the first lies at 6 + 32 = 38, the second right behind it.
    quint32 offset = quint32(6 + 16 * images.size());
    for (const QImage &img : images) {
        const QByteArray dib = iconDib(img);
        // Width and height get one byte each, so an image must not be larger than 256 pixels; 256
        // itself wraps to 0, which is how the format writes it.
        head.append(char(img.width())).append(char(img.height()));
        head.append(char(16)).append('\0'); // colours, reserved
        le16(head, 1);
        le16(head, 4);
        le32(head, quint32(dib.size()));
        le32(head, offset);
        offset += quint32(dib.size());
        body.append(dib);
    }
    return head + body;
}

// Writes every picture into folder; false when one of them could not be written.
bool drawEverything(const QString &folder)
{
    outDir = folder;

    const std::pair<const char *, std::function<QImage()>> nibs[] = {
        {"vorrin.png", vorrin},
        {"brannock.png", brannock},
        {"wall.png", wall},
        {"diamond.png", diamond},
        {"bonus.png", bonus},
        {"extralife.png", extraLife},
        {"point.png", point},
        {"pill.png", pill},
        {"sheep.png", sheep},
        {"evilsheep.png", evilSheep},
        {"ghost.png", ghost},
        {"teleporter_hidden.png", teleporterHidden},
        {"teleporter_visible.png", teleporterVisible},
        {"switchwall.png", switchWall},
        {"blank.png", blank},
        {"logo.png", logo},
    };
    // Collects names in drawing order, which is also the row order of the generated table.
    QStringList shown; // the pictures the program shows, compiled in decoded
    for (const auto &[name, draw] : nibs) {
        savePng(name, draw());
        shown << QLatin1String(name);
    }

    const QImage editor32 = editorIcon(32), editor16 = editorIcon(16);
    const QImage chooser32 = chooserIcon(32), chooser16 = chooserIcon(16);
    savePng("editor_icon_32.png", editor32);
    savePng("editor_icon_16.png", editor16);
    savePng("chooser_icon_32.png", chooser32);
    savePng("chooser_icon_16.png", chooser16);
    shown << QStringLiteral("editor_icon_32.png") << QStringLiteral("editor_icon_16.png")
          << QStringLiteral("chooser_icon_32.png") << QStringLiteral("chooser_icon_16.png");
    // Has to come after the savePng calls above, as the pixels are decoded from those files; one
    // that cannot be read sets failed here as well.
    write("decodedpictures.h", decodedPictures(QDir(outDir), shown, failed));
    write("editor.ico", icoFile({editor32, editor16}));
    write("chooser.ico", icoFile({chooser32, chooser16}));

    // Desktop entry sizes: the small ones as drawn, the large ones blown up, and the 32
    // pixels once more as a scalable picture.
    savePng("vorrin-tarvo-16.png", editor16);
    savePng("vorrin-tarvo-32.png", editor32);
    // Drawn anew, as 48 is no whole multiple of 32 and enlarge takes whole factors.
    savePng("vorrin-tarvo-48.png", editorIcon(48));
    write("vorrin-tarvo.svg", svgPicture(editor32));
    for (int factor : {2, 4, 8})
        savePng(QStringLiteral("vorrin-tarvo-%1.png").arg(32 * factor), enlarge(editor32, factor));

    return !failed;
}

} // namespace
} // namespace vorrin::artgen

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder is already there, so a repeated run overwrites the
    // earlier output.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    return vorrin::artgen::drawEverything(folder) ? 0 : 1;
}
