// vorrin-artgen still draws the committed pictures, byte for byte.

#include "filebytes.h"
#include "runprogram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs the drawing program once into a temporary folder, then compares that folder with the
// committed one both ways: one data row per committed file checks its bytes, and a last test
// compares the two lists of names.
class ArtgenTest : public QObject
{
    Q_OBJECT

    QTemporaryDir drawn;
    const QDir committed{QStringLiteral(ART_DIR)};

    static QStringList filesIn(const QDir &folder)
    {
        // Sorted by name, so that two folders' lists can be compared directly.
        return folder.entryList(QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(drawn.isValid());
        QVERIFY(runProgram(QStringLiteral(VORRIN_ARTGEN), {drawn.path()}));
        // An empty committed folder would give no data rows, and nothing would be compared.
        QVERIFY(!filesIn(committed).isEmpty());
    }

    void drawsTheCommittedPicture_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : filesIn(committed))
            QTest::newRow(qPrintable(name)) << name;
    }
    void drawsTheCommittedPicture()
    {
        QFETCH(QString, name);
        const std::optional<QByteArray> picture = fileBytes(QDir(drawn.path()).filePath(name));
        QVERIFY2(picture && !picture->isEmpty(), "not drawn");
        QVERIFY2(picture == fileBytes(committed.filePath(name)), "drawn otherwise than committed");
    }

    void drawsNothingBesides() { QCOMPARE(filesIn(QDir(drawn.path())), filesIn(committed)); }
};

QTEST_APPLESS_MAIN(ArtgenTest)
#include "tst_artgen.moc"
