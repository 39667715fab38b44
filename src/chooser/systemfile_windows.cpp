#include "chooser/choosablefile.h"

#include <QDir>
#include <QFileInfo>

#include <qt_windows.h>

namespace vorrin {

// A file whose attributes cannot be read counts as one: it is not offered.
bool isMarkedSystem(const QFileInfo &file)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(
        QDir::toNativeSeparators(file.absoluteFilePath()).utf16()));
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_SYSTEM);
}

} // namespace vorrin
