// The Windows Qt check: which uses of a source file it finds (none in comments and literals),
// the list it reads, and the check itself failing on a file, naming the file, line and class.

#include "filebytes.h"
#include "missingqt.h"
#include "runprogram.h"
#include "sourceuses.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorrin;
using namespace vorrin::windowsqt;

namespace {

// Checks a scanner of C++ and CMake text in two layers. Table rows feed small texts to cppUses()
// or cmakeUses(), and the uses these return go through a MissingQt list and findings() to become
// strings that compare easily. Further tests feed bad lists to MissingQt::read(), then look names
// up in the real list at FEATURES. The last test runs the program at CHECK in a temporary folder
// and compares its exit code and messages word for word. FEATURES and CHECK come from the build
// and must be string literals.
const QString featuresPath = QStringLiteral(FEATURES);

// Covers each shape a line may have: a comment, a blank, two names for one feature with a comment
// after them, a prefix, a single class and a feature without names. The expected findings below
// are spelled from these entries, so a change here changes them too.
const auto smallList = QStringLiteral("# a comment line\n"
                                      "\n"
                                      "network      Qt6::Network QtNetwork  # no sockets\n"
                                      "graphicsview QGraphics*\n"
                                      "filedialog   QFileDialog\n"
                                      "jpeg\n"
                                      "undostack    QUndoStack\n");

// Each finding as "line name feature".
QStringList findings(const MissingQt &list, const QList<SourceUse> &uses)
{
    // Keeps the order of the uses and drops those the list doesn't lack, so a comparison also
    // catches a wrong order or a use reported twice. The name is the list's entry, not the word in
    // the source: QGraphicsView gives "1 QGraphics* graphicsview".
    QStringList found;
    for (const SourceUse &use : uses) {
        if (const auto missing = list.lacking(use))
            found << QStringLiteral("%1 %2 %3").arg(use.line).arg(missing->name, missing->feature);
    }
    return found;
}

} // namespace

class WindowsQtTest : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatTheCodeUses_data()
    {
        // The rows below must stream their values in this order and with exactly these types.
        // Hence the QByteArray around each text: QtTest would store a bare literal as a QString.
        QTest::addColumn<bool>("cmake");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");

        const QStringList none;
        const QStringList dialog{"1 QFileDialog filedialog"};
        // clang-format off
        QTest::newRow("a class in code") << false << QByteArray("QFileDialog dialog;") << dialog;
        QTest::newRow("qualified") << false << QByteArray("auto name = QFileDialog::getOpenFileName();")
                                   << dialog;
        // Names are compared as whole words, so letters before or after the class's name make it
        // another name.
        QTest::newRow("a longer name") << false << QByteArray("QFileDialogs a; MyQFileDialog b;")
                                       << none;
        QTest::newRow("a line comment") << false << QByteArray("int a; // not a QFileDialog") << none;
        QTest::newRow("a block comment, lines counted")
            << false << QByteArray("/* QFileDialog\n QUndoStack */\nQUndoStack s;")
            << QStringList{"3 QUndoStack undostack"};
        QTest::newRow("a string") << false << QByteArray("auto s = \"QFileDialog\";") << none;
        // If the escaped quote ended the string, QFileDialog would count as code and the real
        // closing quote would open a string that hides QUndoStack.
        QTest::newRow("an escaped quote in a string")
            << false << QByteArray("auto s = \"a \\\" QFileDialog\"; QUndoStack s;")
            << QStringList{"1 QUndoStack undostack"};
        QTest::newRow("a raw string over lines")
            << false << QByteArray("auto s = R\"x(QFileDialog )\" \"\n)x\";\nQUndoStack s;")
            << QStringList{"3 QUndoStack undostack"};
        // Taken for the start of a string, the quote would hide the QFileDialog after it.
        QTest::newRow("a quote as a character")
            << false << QByteArray("char c = '\"'; QFileDialog d;") << dialog;
        // Taken for the start of a character literal, the separator would hide the rest of the
        // line.
        QTest::newRow("digit separators") << false << QByteArray("int n = 1'000; QFileDialog d;")
                                          << dialog;
        QTest::newRow("a prefix") << false << QByteArray("QGraphicsView *view;")
                                  << QStringList{"1 QGraphics* graphicsview"};
        QTest::newRow("the class's header") << false << QByteArray("#include <QFileDialog>") << dialog;
        QTest::newRow("the lower-case header")
            << false << QByteArray("#include <qfiledialog.h>") << dialog;
        QTest::newRow("a quoted header in a folder")
            << false << QByteArray("  #  include \"QtWidgets/qfiledialog.h\"") << dialog;
        // QTcpSocket isn't in the small list; the folder before the slash is what matches, through
        // the QtNetwork entry.
        QTest::newRow("the module's header")
            << false << QByteArray("#include <QtNetwork/QTcpSocket>")
            << QStringList{"1 QtNetwork network"};
        QTest::newRow("a header by the prefix")
            << false << QByteArray("#include <qgraphicsscene.h>")
            << QStringList{"1 QGraphics* graphicsview"};
        // Without the leading q, the file name isn't that of the class's header.
        QTest::newRow("a header of our own") << false << QByteArray("#include \"editor/filedialog.h\"")
                                             << none;
        // The word in the guard is the feature's name, which is no use of the class.
        QTest::newRow("a feature's guard") << false << QByteArray("#if QT_CONFIG(filedialog)")
                                           << none;
        QTest::newRow("a target linked") << true
                                         << QByteArray("target_link_libraries(x PRIVATE Qt6::Network)")
                                         << QStringList{"1 Qt6::Network network"};
        // Quotes hide nothing in CMake text, unlike in C++, and Qt:: is reported under the list's
        // spelling, Qt6::.
        QTest::newRow("a versionless target in an expression")
            << true << QByteArray("set(a \"$<TARGET_FILE:Qt::Network>\")")
            << QStringList{"1 Qt6::Network network"};
        // The line is that of the component's own word, not of the find_package call. Core is no
        // finding, as the list doesn't hold it.
        QTest::newRow("a component asked for")
            << true << QByteArray("find_package(Qt6 6.4 REQUIRED COMPONENTS Core\n    Network)")
            << QStringList{"2 Qt6::Network network"};
        QTest::newRow("another package's component")
            << true << QByteArray("find_package(Boost COMPONENTS Network)") << none;
        QTest::newRow("a CMake comment") << true << QByteArray("# Qt6::Network one day\nQt6::Widgets")
                                         << none;
        // Both words are in the small list, but as C++ names, which a CMake file's text doesn't
        // use.
        QTest::newRow("a CMake file's words are no C++")
            << true << QByteArray("set(QFileDialog QtNetwork)") << none;
        // clang-format on
    }
    void findsWhatTheCodeUses()
    {
        QFETCH(bool, cmake);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        const auto list = MissingQt::read(smallList);
        // QFAIL returns from the test, so the list is dereferenced below only if it was read.
        if (!list)
            QFAIL(qPrintable(list.error()));
        QCOMPARE(findings(*list, cmake ? cmakeUses(text) : cppUses(text)), expected);
    }

    void refusesAListThatIsNone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no feature's name") << "jpeg\nNetwork Qt6::Network"
                                           << "line 2: \"Network\" is no name of a Qt feature";
        // windows.sh would refuse it too, rather than pass Qt a feature named so.
        QTest::newRow("a comment not apart") << "network# no sockets"
                                             << "line 1: \"network#\" is no name of a Qt feature";
        QTest::newRow("a feature twice") << "jpeg\n\njpeg"
                                         << "line 3: jpeg is listed twice";
        // A name may stand under one feature only; otherwise a use of it would have two features
        // to blame.
        QTest::newRow("a name twice") << "sql QtSql\nxml QtSql"
                                      << "line 2: QtSql is listed twice";
        QTest::newRow("a name of Qt 5")
            << "network Qt5::Network"
            << "line 1: Qt5::Network is neither an identifier, nor a prefix (Name*), nor a target "
               "(Qt6::Name)";
    }
    void refusesAListThatIsNone()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const auto list = MissingQt::read(text);
        QVERIFY(!list);
        QCOMPARE(list.error(), reason);
    }

    // The list the Windows build is built from takes away what its Qt lacks.
    void theWindowsListNamesWhatItsQtLacks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("feature");
        QTest::newRow("parser") << "QCommandLineParser"
                                << "commandlineparser";
        QTest::newRow("undo") << "QUndoStack"
                              << "undostack";
        QTest::newRow("file dialog") << "QFileDialog"
                                     << "filedialog";
        QTest::newRow("main window") << "QMainWindow"
                                     << "mainwindow";
        QTest::newRow("toolbar, which needs a main window") << "QToolBar"
                                                            << "mainwindow";
        QTest::newRow("graphics view") << "QGraphicsView"
                                       << "graphicsview";
        QTest::newRow("network") << "Qt6::Network"
                                 << "network";
        QTest::newRow("SQL") << "Qt6::Sql"
                             << "sql";
        QTest::newRow("XML") << "Qt6::Xml"
                             << "xml";
        // An empty feature means that the list must not name this class or target.
        QTest::newRow("XML streams are Qt Core's") << "QXmlStreamReader"
                                                   << "";
        QTest::newRow("widgets") << "Qt6::Widgets"
                                 << "";
        QTest::newRow("message boxes") << "QMessageBox"
                                       << "";
    }
    void theWindowsListNamesWhatItsQtLacks()
    {
        QFETCH(QString, name);
        QFETCH(QString, feature);
        const auto list = MissingQt::read(QString::fromUtf8(contentsOf(featuresPath)));
        if (!list)
            QFAIL(qPrintable(list.error()));
        // The list tells targets from identifiers, so the kind must fit the name: Qt6::Sql is
        // asked for as a target, QUndoStack as an identifier. The line number 1 is a filler that
        // the result doesn't depend on.
        const auto kind = name.contains(QLatin1String("::")) ? SourceUse::Kind::Target
                                                             : SourceUse::Kind::Identifier;
        const auto missing = list->lacking({kind, name, 1});
        // A name that isn't lacking gives a null QString, which compares equal to the empty one in
        // the table.
        QCOMPARE(missing ? missing->feature : QString(), feature);
    }

    void theCheckNamesTheFileTheLineAndTheClass()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("app")));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("app/main.cpp")),
                          "#include <QCoreApplication>\n#include <qcommandlineparser.h>\n"
                          "// QCommandLineParser is named here, and in code below.\n"
                          "int main() { QCommandLineParser parser; }\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("CMakeLists.txt")),
                          "target_link_libraries(app PRIVATE Qt6::Core Qt6::Network)\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("clean.cpp")), "int clean;\n"));
        // Copied beside the sources so that the messages name it by the short relative path they
        // are compared with.
        QVERIFY(QFile::copy(featuresPath, folder.filePath(QStringLiteral("features.txt"))));

        QString said;
        // With nothing to find, the check succeeds and says nothing.
        QVERIFY(
            runProgram(QStringLiteral(CHECK), {"features.txt", "clean.cpp"}, &said, folder.path()));
        QCOMPARE(said, QString());

        // Run through QProcess here, since this run must fail with exit code 1 and its standard
        // error is read by itself.
        QProcess check;
        check.setWorkingDirectory(folder.path());
        check.start(QStringLiteral(CHECK),
                    {"features.txt", "clean.cpp", "app/main.cpp", "CMakeLists.txt"});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 1);
        // The messages follow the order of the arguments, then of the lines. A header is shown as
        // written with its class in brackets, and clean.cpp and Qt6::Core add nothing.
        QCOMPARE(QString::fromUtf8(check.readAllStandardError()),
                 QStringLiteral(
                     "app/main.cpp:2: error: <qcommandlineparser.h> (QCommandLineParser) is "
                     "missing from the Windows build's Qt, which is built without "
                     "commandlineparser (features.txt)\n"
                     "app/main.cpp:4: error: QCommandLineParser is missing from the Windows "
                     "build's Qt, which is built without commandlineparser (features.txt)\n"
                     "CMakeLists.txt:1: error: Qt6::Network is missing from the Windows build's "
                     "Qt, which is built without network (features.txt)\n"));
    }
};

// Makes no application object; waitForFinished() does its own waiting and needs no event loop.
QTEST_APPLESS_MAIN(WindowsQtTest)
#include "tst_windowsqt.moc"
