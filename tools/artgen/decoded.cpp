#include "decoded.h"

#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace vorrin::artgen {

namespace {

// "teleporter_hidden" -> "teleporterHiddenPixels"
QByteArray arrayName(const QString &base)
{
    QByteArray name;
    bool upper = false;
    for (const QChar c : base) {
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        name += char(upper ? c.toUpper().toLatin1() : c.toLatin1());
        upper = false;
    }
    return name + "Pixels";
}

} // namespace

QByteArray decodedPictures(const QDir &folder, const QStringList &pngs, bool &failed)
{
    QByteArray arrays, table;
    for (const QString &png : pngs) {
        // Decoded from the file just written, so the pixels are the ones a reader of it gets.
        QImage image(folder.filePath(png), "PNG");
        const char *format = image.format() == QImage::Format_RGB32 ? "QImage::Format_RGB32"
            : image.format() == QImage::Format_ARGB32               ? "QImage::Format_ARGB32"
                                                                    : nullptr;
        if (!format) {
            std::fprintf(stderr, "%s does not decode to 32-bit pixels\n", qPrintable(png));
            failed = true;
            continue;
        }
        const QString base = QFileInfo(png).completeBaseName();
        const QByteArray name = arrayName(base);
        arrays += "inline constexpr std::uint32_t " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                arrays += (x % 8 == 0 ? "\n    " : " ");
                arrays += "0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
            }
        }
        arrays += "\n};\n\n";
        table += QStringLiteral("    {\"%1\", %2, %3, %4, %5},\n")
                     .arg(base)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(QLatin1String(format), QLatin1String(name))
                     .toLatin1();
    }
    return "// Written by vorrin-artgen: the pictures the program shows, as their PNG files "
           "beside\n"
           "// this one decode, so that the program decodes none at start. Redraw, do not edit.\n\n"
           "#pragma once\n\n#include <QImage>\n\n#include <cstdint>\n\nnamespace vorrin::art {\n\n"
           "struct DecodedPicture {\n    const char *name;\n    int width, height;\n"
           "    QImage::Format format;\n    const std::uint32_t *pixels; // rows of width "
           "words\n};\n\n"
        + arrays + "inline constexpr DecodedPicture decodedPictures[] = {\n" + table
        + "};\n\n} // namespace vorrin::art\n";
}

} // namespace vorrin::artgen
