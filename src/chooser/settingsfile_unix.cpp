// QSettings reads and writes its own format, but on a file of its choosing it would block for
// good on a FIFO (its check and its open are two steps, so one can be swapped in between),
// wait without end for a lock it cannot take, read a file of any size whole, and write
// through a planted link. So the settings file's bytes come from one bounded open that
// follows no planted link; QSettings works on a private copy of them; and the copy's bytes
// go back through the editor's own save.

#include "chooser/settingsfile_unix.h"

#include "chooser/settingslock_unix.h"
#include "files/plainfile.h"
#include "files/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace vorrin {

namespace {

// One path takes a few hundred bytes; a file far beyond that is not ours to read.
constexpr qint64 settingsFileLimit = 64 * 1024;

const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

// The settings file's bytes, empty where there is none; nothing where it is there but not a
// small plain file we may read (one open, no waiting on a FIFO, a bounded read).
std::optional<QByteArray> settingsText(const QString &file)
{
    QByteArray text;
    const auto failure = withNativePath(file, [&text](const NativePath &native) {
        PlainFile plain;
        if (auto failure
            = plain.openForReading(native, PlainFile::Pipes::Refused, settingsFileLimit))
            return failure;
        return readOpenFile(plain, [&text](const char *bytes, qsizetype size) {
            text.append(bytes, size);
            return true;
        });
    });
    if (!failure)
        return text;
    if (failure->isMissing())
        return QByteArray();
    return std::nullopt;
}

// A new folder that only this user may enter: in the user's runtime folder, which a desktop
// session keeps in memory, so that what QSettings flushes there never waits on a disk; in the
// temporary folder where there is none.
std::unique_ptr<QTemporaryDir> privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        auto folder = std::make_unique<QTemporaryDir>(runtime + QStringLiteral("/vorrin-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return std::make_unique<QTemporaryDir>();
}

// The settings' bytes in a file of a private folder, for QSettings to read and write; both go
// when this does.
class PrivateCopy
{
public:
    explicit PrivateCopy(const QByteArray &text)
    {
        if (!folder->isValid())
            return;
        QFile copy(path());
        made = copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFile::ReadOwner | QFile::WriteOwner)
            && copy.write(text) == text.size() && copy.flush();
    }

    bool valid() const { return made; }
    QString path() const { return folder->filePath(QStringLiteral("TarvoVorrin.conf")); }

    // The copy's bytes as QSettings left them; nothing where they cannot be read back.
    std::optional<QByteArray> text() const
    {
        QFile copy(path());
        if (!copy.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray text = copy.readAll();
        if (copy.error() != QFileDevice::NoError)
            return std::nullopt;
        return text;
    }

private:
    std::unique_ptr<QTemporaryDir> folder = privateFolder(); // made 0700
    bool made = false;
};

// Every key QSettings finds in the settings, with its value.
QVariantMap settingsOf(const QSettings &settings)
{
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// What a settings text reads as; nothing where no private copy can be made.
std::optional<QVariantMap> settingsIn(const QByteArray &text)
{
    const PrivateCopy copy(text);
    if (!copy.valid())
        return std::nullopt;
    return settingsOf(QSettings(copy.path(), QSettings::IniFormat));
}

// What setting the path gave: the text to write, or why there is none.
struct Changed {
    QSettings::Status status = QSettings::AccessError;
    QByteArray text;
};

// The settings text with the path set in it by QSettings: every other key, section and value
// is kept, though not its spelling, nor comments.
Changed withLastEdited(const QByteArray &text, const QString &path)
{
    const PrivateCopy copy(text);
    if (!copy.valid())
        return {};
    QVariantMap expected;
    {
        QSettings settings(copy.path(), QSettings::IniFormat);
        expected = settingsOf(settings);
        expected.insert(lastEditedKey, path);
        settings.setValue(lastEditedKey, path);
        settings.sync();
        // A format error is a line QSettings could not read, such as a stray byte-order mark:
        // it has kept every key it found, and written them all.
        if (settings.status() == QSettings::AccessError)
            return {};
    }
    const std::optional<QByteArray> changed = copy.text();
    if (!changed)
        return {};
    // QSettings writes some values otherwise than it read them (an empty list it was given
    // as a stored variant comes back as no value): a file that would lose one is not written.
    const std::optional<QVariantMap> readBack = settingsIn(*changed);
    if (!readBack)
        return {};
    if (*readBack != expected)
        return {QSettings::FormatError, {}};
    return {QSettings::NoError, *changed};
}

} // namespace

std::optional<QString> readLastEditedNow(const QString &file)
{
    const std::optional<QByteArray> text = settingsText(file);
    if (!text)
        return std::nullopt;
    const PrivateCopy copy(*text);
    if (!copy.valid())
        return std::nullopt;
    // Only the key's own section is read: a hostile value elsewhere is not decoded.
    return QSettings(copy.path(), QSettings::IniFormat).value(lastEditedKey).toString();
}

QSettings::Status writeLastEditedNow(const QString &file, const QString &path,
                                     const std::atomic<bool> &abandoned)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QSettings::AccessError;
    // QSettings' writers take this lock too: each writer reads the file and writes it whole.
    const auto lock = takeSettingsLock(file);
    if (!lock)
        return QSettings::AccessError;
    const std::optional<QByteArray> text = settingsText(file);
    if (!text)
        return QSettings::AccessError;
    const Changed changed = withLastEdited(*text, path);
    if (changed.status != QSettings::NoError || changed.text == *text)
        return changed.status;
    // The window has been told the write failed: it must not happen after all.
    if (abandoned)
        return QSettings::AccessError;
    return WriteFileSafely(file, changed.text) ? QSettings::AccessError : QSettings::NoError;
}

} // namespace vorrin
