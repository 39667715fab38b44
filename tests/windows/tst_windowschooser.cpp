// The chooser on Windows: files marked hidden or system stay out of the file list and count as
// missing for a loading caller; the drive list holds drive letters; the remembered path lives
// in the registry at HKEY_CURRENT_USER\Software\TarvoVorrin\Filenames, value LastEdited; a
// drive that does not answer never freezes the dialog.

#include "../platformfixture.h"
#include "chooser/choosablefile.h"
#include "chooser/folderlist.h"
#include "chooser/frmfilename.h"
#include "chooser/messageboxes.h"
#include "chooser/module1.h"
#include "chooser/volumes.h"
#include "windowstest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorrin;

namespace {

// The value as the registry holds it, read past QSettings; "(absent)" when there is none.
QString registryValue()
{
    wchar_t value[1024];
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited",
                                        RRF_RT_REG_SZ, nullptr, value, &size);
    if (status != ERROR_SUCCESS)
        return QStringLiteral("(absent)");
    return QString::fromWCharArray(value, int(size / sizeof(wchar_t)) - 1);
}

} // namespace

class WindowsChooserTest : public QObject
{
    Q_OBJECT

    KeptUserSetting kept;

private slots:
    void hiddenAndSystemFilesLeftOut_data()
    {
        QTest::addColumn<DWORD>("attributes");
        QTest::addColumn<bool>("listed");
        QTest::newRow("plain") << DWORD(FILE_ATTRIBUTE_NORMAL) << true;
        QTest::newRow("read-only") << DWORD(FILE_ATTRIBUTE_READONLY) << true;
        QTest::newRow("archive") << DWORD(FILE_ATTRIBUTE_ARCHIVE) << true;
        QTest::newRow("hidden") << DWORD(FILE_ATTRIBUTE_HIDDEN) << false;
        QTest::newRow("system") << DWORD(FILE_ATTRIBUTE_SYSTEM) << false;
        QTest::newRow("hidden and system")
            << DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) << false;
        QTest::newRow("system and read-only")
            << DWORD(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY) << false;
    }

    void hiddenAndSystemFilesLeftOut()
    {
        QFETCH(DWORD, attributes);
        QFETCH(bool, listed);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString marked = folder.filePath(QStringLiteral("marked.txt"));
        QVERIFY(writeFileBytes(folder.filePath(QStringLiteral("plain.txt")), "level"));
        QVERIFY(writeFileBytes(marked, "level"));
        QVERIFY(setAttributes(marked, attributes));

        const QStringList expected = listed
            ? QStringList{QStringLiteral("marked.txt"), QStringLiteral("plain.txt")}
            : QStringList{QStringLiteral("plain.txt")};
        const QStringList files = choosableFiles(folder.path());
        setAttributes(marked, FILE_ATTRIBUTE_NORMAL);
        QCOMPARE(files, expected);
        setAttributes(marked, attributes);
        const bool exists = choosableFileExists(nativeName(marked));
        setAttributes(marked, FILE_ATTRIBUTE_NORMAL);
        QCOMPARE(exists, listed);
    }

    void drivesAreDriveLetters()
    {
        const Volumes system(systemVolumes());
        const QList<Volume> drives = system.drives();
        QVERIFY(!drives.isEmpty());
        const QRegularExpression letter(QStringLiteral("^[A-Z]:\\\\$"));
        QStringList labels;
        for (const Volume &drive : drives) {
            QVERIFY2(letter.match(drive.label).hasMatch(), qPrintable(drive.label));
            QCOMPARE(drive.root, QDir::fromNativeSeparators(drive.label));
            labels.append(drive.label);
        }
        // The current folder's drive is among them, and the list is in letter order.
        const QString current = QDir::toNativeSeparators(QDir::currentPath()).left(3).toUpper();
        QVERIFY2(labels.contains(current),
                 qPrintable(current + QStringLiteral(" not in ") + labels.join(QLatin1Char(' '))));
        QStringList sorted = labels;
        sorted.sort();
        QCOMPARE(labels, sorted);
        QCOMPARE(system.currentFolderOn(QDir::fromNativeSeparators(current)).toUpper(),
                 QDir::currentPath().toUpper());
    }

    void registryRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("full path") << QStringLiteral("C:\\Levels\\LVL.TXT");
        QTest::newRow("relative, as typed") << QStringLiteral("levels\\one.txt");
        QTest::newRow("blanks kept") << QStringLiteral("  C:\\My Levels\\a b.txt ");
        QTest::newRow("beyond the code page")
            << QStringLiteral("C:\\Tasot\\\u00e4\u00f6 \u03a9.txt");
        QTest::newRow("quotes kept") << QStringLiteral("\"C:\\quoted.txt\"");
        QTest::newRow("network path") << QStringLiteral("\\\\server\\share\\lvl.txt");
    }

    void registryRoundTrip()
    {
        QFETCH(QString, path);
        QCOMPARE(writeLastEdited(path), QSettings::NoError);
        QCOMPARE(registryValue(), path);
        QCOMPARE(readLastEdited(), path);
        // And what another program put there is read back as it is.
        const QString other = path + QStringLiteral(".other");
        QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited", REG_SZ, wide(other),
                                 DWORD((other.size() + 1) * sizeof(wchar_t))),
                 LSTATUS(ERROR_SUCCESS));
        QCOMPARE(readLastEdited(), other);
    }

    // A drive whose server is gone is asked on a thread of its own: the dialog goes on, on
    // its old folder, names the drive, and drops the answer that comes too late.
    void aDriveThatDoesNotAnswerNeverFreezesTheDialog()
    {
        const QString current = QDir::currentPath();
        QString hung;
        for (const QFileInfo &drive : QDir::drives()) {
            if (!current.startsWith(drive.absolutePath(), Qt::CaseInsensitive))
                hung = drive.absolutePath();
        }
        if (hung.isEmpty())
            QSKIP("this machine has no drive but the current folder's");
        // Held by the test and by the thread that asks, which may outlive the dialog.
        struct Waiting {
            QSemaphore started;
            QSemaphore released;
        };
        const auto waiting = std::make_shared<Waiting>();
        const VolumeSource source{QString(),
                                  [waiting, hung](const QString &folder) {
                                      if (!folder.startsWith(hung, Qt::CaseInsensitive))
                                          return canOpenFolder(folder);
                                      waiting->started.release();
                                      waiting->released.acquire();
                                      return true;
                                  },
                                  300};
        QtMessageBoxes boxes;
        frmFilename dialog(boxes, nullptr, source);
        dialog.show();
        const QVariant drive = dialog.drvDrives->currentData();
        const QString hungFolder = Volumes(source).currentFolderOn(hung);

        // Whatever the outcome, the thread may end with the test.
        auto release = qScopeGuard([waiting] { waiting->released.release(); });
        dialog.drvDrives->setCurrentIndex(dialog.drvDrives->findData(hung));
        QVERIFY2(waiting->started.tryAcquire(1, 5000),
                 qPrintable(hung + QStringLiteral(" was never asked")));
        QCOMPARE(dialog.dirDirs->path(), current);
        QTRY_COMPARE(dialog.lblInfo->text(),
                     QStringLiteral("Can't read the folder %1.")
                         .arg(QDir::toNativeSeparators(hungFolder)));
        QCOMPARE(dialog.drvDrives->currentData(), drive);
        release.dismiss();
        waiting->released.release();
        QTest::qWait(100); // the late answer arrives and is dropped
        QCOMPARE(dialog.dirDirs->path(), current);
    }

    void absentSettingReadsEmpty()
    {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, settingsKey, L"LastEdited");
        QCOMPARE(registryValue(), QStringLiteral("(absent)"));
        QCOMPARE(readLastEdited(), QString());
    }
};

QTEST_MAIN(WindowsChooserTest)
#include "tst_windowschooser.moc"
