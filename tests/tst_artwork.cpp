// The built-in pictures: sizes, formats, and the colours the nibs are known by.

#include "model/levelgrid.h"
#include "model/nibart.h"
#include "model/nibtable.h"

#include <QSet>
#include <QTest>

using namespace vorrin;

namespace {

// Checks the built-in pictures pixel by pixel: size, opacity, distinctness, the colours some must
// contain, and relations between pairs, such as the mesh of 'M' against the wall of 'W'. Tests
// reach a picture by its one-character code, which is turned into a table index, or walk the whole
// nib table. Colours are mostly compared as whole QRgb values, so opaque ones match what qRgb
// builds.
QImage picture(char code)
{
    return nibPicture(nibIndex(code));
}

// Alpha is part of each value, so a transparent pixel counts as a colour of its own.
QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

const QRgb blankFill = qRgb(34, 30, 31);

} // namespace

class ArtworkTest : public QObject
{
    Q_OBJECT
private slots:
    void nibPicturesAreOpaqueAndSized()
    {
        for (int nib = 0; nib < int(nibTable.size()); ++nib) {
            const QImage image = nibPicture(nib);
            QVERIFY2(!image.isNull(), nibTable[nib].picture);
            QCOMPARE(image.size(), nibTable[nib].code == 'M' ? QSize(32, 31) : QSize(32, 32));
            QVERIFY2(!image.hasAlphaChannel(), nibTable[nib].picture);
            QCOMPARE(image.depth() >= 24, true);
        }
    }

    void picturesAreDistinct()
    {
        QSet<QByteArray> seen;
        for (int nib = 0; nib < int(nibTable.size()); ++nib) {
            // One common format makes the bytes comparable; at four bytes a pixel its rows carry
            // no padding that could differ.
            const QImage image = nibPicture(nib).convertToFormat(QImage::Format_RGB32);
            seen.insert(
                QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        // The set drops duplicates: if two of fifteen pictures were alike, it would hold 14.
        QCOMPARE(seen.size(), 15);
    }

    void blankIsADarkSquareInANearWhiteFrame()
    {
        const QImage blank = picture(' ');
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor c = blank.pixelColor(x, y);
                if (x == 0 || y == 0 || x == 31 || y == 31) {
                    QVERIFY(c.red() >= 246 && c.green() >= 246 && c.blue() >= 246);
                } else {
                    QCOMPARE(c.rgb(), blankFill);
                }
            }
        }
    }

    void flatColours_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<QList<QRgb>>("mustHave");
        // An upper bound on the distinct colours. The rows with 4 pin a picture to a few flat
        // colours; those with 256 leave it room for many shades.
        QTest::addColumn<int>("mostColours");
        QTest::newRow("hidden teleporter")
            << 'T' << QList<QRgb>{qRgb(0, 0, 255), qRgb(0, 255, 255), qRgb(0, 0, 0)} << 4;
        QTest::newRow("visible teleporter")
            << 'V' << QList<QRgb>{qRgb(255, 122, 0), qRgb(165, 46, 0), qRgb(0, 0, 0)} << 4;
        QTest::newRow("diamond") << 'D'
                                 << QList<QRgb>{qRgb(0, 255, 255), qRgb(255, 255, 255),
                                                qRgb(0, 0, 0)}
                                 << 4;
        QTest::newRow("evil sheep fleece") << 'Z' << QList<QRgb>{qRgb(117, 117, 117)} << 256;
        QTest::newRow("switching wall checkerboard") << 'M' << QList<QRgb>{qRgb(52, 54, 53)} << 256;
    }
    void flatColours()
    {
        QFETCH(char, code);
        QFETCH(QList<QRgb>, mustHave);
        QFETCH(int, mostColours);
        const QSet<QRgb> colours = coloursOf(picture(code));
        for (QRgb colour : mustHave)
            QVERIFY2(colours.contains(colour), qPrintable(QColor(colour).name()));
        QVERIFY(colours.size() <= mostColours);
    }

    void switchingWallIsTheWallBehindACheckerboard()
    {
        const QImage wall = picture('W');
        const QImage mesh = picture('M');
        int darkSquares = 0;
        // 'M' has 31 rows, one fewer than the wall, so the walk stops at its height.
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = mesh.pixel(x, y);
                if (pixel == qRgb(52, 54, 53))
                    ++darkSquares;
                else
                    QCOMPARE(pixel, wall.pixel(x, y));
            }
        }
        // At least half of the 32 * 31 = 992 pixels, so 496, must be dark; the loop has matched
        // the others with the wall.
        QVERIFY(darkSquares >= 32 * 31 / 2);
    }

    void seamsOfTheBlankColourOnTheLeftEdge()
    {
        for (const Nib &nib : nibTable) {
            // These five codes must not have the seam, and the comparison below works both ways: a
            // seam on one of them fails just as a gap in another's does.
            const bool seamed = QByteArray("WMSZ ").indexOf(nib.code) < 0;
            const QImage image = picture(nib.code);
            bool leftSeam = true;
            for (int y = 0; y < image.height(); ++y)
                leftSeam = leftSeam && image.pixel(0, y) == blankFill;
            QVERIFY2(leftSeam == seamed, nib.name);
        }
    }

    void evilSheepIsTheSheepMovedRight()
    {
        const QImage sheep = picture('S');
        // The shift leaves 31 columns to compare: column 30 of the sheep is column 31, the last,
        // of this one.
        const QImage evil = picture('Z');
        // The face (top rows) is the same, one pixel further right.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 31; ++x)
                QCOMPARE(evil.pixel(x + 1, y), sheep.pixel(x, y));
    }

    void logoAndIcons()
    {
        const QImage logo = logoPicture();
        QCOMPARE(logo.size(), QSize(60, 79));
        QVERIFY(!logo.hasAlphaChannel());
        for (const QIcon &icon : {editorIcon(), chooserIcon()}) {
            QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
            const QImage large = icon.pixmap(32, 32).toImage();
            QCOMPARE(qAlpha(large.pixel(0, 0)), 0); // transparent corners
            // The transparent corners' value is counted too, so it takes one of the 17.
            QVERIFY(coloursOf(large).size() <= 17);
        }
        // The editor's disc: yellow at the top wedge, black beside it.
        const QImage disc = editorIcon().pixmap(32, 32).toImage();
        // The masks drop alpha, so that just red, green and blue are compared.
        QCOMPARE(QColor(disc.pixel(16, 5)).rgb() & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
    }
};

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
